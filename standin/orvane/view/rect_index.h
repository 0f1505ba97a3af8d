// Finds, among many rectangles, those that meet another one, in about logarithmic time.
#pragma once

#include <span>
#include <vector>

#include "host/view.h"

namespace standin {

// A balanced tree of bounding rectangles, kept in one array: the middle entry of a range bounds the range,
// and the two halves beside it are its subtrees.
class RectIndex {
public:
    explicit RectIndex(std::span<const PixelRect> rects);

    // Their positions in the span, in rising order.
    std::vector<std::size_t> meeting(const PixelRect& rect) const;

private:
    struct Entry {
        PixelRect rect, bound;
        std::size_t position;
    };

    static void arrange(std::span<Entry> range);
    static void collect(std::span<const Entry> range, const PixelRect& rect, std::vector<std::size_t>& found);

    std::vector<Entry> entries_;
};

} // namespace standin
