// The engine's tolerances, angle units and ways of normalising a vector.
#pragma once

#include "common/vec3.h"

#include <algorithm>
#include <cmath>

namespace autoface {

struct Tolerances {
    double point = 0.01;  // curve ends this close are one vertex
    double angle = 0.001; // the largest sine that counts as 0; also degrees, where two sweeps are compared
};

// Rounded as they are, these two decide ties between faces.
constexpr double kRadiansPerDegree = 0.01745329252;
constexpr double kDegreesPerRadian = 57.29577951308;

// Divides `v` by its length, floored so that a null vector stays null, and returns the divisor.
inline double vecNormalize(Vec3& v) {
    const double divisor = std::max(length(v), 1e-12);
    v = v / divisor;
    return divisor;
}

inline Vec3 direction(Vec3 v) {
    vecNormalize(v);
    return v;
}

// The unit vector along `v`, or `v` itself when it is shorter than `tolerance`.
inline Vec3 vecNormalizeTol(const Vec3& v, double tolerance) {
    const double size = length(v);
    return size >= tolerance ? v / size : v;
}

inline bool perpendicular(const Vec3& a, const Vec3& b, const Tolerances& tolerances) {
    return std::abs(dot(a, b)) <= tolerances.angle;
}

// A point and a unit direction.
struct Axis {
    Vec3 origin;
    Vec3 along;

    double heightOf(const Vec3& point) const { return dot(point - origin, along); }
    Vec3 footOf(const Vec3& point) const { return origin + heightOf(point) * along; }
};

struct FacePlane {
    Vec3 point;
    Vec3 normal;
};

} // namespace autoface
