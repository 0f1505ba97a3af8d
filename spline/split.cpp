// Reversing a curve, cutting it at a parameter, and copying the part between two parameters.
#include "spline/split.h"

#include "common/guards.h"
#include "common/vec3.h"
#include "host/alerts.h"
#include "host/vectors.h"
#include "spline/compare.h"
#include "spline/construct.h"
#include "spline/evaluate.h"
#include "spline/knots.h"
#include "spline/refine.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace spline {
namespace {

// A cut this near a knot would leave a sliver of a span.
constexpr double kKnotSnap = 1e-5;

// What mapping a knot into a piece's own parameter can be off by.
constexpr double kRoundingSnap = 1e-12;

// A piece that ends farther than this from the cut shows that the arithmetic broke down.
constexpr double kLargestGap = 1e-6;

enum class Keep { Left, Right };

// The first entry of the record's knot array within `reach` of t, or else t.
double SnapToKnot(const SplineRec& curve, double t, double reach) {
    const std::span<const double> knots = knotVector(curve);
    const auto found = std::ranges::find_if(knots, [&](double knot) { return std::abs(t - knot) < reach; });
    return found == knots.end() ? t : *found;
}

SplinePtr ReverseSplineWithoutBezier(const SplineRec& curve) {
    const SplineRec* const nurb = definingForm(curve);
    if (!nurb) return nullptr;
    NurbData reversed = readNurb(*nurb);
    std::ranges::reverse(reversed.points);
    std::ranges::reverse(reversed.knots);
    for (double& knot : reversed.knots) knot = 1 - knot;
    return makeNurbForm(reversed);
}

// Inserts t until the curve's point there is a control point, and answers that point's index or -1.
int exposePoint(SplineRec& nurb, double t) {
    for (int present = KnotMultiplicity(knotVector(nurb), t); present < nurb.order - 1; ++present)
        if (!insertKnot(nurb, t)) return -1;
    return FindKnotSpan(t, knotVector(nurb), kBefore, nurb.order);
}

void keepUpTo(NurbData& curve, int last, double t) {
    curve.points.resize(last + 1);
    curve.knots.resize(last + 1 + curve.order);
    for (double& knot : curve.knots) knot /= t;
    curve.knots.back() = 1;
}

void keepFrom(NurbData& curve, int first, double t) {
    curve.points.erase(curve.points.begin(), curve.points.begin() + first);
    curve.knots.erase(curve.knots.begin(), curve.knots.begin() + first);
    for (double& knot : curve.knots) knot -= t;
    curve.knots.front() = 0;
}

void checkCut(const SplineRec& curve, double t, const SplineRec& piece, Keep keep) {
    if (!hostCheckFloatError()) return;
    const Vec3 end = keep == Keep::Left ? pointAt(piece, 1, kBefore) : pointAt(piece, 0, kAfter);
    if (distance(end, pointAt(curve, t, kAfter)) > kLargestGap) hostReportInternalError("Split broken");
}

bool keepsWhole(double t, Keep keep) { return keep == Keep::Left ? t >= 1 : t <= 0; }

// The piece on one side of t as a NURB form alone; null when there is nothing on that side.
SplinePtr SplitSplineWithoutBezier(const SplineRec& curve, double t, Keep keep) {
    SplinePtr work = copyOneForm(*definingForm(curve));
    if (!work || keepsWhole(t, keep)) return work;
    const int cut = t > 0 && t < 1 ? exposePoint(*work, t) : -1;
    if (cut < 0) return nullptr;

    NurbData data = readNurb(*work);
    if (keep == Keep::Left)
        keepUpTo(data, cut, t);
    else
        keepFrom(data, cut, t);
    SplinePtr piece = makeNurbForm(data);
    if (piece) checkCut(curve, t, *piece, keep);
    return piece;
}

// The same with its Bezier form, which is selected when `curve` is.
SplinePtr SplitSpline(const SplineRec& curve, double t, Keep keep) {
    if (keepsWhole(t, keep)) return copyPair(curve);
    SplinePtr piece = withBezierForm(SplitSplineWithoutBezier(curve, t, keep));
    if (piece) piece->setFlag(OBJECT_SELECTED, curve.hasFlag(OBJECT_SELECTED));
    return piece;
}

// How the two kinds of result differ.
struct RangeMethod {
    SplinePtr (*reverse)(const SplineRec& curve);
    SplinePtr (*split)(const SplineRec& curve, double t, Keep keep);
    double snap;
};

SplinePtr reversedPair(const SplineRec& curve) { return makeObject(ReverseSplineWithoutBezier(curve)); }

constexpr RangeMethod kAsPair{reversedPair, SplitSpline, kKnotSnap};
constexpr RangeMethod kAsNurbForm{ReverseSplineWithoutBezier, SplitSplineWithoutBezier, 0};

SplinePtr cutBetween(const SplineRec& curve, double t0, double t1, const RangeMethod& method) {
    const SplinePtr tail = method.split(curve, t0, Keep::Right);
    if (!tail) return nullptr;
    const double end = (t1 - t0) / (1 - t0);
    return method.split(*tail, end >= 1 ? end : SnapToKnot(*definingForm(*tail), end, kRoundingSnap),
                        Keep::Left);
}

// The part, null after a failure, or nothing for an empty range.
std::optional<SplinePtr> partBetween(const SplineRec& curve, double t0, double t1,
                                     const RangeMethod& method) {
    if (t1 < t0) {
        const SplinePtr reversed = method.reverse(curve);
        return reversed ? partBetween(*reversed, 1 - t0, 1 - t1, method) : SplinePtr();
    }
    t0 = SnapToKnot(curve, t0, method.snap);
    t1 = SnapToKnot(curve, t1, method.snap);
    if (FPCmp(t0, t1) >= 0) return std::nullopt;
    return cutBetween(curve, t0, t1, method);
}

void copyRange(const SplineRec& curve, double t0, double t1, const RangeMethod& method, SplineRec** slot) {
    if (!definingForm(curve)) return;
    auto part = guarded(SplinePtr(), [&] {
        return partBetween(curve, std::clamp(t0, 0.0, 1.0), std::clamp(t1, 0.0, 1.0), method);
    });
    if (!part || (*part && !isSound(**part))) return;
    if (*part) copyGenericData(curve, **part);
    *slot = part->release();
}

} // namespace

void SplineCopyRange(const SplineRec& curve, double t0, double t1, SplineRec** part) {
    copyRange(curve, t0, t1, kAsPair, part);
}

} // namespace spline

using namespace spline;

void ReverseSpline(const SplineRec* curve, SplineRec** reversed) {
    *reversed = guarded(nullptr, [&] { return reversedPair(*curve).release(); });
}

void ReparamSplineWithoutBezier(const SplineRec* curve, double t0, double t1, SplineRec** part) {
    copyRange(*curve, t0, t1, kAsNurbForm, part);
}
