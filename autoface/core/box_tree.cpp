// A bounding-box hierarchy, split at the median along the longest side.
#include "autoface/core/box_tree.h"

#include "common/vec3.h"

#include <algorithm>
#include <cfloat>

namespace autoface {
namespace {

// Comparisons with NaN are all false, which would break both the ordering in `arrange` and the
// test in `touch`. The replacement has the centre sum 0 and meets every box.
Bounds finiteOrEverything(const Bounds& box) {
    if (isFinite(box.min) && isFinite(box.max)) return box;
    return {{-DBL_MAX, -DBL_MAX, -DBL_MAX}, {DBL_MAX, DBL_MAX, DBL_MAX}};
}

bool touch(const Bounds& a, const Bounds& b) {
    // The comparisons are strict, so boxes that only share a border touch: 0 to 1 and 1 to 2 do.
    for (int axis = 0; axis < 3; ++axis)
        if (a.min[axis] > b.max[axis] || b.min[axis] > a.max[axis]) return false;
    return true;
}

int longestSide(const Bounds& box) {
    const Vec3 size = box.max - box.min;
    return static_cast<int>(std::max_element(size.data(), size.data() + 3) - size.data());
}

} // namespace

Bounds grownBy(const Bounds& box, double margin) {
    const Vec3 step{margin, margin, margin};
    return {box.min - step, box.max + step};
}

Bounds boxAround(const Vec3& a, const Vec3& b) {
    Bounds box = boundsOf(a);
    extend(box, b);
    return box;
}

BoxTree::BoxTree(std::span<const Bounds> boxes) {
    nodes_.reserve(boxes.size());
    // The index is the box's place in the input, noted here because `arrange` reorders the nodes.
    for (const Bounds& box : boxes)
        nodes_.push_back({finiteOrEverything(box), {}, static_cast<int>(nodes_.size())});
    arrange(nodes_);
}

void BoxTree::arrange(std::span<Node> nodes) {
    if (nodes.empty()) return;
    Bounds all = nodes.front().box;
    for (const Node& node : nodes) extend(all, node.box);
    const int axis = longestSide(all);
    const size_t middle = nodes.size() / 2;
    // The key is twice the centre. Five nodes have middle 2, which leaves two on each side.
    std::ranges::nth_element(nodes, nodes.begin() + static_cast<ptrdiff_t>(middle), {},
                             [axis](const Node& node) { return node.box.min[axis] + node.box.max[axis]; });
    // Set only after the partition, which moves nodes about. It covers this node and both halves.
    nodes[middle].subtree = all;
    arrange(nodes.first(middle));
    arrange(nodes.subspan(middle + 1));
}

void BoxTree::collect(std::span<const Node> nodes, const Bounds& box, std::vector<int>& found) {
    // Must be the same middle as in `arrange`, since no links are stored.
    const size_t middle = nodes.size() / 2;
    if (nodes.empty() || !touch(nodes[middle].subtree, box)) return;
    if (touch(nodes[middle].box, box)) found.push_back(nodes[middle].index);
    collect(nodes.first(middle), box, found);
    collect(nodes.subspan(middle + 1), box, found);
}

std::vector<int> BoxTree::touching(const Bounds& box) const {
    std::vector<int> found;
    collect(nodes_, finiteOrEverything(box), found);
    // The walk finds boxes in tree order, not input order.
    std::ranges::sort(found);
    return found;
}

} // namespace autoface
