// Sampling the region of a handle move, and drawing it in XOR mode.
#include "spline/drag_preview.h"

#include "common/drawing_guards.h"
#include "spline/compare.h"
#include "spline/evaluate.h"
#include "spline/knots.h"

#include <algorithm>
#include <bit>

namespace spline {
namespace {

// A span gets its share of 64 samples, as a power of two.
int samplesInSpan(double spanLength, double regionLength) {
    constexpr unsigned kFewest = 4, kMost = 16;
    const auto share = truncateTo<unsigned>(spanLength * 64 / regionLength);
    return static_cast<int>(std::bit_ceil(std::clamp(share, kFewest, kMost)));
}

void drawPixels(std::span<const PixelPoint> pixels) {
    if (pixels.empty()) return;
    hostMoveToDevice(pixels.front().x, pixels.front().y);
    for (const PixelPoint& pixel : pixels.subspan(1)) hostLineToDevice(pixel.x, pixel.y);
}

} // namespace

DragPreview::DragPreview(const SplineRec& inView, const SplineRec& bump, const MoveRegion& region) {
    const std::span<const double> knots = knotVector(*inView.sibling);
    const int lastSpan = FindKnotSpan(region.t1, knots, kBefore, inView.order);
    for (int span = FindKnotSpan(region.t0, knots, kAfter, inView.order); span <= lastSpan; ++span) {
        const double start = knots[span], length = knots[span + 1] - start;
        if (FPSign(length) == 0) continue;
        const BezierSegment segment(inView, FindBreakSpan(start + length / 2, breakpoints(inView), kAfter));
        const int count = samplesInSpan(length, region.t1 - region.t0);
        for (int j = samples_.empty() ? 0 : 1; j <= count; ++j)
            addSample(segment, double(j) / count, bumpValue(bump, start + j * length / count));
    }
    project({}, shown_);
    next_ = shown_;
}

// The bump is added to the weighted coordinates, so its effect is divided by the curve's weight.
void DragPreview::addSample(const BezierSegment& segment, double u, double bumpHeight) {
    const WeightedPoint point = segment.at(u);
    const Vec3 position = point.projected();
    samples_.push_back({position.x, position.y, safeDivide(bumpHeight, point.weight).value_or(0.0)});
}

// Device coordinates have 16 bits, which a view that is zoomed in exceeds.
void DragPreview::project(const Vec3& displacement, std::vector<PixelPoint>& pixels) const {
    pixels.clear();
    for (const Sample& sample : samples_)
        pixels.push_back({truncateTo<std::int16_t>(sample.x + sample.weight * displacement.x),
                          truncateTo<std::int16_t>(sample.y + sample.weight * displacement.y)});
}

void DragPreview::moveTo(const Vec3& displacement, bool draw) {
    project(displacement, next_);
    if (draw) {
        const DrawingSequence sequence(kDrawXor);
        drawPixels(next_);
        drawPixels(shown_);
    }
    shown_.swap(next_);
}

} // namespace spline
