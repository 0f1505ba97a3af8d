// Reads lines, arcs, ellipses and splines into curve records.
#include "autoface/frontend/curve_records.h"

#include "autoface/autoface.h"
#include "autoface/core/failure.h"
#include "autoface/curves/edge_curves.h"
#include "autoface/frontend/settings.h"
#include "common/attributes.h"
#include "common/objects.h"
#include "host/curves.h"
#include "spline/spline.h"

#include <numbers>

namespace autoface {
namespace {

// Turns the host's drawing objects into curve records. gatherCurves passes each list member to
// gather, which measures it, converts it through curveRecordOf and files it either beside its
// record or among those passed over, so `records` and `objects` keep the same order. Ellipses take
// a detour: the host approximates them by a spline, which is then read like any other. zqqktogc
// converts a single object without the test of its length.
constexpr int kEmptyList = 1;

// A vector shorter than this has no direction, and an arc whose ends are this few radians apart is a circle.
constexpr double kNegligible = 1e-5;

constexpr double kEllipseAccuracy = 0.001;

GcRecord* lineRecordOf(const ObjectHeader* line) {
    const std::optional<Vec3> start = pointAttribute(line, "pt0");
    const std::optional<Vec3> end = pointAttribute(line, "pt1");
    return start && end ? newLineRecord(*start, *end) : nullptr;
}

// The record starts on its first axis.
GcRecord* arcRecordOf(const ObjectHeader* arc) {
    const std::optional<Vec3> centre = pointAttribute(arc, "ctrpt");
    const std::optional<Vec3> start = pointAttribute(arc, "startpt");
    const std::optional<Vec3> end = pointAttribute(arc, "endpt");
    const std::optional<Vec3> quarter = pointAttribute(arc, "quartdir");
    if (!centre || !start || !end || !quarter) return nullptr;

    const auto normalised = [](const Vec3& v) { return vecNormalizeTol(v, kNegligible); };
    const Vec3 firstAxis = normalised(*start - *centre);
    // The double cross product keeps the part of the quarter direction that is square to the first
    // axis, so the quarter direction decides which way round the arc runs.
    const Vec3 secondAxis = normalised(cross(firstAxis, normalised(cross(normalised(*quarter), firstAxis))));
    const Vec3 towardsEnd = normalised(*end - *centre);
    const double angle = std::atan2(dot(secondAxis, towardsEnd), dot(firstAxis, towardsEnd));
    // atan2 answers between minus and plus half a turn, but the sweep runs forwards from the
    // start: -90 degrees becomes 270.
    const double turned = angle < 0 ? angle + kRadiansPerTurn : angle;
    const double sweep = std::abs(angle) < kNegligible ? 360 : turned * std::numbers::inv_pi * 180;
    const double radius = distance(*end, *centre);
    return newConicRecord(GC_ARC, {*centre, firstAxis, secondAxis, radius, radius, 0, sweep});
}

GcRecord* splineRecordOf(const ObjectHeader* spline) {
    const SplineRec* nurb = SplineGetNurb(static_cast<const SplineRec*>(spline));
    // Fewer control points than the order cannot fill a single span.
    if (!nurb || nurb->order < 2 || nurb->nPts < nurb->order) return nullptr;
    WorkingCurve curve{
        nurb->order, nurb->isRational(), {}, {nurb->knots, nurb->knots + nurb->order + nurb->nPts}};
    for (int i = 0; i < nurb->nPts; ++i) {
        const double weight = curve.rational ? nurb->w[i] : 1;
        // The host's coordinates are already multiplied by their weight, so x = 6 with weight 2 is
        // position 3. A zero weight leaves no position to recover, and the whole spline is
        // refused.
        if (weight == 0) return nullptr;
        curve.points.push_back({Vec3{nurb->x[i], nurb->y[i], nurb->z[i]} / weight, weight});
    }
    return newNurbsRecord(curve);
}

GcRecord* ellipseRecordOf(ObjectHeader* ellipse) {
    ObjectHeader* made = nullptr;
    hostApproxBySpline(ellipse, kEllipseAccuracy, &made);
    // splineRecordOf copies the numbers into a working curve first, so the record does not depend
    // on this temporary spline.
    const Owned<> spline(made);
    return spline ? splineRecordOf(spline.get()) : nullptr;
}

GcRecord* curveRecordOf(ObjectHeader* object) {
    if (hostIsObjectOfClass(object, "ellipse")) return ellipseRecordOf(object);
    if (hostIsObjectOfClass(object, "spline")) return splineRecordOf(object);
    if (hostIsObjectOfClass(object, "line")) return lineRecordOf(object);
    return hostIsObjectOfClass(object, "arc") ? arcRecordOf(object) : nullptr;
}

void gather(ObjectHeader* object, GatheredCurves& gathered) {
    // The class is tested first, so only curves are measured. One that the host cannot measure
    // counts as length 0.
    const bool useful =
        hostIsObjectOfClass(object, "curve") && curveLength(object).value_or(0) >= shortestUsefulLength();
    GcRecord* record = useful ? curveRecordOf(object) : nullptr;
    if (record) gathered.records.push_back(record);
    (record ? gathered.objects : gathered.passedOver).push_back(object);
}

} // namespace

std::optional<double> curveLength(ObjectHeader* curve, double from, double to) {
    double measured = 0;
    if (hostMeasureCurve(curve, from, to, 0.2 * settings.tolerances.point, &measured) != 0)
        return std::nullopt;
    return measured;
}

double shortestUsefulLength() { return 2 * settings.tolerances.point; }

int gatherCurves(const ObjectList* list, GatheredCurves& gathered) {
    if (membersOf(list).empty()) return kEmptyList;
    // Results are added to what `gathered` already holds, and what was filed before a failure
    // stays there.
    const auto gatherAll = [&] {
        for (ObjectHeader* object : membersOf(list)) gather(object, gathered);
    };
    return statusOf(gatherAll, kNoMemoryForCurves);
}

} // namespace autoface

GcRecord* zqqktogc(ObjectHeader* object) {
    // The status is dropped: a failure during conversion leaves this null, which the caller sees
    // as an object without a record.
    GcRecord* record = nullptr;
    autoface::statusOf([&] { record = autoface::curveRecordOf(object); });
    return record;
}
