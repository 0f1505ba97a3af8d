// The polygon that runs between ink and paper, along the edges of the pixels.
#pragma once

#include "rastervector/contour.h"
#include "rastervector/run.h"

namespace rastervector {

constexpr int kMostPolygonVertices = 99'999;

// The closed polygon of a chain of neighbouring pixels, in doubled coordinates, at the start of `buffer`.
// Empty for a chain of fewer than four points, and on an error, which the run's status then tells.
std::span<Pixel> pixelEdgePolygon(TraceRun& run, std::span<Pixel> chain, std::span<Pixel> buffer);

} // namespace rastervector
