// Assertions on points and boxes. They need no host.
#pragma once

#include "common/vec3.h"

#include <gtest/gtest.h>

inline std::ostream& operator<<(std::ostream& out, const Vec3& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

inline std::ostream& operator<<(std::ostream& out, const Bounds& box) {
    return out << box.min << " to " << box.max;
}

// EXPECT_TRUE(isNear(corner, {1, 2, 0}));
inline testing::AssertionResult isNear(const Vec3& actual, const Vec3& expected, double tolerance = 1e-9) {
    if (distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << actual << " is " << distance(actual, expected) << " from " << expected;
}

inline testing::AssertionResult boundsAreNear(const Bounds& actual, const Bounds& expected,
                                              double tolerance = 1e-9) {
    if (isNear(actual.min, expected.min, tolerance) && isNear(actual.max, expected.max, tolerance))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not " << expected;
}
