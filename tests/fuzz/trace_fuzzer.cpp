// Arbitrary bits as a picture, in every mode. Whatever comes out must be sound, closed outlines.
#include "standin/orvane/console.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "tests/rastervector/artwork.h"

#include <cstdlib>

using namespace artwork;

namespace {

// Bits after the header become a black and white picture, which is traced in one of five modes.
// The outlines must be closed, and neither alerts nor internal errors may be reported. Inputs
// without a full row of pixels are dropped before the session is touched.
constexpr std::size_t kHeaderSize = 3; // the mode, the width and the magnification

Picture pictureOf(std::span<const std::uint8_t> bits, int columns, int zoom) {
    // Only whole rows count: 3 bytes in 10 columns give 2 rows, and the last 4 bits go unused.
    const int rows = static_cast<int>(8 * bits.size()) / columns;
    return {columns * zoom, rows * zoom, [=](double x, double y) {
                // With 10 columns and zoom 2, the place (5, 3) falls in column 2 of row 1, which
                // is bit 12: bit 4 of byte 1, counted from the lowest.
                const int bit = static_cast<int>(y) / zoom * columns + static_cast<int>(x) / zoom;
                return (bits[bit / 8] >> bit % 8 & 1) != 0;
            }};
}

bool tracesSoundly(const Picture& picture, int mode) {
    const Traced traced = traceDib(picture.dib(), mode);
    return closedOutlines(traced.curves()) >= 0 && standin::reports().alerts.empty() &&
           standin::reports().internalErrors.empty();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    splineInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size <= kHeaderSize) return 0;
    // The remainders keep the width within 1 to 72 and the magnification within 1 to 4, so neither
    // divides by zero.
    const Picture picture =
        pictureOf({bytes + kHeaderSize, bytes + size}, 1 + bytes[1] % 72, 1 + bytes[2] % 4);
    if (picture.height == 0) return 0;

    standin::reset();
    const int blocks = standin::liveBlockCount();
    if (!tracesSoundly(picture, bytes[0] % 5) || standin::liveBlockCount() != blocks) std::abort();
    return 0;
}
