// Finding the region of a handle move, building its modification function, and adding that to the curve.
#include "spline/bump.h"

#include "spline/compare.h"
#include "spline/evaluate.h"
#include "spline/handles.h"
#include "spline/knots.h"
#include "spline/refine.h"

#include <algorithm>
#include <vector>

namespace spline {
namespace {

// The scan compares squared distances, which order the handles as distances do without a root. A
// tie keeps the lower index because the test is strict. The test for `nearest < 0` has to come
// before `reach(nearest)`, which would otherwise read in front of the array. The answer is -1 when
// no handle is selected.
int nearestSelectedHandle(const SplineRec& curve, const Vec3& grip) {
    int nearest = -1;
    for (int i = 0; i < curve.nControl; ++i) {
        const auto reach = [&](int handle) { return distanceSquared(curve.control[handle].point, grip); };
        if (curve.control[i].isSelected() && (nearest < 0 || reach(i) < reach(nearest))) nearest = i;
    }
    return nearest;
}

// The first hot handle in the direction `step`, or else the end of the curve.
int boundingHandle(const SplineRec& curve, int handle, int step) {
    // The index moves before the hot test, so the starting handle is not tested itself. A handle
    // that is already the end comes back unchanged, and the end is returned whether it is hot or
    // not.
    const int end = step < 0 ? 0 : curve.nControl - 1;
    while (handle != end && !curve.control[handle += step].isHot()) {
    }
    return handle;
}

// The knots of the bump strictly inside the region.
std::vector<double> innerKnots(const MoveRegion& region) {
    // A region at an end of the curve has one side only and needs at most one knot. Elsewhere both
    // halves are bisected: a region from 0.2 to 0.6 around 0.4 gets 0.3, 0.4 and 0.5.
    if (region.isAtStart() || region.isAtEnd())
        return region.tangent ? std::vector{(region.t0 + region.t1) / 2} : std::vector<double>();
    return {(region.t0 + region.th) / 2, region.th, (region.th + region.t1) / 2};
}

// Which of the bump's `count` basis functions it is.
int raisedCoefficient(const MoveRegion& region, int count) {
    if (region.isAtStart()) return region.tangent;
    if (region.isAtEnd()) return count - 1 - region.tangent;
    return count / 2;
}

} // namespace

bool MoveRegion::isAtStart() const { return FPSign(th) == 0; }

bool MoveRegion::isAtEnd() const { return FPCmp(th, 1) == 0; }

std::optional<MoveRegion> FindMoveRegion(const SplineRec& curve, const SplineRec& nurb, const Vec3& grip) {
    const int handle = nearestSelectedHandle(curve, grip);
    if (handle < 0 || curve.control[handle].isHot()) return std::nullopt;

    MoveRegion region{handle, handleKnot(nurb, boundingHandle(curve, handle, -1)),
                      handleKnot(nurb, boundingHandle(curve, handle, +1)), handleKnot(nurb, handle),
                      handle == 1 || handle == curve.nControl - 2};
    // At an end of the curve the region has no length on that side, so the equality that means
    // "pinned" elsewhere is expected here and must not reject the handle. The other side is still
    // tested.
    if (region.isAtStart())
        region.t0 = 0;
    else if (FPCmp(region.t0, region.th) == 0)
        return std::nullopt;
    if (region.isAtEnd())
        region.t1 = 1;
    else if (FPCmp(region.t1, region.th) == 0)
        return std::nullopt;
    return region;
}

SplinePtr makeBump(const SplineRec& nurb, const MoveRegion& region) {
    const int order = nurb.order;
    // The two searches look into the region from its ends, so that repeated knots at t0 or t1 fall
    // outside it. The bump then copies `order` knots up to `firstSpan` and `order` knots from
    // `lastSpan + 1`.
    const int firstSpan = FindKnotSpan(region.t0, knotVector(nurb), kAfter, order);
    const int lastSpan = FindKnotSpan(region.t1, knotVector(nurb), kBefore, order);
    const std::vector<double> inner = innerKnots(region);
    const int count = order + static_cast<int>(inner.size());

    // It will take in the curve's own knots of the region.
    SplinePtr bump = NewSpline(order, 1, std::min(count + lastSpan - firstSpan, kMaxSplinePoints), false);
    if (!bump) return nullptr;
    bump->nPts = static_cast<std::int16_t>(count);
    double* knot = std::copy_n(nurb.knots + firstSpan - (order - 1), order, bump->knots);
    knot = std::ranges::copy(inner, knot).out;
    std::copy_n(nurb.knots + lastSpan + 1, order, knot);
    bump->x[raisedCoefficient(region, count)] = 1;
    return bump;
}

double bumpValue(const SplineRec& bump, double t, int derivative) {
    double value = 0;
    // EvalNurbH writes one double for each row, and a bump has one row. EvalSplineH would not do
    // here, since it can also write a weight behind the value.
    EvalNurbH(bump, t, derivative, kAfter, &value);
    return value;
}

bool ApplyRegionBump(SplineRec& nurb, SplineRec& bump, const Vec3& displacement) {
    const int order = nurb.order;
    const int offset = FindKnotSpan(bump.knots[order - 1], knotVector(nurb), kAfter, order) - (order - 1);
    // This merges the two knot vectors: whichever lacks the smaller knot receives it, so both
    // agree at i before i advances. With 0.4 in the curve and 0.25, 0.5 in the bump, the curve
    // gains 0.25, the bump 0.4, then the curve 0.5. The bound is read anew each time because the
    // bump grows. Knots inserted before a failure are not taken out again here.
    for (int i = order; i <= bump.nPts; ++i) {
        const double ofCurve = nurb.knots[offset + i], ofBump = bump.knots[i];
        const int larger = FPCmp(ofCurve, ofBump);
        if (larger > 0 && !insertKnot(nurb, ofBump)) return false;
        if (larger < 0 && !insertKnot(bump, ofCurve)) return false;
    }
    // With equal knots, coefficient i of the bump belongs to control point `offset + i`, so adding
    // the curves is adding coefficients. The weights are left alone.
    for (int i = 0; i < bump.nPts && offset + i < nurb.nPts; ++i)
        for (int axis = 0; axis < kSpaceDimension; ++axis)
            row(nurb, axis)[offset + i] += bump.x[i] * displacement[axis];
    return true;
}

} // namespace spline
