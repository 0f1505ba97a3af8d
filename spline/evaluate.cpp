// Evaluation: de Casteljau's algorithm for a Bezier form, the Cox-de Boor recurrence for a NURB form, and the
// quotient rule for rational curves. Nothing here allocates.
#include "spline/evaluate.h"

#include "common/checked_math.h"
#include "spline/bezier.h"
#include "spline/compare.h"
#include "spline/knots.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace spline {
namespace {

// A segment this short has no inside: it stands for a jump in the curve.
constexpr double kEmptySegment = 1e-20;

// The coordinates of a curve, then its weight.
using Homogeneous = std::array<double, kSpaceDimension + 1>;

// Row l holds the basis functions of order l + 1; for a curve of order k on span r, column j is the function
// that begins at knot r - k + 1 + j. Only columns k - 1 - l to k - 1 can be nonzero.
using BasisTable = std::array<std::array<double, kMaxSplineOrder + 1>, kMaxSplineOrder>;

// Repeated knots make a denominator zero. The recurrence counts such a term as 0, which drops
// basis functions that have no width.
double ratioOrZero(double numerator, double denominator) {
    return safeDivide(numerator, denominator).value_or(0.0);
}

// A function of this order blends two of the order below, the one that begins at the same knot and
// the next. `knot` is the index of the function's first knot, and row `order - 2` must already be
// filled.
double BasisRecurrence(const BasisTable& basisTable, const double* knots, double t, int order, int knot,
                       int column) {
    const auto& lower = basisTable[order - 2];
    const double* const u = knots + knot;
    return ratioOrZero((t - u[0]) * lower[column], u[order - 1] - u[0]) +
           ratioOrZero((u[order] - t) * lower[column + 1], u[order] - u[1]);
}

void FillBasisTable(BasisTable& basisTable, const double* knots, double t, int span, int order) {
    // One column more than the order is cleared, because the recurrence reads `column + 1` even
    // for the last function.
    for (int level = 0; level < order; ++level) std::fill_n(basisTable[level].begin(), order + 1, 0.0);
    basisTable[0][order - 1] = 1;
    // Each row is built from the one above it, so the levels must rise. For order 2 on a span from
    // 0 to 1, t = 0.25 turns the single 1 into 0.75 and 0.25, which add up to 1.
    for (int level = 1; level < order; ++level)
        for (int j = order - 1 - level; j < order; ++j)
            basisTable[level][j] = BasisRecurrence(basisTable, knots, t, level + 1, j + span - order + 1, j);
}

// The order - derivative control values of the derivative curve on a span, short of their constant factor.
void DifferenceControls(const double* values, const double* knots, int order, int span, int derivative,
                        double* out) {
    // Only `order` control values act on a span, the last of them at index `span`. They are
    // differenced in place, which works because m rises and `out[m + 1]` still holds the previous
    // level. For order 2, values 3 and 5 over a span of 0.5 give 2 / 0.5 = 4.
    std::copy_n(values + span - order + 1, order, out);
    for (int level = 1; level <= derivative; ++level)
        for (int m = 0; m < order - level; ++m)
            out[m] =
                ratioOrZero(out[m + 1] - out[m], knots[span + 1 + m] - knots[span - order + 1 + level + m]);
}

void ReverseDoubles(double* values, int count) { std::reverse(values, values + count); }

// The value that EvalBezierCoord gives strictly inside a cubic, with the same roundings, kept in registers.
double cubicValue(const double* c, double u) {
    // This form of the interpolation matters: `(1 - u) * from + u * to` is the same in exact
    // arithmetic but rounds differently.
    const auto step = [u](double from, double to) { return (to - from) * u + from; };
    const double middle = step(c[1], c[2]);
    return step(step(step(c[0], c[1]), middle), step(middle, step(c[2], c[3])));
}

void evalBezierH(const SplineRec& bezier, double t, int derivative, int side, double* out) {
    const std::span<const double> breaks = breakpoints(bezier);
    const int segment = FindBreakSpan(t, breaks, side);
    double interval = breaks[segment + 1] - breaks[segment];
    // An empty segment is evaluated at its start, which avoids dividing by its length. The clamp
    // keeps a parameter outside the segment at the nearer end.
    const double u = interval <= kEmptySegment ? 0 : std::clamp((t - breaks[segment]) / interval, 0.0, 1.0);
    const bool inside = u > 0 && u < 1;

    // Neighbouring segments share a control point, so a cubic's segment 2 begins at index 6.
    const int first = segment * (bezier.order - 1);
    const int rows = rowCount(bezier);
    if (inside && derivative == 0 && bezier.order == kCubicOrder) {
        for (int j = 0; j < rows; ++j) out[j] = cubicValue(row(bezier, j) + first, u);
    } else {
        // EvalBezierCoord splits the segment at u and differentiates one part in that part's own
        // parameter, so the result must be scaled by the length of the part. Both places ask
        // keepsPartBefore and must agree. For a segment of length 0.5 split at u = 0.25, keeping
        // the part after it gives 0.375, and a second derivative is divided by its square.
        if (inside) interval *= keepsPartBefore(u, derivative) ? u : 1 - u;
        double scale = 1;
        for (int level = 0; level < derivative; ++level) scale *= interval;
        for (int j = 0; j < rows; ++j)
            out[j] = EvalBezierCoord(row(bezier, j) + first, u, bezier.order, derivative) / scale;
    }
}

void copyControlPoint(const SplineRec& curve, int index, double* out) {
    // The weight is set to 1 first. A rational curve has a weight row behind its coordinates,
    // which then overwrites it.
    out[curve.dim] = 1;
    for (int j = 0; j < rowCount(curve); ++j) out[j] = row(curve, j)[index];
}

// A curve of order k has degree k - 1, so its derivatives from the k-th on vanish. The callers
// write zeros for them and for an empty record.
bool hasDerivative(const SplineRec& curve, int derivative) {
    return curve.nPts > 0 && derivative >= 0 && derivative < curve.order;
}

Homogeneous homogeneousAt(const SplineRec& curve, double t, int derivative, int side) {
    Homogeneous value{};
    EvalSplineH(&curve, t, derivative, side, value.data());
    return value;
}

void evalRational(const SplineRec& curve, double t, int derivative, int side, double* out) {
    // The three entries suffice because EvalSpline admits no derivative above 2. Levels that are
    // not asked for stay zero.
    std::array<Homogeneous, 3> h{};
    for (int level = 0; level <= derivative; ++level) h[level] = homogeneousAt(curve, t, level, side);
    const double w0 = h[0][curve.dim], w1 = h[1][curve.dim], w2 = h[2][curve.dim];
    for (int i = 0; i < curve.dim; ++i) {
        // This is the numerator of the quotient rule, which the second derivative uses again. With
        // value 2, weight 2 and derivatives 6 and 1 it is 2 * 6 - 1 * 2 = 10, so the slope is 10 /
        // 4 = 2.5.
        const double slope = w0 * h[1][i] - w1 * h[0][i];
        switch (derivative) {
        case 0:  out[i] = h[0][i] / w0; break;
        case 1:  out[i] = slope / (w0 * w0); break;
        default: out[i] = (w0 * h[2][i] - w2 * h[0][i]) / (w0 * w0) - 2 * w1 * slope / (w0 * w0 * w0); break;
        }
    }
}

} // namespace

