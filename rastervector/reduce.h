// Thinning a chain of points.
#pragma once

#include "rastervector/contour.h"

namespace rastervector {

// Moves the points that are kept to the start of the range, and answers them. Each point that is left out is
// nearer than `tolerance` to the line through the kept ones on either side of it.
std::span<Pixel> reducePolyline(std::span<Pixel> points, double tolerance);

} // namespace rastervector
