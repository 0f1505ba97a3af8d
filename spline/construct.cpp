// The makers that take control points: from arrays, from a point list, and from two or three points.
#include "spline/construct.h"

#include "common/guards.h"
#include "spline/handles.h"
#include "spline/knots.h"
#include "spline/polyline.h"
#include "spline/refine.h"

#include <algorithm>

namespace spline {
namespace {

// Shorter lists go to makeShortSpline, since a cubic needs at least four control points.
constexpr int controlPointOrder = kCubicOrder;

// The count is narrowed to 16 bits and the record is not enlarged, so the caller must have bounded
// the count and made a record with room for it.
void setControlPoints(SplineRec& record, std::span<const WeightedPoint> points) {
    record.nPts = static_cast<std::int16_t>(points.size());
    for (int i = 0; i < record.nPts; ++i) setControlPoint(record, i, points[i]);
}

// A pair whose one segment has the given control points.
SplinePtr singleSegment(std::span<const WeightedPoint> points, bool rational, std::uint16_t flags) {
    // One segment has as many control points as its order, so the number of points fixes the
    // degree: two give a line, three a parabola.
    const int order = static_cast<int>(points.size());
    SplinePtr bezier = NewSpline(order, kSpaceDimension, order, rational);
    SplinePtr nurb = NewSpline(order, kSpaceDimension, order, rational);
    if (!bezier || !nurb) return nullptr;

    setControlPoints(*bezier, points);
    // The Bezier form stores breakpoints, two for its one segment, while the NURB form below needs
    // its end knot `order` times. For three points that is 1, 1, 1 behind the three knots of the
    // start.
    bezier->knots[1] = 1;
    bezier->nSegs = 1;
    bezier->flags |= SPLINE_BEZIER_FORM | flags;

    setControlPoints(*nurb, points);
    std::fill_n(nurb->knots + order, order, 1.0);
    nurb->flags |= flags;
    // The NURB form is released only here, after both records exist. If either could not be made,
    // the early return above frees the other.
    linkSiblings(*bezier, *nurb.release());
    return bezier;
}

// A line passes through both its control points, hence the interpolating flag. The parabola below
// gets none, because its middle control point is in general off the curve.
SplinePtr lineSpline(const WeightedPoint& start, const WeightedPoint& end, bool rational) {
    return singleSegment(std::array{start, end}, rational, SPLINE_INTERPOLATING);
}

SplinePtr ThreePointSpline(std::span<const WeightedPoint, 3> points, bool rational) {
    return singleSegment(points, rational, 0);
}

// The record stays the same object, with its state flags and the state of its handles.
void refill(SplineRec& record, SplinePtr line) {
    // A Bezier form that is the sibling belongs to whoever holds it.
    if (!record.isBezierForm()) unlinkSibling(record);
    // After the swap `line` holds the former body, and with it the former handles, whose states
    // are read below. They are carried over only when the new curve has the same number of
    // handles, since they are matched by index.
    SwapSplineBodies(record, *line);
    record.flags |= line->flags & ~SPLINE_RATIONAL;
    if (line->nControl != handleCount(*record.sibling)) return;
    MakeSplineControl(&record);
    for (int i = 0; i < record.nControl; ++i) record.control[i].flags = line->control[i].flags;
}

// Null passes through, so that the makers can wrap a result without testing it first.
SplinePtr selected(SplinePtr spline) {
    if (spline) spline->setFlag(OBJECT_SELECTED);
    return spline;
}

// A null `w` stands for weights of 1. The count must not be negative, because `reserve` would take
// it for a huge size.
std::vector<WeightedPoint> gatherPoints(int count, const double* x, const double* y, const double* z,
                                        const double* w) {
    std::vector<WeightedPoint> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) points.push_back({{x[i], y[i], z[i]}, w ? w[i] : 1.0});
    return points;
}

// The control-point cubic of a list; `knots` may be null, to have them spaced by the points.
SplinePtr controlPointSpline(const XPolyLine& polyline, const double* knots) {
    const std::span<const Vec3> given = points(polyline);
    if (polyline.nPts > kMaxSplinePoints) return nullptr;
    const std::vector<WeightedPoint> controls(given.begin(), given.end());
    if (polyline.nPts < controlPointOrder) return makeShortSpline(controls, false);

    SplinePtr nurb = NewSpline(controlPointOrder, kSpaceDimension, polyline.nPts + polyline.nSec, false);
    if (!nurb) return nullptr;
    setControlPoints(*nurb, controls);
    // The caller's array must hold four knots more than there are points, so ten for six points.
    if (knots)
        std::copy_n(knots, polyline.nPts + controlPointOrder, nurb->knots);
    else
        ControlPointKnots(given, controlPointOrder, nurb->knots, false);
    // Given knots are tested but not rescaled here, unlike in makeNurbForm: a vector that is not
    // already clamped and running from 0 to 1 yields null.
    return isClampedUnitVector(knotVector(*nurb), controlPointOrder) ? makeObject(std::move(nurb)) : nullptr;
}

} // namespace

