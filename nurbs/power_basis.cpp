// The power-basis form of a curve.
#include "nurbs/power_basis.h"

#include "nurbs/basis.h"
#include "nurbs/curve_evaluation.h"
#include "nurbs/error_trace.h"
#include "nurbs/memory.h"
#include "nurbs/tolerances.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nurbs {
namespace {

// Turns a B-spline curve into one polynomial for each non-empty knot span and evaluates such
// polynomials. Conversion expands the basis functions of a span in powers of a local parameter s,
// which runs from 0 to 1, and sums the homogeneous control points with them. Evaluation picks the
// segment of t, differentiates by s, divides out the weight and then rescales the first derivative
// to t. Once a form is attached to a curve, nwCvVect reads that form and no longer looks at the
// knots and control points.
constexpr const char* kNoCurve = "illegal inputs ( crvp == NULL )";

// A derivative is divided by the length of its segment.
constexpr double kMinSegmentLength = 1e-12;
// Bound on the fourth power of the unscaled normal, below which the curve counts as straight.
constexpr double kStraightBelow = 1e-12;

// Coefficients by rising power of s.
using Polynomial = std::array<double, kMaxPowerBasisOrder>;
using SpanBasis = std::array<Polynomial, kMaxPowerBasisOrder>;

// sum += factor × the line that is 0 at s = zeroAt and 1 at s = oneAt; `factor` has `terms` coefficients.
void addRamp(Polynomial& sum, const Polynomial& factor, int terms, double zeroAt, double oneAt) {
    // A ramp between equal knots counts as zero, the usual convention of the recursion, and the
    // division is avoided.
    if (oneAt == zeroAt) return;
    const double slope = 1.0 / (oneAt - zeroAt);
    // Multiplying by a line raises the degree by one, so `sum` receives terms + 1 coefficients. At
    // the highest order the last pass fills the whole array.
    for (int c = 0; c < terms; ++c) {
        sum[c] -= factor[c] * zeroAt * slope;
        sum[c + 1] += factor[c] * slope;
    }
}

// The Cox–de Boor recursion on polynomials: row r is the basis function of the span's r-th control point.
SpanBasis basisPolynomials(const KnotVector& knots, int span) {
    // The span must not be empty. Knots are mapped so that its ends become 0 and 1: for the span
    // [2, 4] a knot at 6 becomes 2.
    const double scale = 1.0 / (knots[span + 1] - knots[span]);
    const auto local = [&](int r) { return (knots[knots.firstControl(span) + r] - knots[span]) * scale; };
    const int last = knots.order - 1;
    SpanBasis rows{};
    rows[last][0] = 1.0;
    for (int degree = 1; degree <= last; ++degree) {
        // Rows are replaced in rising order because row r needs rows r and r + 1 of the degree
        // below, and row r + 1 is still untouched at that moment.
        for (int r = last - degree; r <= last; ++r) {
            Polynomial raised{};
            // The lowest row has no first ramp, as its factor is still zero, and the last row has
            // no successor for the second. For order 2 the result is 1 - s in row 0 and s in row
            // 1.
            if (r > last - degree) addRamp(raised, rows[r], degree, local(r), local(r + degree));
            if (r < last) addRamp(raised, rows[r + 1], degree, local(r + degree + 1), local(r + 1));
            rows[r] = raised;
        }
    }
    return rows;
}

void convertSpan(const NurbsCurve& curve, int span, PolySegment& segment) {
    const SpanBasis basis = basisPolynomials(curve.knots(), span);
    const WeightedPoint* controls = curve.cpnt + curve.knots().firstControl(span);
    segment.t0 = curve.knot[span];
    segment.t1 = curve.knot[span + 1];
    // The sums start from the zeros that nwAlcCvP leaves. For a straight line from A to B the
    // constant becomes A and the coefficient of s becomes B - A.
    for (int power = 0; power < curve.mord; ++power)
        for (int r = 0; r < curve.mord; ++r) segment.coef[power] += controls[r] * basis[r][power];
}

// This must use the same test as the filling loop in nwXcnfPl, which writes exactly as many
// segments as are counted here.
int countSpans(const KnotVector& knots) {
    int count = 0;
    for (int span = knots.firstSpan(); span <= knots.lastSpan(); ++span)
        count += knots[span] < knots[span + 1];
    return count;
}

// The last segment that starts at or before t.
const PolySegment& findSegment(const PolyCurve& form, double t) {
    // Searching from the second segment on keeps the result from falling before the first. With
    // starts 0, 1, 2, t = 1 gives the segment that starts at 1, and the end of the range gives the
    // last one.
    return *(std::ranges::upper_bound(form.segments + 1, form.segments + form.nseg, t, {}, &PolySegment::t0) -
             1);
}

// The n-th derivative of a segment with respect to s. The weight of a polynomial curve is exactly 1.
WeightedPoint horner(const PolyCurve& form, const PolySegment& segment, int n, double s) {
    WeightedPoint sum{};
    for (int power = form.deg; power >= n; --power) {
        double factor = 1.0;
        // The factor is power × (power - 1) × …, n terms long: for n = 2 the cube contributes 3 ×
        // 2 = 6 times its coefficient.
        for (int i = 0; i < n; ++i) factor *= power - i;
        sum = sum * s + segment.coef[power] * factor;
    }
    // Summed basis coefficients give a weight that is only nearly 1, so the exact value and its
    // zero derivatives are put in.
    if (!form.rational) sum.w = n == 0 ? 1.0 : 0.0;
    return sum;
}

// Makes a unit vector of one that points along the principal normal.
int ap_cal2nd(const Vec3& alongNormal, Vec3* normal) {
    const double squared = dot(alongNormal, alongNormal);
    // The bound on the fourth power means a vector shorter than 0.001 is refused.
    if (squared * squared < kStraightBelow) return fail(__func__, 1, "0 div.");
    store(normal, alongNormal / std::sqrt(squared));
    return 0;
}

} // namespace

