// A tree of rectangles that is built once, by halving along the longer side.
#include "standin/orvane/view/rect_index.h"

#include "standin/orvane/view/screen.h"

namespace standin {

RectIndex::RectIndex(std::span<const PixelRect> rects) {
    for (const PixelRect& rect : rects) entries_.push_back({rect, rect, entries_.size()});
    arrange(entries_);
}

std::vector<std::size_t> RectIndex::meeting(const PixelRect& rect) const {
    std::vector<std::size_t> found;
    collect(entries_, rect, found);
    std::ranges::sort(found);
    return found;
}

void RectIndex::arrange(std::span<Entry> range) {
    if (range.empty()) return;
    PixelRect bound = range.front().rect;
    for (const Entry& entry : range) bound = united(bound, entry.rect);

    const bool wide = bound.right - bound.left > bound.bottom - bound.top;
    const std::size_t middle = range.size() / 2;
    std::ranges::nth_element(
        range, range.begin() + static_cast<std::ptrdiff_t>(middle), {}, [&](const Entry& entry) {
            return wide ? entry.rect.left + entry.rect.right : entry.rect.top + entry.rect.bottom;
        });
    range[middle].bound = bound;
    arrange(range.first(middle));
    arrange(range.subspan(middle + 1));
}

void RectIndex::collect(std::span<const Entry> range, const PixelRect& rect,
                        std::vector<std::size_t>& found) {
    const std::size_t middle = range.size() / 2;
    if (range.empty() || !overlap(range[middle].bound, rect)) return;
    if (overlap(range[middle].rect, rect)) found.push_back(range[middle].position);
    collect(range.first(middle), rect, found);
    collect(range.subspan(middle + 1), rect, found);
}

} // namespace standin
