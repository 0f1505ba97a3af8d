// Planes, straight lines and segments.
#include "host/geometry.h"

#include "common/vec3.h"
#include "standin/orvane/shapes/basics.h"

using standin::store;

namespace {

// Directions with a smaller sine between them are parallel: where they meet, rounding would decide.
constexpr double kParallelSine = 1e-10;

// A point of two or three coordinates.
Vec3 pointOf(int dimensions, const double* coordinates) {
    // The third number is read only when there are more than two dimensions, so a caller may pass
    // an array of just two.
    return {coordinates[0], coordinates[1], dimensions > 2 ? coordinates[2] : 0.0};
}

} // namespace

// The plane is written even on failure; 1 means that the normal came out as zero, so it has no
// direction.
int hostMakePlane(const Vec3& point, const Vec3& normal, Plane& plane) {
    hostPlaneThroughPoint(point, unit(normal), plane);
    return plane.normal == Vec3{} ? 1 : 0;
}

// Points p of the plane satisfy dot(normal, p) + offset = 0. The normal keeps the length given:
// (0, 0, 2) through (0, 0, 3) gives the offset -6.
void hostPlaneThroughPoint(const Vec3& point, const Vec3& normal, Plane& plane) {
    plane = {normal, -dot(normal, point)};
}

int hostIntersectLinePlane(const Vec3& point, const Vec3& direction, const Plane& plane, double* parameter,
                           Vec3* meeting) {
    const double approach = dot(plane.normal, direction);
    // Scaling by both lengths makes this a test of the angle alone. Written as a negated
    // "greater", it also turns away zero vectors and NaN, before the division.
    if (!(std::abs(approach) > kParallelSine * length(plane.normal) * length(direction))) return 1;
    const double t = -(dot(plane.normal, point) + plane.offset) / approach;
    store(parameter, t);
    store(meeting, point + direction * t);
    return 0;
}

int hostIntersectPlanes(const Plane& a, const Plane& b, const Plane& c, Vec3& point) {
    const Vec3 bc = cross(b.normal, c.normal);
    const double volume = dot(a.normal, bc);
    if (!(std::abs(volume) > kParallelSine * length(a.normal) * length(b.normal) * length(c.normal)))
        return 1;
    // Cramer's rule: for x = 1, y = 2, z = 3 the offsets are -1, -2, -3 and the volume is 1, so
    // the sum (-1, -2, -3) over -1 gives (1, 2, 3).
    point = (bc * a.offset + cross(c.normal, a.normal) * b.offset + cross(a.normal, b.normal) * c.offset) /
            -volume;
    return 0;
}

int hostNearestLinePoints(const Vec3& pointA, const Vec3& directionA, const Vec3& pointB,
                          const Vec3& directionB, double* parameterA, double* parameterB, Vec3* nearestA,
                          Vec3* nearestB) {
    const Vec3 normal = cross(directionA, directionB);
    if (!(length(normal) > kParallelSine * length(directionA) * length(directionB))) return 1;
    const Vec3 between = pointB - pointA;
    // Both parameters count in lengths of their direction and are not confined to 0 and 1.
    const double s = dot(cross(between, directionB), normal) / lengthSquared(normal);
    const double t = dot(cross(between, directionA), normal) / lengthSquared(normal);
    const Vec3 onA = pointA + directionA * s;
    const Vec3 onB = pointB + directionB * t;
    store(parameterA, s);
    store(parameterB, t);
    store(nearestA, onA);
    store(nearestB, onB);
    return 0;
}

void hostGetSegmentDistance(int dimensions, const double* start, const double* end, const double* point,
                            double* foot, double* parameter, double* squaredDistance, void*) {
    const Vec3 from = pointOf(dimensions, start), to = pointOf(dimensions, end);
    const Vec3 target = pointOf(dimensions, point);
    const double t = standin::measuredSegmentParameter(from, to, target);
    const Vec3 nearest = lerp(from, to, t);
    // Writes no more coordinates than the caller's points have, and three at most.
    if (foot) std::copy_n(nearest.data(), std::min(dimensions, 3), foot);
    store(parameter, t);
    store(squaredDistance, distanceSquared(target, nearest));
}

// Measures how far a lies ahead of b along the direction, multiplied by the direction's length;
// negative when behind, 0 for a count of 0.
void hostGetPairVectors(int count, const double* a, const double* b, const double* direction,
                        double* measure) {
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += (a[i] - b[i]) * direction[i];
    store(measure, sum);
}
