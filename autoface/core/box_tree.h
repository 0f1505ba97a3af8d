// A fixed set of boxes that answers which of them touch another box, in logarithmic time per answer.
#pragma once

#include "host/space.h"

#include <span>
#include <vector>

namespace autoface {

Bounds grownBy(const Bounds& box, double margin);
Bounds boxAround(const Vec3& a, const Vec3& b);

class BoxTree {
public:
    explicit BoxTree(std::span<const Bounds> boxes);

    // The indices of the boxes that touch `box`, ascending. A box that is not finite touches every other.
    std::vector<int> touching(const Bounds& box) const;

private:
    // The tree is implicit: the middle of a range of nodes is the parent of the two halves beside it.
    struct Node {
        Bounds box;
        Bounds subtree;
        int index;
    };

    static void arrange(std::span<Node> nodes);
    static void collect(std::span<const Node> nodes, const Bounds& box, std::vector<int>& found);

    std::vector<Node> nodes_;
};

} // namespace autoface
