// Geometry on the screen, where only x and y count.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "common/vec3.h"
#include "host/view.h"

namespace standin {

// Depth is left out, so two points one behind the other are at distance zero.
inline double screenDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline Vec3 toScreenPoint(const PixelPoint& pixel) {
    return {static_cast<double>(pixel.x), static_cast<double>(pixel.y), 0};
}

// Far-off points are drawn in, so that sums and differences of pixels cannot overflow.
inline int nearestPixel(double coordinate) {
    constexpr double kFarthest = 1 << 28;
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(coordinate)) return 0;
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(std::clamp(coordinate, -kFarthest, kFarthest) + 0.5));
}

inline PixelPoint nearestPixel(const Vec3& screen) {
    return {nearestPixel(screen.x), nearestPixel(screen.y)};
}

// In the functions below a rectangle includes its sides.

inline bool contains(const PixelRect& rect, const PixelPoint& pixel) {
    return pixel.x >= rect.left && pixel.x <= rect.right && pixel.y >= rect.top && pixel.y <= rect.bottom;
}

inline bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

inline PixelRect united(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Rectangles that do not overlap give an inverted one: sides 0 to 2 and 5 to 9 give left 5, right
// 2.
inline PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

inline PixelRect grown(const PixelRect& rect, int margin) {
    return {rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
}

inline PixelRect rectAt(const PixelPoint& pixel) { return {pixel.x, pixel.y, pixel.x, pixel.y}; }

// The parameters, within 0 to 1, between which a segment runs inside the rectangle's pixels (Liang and
// Barsky).
inline std::optional<std::pair<double, double>> clipSegment(const Vec3& a, const Vec3& b,
                                                            const PixelRect& rect) {
    // Starts as the whole segment; each axis can only narrow it.
    double enter = 0;
    double leave = 1;
    const auto between = [&](double start, double end, double low, double high) {
        const double run = end - start;
        // Refuses NaN or infinite ends, and finite ones whose difference overflows.
        if (!std::isfinite(run)) return false;
        // A segment that does not move along this axis would divide by zero; it is wholly within
        // the two sides or wholly outside.
        if (run == 0) return start >= low && start <= high;
        const double atLow = (low - start) / run;
        const double atHigh = (high - start) / run;
        // A negative run meets the high side first, hence the min and max. From -10 to 10 against
        // -0.5 and 4.5, the parameters are 0.475 and 0.725.
        enter = std::max(enter, std::min(atLow, atHigh));
        leave = std::min(leave, std::max(atLow, atHigh));
        return enter <= leave;
    };
    // A pixel reaches half a unit around its whole coordinates, so even a rectangle of one pixel
    // has an extent to cross.
    if (!between(a.x, b.x, rect.left - 0.5, rect.right + 0.5)) return std::nullopt;
    if (!between(a.y, b.y, rect.top - 0.5, rect.bottom + 0.5)) return std::nullopt;
    return std::pair{enter, leave};
}

} // namespace standin
