// Points and derivatives of curves.
#include "nurbs/curve_evaluation.h"

#include "nurbs/basis.h"
#include "nurbs/error_trace.h"
#include "nurbs/heap.h"
#include "nurbs/linear_algebra.h"
#include "nurbs/memory.h"

#include <algorithm>
#include <array>

namespace nurbs {
namespace {

// Attaches an area only when there is none, so repeated evaluations share it. Each one overwrites
// the results of the last, so a caller that needs both must copy the first.
bool hasWorkArea(NurbsCurve* curve) { return (curve && curve->dbr) || nwAtcDBR(curve) == 0; }

// Reads the triangle that nwSetBf left in `bxfunc`, which must be for the same span and the same
// curve. Only this span's rows of `bdfunc` are written.
BasisTable differentiateBasis(const NurbsTolerance& tol, int span, int n, const NurbsCurve& curve) {
    const KnotVector knots = curve.knots();
    const BasisTable derivatives = spanRows(curve.dbr->bdfunc, knots, span);
    fillBasisDerivatives(knots, span, n, fineZero(tol), spanRows(curve.dbr->bxfunc, knots, span),
                         derivatives);
    return derivatives;
}

// Room for the control points of one span: on the stack, unless the order is unusually high.
class SpanPoints {
public:
    explicit SpanPoints(int order)
        : large_(order > kMaxOrder ? allocate<WeightedPoint>(order) : nullptr),
          points_(order > kMaxOrder ? large_.get() : small_.data()) {}

