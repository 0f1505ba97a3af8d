// A closed chain of raster positions.
#pragma once

#include "rastervector/raster.h"

#include <span>

namespace rastervector {

constexpr int kContourCapacity = 300'000;

// Its points lie in a work buffer that the next contour uses again.
struct Contour {
    std::span<Pixel> points; // the last repeats the first
    bool isInner = false;    // found within the box of another
};

// The start of the range, once each point that repeats the one before it is taken out.
inline std::span<Pixel> withoutRepeats(std::span<Pixel> points) {
    return {points.begin(), std::unique(points.begin(), points.end())};
}

} // namespace rastervector
