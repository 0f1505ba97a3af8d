// A picture in memory, for tests to examine and for people to look at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "standin/orvane/api.h"

namespace standin {

using Rgb = std::uint32_t; // 0xRRGGBB

constexpr Rgb kBackground = 0xFFFFFF;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels; // row by row from the top

    Image(int columns, int rows)
        : width(columns), height(rows), pixels(static_cast<std::size_t>(columns * rows), kBackground) {}

    Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    // The number of pixels that are not background.
    int ink() const {
        int count = 0;
        for (const Rgb pixel : pixels) count += pixel != kBackground;
        return count;
    }

    bool operator==(const Image&) const = default;
};

// False when the file could not be written.
STANDIN_API bool writePng(const Image& image, const std::filesystem::path& path);

} // namespace standin
