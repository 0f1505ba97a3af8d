// A device bitmap read at one bit per pixel.
#pragma once

#include "common/host_memory.h"
#include "pictures/pavro.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rastervector {

// Laid out as an entry of a DIB's colour table.
struct DibColor {
    std::uint8_t blue, green, red, reserved;
};

struct MonoDib {
    int width = 0;
    int height = 0;
    std::array<DibColor, 2> colors{{{0, 0, 0, 0}, {255, 255, 255, 0}}};
    HostBlock<std::uint8_t[]> rows; // from the bottom up; bit 7 of a byte is its leftmost pixel

    int paddedWidth() const { return (width + 31) / 32 * 32; }
    int stride() const { return paddedWidth() / 8; }
    std::uint8_t* row(int fromBottom) const { return &rows[fromBottom * stride()]; }
};

// With all bits 0. None for a size that is empty or too large, or without memory.
std::optional<MonoDib> blankMonoDib(int width, int height);

// None for a null bitmap, or when the system refuses.
std::optional<MonoDib> bitmapToMonoDib(BitmapHandle bitmap);

} // namespace rastervector
