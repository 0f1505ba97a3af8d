// A bounding-box hierarchy, split at the median along the longest side.
#include "autoface/core/box_tree.h"

#include "common/vec3.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace autoface {
namespace {

Bounds finiteOrEverything(const Bounds& box) {
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(box.min[axis]) || !std::isfinite(box.max[axis]))
            return {{-DBL_MAX, -DBL_MAX, -DBL_MAX}, {DBL_MAX, DBL_MAX, DBL_MAX}};
    return box;
}

bool touch(const Bounds& a, const Bounds& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (a.min[axis] > b.max[axis] || b.min[axis] > a.max[axis]) return false;
    return true;
}

Bounds unionOf(const Bounds& a, const Bounds& b) {
    return {boxAround(a.min, b.min).min, boxAround(a.max, b.max).max};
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
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

BoxTree::BoxTree(std::span<const Bounds> boxes) {
    nodes_.reserve(boxes.size());
    for (const Bounds& box : boxes)
        nodes_.push_back({finiteOrEverything(box), {}, static_cast<int>(nodes_.size())});
    arrange(nodes_);
}

void BoxTree::arrange(std::span<Node> nodes) {
    if (nodes.empty()) return;
    Bounds all = nodes.front().box;
    for (const Node& node : nodes) all = unionOf(all, node.box);
    const int axis = longestSide(all);
    const size_t middle = nodes.size() / 2;
    std::ranges::nth_element(nodes, nodes.begin() + static_cast<ptrdiff_t>(middle), {},
                             [axis](const Node& node) { return node.box.min[axis] + node.box.max[axis]; });
    nodes[middle].subtree = all;
    arrange(nodes.first(middle));
    arrange(nodes.subspan(middle + 1));
}

void BoxTree::collect(std::span<const Node> nodes, const Bounds& box, std::vector<int>& found) {
    const size_t middle = nodes.size() / 2;
    if (nodes.empty() || !touch(nodes[middle].subtree, box)) return;
    if (touch(nodes[middle].box, box)) found.push_back(nodes[middle].index);
    collect(nodes.first(middle), box, found);
    collect(nodes.subspan(middle + 1), box, found);
}

std::vector<int> BoxTree::touching(const Bounds& box) const {
    std::vector<int> found;
    collect(nodes_, finiteOrEverything(box), found);
    std::ranges::sort(found);
    return found;
}

} // namespace autoface
