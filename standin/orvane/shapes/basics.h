// The small helpers that all of the host's geometry uses.
#pragma once

#include "common/vec3.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace standin {

// Writes an output that the caller may have declined.
template <class T>
void store(T* output, const std::type_identity_t<T>& value) {
    if (output) *output = value;
}

// Where on the segment, from 0 to 1, the point comes nearest; 0 on a segment of length zero.
inline double segmentParameter(const Vec3& start, const Vec3& end, const Vec3& point) {
    const double t = dot(point - start, end - start) / std::max(distanceSquared(start, end), 1e-300);
    return t > 0 ? std::min(t, 1.0) : 0.0;
}

inline double segmentDistance(const Vec3& start, const Vec3& end, const Vec3& point) {
    return distance(point, lerp(start, end, segmentParameter(start, end, point)));
}

// The power of two at or below a finite size above 0. Dividing by it changes only exponents, so what is
// brought to about a unit size this way, and back, keeps every digit.
inline double powerOfTwoAtMost(double size) { return std::ldexp(1.0, std::ilogb(size)); }

// The power of two at most `largest`, in which vectors whose largest coordinate it is come to about unit
// size exactly; nothing for a size of nothing or beyond the doubles.
inline std::optional<double> unitNear(double largest) {
    if (!(largest > 0) || !std::isfinite(largest)) return std::nullopt;
    return powerOfTwoAtMost(largest);
}

// Squares of lengths between these keep their digits, and so do quotients by them and products of the
// coordinates of such vectors: past them a length is measured in units of its largest coordinate.
constexpr double kLeastPlainSquare = 1e-280, kMostPlainSquare = 1e280;

// Whether a squared length lies within those bounds. NaN does not.
inline bool isPlainSquare(double squared) {
    return squared > kLeastPlainSquare && squared < kMostPlainSquare;
}

// The length of a vector whose square would overflow or vanish below the normal doubles, as at 1e200 or
// 1e-200, measured in units of its largest coordinate; the usual length otherwise.
inline double measuredLength(const Vec3& a) {
    const double squared = lengthSquared(a);
    if (isPlainSquare(squared)) return std::sqrt(squared);
    const double unit = maxNorm(a);
    if (!(unit > 0) || !std::isfinite(unit)) return unit;
    return length(a / unit) * unit;
}

inline double measuredDistance(const Vec3& a, const Vec3& b) { return measuredLength(a - b); }

// The unit vector along a vector of any size; zero for a zero vector.
inline Vec3 measuredUnit(const Vec3& vector) {
    const double size = measuredLength(vector);
    return size > 0 && std::isfinite(size) ? vector / size : Vec3{};
}

// How many times `along` reaches to the foot of `towards` on it, dot(towards, along) / |along|^2, measured in
// units of along's largest coordinate where the plain squares would vanish or overflow, so that it holds at
// every scale. Not a number for an `along` of nothing or beyond the doubles.
inline double measuredShareAlong(const Vec3& along, const Vec3& towards) {
    const double squared = lengthSquared(along);
    const double share = dot(towards, along) / squared;
    if (isPlainSquare(squared) && std::isfinite(share)) return share;
    const double unit = maxNorm(along);
    if (!(unit > 0) || !std::isfinite(unit)) return std::numeric_limits<double>::quiet_NaN();
    const double inverse = 1 / unit;
    const Vec3 unitAlong = along * inverse;
    return dot(towards * inverse, unitAlong) / lengthSquared(unitAlong);
}

// segmentParameter and segmentDistance, in units of the segment, so that they hold at every scale.
inline double measuredSegmentParameter(const Vec3& start, const Vec3& end, const Vec3& point) {
    const double t = measuredShareAlong(end - start, point - start);
    return t > 0 ? std::min(t, 1.0) : 0.0;
}

inline double measuredSegmentDistance(const Vec3& start, const Vec3& end, const Vec3& point) {
    const double t = measuredSegmentParameter(start, end, point);
    return measuredDistance(point, t == 0 ? start : t == 1 ? end : lerp(start, end, t));
}

// Whether a segment can be held: its ends and the step between them are numbers, so that it can be measured
// and divided as well as drawn.
inline bool isSoundSegment(const Vec3& start, const Vec3& end) {
    return isFinite(start) && isFinite(end) && isFinite(end - start);
}

inline Bounds segmentBounds(const Vec3& start, const Vec3& end) {
    Bounds box = boundsOf(start);
    extend(box, end);
    return box;
}

} // namespace standin
