// Assertions on points and boxes, and distances to segments and polylines. They need no host.
#pragma once

#include "common/vec3.h"

#include <gtest/gtest.h>
#include <span>

// isNear streams points through this into its failure message, and the operator for boxes writes
// both corners with it.
inline std::ostream& operator<<(std::ostream& out, const Vec3& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

inline std::ostream& operator<<(std::ostream& out, const Bounds& box) {
    return out << box.min << " to " << box.max;
}

// EXPECT_TRUE(isNear(corner, {1, 2, 0}));
inline testing::AssertionResult isNear(const Vec3& actual, const Vec3& expected, double tolerance = 1e-9) {
    // A distance that is NaN compares false, so it falls through to the failure.
    if (distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << actual << " is " << distance(actual, expected) << " from " << expected;
}

inline testing::AssertionResult boundsAreNear(const Bounds& actual, const Bounds& expected,
                                              double tolerance = 1e-9) {
    // The tolerance bounds the distance at each corner by itself, not the sum of the two.
    if (isNear(actual.min, expected.min, tolerance) && isNear(actual.max, expected.max, tolerance))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not " << expected;
}

inline double distanceToSegment(const Vec3& point, const Vec3& a, const Vec3& b) {
    // Where the ends coincide the division would be by zero, so the segment counts as the point a.
    // For a = (0, 0), b = (4, 0) and the point (6, 0), this gives 24 / 16 = 1.5, which is clamped
    // to 1: the nearest point is b, at distance 2.
    const double along = a == b ? 0 : dot(point - a, b - a) / distanceSquared(a, b);
    return distance(point, lerp(a, b, std::clamp(along, 0.0, 1.0)));
}

// The polyline has at least one point.
inline double distanceToPolyline(const Vec3& point, std::span<const Vec3> polyline) {
    double nearest = distance(point, polyline.front());
    for (std::size_t i = 1; i < polyline.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(point, polyline[i - 1], polyline[i]));
    return nearest;
}
