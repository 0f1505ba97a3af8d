// A spatial index of boxes. The only user of Boost.
#pragma once

#include "host/space.h"

#include <memory>
#include <span>
#include <vector>

namespace fennick {

// An R-tree, built once in O(n log n).
class BoxIndex {
public:
    explicit BoxIndex(std::span<const Bounds> boxes);
    ~BoxIndex();

    // The positions of the boxes that meet this one, ascending. A box with a coordinate that is not finite,
    // or turned inside out, meets nothing.
    std::vector<int> find(const Bounds& box) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree;
};

} // namespace fennick
