// Services on curves of any class; they reach the curve through its class messages. A curve's parameter runs
// from 0 at its start to 1 at its end. Lines, arcs and ellipses can also be evaluated outside that range.
#pragma once

#include "host/messages.h"
#include "host/objects.h"
#include "host/records.h"
#include "host/space.h"

BEGIN_RECORDS

// Two curves to intersect, and then the way to the result. The caller zero-fills the record and sets the
// curves and the tolerance; hostIntersectCurves, or CM_INTERSECT_ITERATOR sent to `first` with this record as
// its first argument, answers the number of points and fills in the rest. The caller ends by calling
// `release`, which stays null when `first` is of a class that has no curves.
struct IntersectRequest {
    ObjectHeader* first;
    ObjectHeader* second;
    double tolerance; // curves that come this close meet
    int options;      // 0
    void (*getPoint)(IntersectRequest* request, int index, Vec3* point);
    void (*release)(IntersectRequest* request);
    void (*getParameters)(IntersectRequest* request, int index, double* onFirst, double* onSecond);
    Bounds firstBox; // the box of `first`, if the caller has it at hand; the result does not depend on it
    void* hostData;
    unsigned char reserved[52];
};
ASSERT_FIELD_OFFSET(IntersectRequest, getPoint, 20);
ASSERT_FIELD_OFFSET(IntersectRequest, getParameters, 28);
ASSERT_RECORD_SIZE(IntersectRequest, 136);

END_RECORDS

extern "C" {

// The point (derivative 0) or the first or second derivative at t, through CM_EVALUATE. At a corner, `side`
// +1 takes the part after t and -1 the part before it. Answers 0 when `out` was computed.
int hostEvalCurve(ObjectHeader* curve, double t, int derivative, int side, Vec3& out);

// The point at t. Answers 0 when it was computed.
int hostEvalCurvePoint(ObjectHeader* curve, double t, Vec3& point);

// The length between two parameters, within `tolerance`, from the curve's points alone: a class answers
// CM_ARC_LENGTH with this. Answers 0 when the length was computed.
int hostCalcCurveLength(ObjectHeader* curve, double t0, double t1, double tolerance, double* length);

// The length between two parameters as the curve's class gives it (CM_ARC_LENGTH). Answers 0 when measured.
int hostMeasureCurve(ObjectHeader* curve, double t0, double t1, double tolerance, double* length);

// The place of any object nearest to a point in view coordinates (CM_HIT_TEST): its squared distance
// and its parameter. `extra` goes to the class unread. Answers 0 when the outputs were set.
int hostGetNearestPoint(ObjectHeader* object, const Vec3& viewPoint, double tolerance,
                        double* squaredDistance, double* parameter, void* extra);

// A new curve, the caller's, that runs from the point at t0 to the point at t1. Answers 0, or nonzero and
// null.
int hostCopyCurvePiece(ObjectHeader* curve, double t0, double t1, ObjectHeader** piece);

// Cuts a curve that nothing holds down to the part from t0 to t1. `piece` receives the result, which takes
// the place of `curve`: that pointer must not be used again. On failure (nonzero) `piece` is the uncut curve.
int hostTrimCurve(ObjectHeader* curve, double t0, double t1, ObjectHeader** piece);

// Walks a polyline within `tolerance` of the curve (CM_FLATTEN): `first` gets the start, and `next` every
// later point, the end included. A tolerance of 0 or less gives a fine, finite polyline. Answers 0 when done.
int hostFlattenObject(ObjectHeader* curve, double tolerance, PointProc first, PointProc next, void* context);

// Nonzero when the list is a single curve that ends where it starts.
int hostIsCurveClosed(ObjectList* loop);

// A new spline, the caller's, that follows the curve in its direction over [0, 1]: exact for lines, arcs and
// ellipses, and a copy for a spline. Answers 0, or nonzero and null.
int hostApproxBySpline(ObjectHeader* curve, double tolerance, ObjectHeader** spline);

// The number of points in space where the request's curves meet, ordered along the first. Curves that run
// together for a stretch meet at the ends of the stretch. The request's procedures are set in every case.
// Answers -1, with no points, where memory ran out, once the host has been told.
int hostIntersectCurves(IntersectRequest* request);

// Where the curve meets the segment: the parameters on each, ordered along the curve, of at most `capacity`
// points. Answers how many were stored, or -1 without memory, once the host has been told.
int hostIntersectObjectSegment(ObjectHeader* curve, const Vec3& start, const Vec3& end, int capacity,
                               double* onCurve, double* onSegment);
}
