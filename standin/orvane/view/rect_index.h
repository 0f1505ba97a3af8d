// Finds, among many rectangles, those that meet another one, in about logarithmic time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/view.h"

namespace standin {

// A tree of bounding rectangles, packed level by level: the rectangles are put in the order of their centres
// along a Hilbert curve, so that neighbours on the screen lie side by side, and each rectangle of a level
// bounds a run of kFanOut of the level below. A search reads a few short runs, not scattered nodes.
class RectIndex {
public:
    explicit RectIndex(std::span<const PixelRect> rects);

    // Their positions in the span, in rising order, in place of what `found` held.
    void meeting(const PixelRect& rect, std::vector<std::size_t>& found) const;

private:
    static constexpr std::size_t kFanOut = 8;
    static_assert(kFanOut <= 32, "the children of a node are tested into the bits of an unsigned");

    void collect(std::size_t level, std::size_t node, const PixelRect& rect,
                 std::vector<std::size_t>& found) const;

    std::vector<std::vector<PixelRect>> levels_; // the rectangles first, the one that bounds them all last
    std::vector<std::uint32_t> positions_;       // in the span, of each rectangle of the first level
};

} // namespace standin