    WeightedPoint* get() const { return points_; }

private:
    // large_ must stay declared before points_, which is initialised from it. points_ may also
    // point into small_, so a copied or moved object would still refer to the array of the old
    // one. It is null when a large order found no memory.
    std::array<WeightedPoint, kMaxOrder> small_;
    HeapArray<WeightedPoint> large_;
    WeightedPoint* points_;
};

// Only a difference of exactly zero is dropped here; the basis functions use a tolerance instead.
double overKnotDifference(double value, double difference) {
    return difference != 0.0 ? value / difference : 0.0;
}

// In these two, point r of a span goes with knot[r], and the k-th derivative uses the points k … order - 1.

// Turns the control points of derivative k - 1 into those of derivative k.
void differentiate(WeightedPoint* points, const double* knot, int order, int k) {
    // Runs downwards because each point needs the old value of the one before it. For order 4 and
    // k = 1, the last point becomes (P3 - P2) · 3 / (knot[6] - knot[3]).
    for (int r = order - 1; r >= k; --r)
        points[r] =
            (points[r] - points[r - 1]) * overKnotDifference(order - k, knot[r + order - k] - knot[r]);
}

// De Boor's triangle on the control points of derivative k, which it uses up.
WeightedPoint deBoor(WeightedPoint* points, const double* knot, int order, int k, double t) {
    // Derivative k has order - k points, so order - k - 1 levels reduce them to one: for order 4
    // and k = 1, levels 2 and 3. The inner loop runs downwards so that points[r - 1] is still that
    // of the level before.
    for (int level = k + 1; level < order; ++level) {
        for (int r = order - 1; r >= level; --r) {
            const double ratio = overKnotDifference(t - knot[r], knot[r + order - level] - knot[r]);
            points[r] = points[r - 1] * (1.0 - ratio) + points[r] * ratio;
        }
    }
    return points[order - 1];
}

} // namespace

int nwGetIs(const NurbsTolerance& tol, double t, int* span, const NurbsCurve* curve) {
    if (!curve) return fail(__func__, 1, "illegal inputs ( crvp == NULL )  ");
    // findSpan adjusts its own copy of t. A parameter just outside the range gets a span, but the
    // caller's t stays outside and is evaluated on that span's polynomial.
    const std::optional<int> found = findSpan(curve->knots(), t, tol.underflowTol);
    if (!found) return fail(__func__, 2, "Out of Bounds                    ");
    *span = *found;
    return 0;
}

// The span is taken as given, so it should come from nwGetIs for the same t.
int nwSetBf(const NurbsTolerance& tol, double t, int ir, NurbsCurve* curve) {
    if (!curve) return fail(__func__, 1, "illegal inputs ( curvp )");
    if (!hasWorkArea(curve)) return fail(__func__, 2, "err in nwAtcDBR()");
    fillBasis(curve->knots(), ir, t, tol.underflowTol, spanRows(curve->dbr->bxfunc, curve->knots(), ir));
    return 0;
}

int nwDrvBf(const NurbsTolerance& tol, int ir, int n, NurbsCurve* curve) {
    if (!curve) return fail(__func__, 1, "illegal inputs ( crvp )");
    // The values themselves are already in `bxfunc`, so nothing is written to `bdfunc` for n = 0.
    if (n == 0) return 0;
    if (!hasWorkArea(curve)) return fail(__func__, 3, "err in nwAtcDBR()");
    if (n < 0 || n >= curve->mord) return fail(__func__, 4, "illegal order of curve or time of derivative");
    differentiateBasis(tol, ir, n, *curve);
    return 0;
}

int nwCalVc(const NurbsTolerance& tol, int ir, int driv, NurbsCurve* curve) {
    if (driv < 0) return fail(__func__, 1, "illegal inputs ( driv )");
    if (!hasWorkArea(curve)) return fail(__func__, 2, "err in nwAtcDBR()");
    const WeightedPoint* controls = curve->cpnt + curve->knots().firstControl(ir);
    // Goes upwards from the point, because projecting derivative k needs all the lower ones.
    for (int k = 0; k <= driv; ++k) {
        // Tested inside the loop, so the derivatives below the order are stored before the call
        // fails: for order 4 and driv = 5, those from 0 to 3.
        if (k >= curve->mord) return fail(__func__, 3, "can't derivative");
        // Computed afresh for each k and read at once, since a pass leaves only its last column
        // valid for the full order.
        const BasisTable basis = differentiateBasis(tol, ir, k, *curve);
        WeightedPoint sum{};
        for (int r = 0; r < curve->mord; ++r) sum += controls[r] * basis(r, k);
        curve->dbr->cqnt[k] = sum;
        projectDerivative(curve->dbr->cqnt, curve->dbr->cpnt, 1, k, 0);
    }
    return 0;
}

int nwDbrVc(const NurbsTolerance&, double t, int seg, int reqflg, NurbsCurve* curve) {
    if (!curve) return fail(__func__, 1, " illegal inputs ( curvp )         ");
    const KnotVector knots = curve->knots();
    const int order = knots.order;
    if (reqflg < 0 || reqflg >= order) return fail(__func__, 2, " illegal inputs ( reqflg )        ");
    if (seg < knots.firstSpan() || seg > knots.lastSpan())
        return fail(__func__, 3, " illegal inputs ( iseg )          ");
    if (!hasWorkArea(curve)) return fail(__func__, 4, " err in nwAtcDbr()                ");
    // Two sets are needed: `controls` carries the control points from one derivative to the next,
    // while `triangle` is a copy that deBoor may overwrite.
    const SpanPoints triangle(order);
    if (!triangle.get()) return fail(__func__, 5, " can't alloc pqp data area        ");
    const SpanPoints controls(order);
    if (!controls.get()) return fail(__func__, 6, " can't alloc dqp data area        ");

    const double* knot = curve->knot + knots.firstControl(seg);
    std::copy_n(curve->cpnt + knots.firstControl(seg), order, controls.get());
    for (int k = 0; k <= reqflg; ++k) {
        if (k > 0) differentiate(controls.get(), knot, order, k);
        std::copy_n(controls.get(), order, triangle.get());
        curve->dbr->cqnt[k] = deBoor(triangle.get(), knot, order, k, t);
        projectDerivative(curve->dbr->cqnt, curve->dbr->cpnt, 1, k, 0);
    }
    return 0;
}

int nwGtPtVc(const NurbsTolerance& tol, int reqflg, double t, NurbsCurve* curve, Vec3* point,
             Vec3* derivative, Vec3* normal) {
    // Cleared before any check, so an early failure leaves zeros and not old values.
    clearOutputs(point, derivative, normal);
    if (!curve) return fail(__func__, 1, "illegal inputs ( curvp )");
    if (reqflg < CURVE_POINT || reqflg > CURVE_NORMAL) return fail(__func__, 2, "illegal inputs ( reqflg )");
    if (!hasWorkArea(curve)) return fail(__func__, 3, "err in nwAtcDbr()");
    int span = 0;
    if (nwGetIs(tol, t, &span, curve)) return fail(__func__, 4, "err in nwGetIs()");
    // The normal needs the second derivative, which nwDbrVc refuses for order 2, so the request is
    // lowered instead of failing.
    if (reqflg == CURVE_NORMAL && curve->mord < 3) reqflg = CURVE_DERIVATIVE;
    if (nwDbrVc(tol, t, span, reqflg, curve)) return fail(__func__, 5, "err in nwDbrVc()");

    const Vec3* d = curve->dbr->cpnt;
    store(point, d[0]);
    if (reqflg >= CURVE_DERIVATIVE) store(derivative, d[1]);
    if (reqflg == CURVE_NORMAL && normal) {
        // The part of the second derivative across the tangent, scaled by the squared length of
        // the first, which avoids a division. For d[1] = (2, 0, 0) and d[2] = (1, 3, 0) it is (4,
        // 12, 0) - (4, 0, 0) = (0, 12, 0), whose unit vector is (0, 1, 0).
        const Vec3 acrossTangent = d[2] * dot(d[1], d[1]) - d[1] * dot(d[1], d[2]);
        if (bfVecUnt(tol.underflowTol, &acrossTangent, normal)) return fail(__func__, 9, "err in bfVecUnt()");
    }
    return 0;
}

} // namespace nurbs
