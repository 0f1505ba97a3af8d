// The class "curve", which answers what follows from evaluation alone, and the services that put questions to
// a curve's class.
#include "common/matrix4.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "host/view.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/sampling.h"

#include <limits>
#include <optional>

namespace standin {
namespace {

constexpr double kLengthTolerance = 1e-9;

// World to screen with the depth dropped.
Matrix4 flatViewMatrix() { return concatenate(*hostGetViewMatrix(), scalingMatrix({1, 1, 0})); }

int hitTest(ObjectHeader* curve, const HitTestRequest& request) {
    const Vec3 target{request.point[0], request.point[1], 0};
    const CurveSample nearest = nearestSample(curve, flatViewMatrix(), target);
    store(request.distance, distanceSquared(nearest.point, target));
    store(request.parameter, nearest.t);
    return 0;
}

int projectPoint(ObjectHeader* curve, const ProjectPointRequest& request) {
    const CurveSample nearest = nearestSample(curve, kIdentityMatrix, *request.point);
    store(request.parameter, nearest.t);
    store(request.foot, nearest.point);
    return 1;
}

int measure(ObjectHeader* curve, const ArcLengthRequest& request) {
    return hostCalcCurveLength(curve, request.t0, request.t1, request.tolerance, request.length);
}

std::optional<AttrValue> curveAttribute(ObjectHeader* curve, Attribute attribute) {
    switch (attribute) {
    case Attribute::StartPoint: return pointAt(curve, 0);
    case Attribute::EndPoint:   return pointAt(curve, 1);
    case Attribute::Length:
        if (double length; hostMeasureCurve(curve, 0, 1, kLengthTolerance, &length) == 0) return length;
        return std::nullopt;
    default: return std::nullopt;
    }
}

int curveProc(ObjectHeader* curve, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = shapeClasses.curve;
    switch (message) {
    case CM_CREATE:             return createAbstract(self, curve, a.as<ObjectHeader*>());
    case CM_ARC_LENGTH:         return measure(curve, *a.as<ArcLengthRequest>());
    case CM_ARC_LENGTH_401:     return sendMessage(curve, CM_ARC_LENGTH, a);
    case CM_HIT_TEST:           return hitTest(curve, *a.as<HitTestRequest>());
    case CM_PROJECT_POINT:      return projectPoint(curve, *a.as<ProjectPointRequest>());
    case CM_INTERSECT_ITERATOR: return hostIntersectCurves(a.as<IntersectRequest>());
    case CM_GET_ATTR:
        return getShapeAttribute(self, curve, a, b, [&](Attribute id) { return curveAttribute(curve, id); });
    default: return sendToParent(self, message, curve, a, b, c);
    }
}

} // namespace

void registerCurveClass() { shapeClasses.curve = registerClass<curveProc>("curve", shapeClasses.generic); }

} // namespace standin

using namespace standin;

int hostEvalCurve(ObjectHeader* curve, double t, int derivative, int side, Vec3& out) {
    EvaluateRequest request{t, derivative, side, &out};
    return curve ? sendMessage(curve, CM_EVALUATE, &request) : 1;
}

int hostEvalCurvePoint(ObjectHeader* curve, double t, Vec3& point) {
    return hostEvalCurve(curve, t, 0, t < 1 ? 1 : -1, point);
}

int hostMeasureCurve(ObjectHeader* curve, double t0, double t1, double tolerance, double* length) {
    ArcLengthRequest request{t0, t1, tolerance, length};
    return curve ? sendMessage(curve, CM_ARC_LENGTH, &request) : 1;
}

int hostGetNearestPoint(ObjectHeader* object, const Vec3& viewPoint, double tolerance,
                        double* squaredDistance, double* parameter, void* extra) {
    double squared = 0, t = 0;
    HitTestRequest request{viewPoint.data(), tolerance, &squared, &t, extra};
    if (const int status = object ? sendMessage(object, CM_HIT_TEST, &request) : 1; status != 0)
        return status;
    store(squaredDistance, squared);
    store(parameter, t);
    return 0;
}

// A class of a plug-in answers for its own pieces; one whose box is not finite is refused here all the same.
int hostCopyCurvePiece(ObjectHeader* curve, double t0, double t1, ObjectHeader** piece) {
    ObjectHeader* made = nullptr;
    if (curve && sendMessage(curve, CM_SPLIT_RANGE, &t0, &t1, &made) != 0)
        dispose(std::exchange(made, nullptr));
    if (made && !hasFiniteBox(made)) dispose(std::exchange(made, nullptr));
    *piece = made;
    return made ? 0 : 1;
}

