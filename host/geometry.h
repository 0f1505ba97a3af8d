// Planes, straight lines and segments. An output pointer may be null; a function that fails writes nothing.
#pragma once

#include "host/records.h"
#include "host/space.h"

BEGIN_RECORDS

// The points p with dot(normal, p) + offset = 0.
struct Plane {
    Vec3 normal;
    double offset;
};
ASSERT_RECORD_SIZE(Plane, 32);

END_RECORDS

extern "C" {

// The plane through `point` with a unit normal, so that its value at a point is the signed distance.
// Answers 0, or 1 for a zero normal, which gives the all-zero plane that meets nothing.
int hostMakePlane(const Vec3& point, const Vec3& normal, Plane& plane);

// The plane through `point` with `normal` as given, not scaled: enough to tell the two sides apart.
void hostPlaneThroughPoint(const Vec3& point, const Vec3& normal, Plane& plane);

// Where point + parameter * direction meets the plane. Answers 0, or 1 when the line is parallel to it.
int hostIntersectLinePlane(const Vec3& point, const Vec3& direction, const Plane& plane, double* parameter,
                           Vec3* meeting);

// The one point that three planes share. Answers 0, or 1 when there is no such single point.
int hostIntersectPlanes(const Plane& a, const Plane& b, const Plane& c, Vec3& point);

// Where the lines pointA + parameterA * directionA and pointB + parameterB * directionB come nearest to each
// other. Answers 0, or 1 when they are parallel or nearly so.
int hostNearestLinePoints(const Vec3& pointA, const Vec3& directionA, const Vec3& pointB,
                          const Vec3& directionB, double* parameterA, double* parameterB, Vec3* nearestA,
                          Vec3* nearestB);

// The point of a segment nearest to `point`, in 2 or 3 dimensions, its parameter from 0 to 1, and the
// distance as CM_HIT_TEST answers it. A segment of length zero is its start.
void hostGetSegmentDistance(int dimensions, const double* start, const double* end, const double* point,
                            double* foot, double* parameter, double* squaredDistance, void* unused);

// The signed measure of a - b along `direction`: their dot product over `count` coordinates.
void hostGetPairVectors(int count, const double* a, const double* b, const double* direction,
                        double* measure);
}
