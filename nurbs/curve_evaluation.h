// Points and derivatives of curves. Results go to the curve's work area, which is attached on first use;
// after that nothing is allocated.
#pragma once

#include "nurbs/records.h"

namespace nurbs {

// How much of a curve is wanted at a parameter; each request includes the ones before it.
enum CurveRequest { CURVE_POINT = 0, CURVE_DERIVATIVE = 1, CURVE_NORMAL = 2 };

// Finds the knot span of t.
int nwGetIs(const NurbsTolerance& tol, double t, int* span, const NurbsCurve* curve);

// ---- Through the basis functions: nwGetIs, then nwSetBf, then one of the other two on the same span ----

// Sets the basis values at t, in `bxfunc`.
int nwSetBf(const NurbsTolerance& tol, double t, int ir, NurbsCurve* curve);
// Sets the n-th derivatives of the basis functions, in column n of `bdfunc`.
int nwDrvBf(const NurbsTolerance& tol, int ir, int n, NurbsCurve* curve);
// Calculates the point and its derivatives up to `driv`, in `cpnt` and `cqnt`.
int nwCalVc(const NurbsTolerance& tol, int ir, int driv, NurbsCurve* curve);

// ---- By de Boor's scheme ----

// The point and its derivatives up to `reqflg` (below the order) on span `seg`, in `cpnt` and `cqnt`.
int nwDbrVc(const NurbsTolerance& tol, double t, int seg, int reqflg, NurbsCurve* curve);
// Gets the point, the first derivative and the unit principal normal, as far as the CurveRequest `reqflg`
// asks. Any output may be null; what is not computed is zero, as is the normal of a curve of order 2.
int nwGtPtVc(const NurbsTolerance& tol, int reqflg, double t, NurbsCurve* curve, Vec3* point,
             Vec3* derivative = nullptr, Vec3* normal = nullptr);

} // namespace nurbs
