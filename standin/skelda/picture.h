// What a surface object looks like: its trimmed border and its parameter lines.
#pragma once

#include "standin/skelda/loops.h"

namespace skelda {

std::vector<Polyline> pictureOf(const SkeldaObject& surface);

// The box of every point of the surface inside its border, and so of every curve drawn on it; not finite
// where a point of them is not a number, which a box would otherwise pass over.
Bounds boxOf(const SkeldaObject& surface);

// Whether every point of its picture is finite.
bool drawsFinitely(const SkeldaObject& surface);

} // namespace skelda
