// Arithmetic on points, vectors and boxes. It is inline, not forwarded to the host's vector functions,
// because the geometry spends most of its time here and a call into the host costs several times the
// operation: through the host's exports, the work of bench/vector_work.h (evaluating a cubic and bounding its
// points; facet normals) takes 2.6 and 5 times as long in the bench build, 3.9 and 3.3 times in the 64-bit
// DLLs and 2.9 and 5.3 times in the 32-bit ones.
#pragma once

#include "host/space.h"

#include <algorithm>
#include <cmath>
#include <numbers>

constexpr double kRadiansPerTurn = 2 * std::numbers::pi;

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(double s, const Vec3& a) { return a * s; }
constexpr Vec3 operator/(const Vec3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, const Vec3& b) { return a = a - b; }
constexpr Vec3& operator*=(Vec3& a, double s) { return a = a * s; }
constexpr Vec3& operator/=(Vec3& a, double s) { return a = a / s; }

constexpr double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The z of the cross product: twice the signed area of the triangle of a and b as seen along z.
constexpr double crossXY(const Vec3& a, const Vec3& b) { return a.x * b.y - a.y * b.x; }

constexpr double lengthSquared(const Vec3& a) { return dot(a, a); }
inline double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
constexpr double distanceSquared(const Vec3& a, const Vec3& b) { return lengthSquared(a - b); }
inline double distance(const Vec3& a, const Vec3& b) { return length(a - b); }

// A zero vector stays zero.
inline Vec3 withLength(const Vec3& a, double newLength) {
    const double oldLength = length(a);
    return oldLength > 0 ? a / oldLength * newLength : Vec3{};
}

inline Vec3 unit(const Vec3& a) { return withLength(a, 1.0); }

// The direction of a vector; the fallback for one that has none, being zero or not finite.
inline Vec3 unitOr(const Vec3& vector, const Vec3& fallback) {
    const Vec3 direction = unit(vector);
    return length(direction) >= 0.5 ? direction : fallback;
}

constexpr Vec3 lerp(const Vec3& a, const Vec3& b, double t) { return a + (b - a) * t; }
constexpr Vec3 midpoint(const Vec3& a, const Vec3& b) { return (a + b) * 0.5; }

inline bool isFinite(const Vec3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// The largest magnitude among the coordinates.
inline double maxNorm(const Vec3& a) { return std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z)}); }

// The point whose coordinates start at `xyz`.
constexpr Vec3 toVec3(const double* xyz) { return {xyz[0], xyz[1], xyz[2]}; }

constexpr Bounds boundsOf(const Vec3& point) { return {point, point}; }

constexpr void extend(Bounds& box, const Vec3& point) {
    box.min = {std::min(box.min.x, point.x), std::min(box.min.y, point.y), std::min(box.min.z, point.z)};
    box.max = {std::max(box.max.x, point.x), std::max(box.max.y, point.y), std::max(box.max.z, point.z)};
}

constexpr void extend(Bounds& box, const Bounds& other) {
    extend(box, other.min);
    extend(box, other.max);
}

// One of the eight corners: bits 0, 1 and 2 of the index choose the maximum in x, y and z.
constexpr Vec3 cornerOf(const Bounds& box, int index) {
    return {(index & 1 ? box.max : box.min).x, (index & 2 ? box.max : box.min).y,
            (index & 4 ? box.max : box.min).z};
}
