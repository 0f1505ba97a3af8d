// A tree of rectangles that is built once: sorted along a Hilbert curve, then bounded run by run.
#include "standin/orvane/view/rect_index.h"

#include <algorithm>
#include <bit>

#include "standin/orvane/view/screen.h"

namespace standin {
namespace {

constexpr int kCurveBits = 16; // a grid of 65536 by 65536 cells orders the centres finely enough

// The place of a cell along the Hilbert curve that fills the grid.
std::uint32_t hilbertIndex(std::uint32_t x, std::uint32_t y) {
    constexpr std::uint32_t kSide = 1u << kCurveBits;
    std::uint32_t index = 0;
    for (std::uint32_t half = kSide / 2; half > 0; half /= 2) {
        const std::uint32_t right = (x & half) != 0, up = (y & half) != 0;
        index += half * half * ((3 * right) ^ up);
        if (up) continue;
        if (right) {
            x = kSide - 1 - x;
            y = kSide - 1 - y;
        }
        std::swap(x, y);
    }
    return index;
}

// Twice the centres, so that they stay whole numbers.
struct Centre {
    std::int64_t x, y;
};

Centre centreOf(const PixelRect& rect) {
    return {std::int64_t{rect.left} + rect.right, std::int64_t{rect.top} + rect.bottom};
}

// The order of the rectangles along the curve, as positions in the span.
std::vector<std::uint32_t> curveOrder(std::span<const PixelRect> rects) {
    Centre low = centreOf(rects.front()), high = low;
    for (const PixelRect& rect : rects) {
        const Centre centre = centreOf(rect);
        low = {std::min(low.x, centre.x), std::min(low.y, centre.y)};
        high = {std::max(high.x, centre.x), std::max(high.y, centre.y)};
    }
    // One scale for both axes keeps the curve's square blocks square on the screen, so that a run of
    // neighbours has a small bound.
    const std::int64_t span = std::max({high.x - low.x, high.y - low.y, std::int64_t{1}});
    const auto cell = [&](std::int64_t value, std::int64_t from) {
        constexpr std::int64_t kLast = (1 << kCurveBits) - 1;
        return static_cast<std::uint32_t>((value - from) * kLast / span);
    };
    // The curve's index above, the position below: one sort of plain numbers.
    std::vector<std::uint64_t> keyed;
    keyed.reserve(rects.size());
    for (std::size_t position = 0; position < rects.size(); ++position) {
        const Centre centre = centreOf(rects[position]);
        const std::uint64_t index = hilbertIndex(cell(centre.x, low.x), cell(centre.y, low.y));
        keyed.push_back(index << 32 | position);
    }
    std::ranges::sort(keyed);
    std::vector<std::uint32_t> order;
    order.reserve(keyed.size());
    for (const std::uint64_t key : keyed) order.push_back(static_cast<std::uint32_t>(key));
    return order;
}

std::vector<PixelRect> boundsOfRuns(const std::vector<PixelRect>& level, std::size_t run) {
    std::vector<PixelRect> bounds;
    bounds.reserve((level.size() + run - 1) / run);
    for (std::size_t first = 0; first < level.size(); first += run) {
        const std::size_t end = std::min(first + run, level.size());
        PixelRect bound = level[first];
        for (std::size_t i = first + 1; i < end; ++i) bound = united(bound, level[i]);
        bounds.push_back(bound);
    }
    return bounds;
}

// Bit i is set when child i meets the rectangle. Which children meet is hard to foresee, so the test has no
// branches.
unsigned meetingChildren(std::span<const PixelRect> children, const PixelRect& rect) {
    unsigned meet = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const PixelRect& child = children[i];
        const bool meets = (child.left <= rect.right) & (rect.left <= child.right) &
                           (child.top <= rect.bottom) & (rect.top <= child.bottom);
        meet |= unsigned{meets} << i;
    }
    return meet;
}

} // namespace

RectIndex::RectIndex(std::span<const PixelRect> rects) {
    if (rects.empty()) return;
    positions_ = curveOrder(rects);
    std::vector<PixelRect> first;
    first.reserve(rects.size());
    for (const std::uint32_t position : positions_) first.push_back(rects[position]);
    levels_.push_back(std::move(first));
    while (levels_.back().size() > 1) levels_.push_back(boundsOfRuns(levels_.back(), kFanOut));
}

void RectIndex::meeting(const PixelRect& rect, std::vector<std::size_t>& found) const {
    found.clear();
    if (levels_.empty() || !overlap(levels_.back().front(), rect)) return;
    if (levels_.size() == 1)
        found.push_back(positions_.front());
    else
        collect(levels_.size() - 1, 0, rect, found);
    std::ranges::sort(found);
}

// The node, at `level` above the rectangles, is known to meet `rect`.
void RectIndex::collect(std::size_t level, std::size_t node, const PixelRect& rect,
                        std::vector<std::size_t>& found) const {
    const std::vector<PixelRect>& below = levels_[level - 1];
    const std::size_t first = node * kFanOut;
    const auto children = std::span(below).subspan(first, std::min(kFanOut, below.size() - first));
    for (unsigned meet = meetingChildren(children, rect); meet != 0; meet &= meet - 1) {
        const std::size_t child = first + static_cast<std::size_t>(std::countr_zero(meet));
        if (level == 1)
            found.push_back(positions_[child]);
        else
            collect(level - 1, child, rect, found);
    }
}

} // namespace standin
