// Points, derivatives and curvature of surfaces.
#include "nurbs/surface_evaluation.h"

#include "nurbs/basis.h"
#include "nurbs/error_trace.h"
#include "nurbs/linear_algebra.h"
#include "nurbs/memory.h"

#include <cmath>

namespace nurbs {
namespace {

constexpr const char* kNoSurface = "illegal inputs ( surfp )";
constexpr const char* kBadRequest = "illegal inputs ( reqflg )";
constexpr const char* kDerivativesFailed = "err in nfCalVc()";

// The knot spans in u and v that contain the parameters; together they name the patch of control
// points that acts there.
struct Spans {
    int u = 0;
    int v = 0;
};

// Makes the work area on first use and keeps it with the surface, so evaluation changes the
// surface's record even where its shape stays the same.
bool hasWorkArea(NurbsSurface* surface) { return (surface && surface->dbr) || nfAtcDBR(surface) == 0; }

bool wantsU(int request) { return request == BOTH_DIRECTIONS || request == ONLY_U; }
bool wantsV(int request) { return request == BOTH_DIRECTIONS || request == ONLY_V; }

// The value table is an input here and must already be filled for the same span, as nfSetBf does.
// Only the derivative table is written, and its rows for this span are returned.
BasisTable differentiateBasis(const NurbsTolerance& tol, const KnotVector& knots, int span, int n,
                              double* values, double* derivatives) {
    const BasisTable rows = spanRows(derivatives, knots, span);
    fillBasisDerivatives(knots, span, n, fineZero(tol), spanRows(values, knots, span), rows);
    return rows;
}

// The control points of a span's patch, weighted by column k of the u table and column l of the v table.
WeightedPoint blendPatch(const NurbsSurface& surface, Spans spans, BasisTable uBasis, int k,
                         BasisTable vBasis, int l) {
    // The patch has uord by vord control points, and the spans give its first column and row in
    // the net.
    const int firstColumn = surface.uKnots().firstControl(spans.u);
    const int firstRow = surface.vKnots().firstControl(spans.v);
    WeightedPoint sum{};
    for (int j = 0; j < surface.vord; ++j) {
        const ControlRun row = surface.row(firstRow + j);
        // The points are summed with their weights. The result is not yet a point or derivative in
        // space; nfCalVc projects it afterwards.
        for (int i = 0; i < surface.uord; ++i) sum += row[firstColumn + i] * (uBasis(i, k) * vBasis(j, l));
    }
    return sum;
}

// Looks for two neighbours that coincide.
// A zero weight is `firstCode` on the first point and the next code on a later one.
int findRepeatedPoint(const NurbsTolerance& tol, const ControlRun& run, int firstCode, int* flag) {
    // The search ends at the first pair, so weights behind it are not looked at. A weight is
    // tested before its point is taken, and the first point has no neighbour before it to compare
    // with.
    bool found = false;
    Vec3 previous{};
    for (int i = 0; i < run.count && !found; ++i) {
        if (std::abs(run[i].w) < tol.underflowTol)
            return fail("nfCkDgSg", i == 0 ? firstCode : firstCode + 1, "weight of ctrl pnt is almost zero");
        const Vec3 point = run[i].euclidean();
        found = i > 0 && distance(point, previous) < tol.coincidentTol;
        previous = point;
    }
    // A caller that does not need this side can pass null; its weights are still checked.
    if (flag) *flag = found;
    return 0;
}

// t moved towards `inside` by `nudge`, or by one step of its last digit where the nudge is lost to rounding
// (a hair from a parameter above a quarter is below its last digit).
double stepInwards(double t, double nudge, double inside) {
    // At t = 1 a nudge of 2e-17 downwards is lost, since doubles just below 1 are about 1.1e-16
    // apart. std::nextafter then gives the neighbour of t, so the result differs from t.
    const double moved = t < inside ? t + nudge : t - nudge;
    return moved != t ? moved : std::nextafter(t, inside);
}

// Moves a parameter that lies on a collapsed side a hair inwards.
double offCollapsedSides(const NurbsTolerance& tol, const KnotVector& knots, double t, bool atStart,
                         bool atEnd) {
    // On a collapsed side a first derivative can vanish, and then the cross product of the two
    // gives no normal. The nudge is a fifth of the tolerance by which t counts as lying on the
    // side.
    const double nudge = 0.2 * tol.underflowTol;
    // Compared with the ends of the whole knot vector, so a flag that belongs to an inner patch
    // boundary moves nothing.
    if (atStart && std::abs(t - knots.start()) < tol.underflowTol) t = stepInwards(t, nudge, knots.end());
    if (atEnd && std::abs(t - knots.end()) < tol.underflowTol) t = stepInwards(t, nudge, knots.start());
    return t;
}

// Makes the surface ready for nfCalVc at (u, v). Its four steps fail with the codes from `firstCode` on.
int prepareBasis(const char* name, int firstCode, const NurbsTolerance& tol, double u, double v,
                 NurbsSurface* surface, Spans& spans) {
    // The order of the steps is fixed: the spans select the patch to test, the test decides
    // whether u and v move, and the basis must be filled with the moved values. With a first code
    // of 3 the steps fail with 3 to 6.
    if (!hasWorkArea(surface)) return fail(name, firstCode, "err in nfAtcDBR()");
    if (nfGetIs(tol, BOTH_DIRECTIONS, u, v, &spans.u, &spans.v, surface))
        return fail(name, firstCode + 1, "err in nfGetIs()");
    int uStart = 0, uEnd = 0, vStart = 0, vEnd = 0;
    if (nfCkDgSg(tol, spans.u, spans.v, surface, &uStart, &uEnd, &vStart, &vEnd))
        return fail(name, firstCode + 2, "err in nfCkDgSg()");
    // Only the local copies move; the caller's parameters and the spans found for them stay as
    // they are.
    u = offCollapsedSides(tol, surface->uKnots(), u, uStart, uEnd);
    v = offCollapsedSides(tol, surface->vKnots(), v, vStart, vEnd);
    if (nfSetBf(tol, BOTH_DIRECTIONS, u, v, spans.u, spans.v, surface))
        return fail(name, firstCode + 3, "err in nfSetBf()");
    return 0;
}

// Derivative (k, l) at the prepared parameters.
bool getDerivative(const NurbsTolerance& tol, Spans spans, int k, int l, NurbsSurface* surface, Vec3* out) {
    // nfCalVc leaves its results in the work area, where the next call can overwrite them, so the
    // value is copied out at once.
    if (nfCalVc(tol, spans.u, spans.v, k, l, surface)) return false;
    store(out, surface->dbr->derivative(k, l));
    return true;
}

// The unit normal times I / II, the quotient of the two fundamental forms in the direction (du, dv).
int getCurvatureVector(const NurbsTolerance& tol, Spans spans, double du, double dv, const Vec3& su,
                       const Vec3& sv, NurbsSurface* surface, Vec3& out) {
    constexpr const char* kName = "nfGtPtVn";
    Vec3 normal = cross(su, sv);
    // Fails when the two first derivatives are parallel or one of them vanishes, since there is no
    // normal then.
    if (bfVecUnt(tol.underflowTol, &normal, &normal)) return fail(kName, 11, "err in bfVecUnt()");

    // In a direction of order 2 the second derivative stays zero: nfCalVc refuses a derivative as
    // high as the order. The mixed one needs only first derivatives in each direction and is
    // computed in any case.
    Vec3 suu{}, svv{}, suv{};
    if (surface->uord > 2 && !getDerivative(tol, spans, 2, 0, surface, &suu))
        return fail(kName, 15, kDerivativesFailed);
    if (surface->vord > 2 && !getDerivative(tol, spans, 0, 2, surface, &svv))
        return fail(kName, 15, kDerivativesFailed);
    if (!getDerivative(tol, spans, 1, 1, surface, &suv)) return fail(kName, 16, kDerivativesFailed);

    // Evaluates a quadratic form in (du, dv); the mixed term counts twice.
    const auto form = [=](double uu, double uv, double vv) {
        return uu * du * du + 2 * uv * du * dv + vv * dv * dv;
    };
    // The first form is the squared length of the step (du, dv) on the surface, and the second is
    // the part of its bending along the normal. Both grow with the square of the step, so its
    // length cancels in their quotient.
    const double first = form(dot(su, su), dot(su, sv), dot(sv, sv));
    const double second = form(dot(suu, normal), dot(suv, normal), dot(svv, normal));
    // The length is the radius of curvature. Across a cylinder of radius 5 with du = 1, su of
    // length 5 and suu of length 5, the forms are 25 and 5 in size, so the quotient is 5. A
    // flipped normal also flips the sign of the second form, so the vector points to the centre
    // either way. Where the surface is flat in this direction, a very long vector stands for the
    // infinite radius.
    out = std::abs(second) > tol.underflowTol ? normal * (first / second) : normal / tol.underflowTol;
    return 0;
}

} // namespace

int nfGetIs(const NurbsTolerance& tol, int reqflg, double u, double v, int* useg, int* vseg,
            const NurbsSurface* surface) {
    // Only the directions asked for need a place for their result; the other pointer can be null
    // and is not touched.
    if (wantsU(reqflg) && !useg) return fail(__func__, 1, "illegal inputs ( useg )");
    if (wantsV(reqflg) && !vseg) return fail(__func__, 2, "illegal inputs ( vseg )");
    if (!surface) return fail(__func__, 3, kNoSurface);
    if (!wantsU(reqflg) && !wantsV(reqflg)) return fail(__func__, 4, kBadRequest);
    if (wantsU(reqflg)) {
        const std::optional<int> span = findSpan(surface->uKnots(), u, tol.underflowTol);
        if (!span) return fail(__func__, 5, "illegal inputs ( ut )");
        *useg = *span;
    }
    if (wantsV(reqflg)) {
        const std::optional<int> span = findSpan(surface->vKnots(), v, tol.underflowTol);
        // When both directions are asked for, the u span has already been written at this point.
        if (!span) return fail(__func__, 6, "illegal inputs ( vt )");
        *vseg = *span;
    }
    return 0;
}

// The spans must be those of u and v, as nfGetIs finds them. The tables stay in the work area for
// the calls of nfCalVc that follow, until the next call here fills them again.
int nfSetBf(const NurbsTolerance& tol, int reqflg, double u, double v, int useg, int vseg,
            NurbsSurface* surface) {
    if (!surface) return fail(__func__, 1, kNoSurface);
    if (!wantsU(reqflg) && !wantsV(reqflg)) return fail(__func__, 2, kBadRequest);
    if (!hasWorkArea(surface)) return fail(__func__, 3, "err in nfAtcDBR()");
    const auto fill = [&](const KnotVector& knots, int span, double t, double* table) {
        // spanRows picks the part of the table that belongs to this span; differentiateBasis reads
        // it from the same place.
        fillBasis(knots, span, t, fineZero(tol), spanRows(table, knots, span));
    };
    if (wantsU(reqflg)) fill(surface->uKnots(), useg, u, surface->dbr->ubxfunc);
    if (wantsV(reqflg)) fill(surface->vKnots(), vseg, v, surface->dbr->vbxfunc);
    return 0;
}

// Needs the tables that nfSetBf filled for the same spans; u and v themselves are not passed
// again. Besides the derivative asked for, it leaves all lower ones in the work area.
int nfCalVc(const NurbsTolerance& tol, int useg, int vseg, int udriv, int vdriv, NurbsSurface* surface) {
    if (udriv < 0 || vdriv < 0) return fail(__func__, 1, "illegal inputs ( udriv or vdriv )");
    if (!hasWorkArea(surface)) return fail(__func__, 2, "err in nfAtcDBR()");
    SurfDeBoorArea& area = *surface->dbr;
    // The lower derivatives come first because the derivative of a quotient is built from them: by
    // the time (k, l) is projected, every (i, j) with i up to k and j up to l is there.
    for (int k = 0; k <= udriv; ++k) {
        // An order of 3 allows derivatives 0 to 2. A refusal here comes after the lower ones have
        // been computed.
        if (k >= surface->uord) return fail(__func__, 3, "can't derivative");
        const BasisTable uBasis =
            differentiateBasis(tol, surface->uKnots(), useg, k, area.ubxfunc, area.ubdfunc);
        for (int l = 0; l <= vdriv; ++l) {
            if (l >= surface->vord) return fail(__func__, 4, "can't derivative");
            const BasisTable vBasis =
                differentiateBasis(tol, surface->vKnots(), vseg, l, area.vbxfunc, area.vbdfunc);
            // The weighted sums lie in rows of vord entries: with vord = 4, derivative (1, 2) is
            // entry 6.
            area.cqnt[k * area.vord + l] = blendPatch(*surface, {useg, vseg}, uBasis, k, vBasis, l);
            // Turns the weighted sum into a derivative in space, from cqnt into cpnt.
            projectDerivative(area.cqnt, area.cpnt, area.vord, k, l);
        }
    }
    return 0;
}

int nfCkDgSg(const NurbsTolerance& tol, int useg, int vseg, const NurbsSurface* surface, int* uStart,
             int* uEnd, int* vStart, int* vEnd) {
    // The patch's own first and last columns and rows: on the last span of a surface of several, its last
    // column is the surface's, where a pole at the far end lies.
    const int firstColumn = surface->uKnots().firstControl(useg);
    const int firstRow = surface->vKnots().firstControl(vseg);
    // A column of the net is cut down to the vord points of this patch, and a row to its uord
    // points, so points outside the patch do not count.
    const auto column = [&](int i) { return surface->column(firstColumn + i).part(firstRow, surface->vord); };
    const auto row = [&](int j) { return surface->row(firstRow + j).part(firstColumn, surface->uord); };
    // The sides fail with the codes 1 and 2, 4 and 5, 7 and 8, 10 and 11. Two coinciding
    // neighbours are enough to set a flag, even where the rest of the side is spread out.
    if (const int code = findRepeatedPoint(tol, column(0), 1, uStart)) return code;
    if (const int code = findRepeatedPoint(tol, column(surface->uord - 1), 4, uEnd)) return code;
    if (const int code = findRepeatedPoint(tol, row(0), 7, vStart)) return code;
    return findRepeatedPoint(tol, row(surface->vord - 1), 10, vEnd);
}

int nfGtPtVc(const NurbsTolerance& tol, int reqflg, double u, double v, NurbsSurface* surface, Vec3* point,
             Vec3* du, Vec3* dv) {
    clearOutputs(point, du, dv);
    if (!surface) return fail(__func__, 1, kNoSurface);
    if (reqflg < SURFACE_POINT || reqflg > SURFACE_DU_DV) return fail(__func__, 2, kBadRequest);
    Spans spans;
    // Done once for all results: the spans and basis tables are the same for the point and both
    // derivatives.
    if (const int code = prepareBasis(__func__, 3, tol, u, v, surface, spans)) return code;
    if (point && !getDerivative(tol, spans, 0, 0, surface, point))
        return fail(__func__, 7, kDerivativesFailed);
    // The request is read as bits here, so a derivative needs both its bit and a place to store
    // it. The point needs only the place.
    if (du && (reqflg & SURFACE_DU) && !getDerivative(tol, spans, 1, 0, surface, du))
        return fail(__func__, 8, kDerivativesFailed);
    if (dv && (reqflg & SURFACE_DV) && !getDerivative(tol, spans, 0, 1, surface, dv))
        return fail(__func__, 9, kDerivativesFailed);
    return 0;
}

int nfGtPtVn(const NurbsTolerance& tol, int reqflg, double u, double v, double du, double dv,
             NurbsSurface* surface, Vec3* point, Vec3* tangent, Vec3* curvature) {
    clearOutputs(point, tangent, curvature);
    if (!surface) return fail(__func__, 1, kNoSurface);
    if (reqflg < SECTION_POINT || reqflg > SECTION_CURVATURE) return fail(__func__, 2, kBadRequest);
    // One of the two may be zero, but not both, since the tangent is divided by the length of (du,
    // dv).
    if (std::abs(du) < tol.underflowTol && std::abs(dv) < tol.underflowTol)
        return fail(__func__, 3, "illegal inputs ( du or dv )");
    Spans spans;
    if (const int code = prepareBasis(__func__, 4, tol, u, v, surface, spans)) return code;
    if (point && !getDerivative(tol, spans, 0, 0, surface, point))
        return fail(__func__, 8, kDerivativesFailed);
    // Returns before the first derivatives, so a mere point can be had where they would fail.
    if (reqflg == SECTION_POINT) return 0;

    Vec3 su{}, sv{};
    if (!getDerivative(tol, spans, 1, 0, surface, &su) || !getDerivative(tol, spans, 0, 1, surface, &sv))
        return fail(__func__, 9, kDerivativesFailed);
    // Only the length of (du, dv) is divided out: for (3, 4) the sum is divided by 5. The tangent
    // is therefore the same for (6, 8), but it is not a unit vector.
    store(tangent, (su * du + sv * dv) / std::sqrt(du * du + dv * dv));
    if (reqflg == SECTION_TANGENT || !curvature) return 0;
    // Reuses su and sv and the tables prepared above, so nothing may fill those tables for other
    // parameters in between.
    return getCurvatureVector(tol, spans, du, dv, su, sv, surface, *curvature);
}

} // namespace nurbs
