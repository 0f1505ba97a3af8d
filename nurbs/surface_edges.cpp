// The four sides of a surface.
#include "nurbs/surface_edges.h"

#include "nurbs/curve_evaluation.h"
#include "nurbs/error_trace.h"
#include "nurbs/memory.h"
#include "nurbs/nearest_point.h"
#include "nurbs/power_basis.h"
#include "nurbs/tolerances.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nurbs {
namespace {

// A curve whose control points fit into a cube of this size is a point.
constexpr double kDegenerateSize = 1e-4;
// Holds for the first weight even before the library tolerances are set.
constexpr double kMinFirstWeight = 1e-12;

// The order counts: nfStPolF and nfCkDgNf derive their error codes from the position in this
// array, and nfStPolF reads its pole results by the same position.
constexpr std::array kSides{EDGE_U_MIN, EDGE_U_MAX, EDGE_V_MIN, EDGE_V_MAX};

bool isEdgeFlag(int flag) { return flag >= EDGE_U_MIN && flag <= EDGE_V_MAX; }

// One side as a curve: its control points in the net, its knots, and what it takes to turn a
// parameter along it into a point in (u, v).
struct Side {
    ControlRun controls;
    KnotVector knots; // of the direction that the side runs in
    bool runsInV;
    double across; // the other parameter, which is constant along the side

