// The work buffers of a run, and its early end.
#include "rastervector/tracing.h"

#include "host/alerts.h"
#include "rastervector/boundaries.h"
#include "rastervector/simplify.h"
#include "rastervector/tracked_memory.h"

namespace rastervector {
namespace {

// Allocates the scratch buffers of one run, has findBoundaries walk the raster, and turns a fatal
// error into a status. Each contour found goes straight to processContour inside the callback, so
// one contour buffer and one segmentation buffer serve them all. Failures travel as exceptions up
// to traceRaster, which has quit record the code in the run and answers kTraceFailed.
constexpr int kPointBufferSize = 2'400'020;
constexpr int kReserveSize = 800'020; // never written: a run starts only with this much to spare
static_assert(kContourCapacity * sizeof(Pixel) <= kPointBufferSize);

template <class T>
TrackedArray<T> workBuffer(int size) {
    // `size` counts bytes, not elements of T, which is why the capacity is checked above as
    // kContourCapacity * sizeof(Pixel).
    TrackedArray<T> buffer(static_cast<T*>(trackedAlloc(size)));
    if (!buffer) throw FatalError{FatalCode::NoMemory, FatalPlace::AtEitherEnd};
    return buffer;
}

void traceAll(TraceRun& run, std::uint8_t* raster, int paddedWidth, int height) {
    const auto contourBuffer = workBuffer<Pixel>(kPointBufferSize);
    const auto segmentationBuffer = workBuffer<Pixel>(kPointBufferSize);
    const auto reserve = workBuffer<char>(kReserveSize);
    const auto marks = workBuffer<std::uint8_t>(Raster::sizeFor(paddedWidth, height));

    const Raster ink(raster, paddedWidth, height);
    run.rasterHeight = ink.height();
    findBoundaries({.ink = ink,
                    .marks = {marks.get(), paddedWidth, height},
                    .buffer = {contourBuffer.get(), kContourCapacity},
                    .cornersOnly = run.mode == TraceMode::Corners,
                    .found = [&](const Contour& contour) {
                        processContour(run, contour, {segmentationBuffer.get(), kMostPolygonVertices});
                    }});
}

// The place of the error goes only to the debug log; the run keeps just the code.
int quit(TraceRun& run, const FatalError& error) {
    hostDebugPrint("quit!!  %d  %d \n", static_cast<int>(error.code), static_cast<int>(error.place));
    run.fail(error.code);
    return kTraceFailed;
}

} // namespace

int traceRaster(TraceRun& run, std::uint8_t* raster, int paddedWidth, int height) {
    // Refused before anything is allocated and without run.fail, so the run's status says nothing
    // of it.
    if (paddedWidth % 8 != 0) return kTraceFailed;
    try {
        traceAll(run, raster, paddedWidth, height);
        return 0;
    } catch (const FatalError& error) {
        return quit(run, error);
    } catch (const std::bad_alloc&) {
        // Standard containers report a lack of memory this way, while workBuffer throws a
        // FatalError of its own.
        return quit(run, {FatalCode::NoMemory, FatalPlace::UnderWay});
    }
}

} // namespace rastervector
