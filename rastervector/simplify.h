// From a traced boundary to the chain that splines are fitted to.
#pragma once

#include "rastervector/pixel_edges.h"

#include <vector>

namespace rastervector {

// The contour as the run's mode has it, in its own buffer or the segmentation buffer; empty when it is
// dropped.
std::span<Pixel> simplified(TraceRun& run, std::span<Pixel> points, std::span<Pixel> segmentationBuffer);

// The chain without the tips at which it folds straight back.
std::vector<Pixel> withoutSpikes(std::span<const Pixel> chain);

// The closed chain of the polygon's edge midpoints, in pixels from the bitmap's bottom left corner.
std::vector<Vec3> midpointChain(std::span<const Pixel> polygon, int rasterHeight);

// All of these, and then the fitting. The contour's points are overwritten.
void processContour(TraceRun& run, const Contour& contour, std::span<Pixel> segmentationBuffer);

} // namespace rastervector
