// One run over a raster.
#pragma once

#include "rastervector/raster.h"
#include "rastervector/run.h"

namespace rastervector {

constexpr int kTraceFailed = 999;

// Adds the splines of every boundary to the open group list. Answers 0, or kTraceFailed for a width that is
// no multiple of 8, or after a fatal error, which the run's status then tells; what was added before stays.
int traceRaster(TraceRun& run, std::uint8_t* raster, int paddedWidth, int height);

} // namespace rastervector
