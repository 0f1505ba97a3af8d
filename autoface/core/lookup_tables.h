// The vertex and plane tables. Both answer with the first entry that matches within the tolerances, as a
// linear search would, but look only at the entries that can match.
#pragma once

#include "autoface/core/geometry.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

namespace autoface {

class VertexTable {
public:
    explicit VertexTable(double tolerance);

    int findOrAdd(const Vec3& point);
    const Vec3& operator[](int vertex) const { return points_[vertex]; }

private:
    int64_t cellOf(double coordinate) const;

    double tolerance_;
    double reach_;
    std::vector<Vec3> points_;
    std::unordered_multimap<uint64_t, int> cells_;
};

// A plane number is k + 1 for plane k and -(k + 1) for that plane with its normal reversed.
constexpr int kNoPlane = 0;

inline int planeIndex(int number) { return std::abs(number) - 1; }

class PlaneTable {
public:
    explicit PlaneTable(const Tolerances& tolerances) : tolerances_(tolerances) {}

    int findOrAdd(const FacePlane& plane);
    void removeLast();
    void reverseNormal(int index) { planes_[index].normal = -planes_[index].normal; }

    int size() const { return static_cast<int>(planes_.size()); }
    const FacePlane& operator[](int index) const { return planes_[index]; }
    Vec3 normal(int number) const { return planes_[planeIndex(number)].normal * (number > 0 ? 1.0 : -1.0); }

private:
    bool matches(const FacePlane& known, const FacePlane& plane) const;
    double distanceOf(const FacePlane& plane) const;

    Tolerances tolerances_;
    std::vector<FacePlane> planes_;
    Vec3 origin_{};     // the point of the first plane
    double radius_ = 0; // no plane's point lies farther from the origin
    std::multimap<double, int> byDistance_;
};

} // namespace autoface