    // The weight 1 makes this an ordinary point. With across = 1 and t = 0.2, a side that runs in
    // v gives (1, 0.2) and one that runs in u gives (0.2, 1).
    WeightedPoint uvPoint(double t) const {
        return runsInV ? WeightedPoint{across, t, 0.0, 1.0} : WeightedPoint{t, across, 0.0, 1.0};
    }
};

// A side of constant u is a column of the net and runs in v, so it takes the v knots; a side of
// constant v is a row and takes the u knots.
Side sideOf(const NurbsSurface& surface, int flag) {
    const KnotVector u = surface.uKnots();
    const KnotVector v = surface.vKnots();
    switch (flag) {
    case EDGE_U_MIN: return {surface.column(0), v, true, u.front()};
    case EDGE_U_MAX: return {surface.column(u.count - 1), v, true, u.back()};
    case EDGE_V_MIN: return {surface.row(0), u, false, v.front()};
    // Also catches a flag that is no side, so callers test theirs with isEdgeFlag or take it from
    // kSides.
    default:         return {surface.row(v.count - 1), u, false, v.back()};
    }
}

// The index of the first point whose weight is below `least`, or the count.
int findLightPoint(const ControlRun& run, double least) {
    int i = 0;
    while (i < run.count && run[i].w >= least) ++i;
    return i;
}

// The edge lengths of the box around the points.
Vec3 extentOf(const ControlRun& run) {
    // The box starts from the first point, so the run must not be empty.
    Bounds box = boundsOf(run[0].euclidean());
    for (int i = 1; i < run.count; ++i) extend(box, run[i].euclidean());
    return box.max - box.min;
}

// The sum is zero only when all the points coincide, also when the first and the last one meet
// after a detour.
double polygonLength(const ControlRun& run) {
    double sum = 0.0;
    for (int i = 1; i < run.count; ++i) sum += distance(run[i].euclidean(), run[i - 1].euclidean());
    return sum;
}

// A zero weight is `firstCode` on the first point of the side and the next code on a later one.
int findCollapsedSpan(const NurbsTolerance& tol, const Side& side, int firstCode, int* flag) {
    const int order = side.knots.order;
    *flag = 0;
    // A window of `order` points slides along the side. With order 4 the first test comes at i = 3
    // for points 0 to 3, the next at i = 4 for points 1 to 4. The first collapsed span ends the
    // loop, so weights behind it are not looked at.
    for (int i = 0; i < side.controls.count && !*flag; ++i) {
        if (std::abs(side.controls[i].w) < tol.underflowTol)
            return fail("nfCkDgNf", i == 0 ? firstCode : firstCode + 1, "weight of ctrl pnt is almost zero");
        *flag = i + 1 >= order && polygonLength(side.controls.part(i + 1 - order, order)) < tol.coincidentTol;
    }
    return 0;
}

// The slot is written only after every step has succeeded; until then the curve belongs to this
// function and is freed on failure. The errors carry the name of nfEdgeCv, on whose behalf it
// works.
int makeSideCurve(const Side& side, NurbsCurve*& slot) {
    OwnedCurve curve;
    if (nwAlcNbs(side.knots.order, side.knots.count, curve.out()))
        return fail("nfEdgeCv", 3, "err in nwAlcNbs()");
    std::copy_n(side.knots.values, side.knots.size(), curve->knot);
    // Copied one by one through the run, since the points of a column or row need not be
    // neighbours in memory.
    for (int i = 0; i < side.controls.count; ++i) curve->cpnt[i] = side.controls[i];
    // Comes after the knots and control points are in place.
    if (nwStPlcv(curve.get())) return fail("nfEdgeCv", 12, "err in nwStPlcv()");
    slot = curve.release();
    return 0;
}

// ---- Where a curve starts and ends on a side ----

constexpr const char* kUVEdge = "uvUVEdge";
constexpr const char* kBadWeight = "zero or negative weight.";

// The result of a projection onto an edge: the parameter there, the distance to it, and whether
// the foot lies inside or at an end.
struct Foot {
    double t = 0.0;
    double distance = 0.0;
    int end = FOOT_NONE;
};

// Parameters on the edge where the curve starts and ends. The start is the larger one when the
// curve runs against the edge.
struct Stretch {
    double start = 0.0;
    double end = 0.0;
};

const WeightedPoint& firstControl(const NurbsCurve& curve) { return curve.cpnt[0]; }
const WeightedPoint& lastControl(const NurbsCurve& curve) { return curve.cpnt[curve.ncpnt - 1]; }
// Tested before a control point is turned into a point in space, which a weight near zero does not
// allow.
bool hasUsableWeight(const WeightedPoint& point) { return point.w >= libraryTolerances().libUnderflowTol; }

int project(const Vec3& point, NurbsCurve& edge, int code, Foot& foot) {
    Vec3 nearest;
    if (nwCvPrp0(&edge, point, &nearest, &foot.t, &foot.distance, &foot.end))
        return fail(kUVEdge, code, "err in nf_cvprp0().");
    return 0;
}

// Fails with `code` for the weight, the next for the projection and one more for a point off the edge.
int locateControl(const WeightedPoint& control, NurbsCurve& edge, int code, double& t) {
    if (!hasUsableWeight(control)) return fail(kUVEdge, code, kBadWeight);
    Foot foot;
    // The tolerance test below needs the distance from this projection, and t is written only when
    // the point is near enough.
    if (const int failure = project(control.euclidean(), edge, code + 1, foot)) return failure;
    if (foot.distance > libraryTolerances().libFittingTol)
        return fail(kUVEdge, code + 2, "end point not on surface.");
    t = foot.t;
    return 0;
}

// Fails with `code` for the evaluation and the next for the projection.
int locatePoint(NurbsCurve& curve, double t, NurbsCurve& edge, int code, Foot& foot) {
    Vec3 point;
    if (nwCvVect(&curve, t, CURVE_POINT, &point)) return fail(kUVEdge, code, "err in nf_cvvect().");
    return project(point, edge, code + 1, foot);
}

// The first and last control points stand for the ends of the curve, as they do with clamped
// knots. The start can fail with codes 5 to 7, the end with 8 to 10.
int locateOnOpenEdge(const NurbsCurve& curve, NurbsCurve& edge, Stretch& stretch) {
    if (const int code = locateControl(firstControl(curve), edge, 5, stretch.start)) return code;
    return locateControl(lastControl(curve), edge, 8, stretch.end);
}

// The seam has two parameters. Two inner points give the direction, which decides between them.
int locateOnClosedEdge(NurbsCurve& curve, NurbsCurve& edge, Stretch& stretch) {
    const double tmin = curve.knots().front();
    const double tmax = curve.knots().back();
    Foot early, late, start, end;
    // The inner points lie at 30 and 70 percent of the range, away from the seam, where the
    // projection could give either end of the edge.
    if (const int code = locatePoint(curve, tmin + 0.3 * (tmax - tmin), edge, 33, early)) return code;
    if (const int code = locatePoint(curve, tmin + 0.7 * (tmax - tmin), edge, 35, late)) return code;
    if (const int code = locatePoint(curve, tmin, edge, 37, start)) return code;
    if (const int code = locatePoint(curve, tmax, edge, 39, end)) return code;

    // With the range 0 to 1, an early foot at 0.7 and a late one at 0.3 mean that the curve runs
    // backwards.
    const bool reversed = late.t <= early.t;
    // A foot at an end of the edge is on the seam, so the direction picks the parameter: a forward
    // curve starts at tmin and ends at tmax, a reversed one the other way round. A foot inside
    // keeps its own parameter. The values come from the curve's range, which is why it must equal
    // that of the side.
    if (start.end != FOOT_INSIDE) start.t = reversed ? tmax : tmin;
    if (end.end != FOOT_INSIDE) end.t = reversed ? tmin : tmax;
    // The four feet must follow each other strictly. A forward curve that crosses the seam, with
    // its start at 0.8 and its early point at 0.1, is refused.
    const bool inOrder = reversed ? end.t < late.t && early.t < start.t : start.t < early.t && late.t < end.t;
    if (!inOrder) return fail(kUVEdge, reversed ? 42 : 41, "given curve twisted ??");
    stretch = {start.t, end.t};
    return 0;
}

// The edge is closed when its ends are nearer to each other than the fitting tolerance. Their
// weights are tested first, because the gap is measured between points in space.
int locateOnEdge(NurbsCurve& curve, NurbsCurve& edge, Stretch& stretch) {
    if (!hasUsableWeight(firstControl(edge))) return fail(kUVEdge, 31, kBadWeight);
    if (!hasUsableWeight(lastControl(edge))) return fail(kUVEdge, 32, kBadWeight);
    const double gap = length(lastControl(edge).euclidean() - firstControl(edge).euclidean());
    return gap >= libraryTolerances().libFittingTol ? locateOnOpenEdge(curve, edge, stretch)
                                                    : locateOnClosedEdge(curve, edge, stretch);
}

} // namespace

