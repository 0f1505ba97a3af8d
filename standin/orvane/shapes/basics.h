// The small helpers that all of the host's geometry uses.
#pragma once

#include "common/vec3.h"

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
