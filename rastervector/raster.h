// The trace raster: a bit for each pixel, set for ink, with blank margins so that a walk round the ink needs
// no test for the border. Rows run from the top down.
#pragma once

#include "rastervector/mono_dib.h"

#include <algorithm>

namespace rastervector {

constexpr int kMarginColumns = 8; // on either side
constexpr int kMarginRows = 2;    // above and below

struct Pixel {
    int x, y;

    friend constexpr Pixel operator+(Pixel a, Pixel b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Pixel operator-(Pixel a, Pixel b) { return {a.x - b.x, a.y - b.y}; }
    bool operator==(const Pixel&) const = default;
};

constexpr std::int64_t dot(Pixel a, Pixel b) { return std::int64_t{a.x} * b.x + std::int64_t{a.y} * b.y; }
constexpr std::int64_t cross(Pixel a, Pixel b) { return std::int64_t{a.x} * b.y - std::int64_t{a.y} * b.x; }

struct PixelBox {
    Pixel min, max;

    void extend(Pixel p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
};

// A view of a raster for an image of the given size, which is a whole number of bytes wide.
class Raster {
public:
    Raster(std::uint8_t* bytes, int paddedWidth, int imageHeight)
        : bytes(bytes), stride((paddedWidth + 2 * kMarginColumns) / 8), rows(imageHeight + 2 * kMarginRows) {}

    // The bytes that such a raster takes; 0 when an int cannot count them.
    static int sizeFor(int paddedWidth, int imageHeight);

    int width() const { return 8 * stride; }
    int height() const { return rows; }
    std::uint8_t* row(int y) const { return bytes + y * stride; }
    bool isSet(Pixel p) const { return row(p.y)[p.x >> 3] & bitOf(p.x); }
    void set(Pixel p) const { row(p.y)[p.x >> 3] |= bitOf(p.x); }

    // The first column of the row, from `from` on, that differs from the one before it; `end` or more when
    // there is none before `end`. Column 0 is in the margin, and never differs.
    int nextChange(Pixel from, int end) const;

private:
    static std::uint8_t bitOf(int x) { return 0x80 >> (x & 7); }

    std::uint8_t* bytes;
    int stride;
    int rows;
};

// The raster in which the darker of the two colours is ink; null without memory.
HostBlock<std::uint8_t[]> monoDibToTraceRaster(const MonoDib& dib);

} // namespace rastervector
