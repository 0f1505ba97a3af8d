// Vertices are hashed by grid cell; planes are ordered by their distance from one point of the model.
#include "autoface/core/lookup_tables.h"

#include <limits>

namespace autoface {
namespace {

// Wide cells keep most searches within one of them.
constexpr double kCellWidthInReaches = 16;

uint64_t hashOfCell(int64_t x, int64_t y, int64_t z) {
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15u + static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Fu +
           static_cast<uint64_t>(z);
}

} // namespace

// The reach is a little more than the tolerance, against rounding, and positive whatever a script has set.
VertexTable::VertexTable(double tolerance)
    : tolerance_(tolerance), reach_(std::max(1e-6, 1.01 * tolerance)) {}

int64_t VertexTable::cellOf(double coordinate) const {
    constexpr double kLastCell = 1e12;
    const double cell = std::round(coordinate / (kCellWidthInReaches * reach_));
    return std::isnan(cell) ? 0 : static_cast<int64_t>(std::clamp(cell, -kLastCell, kLastCell));
}

int VertexTable::findOrAdd(const Vec3& point) {
    const int count = static_cast<int>(points_.size());
    int first = count;
    for (int64_t x = cellOf(point.x - reach_); x <= cellOf(point.x + reach_); ++x)
        for (int64_t y = cellOf(point.y - reach_); y <= cellOf(point.y + reach_); ++y)
            for (int64_t z = cellOf(point.z - reach_); z <= cellOf(point.z + reach_); ++z)
                for (auto [entry, end] = cells_.equal_range(hashOfCell(x, y, z)); entry != end; ++entry)
                    if (distance(points_[entry->second], point) <= tolerance_)
                        first = std::min(first, entry->second);
    if (first == count) {
        points_.push_back(point);
        cells_.emplace(hashOfCell(cellOf(point.x), cellOf(point.y), cellOf(point.z)), count);
    }
    return first;
}

// The angle alone would take the two sides of a large thin sheet for one plane. The distance alone would
// part small coplanar arcs that lie far apart, so it is allowed to grow with the tilt between the normals.
bool PlaneTable::matches(const FacePlane& known, const FacePlane& plane) const {
    const double tilt = length(cross(known.normal, plane.normal));
    if (!(tilt < tolerances_.angle)) return false;
    Vec3 towards = plane.point - known.point;
    const double span = vecNormalize(towards);
    if (span < tolerances_.point) return true;
    const double slope = std::abs(dot(known.normal, towards));
    return slope < tolerances_.angle && slope * span <= tolerances_.point + span * tilt;
}

double PlaneTable::distanceOf(const FacePlane& plane) const {
    const double offset = std::abs(dot(plane.normal, plane.point - origin_));
    return std::isnan(offset) ? std::numeric_limits<double>::infinity() : offset;
}

int PlaneTable::findOrAdd(const FacePlane& plane) {
    if (planes_.empty()) origin_ = plane.point;
    radius_ = std::max(radius_, distance(plane.point, origin_));

    // The distances of matching planes differ by the point tolerance, by the tilt over a span of up to two
    // radii, and by the difference of the normals over one radius.
    const double window = tolerances_.point + 4 * tolerances_.angle * radius_;
    const double offset = distanceOf(plane);
    int first = size();
    for (auto entry = byDistance_.lower_bound(offset - window);
         entry != byDistance_.end() && entry->first <= offset + window; ++entry)
        if (entry->second < first && matches(planes_[entry->second], plane)) first = entry->second;
    if (first < size()) return dot(planes_[first].normal, plane.normal) > 0 ? first + 1 : -(first + 1);

    planes_.push_back(plane);
    byDistance_.emplace(offset, first);
    return first + 1;
}

void PlaneTable::removeLast() {
    // Equal keys keep the order of insertion, so the newest plane is the last of its key.
    byDistance_.erase(std::prev(byDistance_.upper_bound(distanceOf(planes_.back()))));
    planes_.pop_back();
}

} // namespace autoface
