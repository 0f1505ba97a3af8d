// The power-basis form of a curve: one polynomial per knot span, evaluated by Horner's rule.
#pragma once

#include "nurbs/records.h"

namespace nurbs {

// Powers lose too many digits above this order.
constexpr int kMaxPowerBasisOrder = 15;

// Converts the non-empty spans of the curve's parameter range into a new form, which the caller owns.
int nwXcnfPl(const NurbsCurve* curve, PolyCurve** out);
// Attaches that form to the curve; one that has a form already is refused.
int nwStPlcv(NurbsCurve* curve);

// The point, the first derivative and the unit principal normal of a form at t, as far as the CurveRequest
// `reqflg` asks. Any output may be null; what is not computed is zero.
int nwCvPVec(const PolyCurve* form, double t, int reqflg, Vec3* point, Vec3* first = nullptr,
             Vec3* normal = nullptr);
// The point and, on request, the first derivative of a curve: from its form if it has one, else by nwGtPtVc
// with the library tolerances.
int nwCvVect(NurbsCurve* curve, double t, int reqflg, Vec3* point, Vec3* first = nullptr);

} // namespace nurbs
