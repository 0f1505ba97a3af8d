// Points and derivatives of a spline as vectors, and the two evaluators behind the exports.
#pragma once

#include "spline/compare.h"
#include "spline/record.h"

namespace spline {

// Which piece of the curve a parameter on a knot belongs to.
constexpr int kBefore = -1;
constexpr int kAfter = 1;

// Whether the value or derivative at the local parameter u is taken from the part of a Bezier segment before
// u, read backwards from u, rather than from the part after it. A derivative comes from the longer part: the
// differences of a short part's coefficients lose as many digits as the part is short, once for each order
// of the derivative. A value comes from the part after u but within the dead zone before the end, and moves
// with u however near to an end it lies.
inline bool keepsPartBefore(double u, int derivative) { return derivative > 0 ? u > 0.5 : FPCmp(u, 1) == 0; }

// One coordinate, or its derivative, of a Bezier segment at the local parameter u. Strictly inside the
// segment the derivative is that of the part that keepsPartBefore chooses, with respect to that part's own
// parameter.
double EvalBezierCoord(const double* coefficients, double u, int order, int derivative);

// EvalSplineH by basis functions. It leaves out[dim] alone for a curve without weights.
void EvalNurbH(const SplineRec& nurb, double t, int derivative, int side, double* out);

Vec3 derivativeAt(const SplineRec& curve, double t, int derivative, int side);

inline Vec3 pointAt(const SplineRec& curve, double t, int side) { return derivativeAt(curve, t, 0, side); }

// The homogeneous point at t, whose weight is 1 for a curve without weights.
WeightedPoint weightedPointAt(const SplineRec& curve, double t, int side);

} // namespace spline