double EvalBezierCoord(const double* coefficients, double u, int order, int derivative) {
    Coefficients c{};
    std::copy_n(coefficients, order, c.begin());
    // The point asked for is brought to the front of the array, where repeated differences give
    // its derivatives. Keeping the part before u means reading it backwards, hence the negative
    // factor for each level. Coefficients 0, 1, 4 reversed at u = 1 begin 4, 1: the difference -3
    // times -2 gives the slope 6.
    const bool flipped = keepsPartBefore(u, derivative);
    if (flipped) {
        if (u < 1) SplitBezier(c.data(), order, u, c.data(), nullptr);
        ReverseDoubles(c.data(), order);
    } else if (u > 0) {
        SplitBezier(c.data(), order, u, nullptr, c.data());
    }

    double factor = 1;
    for (int level = 1; level <= derivative; ++level) {
        const int degree = order - level;
        factor *= flipped ? -degree : degree;
        for (int i = 0; i < degree; ++i) c[i] = c[i + 1] - c[i];
    }
    return factor * c[0];
}

void EvalNurbH(const SplineRec& nurb, double t, int derivative, int side, double* out) {
    if (!hasDerivative(nurb, derivative)) {
        std::fill_n(out, rowCount(nurb), 0.0);
        return;
    }
    const int span = FindKnotSpan(t, knotVector(nurb), side, nurb.order);
    // Each derivative lowers the order by one, so fewer basis functions are needed. They depend on
    // t alone and are computed once for all rows.
    const int terms = nurb.order - derivative;
    Coefficients basisValues{}, diffValues{};
    EvalBases(span, nurb.knots, terms, t, basisValues.data());

    double factor = 1;
    // These are the degrees that differentiation brings down, which DifferenceControls leaves out:
    // 3 * 2 = 6 for the second derivative of a cubic.
    for (int degree = nurb.order - 1; degree >= terms; --degree) factor *= degree;
    for (int j = 0; j < rowCount(nurb); ++j) {
        DifferenceControls(row(nurb, j), nurb.knots, nurb.order, span, derivative, diffValues.data());
        out[j] = factor * std::inner_product(basisValues.begin(), basisValues.begin() + terms,
                                             diffValues.begin(), 0.0);
    }
}

