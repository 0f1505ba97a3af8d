// Making the trace raster, and finding the edges in its rows.
#include "rastervector/raster.h"

#include "common/checked_math.h"

#include <bit>

namespace rastervector {
namespace {

int brightness(const DibColor& color) { return 30 * color.red + 59 * color.green + 11 * color.blue; }

} // namespace

int Raster::sizeFor(int paddedWidth, int imageHeight) {
    const Raster shape(nullptr, paddedWidth, imageHeight);
    return checkedProduct(shape.stride, shape.rows).value_or(0);
}

int Raster::nextChange(Pixel from, int end) const {
    const std::uint8_t* const bits = row(from.y);
    // In the first byte the columns before the starting one are masked out: from.x = 10 gives
    // 0x3F.
    unsigned wanted = 0xFF >> (from.x & 7);
    for (int i = from.x >> 3; 8 * i < end; ++i, wanted = 0xFF) {
        // The byte before supplies the left neighbour of bit 7, so the XOR marks each pixel that
        // differs from the one on its left. Bytes 0x00 and 0x38 give 0x24, and the answer is
        // column 2 of the second byte.
        const unsigned pair = (i > 0 ? bits[i - 1] << 8 : 0) | bits[i];
        if (const auto changes = static_cast<std::uint8_t>((pair ^ pair >> 1) & wanted))
            return 8 * i + std::countl_zero(changes);
    }
    return end;
}

HostBlock<std::uint8_t[]> monoDibToTraceRaster(const MonoDib& dib) {
    const int size = Raster::sizeFor(dib.paddedWidth(), dib.height);
    HostBlock<std::uint8_t[]> bytes(size > 0 ? allocateBlock<std::uint8_t>(size) : nullptr);
    if (!bytes) return nullptr;

    const Raster raster(bytes.get(), dib.paddedWidth(), dib.height);
    // Inverts the bits when colour 0 is the darker, or when the two tie, so that ink becomes 1.
    const std::uint8_t paper = brightness(dib.colors[0]) <= brightness(dib.colors[1]) ? 0xFF : 0x00;
    const int usedBytes = (dib.width + 7) / 8;
    // Inversion would turn blank padding into ink. A width of 13 uses two bytes and gives 0xF8,
    // which keeps five columns of the second.
    const auto withoutPadding = static_cast<std::uint8_t>(0xFF << (8 * usedBytes - dib.width));
    for (int k = 0; k < dib.height; ++k) {
        std::uint8_t* const row = raster.row(kMarginRows + dib.height - 1 - k) + kMarginColumns / 8;
        std::transform(dib.row(k), dib.row(k) + usedBytes, row, [=](std::uint8_t b) { return b ^ paper; });
        row[usedBytes - 1] &= withoutPadding;
    }
    return bytes;
}

} // namespace rastervector