int nwXcnfPl(const NurbsCurve* curve, PolyCurve** out) {
    *out = nullptr;
    if (!curve) return fail(__func__, 1, kNoCurve);
    // The coefficient arrays have a fixed size, so a higher order would write past them.
    if (curve->mord > kMaxPowerBasisOrder) return fail(__func__, 2, "order exceeds MAX ORDER");
    const KnotVector knots = curve->knots();
    if (!std::is_sorted(knots.values, knots.values + knots.size()))
        return fail(__func__, 31, "knot vector disordered");
    if (const int cause = nwAlcCvP(countSpans(knots), knots.order - 1, out))
        return failWithCause(__func__, 5, "err in nfAlcCvP() = ", cause);

    (*out)->rational = std::any_of(curve->cpnt, curve->cpnt + curve->ncpnt,
                                   [](const WeightedPoint& p) { return p.w != 1.0; });
    PolySegment* segment = (*out)->segments;
    for (int span = knots.firstSpan(); span <= knots.lastSpan(); ++span)
        if (knots[span] < knots[span + 1]) convertSpan(*curve, span, *segment++);
    return 0;
}

int nwStPlcv(NurbsCurve* curve) {
    if (!curve) return fail(__func__, 1, kNoCurve);
    // nwXcnfPl starts by clearing its output, which would lose the only pointer to an existing
    // form.
    if (curve->cvp) return fail(__func__, 11, "poly. curve data already exist");
    if (const int cause = nwXcnfPl(curve, &curve->cvp))
        return failWithCause(__func__, 3, "err in nwXcnfPl() = ", cause);
    return 0;
}

int nwCvPVec(const PolyCurve* form, double t, int reqflg, Vec3* point, Vec3* first, Vec3* normal) {
    clearOutputs(point, first, normal);
    if (!form) return fail(__func__, 1, "illegal inputs ( plcurvp == NULL )");
    if (reqflg < CURVE_POINT || reqflg > CURVE_NORMAL) return fail(__func__, 2, "reqflg should be 0,1,2");
    if (form->deg < 0 || form->deg >= kMaxPowerBasisOrder) return fail(__func__, 3, "degree is out of order");
    if (form->nseg < 1) return fail(__func__, 4, "no segment");
    // Written as a negated range test so that a NaN is refused too.
    if (!(t >= form->segments[0].t0 && t <= form->segments[form->nseg - 1].t1))
        return fail(__func__, 5, "invalid parameter");
    const PolySegment& segment = findSegment(*form, t);
    const double dt = segment.t1 - segment.t0;
    if (dt < kMinSegmentLength) return fail(__func__, 6, "segment length is too small");

    std::array<WeightedPoint, CURVE_NORMAL + 1> homogeneous{};
    std::array<Vec3, CURVE_NORMAL + 1> d{};
    // Orders rise because the quotient rule for a derivative of a rational curve needs the point
    // and the lower derivatives.
    for (int n = 0; n <= reqflg; ++n) {
        homogeneous[n] = horner(*form, segment, n, (t - segment.t0) / dt);
        projectDerivative(homogeneous.data(), d.data(), 1, n, 0);
    }
    store(point, d[0]);
    if (reqflg == CURVE_POINT) return 0;
    if (form->deg < 1) return fail(__func__, 7, "can not calc. 1st deriv.");
    // By the chain rule a derivative in s is divided by dt: on the segment [2, 4] a derivative of
    // 6 in s is 3 in t.
    store(first, d[1] / dt);
    if (reqflg == CURVE_DERIVATIVE) return 0;
    if (form->deg < 2) return fail(__func__, 8, "can not calc. 2nd deriv.");
    // The double product is the part of the second derivative perpendicular to the first, times
    // the squared length of the first. Both stay in s, since a positive scale does not turn the
    // direction. On a straight piece this fails, with `point` and `first` already stored.
    if (ap_cal2nd(cross(cross(d[1], d[2]), d[1]), normal)) return fail(__func__, 9, "err in ap_cal2nd()");
    return 0;
}

int nwCvVect(NurbsCurve* curve, double t, int reqflg, Vec3* point, Vec3* first) {
    if (!curve) return fail(__func__, 1, kNoCurve);
    if (reqflg != CURVE_POINT && reqflg != CURVE_DERIVATIVE)
        return fail(__func__, 2, "invalid request flag(should be 0or1)");
    // A caller's `first` is left untouched when only the point is asked for.
    if (reqflg == CURVE_POINT) first = nullptr;
    if (curve->cvp)
        return nwCvPVec(curve->cvp, t, reqflg, point, first) ? fail(__func__, 11, "err in nwCvPVec()") : 0;

    const NurbsTolerance tol{libraryTolerances().libCoincidentTol, libraryTolerances().libUnderflowTol};
    return nwGtPtVc(tol, reqflg, t, curve, point, first) ? fail(__func__, 4, "err in nwGtPtVc()") : 0;
}

} // namespace nurbs