// The flags are written after all four sides have passed, so a failure leaves both undecided and
// the call can be repeated.
int nfStPolF(const NurbsTolerance& tol, NurbsSurface* surface) {
    if (!surface) return fail(__func__, 1, "No input NURBS surface ?");
    if (surface->upole != kUndecided || surface->vpole != kUndecided)
        return fail(__func__, 2, "pole flag already set.");
    std::array<bool, kSideCount> isPole{};
    for (int i = 0; i < kSideCount; ++i) {
        const ControlRun run = sideOf(*surface, kSides[i]).controls;
        // Each side has two codes, for its first weight and for a later one: side 0 has 3 and 4,
        // side 3 has 9 and 10.
        if (const int light = findLightPoint(run, tol.underflowTol); light < run.count)
            return fail(__func__, 3 + 2 * i + (light > 0), "zero of netative weight.");
        // The diagonal of the box is compared, so the points must be close together in all
        // directions at once.
        isPole[i] = length(extentOf(run)) < tol.coincidentTol;
    }
    const auto poleFlag = [](bool start, bool end) {
        return (start ? POLE_AT_START : 0) | (end ? POLE_AT_END : 0);
    };
    // One flag holds both ends of a direction, so a surface with poles at both ends has both bits
    // set.
    surface->upole = poleFlag(isPole[0], isPole[1]);
    surface->vpole = poleFlag(isPole[2], isPole[3]);
    return 0;
}

int nfCkDgNf(const NurbsTolerance& tol, const NurbsSurface* surface, int* uStart, int* uEnd, int* vStart,
             int* vEnd) {
    const std::array flags{uStart, uEnd, vStart, vEnd};
    // The sides fail with the codes 2 and 3, 6 and 7, 10 and 11, 14 and 15. A failure ends the
    // check, and the flags of the sides after it are not written.
    for (int i = 0; i < kSideCount; ++i)
        if (const int code = findCollapsedSpan(tol, sideOf(*surface, kSides[i]), 2 + 4 * i, flags[i]))
            return code;
    return 0;
}

