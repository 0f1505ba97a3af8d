// The class procedure of `myCurve`, and the messages through which its queries reach a curve.
#include "spline/my_curve.h"

#include "host/curves.h"
#include "host/view.h"
#include "spline/bounds.h"
#include "spline/compare.h"
#include "spline/nearest.h"
#include "spline/tangent.h"

namespace spline {
namespace {

// Zero until myCurveInit stores the registered id. myCurveProc passes it to sendToParent, so
// registration has to come before any message takes the default branch.
ClassId myCurveClassId = 0;

int arcLength(ObjectHeader* curve, const ArcLengthRequest& request) {
    double length = 0;
    const int status = hostCalcCurveLength(curve, request.t0, request.t1, request.tolerance, &length);
    // The output is written only on status 0, so on failure the sender's variable keeps its old
    // value.
    if (status == 0) giveResult(request.length, length);
    return status;
}

// Each request handled here arrives as a pointer in `a`; `b` and `c` matter only to messages
// passed on to the parent.
int myCurveProc(ObjectHeader* curve, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_ARC_LENGTH:    return arcLength(curve, *a.as<ArcLengthRequest>());
    case CM_HIT_TEST:      return CurveHitTest(curve, *a.as<HitTestRequest>());
    case CM_PROJECT_POINT: return CurveProjectPoint(curve, *a.as<ProjectPointRequest>());
    case CM_TANGENT_PERPENDICULAR:
        return CurveTangentPerpendicular(curve, *a.as<TangentPerpendicularRequest>());
    case CM_TANGENT_FROM_POINT: return CurveTangentFromPoint(curve, *a.as<TangentFromPointRequest>());
    default:                    return sendToParent(myCurveClassId, message, curve, a, b, c);
    }
}

Bounds CurveBounds(ObjectHeader* curve) {
    Bounds box{};
    sendMessage(curve, CM_BOUNDS, &box);
    return box;
}

} // namespace

ClassId myCurveInit() {
    return myCurveClassId = registerClass<myCurveProc>("myCurve", hostClassIdByName("curve"));
}

Vec3 CurveEval(ObjectHeader* curve, double t, int derivative, int side) {
    Vec3 value{};
    hostEvalCurve(curve, t, derivative, side, value);
    return value;
}

Bounds CurveRangeBounds(ObjectHeader* curve, double t0, double t1) {
    Bounds box{};
    sendMessage(curve, CM_RANGE_BOUNDS, &t0, &t1, &box);
    return box;
}

// `copy` starts null, so a message that produces no object yields an empty Owned; otherwise the
// caller owns the copy.
Owned<> CurveTransform(ObjectHeader* curve, const Matrix4& matrix) {
    ObjectHeader* copy = nullptr;
    sendMessage(curve, CM_TRANSFORM, &matrix, &copy);
    return Owned<>(copy);
}

// The reference is to the host's matrix, not a snapshot; ScreenReach keeps its own copy.
const Matrix4& CurveViewMatrix() {
    if (!hostGetCurrentView()) hostReportInternalError("Assert failed in curve.lib");
    return *hostGetViewMatrix();
}

Owned<> CurveViewCopy(ObjectHeader* curve) { return CurveTransform(curve, CurveViewMatrix()); }

// Scales by distance from the origin, not by size: a curve 1 wide near x = 1000 gets about 1000 *
// kDeadZone. NearestSearch::run sets the same tolerance from the extent instead.
void CurveToleranceFromBounds(ObjectHeader* curve) {
    SetFPTolerance(kDeadZone * largestCoordinate(CurveBounds(curve)));
}

} // namespace spline
