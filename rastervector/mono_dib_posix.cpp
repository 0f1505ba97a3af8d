// Without GDI a bitmap is a packed DIB that Pavro has checked. Nothing converts colours, so only one that has
// one bit per pixel can be read.
#include "rastervector/mono_dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rastervector {
namespace {

struct PackedHeader {
    std::int32_t size, width, height;
    std::int16_t planes, bitCount;
    std::int32_t compression, imageSize, xResolution, yResolution, colorsUsed, colorsImportant;
};

} // namespace

std::optional<MonoDib> bitmapToMonoDib(BitmapHandle bitmap) {
    if (!bitmap) return std::nullopt;
    PackedHeader header;
    std::memcpy(&header, bitmap, sizeof header);
    if (header.bitCount != 1) return std::nullopt;
    std::optional<MonoDib> dib = blankMonoDib(header.width, std::abs(header.height));
    if (!dib) return std::nullopt;

    const auto* colors = reinterpret_cast<const std::uint8_t*>(bitmap) + sizeof header;
    std::memcpy(dib->colors.data(), colors, std::min(header.colorsUsed, 2) * sizeof(DibColor));
    const std::uint8_t* row = colors + header.colorsUsed * sizeof(DibColor);
    const bool topFirst = header.height < 0;
    for (int i = 0; i < dib->height; ++i, row += dib->stride())
        std::copy_n(row, dib->stride(), dib->row(topFirst ? dib->height - 1 - i : i));
    return dib;
}

} // namespace rastervector