Vec3 derivativeAt(const SplineRec& curve, double t, int derivative, int side) {
    // The zeros matter: EvalSpline writes one coordinate for a curve of dimension 1, and nothing
    // for a rational derivative above the second.
    Vec3 value{};
    EvalSpline(&curve, t, derivative, side, value.data());
    return value;
}

WeightedPoint weightedPointAt(const SplineRec& curve, double t, int side) {
    const Homogeneous value = homogeneousAt(curve, t, 0, side);
    // The weight is taken from the flag because EvalNurbH writes no weight for a curve that is not
    // rational, and `value[3]` would still be 0.
    return {{value[0], value[1], value[2]}, curve.isRational() ? value[3] : 1.0};
}

} // namespace spline

using namespace spline;

// `span` must be the one that holds t. Entry i then belongs to control point `span - order + 1 +
// i`. An order out of range leaves `out` untouched.
void EvalBases(int span, const double* knots, int order, double t, double* out) {
    if (order < 1 || order > kMaxSplineOrder) return;
    BasisTable basisTable;
    FillBasisTable(basisTable, knots, t, span, order);
    std::copy_n(basisTable[order - 1].begin(), order, out);
}

int EvalSplineH(const SplineRec* curve, double t, int derivative, int side, double* out) {
    if (curve->nPts == 0) {
        std::fill_n(out, curve->dim + 1, 0.0);
    } else if (derivative == 0 && (t == 0.0 || t == 1.0)) {
        // At the exact ends the curve is its first or last control point. Copying it avoids the
        // search and any rounding, so the ends are met exactly.
        copyControlPoint(*curve, t == 0.0 ? 0 : curve->nPts - 1, out);
    } else if (!curve->isBezierForm()) {
        EvalNurbH(*curve, t, derivative, side, out);
    } else {
        // As in copyControlPoint, this 1 remains only when there is no weight row to replace it.
        out[curve->dim] = 1;
        if (hasDerivative(*curve, derivative))
            evalBezierH(*curve, t, derivative, side, out);
        else
            std::fill_n(out, rowCount(*curve), 0.0);
    }
    return 0;
}

int EvalSpline(const SplineRec* curve, double t, int derivative, int side, double* out) {
    constexpr int kHighestRationalDerivative = 2;
    if (!curve->isRational() || curve->nPts == 0) {
        const Homogeneous value = homogeneousAt(*curve, t, derivative, side);
        // Spelled out, because a loop becomes a call of memmove that costs a fifth of the whole evaluation.
        out[0] = value[0];
        if (curve->dim == kSpaceDimension) {
            out[1] = value[1];
            out[2] = value[2];
        }
    } else if (derivative >= 0 && derivative <= kHighestRationalDerivative) {
        // For any other derivative of a rational curve `out` keeps what the caller put there, and
        // the return value is still 0.
        evalRational(*curve, t, derivative, side, out);
    }
    return 0;
}
