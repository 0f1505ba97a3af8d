// Adding a control point where the user picks.
#pragma once

#include "host/view.h"

namespace spline {

// Inserts a knot into each spline at the pixel, leaving its shape as it is. False when no spline lies there.
bool addControlAt(const PixelPoint& pixel);

} // namespace spline
