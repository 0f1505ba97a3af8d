// The planes, lines and angles of the layouts. Angles are in turns.
#pragma once

#include "common/matrix4.h"
#include "host/geometry.h"
#include "host/view.h"

#include <array>
#include <optional>

namespace dimensions {

constexpr Vec3 kXAxis{1, 0, 0};
constexpr Vec3 kYAxis{0, 1, 0};
constexpr Vec3 kZAxis{0, 0, 1};

constexpr double kDegreesPerTurn = 360;

// A product of unit vectors below this is taken for zero.
constexpr double kNegligible = 1e-8;

// Squares of lengths between these keep their digits, and so do quotients by them: past them, towards the
// subnormal doubles or the overflow, a vector is measured in units of its largest coordinate.
constexpr double kLeastPlainSquare = 1e-280, kMostPlainSquare = 1e280;

// The unit vector along a vector of any size; zero for a zero vector.
inline Vec3 directionOf(const Vec3& vector) {
    const double squared = lengthSquared(vector);
    if (squared > kLeastPlainSquare && squared < kMostPlainSquare) return unit(vector);
    const double largest = maxNorm(vector);
    return largest > 0 && std::isfinite(largest) ? unit(vector / largest) : Vec3{};
}

inline Plane planeThrough(const Vec3& point, const Vec3& normal) {
    Plane plane;
    hostMakePlane(point, normal, plane);
    return plane;
}

// Positive on the side to which the normal points.
inline double heightAbove(const Plane& plane, const Vec3& point) {
    return dot(plane.normal, point) + plane.offset;
}

// Where a line meets a plane; its own point when they are parallel.
inline Vec3 meetPlane(const Vec3& point, const Vec3& direction, const Plane& plane) {
    Vec3 meeting = point;
    hostIntersectLinePlane(point, direction, plane, nullptr, &meeting);
    return meeting;
}

// The place on the first line that is nearest to the second; the second's point when they are parallel.
inline Vec3 meetLine(const Vec3& point, const Vec3& direction, const Vec3& otherPoint,
                     const Vec3& otherDirection) {
    Vec3 meeting = otherPoint;
    hostNearestLinePoints(point, direction, otherPoint, otherDirection, nullptr, nullptr, &meeting, nullptr);
    return meeting;
}

// Three axes, square to each other, of unit length and right-handed.
using Frame = std::array<Vec3, 3>;

// The axes of the plane square to `normal`, a unit vector: along `first` as it lies in the plane, across it,
// and the normal. Nothing where `first` runs along the normal, or has no length.
inline std::optional<Frame> frameOf(const Vec3& first, const Vec3& normal) {
    if (first == Vec3{}) return std::nullopt;
    const Vec3 direction = unit(first);
    const Vec3 along = direction - normal * dot(direction, normal);
    if (length(along) < kNegligible) return std::nullopt;
    return Frame{unit(along), cross(normal, unit(along)), normal};
}

// The vector that stands to `to` as `v` stands to `from`: `v` taken along by the turn from one to the other.
inline Vec3 carried(const Vec3& v, const Frame& from, const Frame& to) {
    Vec3 result{};
    for (std::size_t axis = 0; axis < 3; ++axis) result += to[axis] * dot(v, from[axis]);
    return result;
}

// The second wins a tie.
inline Vec3 fartherFrom(const Vec3& point, const Vec3& a, const Vec3& b) {
    return distanceSquared(a, point) > distanceSquared(b, point) ? a : b;
}

// From 0 to a half. Unlike an arc cosine, it is exact near both ends and never out of its domain.
inline double angleBetween(const Vec3& a, const Vec3& b) {
    return hostCalcArcAngle(length(cross(a, b)), dot(a, b));
}

// From 0 to 1, anticlockwise about the normal.
inline double directedAngle(const Vec3& from, const Vec3& to, const Vec3& normal) {
    const double angle = angleBetween(from, to);
    return dot(cross(from, to), normal) < 0 ? 1 - angle : angle;
}

inline Vec3 turnedFrom(const Vec3& x, const Vec3& y, double turns) {
    double cosine, sine;
    hostSinCos(turns, &cosine, &sine);
    return x * cosine + y * sine;
}

inline Vec3 viewDirection() {
    Vec3 direction;
    hostGetViewDirection(direction);
    return direction;
}

// The direction in a plane that is horizontal on the work plane, unless it is seen nearly edge on.
inline Vec3 horizontalIn(const Vec3& normal) {
    const Vec3 squareToX = cross(normal, *hostGetAxisVector(0));
    const Vec3 squareToY = cross(*hostGetAxisVector(1), normal);
    return unit(length(squareToY) * 3 < length(squareToX) ? squareToX : squareToY);
}

// Takes a plane's normal and x direction through a matrix. The normal is rebuilt from two directions of the
// plane, so that it stays square to it.
inline void transformPlane(const Matrix4& matrix, Vec3& normal, Vec3& xDirection) {
    const Vec3 inPlane = cross(length(cross(kXAxis, normal)) < kNegligible ? kYAxis : kXAxis, normal);
    normal =
        unit(cross(transformDirection(matrix, cross(inPlane, normal)), transformDirection(matrix, inPlane)));
    if (const int kind = hostGetTransformKind(matrix); kind == TRANSFORM_TURNS || kind == TRANSFORM_MIRRORS)
        xDirection = unit(transformDirection(matrix, xDirection));
}

} // namespace dimensions
