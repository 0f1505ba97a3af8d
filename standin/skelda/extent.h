// How far a surface object reaches.
#pragma once

#include "standin/skelda/loops.h"

namespace skelda {

// Grows `box`, which holds some points of the surface, until it holds every point of the surface that lies
// inside `border` (rings in the unit square, inside where a ray crosses an odd number of them), and keeps it
// within the hull of the control points.
void extendToSurface(const SkeldaObject& surface, std::span<const Polyline> border, Bounds& box);

} // namespace skelda