int nwCvDegn(const NurbsCurve* curve, int* degenerate) {
    constexpr const char* kInvalidWeight = "invalid weight (zero or negative)";
    if (!curve) return fail(__func__, 1, "illegal inputs ( crvp == NULL )");
    const ControlRun controls{curve->cpnt, 1, curve->ncpnt};
    // The first point is held to a fixed limit and the others to the library tolerance, so the
    // first weight is checked even while that tolerance is zero.
    if (controls[0].w < kMinFirstWeight) return fail(__func__, 2, kInvalidWeight);
    const ControlRun later = controls.part(1, controls.count - 1);
    if (findLightPoint(later, libraryTolerances().libUnderflowTol) < later.count)
        return fail(__func__, 3, kInvalidWeight);
    *degenerate = maxNorm(extentOf(controls)) < kDegenerateSize;
    return 0;
}

// The first request for a side builds its curve and leaves it in the surface; later ones only copy
// it. A degenerate side is no failure: the caller gets the curve and the flag.
int nfEdgeCv(NurbsSurface* srfp, int edgflg, NurbsCurve** out, int* degenerate) {
    *out = nullptr;
    *degenerate = 0;
    if (!srfp) return fail(__func__, 1, "illegal inputs ( srfp == NULL )");
    if (!isEdgeFlag(edgflg)) return fail(__func__, 2, "invalid edgflg (should be 1-4)");
    // A reference to the surface's own slot, so makeSideCurve stores the curve there. The flags 1
    // to 4 become the indices 0 to 3.
    NurbsCurve*& kept = srfp->edges[edgflg - EDGE_U_MIN];
    // Remembered before the slot is filled, because the code of a failed copy tells a kept curve
    // from a new one.
    const bool wasKept = kept != nullptr;
    if (!wasKept)
        if (const int code = makeSideCurve(sideOf(*srfp, edgflg), kept)) return code;

    OwnedCurve copy;
    // The kept curve stays in the surface even when the copy or the test after it fails.
    if (nwCpyNbs(kept, copy.out())) return fail(__func__, wasKept ? 11 : 14, "err in nwCpyNbs()");
    if (nwCvDegn(copy.get(), degenerate)) return fail(__func__, 15, "err in nwCvDegn()");
    *out = copy.release();
    return 0;
}

int uvUVEdge(NurbsSurface* surface, NurbsCurve* curve, int edgflg, NurbsCurve** out) {
    *out = nullptr;
    if (!surface) return fail(__func__, 1, "No input base surface ??");
    if (!curve) return fail(__func__, 2, "No input curve on surface ?");
    if (!isEdgeFlag(edgflg)) return fail(__func__, 3, "boundary flag not 1,2,3,4.");
    OwnedCurve edge;
    int degenerate = 0;
    if (nfEdgeCv(surface, edgflg, edge.out(), &degenerate)) return fail(__func__, 4, "err in nf_edgecv().");
    // A side that is a point gives no parameter to tell the start of the curve from its end.
    if (degenerate) return fail(__func__, 21, "given edge is degenerated!.");
    Stretch stretch;
    if (const int code = locateOnEdge(*curve, *edge, stretch)) return code;

    // Order 2 with 2 points is a straight line with 4 knots. No step after this one can fail, so
    // it is made directly in `*out`.
    if (nwAlcNbs(2, 2, out)) return fail(__func__, 11, "err in nf_alccrv().");
    NurbsCurve& line = **out;
    const Side side = sideOf(*surface, edgflg);
    line.cpnt[0] = side.uvPoint(stretch.start);
    line.cpnt[1] = side.uvPoint(stretch.end);
    // The line takes the range of the curve, not of the side. For a curve from 0 to 5 along v = 1
    // with the stretch 0.2 to 0.8, it is at (0.2, 1) for 0 and at (0.8, 1) for 5.
    line.knot[0] = line.knot[1] = curve->knots().front();
    line.knot[2] = line.knot[3] = curve->knots().back();
    return 0;
}

} // namespace nurbs
