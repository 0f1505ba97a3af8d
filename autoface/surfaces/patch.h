// A NURBS surface while it is being built.
//
// The sides of its unit square count counter-clockwise: 0 is v = 0, 1 is u = 1, 2 is v = 1 and 3 is u = 0.
#pragma once

#include "autoface/curves/working_curve.h"

namespace autoface {

constexpr int kSideCount = 4;

struct Patch {
    // The orders and knots of the two curves, and a net of their size that is still to be filled.
    Patch(const WorkingCurve& alongU, const WorkingCurve& alongV);

    WeightedPoint& at(int i, int j) { return net[i * vCount + j]; }

    // Point `k` of the row `depth` rows in from a side; k rises with u or v, whichever runs along the side.
    WeightedPoint& fromSide(int side, int k, int depth = 0) { return net[indexFromSide(side, k, depth)]; }
    int countAlong(int side) const { return side % 2 == 0 ? uCount : vCount; }
    const std::vector<double>& knotsAlong(int side) const { return side % 2 == 0 ? uKnots : vKnots; }

    // These two take and give a curve that runs with rising u or v.
    void setBorder(int side, const WorkingCurve& curve);
    WorkingCurve border(int side) const;

    GcSurfaceKind kind = GC_FREE_FORM;
    GcPoleFlags uPoles = GC_NO_POLE;
    GcPoleFlags vPoles = GC_NO_POLE;
    bool rational;
    int uOrder, vOrder;
    int uCount, vCount;
    std::vector<double> uKnots, vKnots;
    std::vector<WeightedPoint> net;

private:
    int indexFromSide(int side, int k, int depth) const;
};

GcSurface* newSurfaceRecord(const Patch& patch);

// The fittings take compatible opposite curves that run with rising u or v, in the order of their sides.
Patch fitRuledPatch(const WorkingCurve& bottom, const WorkingCurve& top);

// These two give nothing unless the curves are cubic. The side u = 1 of a three-sided patch is a point.
std::optional<Patch> fitThreeSidedPatch(const WorkingCurve& bottom, const WorkingCurve& top,
                                        const WorkingCurve& left);
std::optional<Patch> fitFourSidedPatch(const WorkingCurve& bottom, const WorkingCurve& right,
                                       const WorkingCurve& top, const WorkingCurve& left);

} // namespace autoface