// The result is a copy, so it can be edited without touching the record. Weights of a curve that
// is not rational read as 1.
NurbData readNurb(const SplineRec& nurb) {
    const std::span<const double> knots = knotVector(nurb);
    return {nurb.order,
            nurb.isRational(),
            gatherPoints(nurb.nPts, nurb.x, nurb.y, nurb.z, nurb.w),
            {knots.begin(), knots.end()}};
}

SplinePtr newNurbForm(const NurbData& data) {
    const int count = static_cast<int>(data.points.size());
    if (!isCurveShape(data.order, count)) return nullptr;
    SplinePtr nurb = NewSpline(data.order, kSpaceDimension, count, data.rational);
    if (!nurb) return nullptr;
    setControlPoints(*nurb, data.points);
    // The number of knots copied follows from the points, not from the size of `data.knots`, so
    // the vector must hold at least that many.
    std::copy_n(data.knots.begin(), data.order + count, nurb->knots);
    return nurb;
}

SplinePtr makeNurbForm(const NurbData& data) {
    SplinePtr nurb = newNurbForm(data);
    // The explicit move is needed: an operand of a conditional expression is not moved implicitly
    // as a plain returned local is.
    return nurb && conformKnots(*nurb) ? std::move(nurb) : nullptr;
}

SplinePtr makeObject(SplinePtr nurb) { return selected(withBezierForm(std::move(nurb))); }

SplinePtr makeShortSpline(std::span<const WeightedPoint> points, bool rational) {
    switch (points.size()) {
    case 1:
    // With one point, front and back are the same element, which gives the line of length 0.
    case 2:  return selected(lineSpline(points.front(), points.back(), rational));
    case 3:  return selected(ThreePointSpline(points.first<3>(), rational));
    default: return nullptr;
    }
}

SplinePtr PolyLineToSpline(const XPolyLine& polyline) { return controlPointSpline(polyline, nullptr); }

} // namespace spline

using namespace spline;

SplineRec* MakeSplineWithoutBezier(int order, int count, int interpolating, const double* x, const double* y,
                                   const double* z, const double* w, const double* knots) {
    return guarded(nullptr, [&]() -> SplineRec* {
        // The count is bounded before any array is read, since gatherPoints reserves and loops by
        // it.
        if (count < 1 || count > kMaxSplinePoints) return nullptr;
        // Too few points for the order give a curve of lower order, and `knots` is not read. Three
        // points at order 4 become a parabola, but four points at order 5 give null, as
        // makeShortSpline stops at three.
        if (count < order)
            return soundOrNone(makeShortSpline(gatherPoints(count, x, y, z, w), w != nullptr)).release();
        if (!isCurveShape(order, count)) return nullptr;

        SplinePtr nurb = makeNurbForm(
            {order, w != nullptr, gatherPoints(count, x, y, z, w), {knots, knots + order + count}});
        if (nurb && interpolating) nurb->flags |= SPLINE_INTERPOLATING;
        return soundOrNone(std::move(nurb)).release();
    });
}

SplineRec* MakeSpline(int order, int count, int interpolating, const double* x, const double* y,
                      const double* z, const double* w, const double* knots) {
    // A short curve comes back as a finished Bezier form with its sibling. Only a bare NURB form
    // still has to go through makeObject.
    SplinePtr made(MakeSplineWithoutBezier(order, count, interpolating, x, y, z, w, knots));
    // Both ways are sound or none: the maker tests what it makes, and so does the Bezier form.
    return made && made->isBezierForm() ? made.release() : makeObject(std::move(made)).release();
}

// The caller owns the result. With fewer than four points the knots are ignored.
SplineRec* XPolyLineToSplineK(const XPolyLine* polyline, const double* knots) {
    return guarded(nullptr, [&] { return controlPointSpline(*polyline, knots).release(); });
}

int TwoPointSpline(SplineRec** slot, const double* p0, const double* p1, int rational) {
    // The fourth double is read only for a rational line, so otherwise three are enough.
    const auto read = [&](const double* p) { return WeightedPoint{toVec3(p), rational ? p[3] : 1.0}; };
    SplinePtr line = soundOrNone(lineSpline(read(p0), read(p1), rational != 0));
    // A failure returns before the slot is touched, so an existing record keeps its curve.
    if (!line) return -1;
    // An existing record is refilled in place, so pointers to it stay valid. An empty slot
    // receives a new record that the caller then owns.
    if (*slot)
        refill(**slot, std::move(line));
    else
        *slot = line.release();
    return 0;
}