int hostTrimCurve(ObjectHeader* curve, double t0, double t1, ObjectHeader** piece) {
    if (hostCopyCurvePiece(curve, t0, t1, piece) != 0) {
        *piece = curve;
        return 1;
    }
    dispose(curve);
    return 0;
}

namespace standin {
namespace {

// Between these sizes a class flattens a curve as it stands. Beyond them its own lengths, limits and squares
// no longer scale with the curve, so a copy scaled by a power of two into a unit size is flattened instead,
// and its points scaled back: exactly, since only the exponents change.
constexpr double kLeastSizeAsItStands = 0x1p-20, kMostSizeAsItStands = 0x1p60;

// A curve far out is taken as at least this share of its distance from the origin, so that its chords are not
// asked to be finer than its coordinates can tell.
constexpr double kLeastShareOfItsPlace = 1e-4;

// A diagonal beyond the doubles, as an ellipse across nearly all of them has, is taken as the largest double:
// the chords asked of its size, and the unit it is scaled into, are then numbers.
double flatteningSize(const Bounds& box) {
    const double diagonal = std::min(measuredDistance(box.min, box.max), std::numeric_limits<double>::max());
    return std::max({diagonal, kLeastShareOfItsPlace * maxNorm(box.min), std::numeric_limits<double>::min()});
}

struct ScaledBack {
    PointProc first, next;
    void* context;
    double unit;
};

// The class's answer for the copy; nothing where the scaled copy cannot be made.
std::optional<int> flattenInUnits(ObjectHeader* curve, const FlattenRequest& asked, double unit) {
    ObjectHeader* inUnits = nullptr;
    if (hostCopyTransformedObject(curve, scalingMatrix(Vec3{1, 1, 1} / unit), &inUnits) != 0)
        return std::nullopt;
    ScaledBack back{asked.firstPoint, asked.nextPoint, asked.context, unit};
    FlattenRequest request{asked.tolerance / unit,
                           [](const Vec3& point, void* scaled) {
                               const auto& to = *static_cast<ScaledBack*>(scaled);
                               to.first(point * to.unit, to.context);
                           },
                           [](const Vec3& point, void* scaled) {
                               const auto& to = *static_cast<ScaledBack*>(scaled);
                               to.next(point * to.unit, to.context);
                           },
                           &back};
    const int status = sendMessage(inUnits, CM_FLATTEN, &request);
    hostDestroyObject(inUnits);
    return status;
}

int flattenEachMember(ObjectHeader* container, const FlattenRequest& request) {
    const Owned<ObjectList> members(hostGetMemberList(container));
    if (!members) return -1; // without memory to list them all
    for (ObjectHeader* member : membersOf(members.get())) flattenAsAsked(member, request);
    return 0;
}

// A curve that cannot be copied is flattened as it stands. A container whose members cannot all take one unit
// size, as when they differ in size by more than the doubles span or one of them refuses the scale, has each
// of them flattened at its own.
int flattenAtItsSize(ObjectHeader* curve, double size, const FlattenRequest& request) {
    if (!flattensAsItStands(size) && std::isfinite(size)) {
        const double unit = powerOfTwoAtMost(size);
        if (const std::optional<int> status = flattenInUnits(curve, request, unit)) return *status;
        if (hostHasChildren(curve)) return flattenEachMember(curve, request);
    }
    return sendMessage(curve, CM_FLATTEN, &request);
}

} // namespace

bool flattensAsItStands(double size) { return size >= kLeastSizeAsItStands && size <= kMostSizeAsItStands; }

int flattenAsAsked(ObjectHeader* object, const FlattenRequest& request) {
    return object ? flattenAtItsSize(object, flatteningSize(boundsOf(object)), request) : 1;
}

} // namespace standin

int hostFlattenObject(ObjectHeader* curve, double tolerance, PointProc first, PointProc next, void* context) {
    if (!curve) return 1;
    // Finer than this, in proportion to the curve, and a class that halves its pieces would hardly come to an
    // end.
    constexpr double kDefaultChordHeight = 1e-6, kLeastChordHeight = 1e-10;
    const double size = flatteningSize(boundsOf(curve));
    const double chordHeight =
        tolerance > 0 ? std::max(tolerance, kLeastChordHeight * size) : kDefaultChordHeight * size;
    return flattenAtItsSize(curve, size, {chordHeight, first, next, context});
}

int hostIsCurveClosed(ObjectList* loop) {
    const ListMembers curves = membersOf(loop);
    return curves.size() == 1 && isA(curves.front(), shapeClasses.curve) && endsWhereItStarts(curves.front());
}
