// Building an R-tree over the boxes that hold points, and finding the boxes that meet a given one.
#include "standin/fennick/geometry/box_index.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/index/cartesian.hpp>
#include <boost/geometry/strategies/relate/cartesian.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>

namespace fennick {
namespace {

namespace geometry = boost::geometry;
using Point = geometry::model::point<double, 3, geometry::cs::cartesian>;
using Box = geometry::model::box<Point>;
using Entry = std::pair<Box, int>;

// A box with a coordinate that is not a number, or a minimum above its maximum, holds no point and meets
// nothing; the tree refuses such a box. Infinite sides are fine: rays are cast with them.
bool holdsPoints(const Bounds& box) {
    return box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z;
}

Box toBoost(const Bounds& box) {
    return {{box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z}};
}

} // namespace

struct BoxIndex::Tree : geometry::index::rtree<Entry, geometry::index::linear<16>> {
    using rtree::rtree;
};

BoxIndex::BoxIndex(std::span<const Bounds> boxes) {
    std::vector<Entry> entries;
    entries.reserve(boxes.size());
    for (int i = 0; i < std::ssize(boxes); ++i)
        if (holdsPoints(boxes[i])) entries.emplace_back(toBoost(boxes[i]), i);
    tree = std::make_unique<Tree>(entries.begin(), entries.end());
}

BoxIndex::~BoxIndex() = default;

std::vector<int> BoxIndex::find(const Bounds& box) const {
    std::vector<int> found;
    if (!holdsPoints(box)) return found;
    const auto collect = [&](const Entry& entry) { found.push_back(entry.second); };
    tree->query(geometry::index::intersects(toBoost(box)), boost::make_function_output_iterator(collect));
    std::ranges::sort(found);
    return found;
}

} // namespace fennick
