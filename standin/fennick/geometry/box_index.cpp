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
    for (const Bounds& box : boxes) entries.emplace_back(toBoost(box), static_cast<int>(entries.size()));
    tree = std::make_unique<Tree>(entries.begin(), entries.end());
}

BoxIndex::~BoxIndex() = default;

std::vector<int> BoxIndex::find(const Bounds& box) const {
    std::vector<int> found;
    const auto collect = [&](const Entry& entry) { found.push_back(entry.second); };
    tree->query(geometry::index::intersects(toBoost(box)), boost::make_function_output_iterator(collect));
    std::ranges::sort(found);
    return found;
}

} // namespace fennick
