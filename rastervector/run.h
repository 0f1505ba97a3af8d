// What the stages of one tracing run share.
#pragma once

#include "common/matrix4.h"

#include <cstdint>

namespace rastervector {

// What becomes of a boundary before splines are fitted to it. Any other value is as AsTraced.
enum class TraceMode : std::int16_t { AsTraced, PixelEdges, Corners, Reduced, ReducedCoarsely };

enum class FatalCode { NoMemory = 2, OuterTooLong = 8, InnerTooLong = 9, EmptyBox = 10 };

// Where a fatal error arose, for the debug log.
enum class FatalPlace { UnderWay = 1, AtEitherEnd = 2 };

// Thrown to end a run; traceRaster catches it.
struct FatalError {
    FatalCode code;
    FatalPlace place;
};

// Bits of the status word.
constexpr int kStatusPolygonFailed = 0x10000; // a contour was skipped
constexpr int kStatusFatal = 0x40000000;      // with a FatalCode in the low bits

struct TraceRun {
    TraceMode mode = TraceMode::AsTraced;
    Matrix4 pixelToWorld = kIdentityMatrix;
    int rasterHeight = 0; // with the margins
    int status = 0;

    void fail(FatalCode code) { status |= kStatusFatal + static_cast<int>(code); }
};

} // namespace rastervector
