// The box of a spline or of a part of it, from the control points of the Bezier form.
#include "spline/bounds.h"

#include "common/objects.h"
#include "host/alerts.h"
#include "spline/bezier.h"
#include "spline/evaluate.h"
#include "spline/knots.h"

#include <algorithm>
#include <limits>

namespace spline {
namespace {

// Computes boxes from control points, which enclose the curve without being evaluated along it.
// controlBox chooses between all control points, a single point and addRange, which feeds a
// BoxBuilder with the segments of a Bezier form that the range covers. SplineRangeBounds adds
// checks that report but leave the box alone, and SplineBounds adds the handles and the parent's
// share.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Holds no point yet: the first point to enter, however far out, becomes both corners.
constexpr Bounds kNoPoint{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};

// No drawing is this large; such a box is a sign of damage.
constexpr double kSuspectCoordinate = 1e10;

void reportAssertion(const char* what) {
    hostReportInternalError("File %s: Assert Failed in ZidOdovov: %s", "splbox", what);
}

class BoxBuilder {
public:
    void add(const Vec3& point) { extend(box_, point); }

    void add(const BezierSegment& segment) {
        for (int i = 0; i < segment.order(); ++i) add(segment.point(i));
    }

    void addControlPoints(const SplineRec& curve, int first, int last) {
        for (int i = first; i <= last; ++i) add(controlPoint(curve, i).projected());
    }

    const Bounds& box() const { return box_; }

private:
    Bounds box_ = kNoPoint;
};

double ratioWithin(double t, double start, double end) {
    // When all three values coincide this is 0 / 0, which gives the NaN that is reported below.
    const double ratio = (t - start) / (end - start);
    if (IsQuietNaN(&ratio)) reportAssertion("NAN");
    return ratio;
}

// The two end segments are cut down to the range; those between enter whole.
void addRange(BoxBuilder& builder, const SplineRec& bezier, double t0, double t1) {
    const std::span<const double> breaks = breakpoints(bezier);
    // The start looks to the segment after a break and the end to the one before it. With breaks
    // at 0, 0.5 and 1, the range from 0 to 0.5 then takes segment 0 alone and not its neighbour
    // too.
    const int first = FindBreakSpan(t0, breaks, kAfter), last = FindBreakSpan(t1, breaks, kBefore);
    const bool cutsFirst = t0 != breaks[first], cutsLast = t1 != breaks[last + 1];
    // With both ends inside one segment the head gets both cuts, and no tail is made.
    const bool cutsOneTwice = cutsFirst && cutsLast && first == last;

    if (cutsFirst) {
        BezierSegment head(bezier, first);
        head.keepAfter(ratioWithin(t0, breaks[first], breaks[first + 1]));
        // After the first cut the head begins at t0, so t1 is measured from there. In a segment
        // from 0 to 1 with the range 0.25 to 0.5, the second cut is at 0.25 / 0.75, a third of
        // what is left.
        if (cutsOneTwice) head.keepBefore(ratioWithin(t1, t0, breaks[last + 1]));
        builder.add(head);
    }
    if (cutsLast && !cutsOneTwice) {
        BezierSegment tail(bezier, last);
        tail.keepBefore(ratioWithin(t1, breaks[last], breaks[last + 1]));
        builder.add(tail);
    }
    // Each cut end takes one segment off the whole ones, and when none is left the first index
    // exceeds the last. Whole segments 1 to 2 of a cubic use the control points 3 to 9, both ends
    // included.
    const int firstWhole = first + cutsFirst, lastWhole = last - cutsLast, degree = bezier.order - 1;
    if (firstWhole <= lastWhole)
        builder.addControlPoints(bezier, firstWhole * degree, (lastWhole + 1) * degree);
}

void checkBox(const Bounds& box) {
    constexpr std::array kBadAxis{"BadBoxX", "BadBoxY", "BadBoxZ"};
    if (largestCoordinate(box) > kSuspectCoordinate) hostDebugPrint("big bbox\n");
    if (box.max.x < box.min.x || box.max.y < box.min.y || box.max.z < box.min.z) hostDebugPrint("bad bbox\n");
    for (int axis = 0; axis < kSpaceDimension; ++axis)
        if (box.max[axis] < box.min[axis]) reportAssertion(kBadAxis[axis]);
}

} // namespace

Bounds controlBox(const SplineRec& curve, double t0, double t1) {
    // Without this an empty curve would answer the inverted infinite box that the builder starts
    // from.
    if (curve.nPts == 0) return {};
    t0 = std::clamp(t0, 0.0, 1.0);
    t1 = std::clamp(t1, 0.0, 1.0);
    BoxBuilder builder;
    // Control points of the NURB form are not sorted into segments here, so the box covers the
    // whole curve whatever the range.
    if (!curve.isBezierForm())
        builder.addControlPoints(curve, 0, curve.nPts - 1);
    else if (t0 == t1)
        builder.add(weightedPointAt(curve, t0, kAfter).projected());
    else
        addRange(builder, curve, t0, t1);
    return builder.box();
}

int SplineRangeBounds(const SplineRec& curve, double t0, double t1, Bounds& box) {
    // The report does not stop the work; the box is then that of the whole curve.
    if (curve.nPts > 0 && !curve.isBezierForm()) reportAssertion("Expected Bezier");
    box = controlBox(curve, t0, t1);
    checkBox(box);
    return 0;
}

int SplineBounds(SplineRec& curve, Bounds& box) {
    SplineRangeBounds(curve, 0, 1, box);
    // Handles that are shown may reach beyond the curve, so their ends have to be in the box as
    // well.
    if (curve.hasFlag(OBJECT_HANDLES_SHOWN)) {
        Vec3 atStart, atEnd;
        SplineTanControl(&curve, atStart, atEnd);
        extend(box, atStart);
        extend(box, atEnd);
    }
    // Sent last, so that the parent class receives a box that already holds the curve and its
    // handles.
    sendToParent(splineClassId, CM_BOUNDS, &curve, &box);
    return 0;
}

} // namespace spline
