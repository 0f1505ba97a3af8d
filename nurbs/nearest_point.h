// The point of a curve that is nearest to a given point P.
//
// Both searches bisect the cosine between the tangent and the direction to P, which changes sign at the foot
// of a perpendicular. One works on a parameter range to the caller's tolerance, the other on a whole clamped
// curve to fixed tolerances.
#pragma once

#include "nurbs/records.h"

namespace nurbs {

// ---- On a parameter range ----

// The answer of nwNpPtSg when its interval holds no foot. It is no failure and leaves no trace record.
constexpr int kNoFoot = -1;

// The curve point and the cosine at t on span `ir`; the cosine is 0 once the foot is within the point
// tolerance.
int apCalCos(const NurbsTolerance& tol, const Vec3& p, int ir, double t, NurbsCurve* curve, Vec3* point,
             double* cosine);
// The parameter of a foot in [tmn, tmx], which must lie within span `ir`.
int nwNpPtSg(const NurbsTolerance& tol, int ir, double tmn, double tmx, const Vec3& p, NurbsCurve* curve,
             double* t);
// The parameter step that moves a point of the span by about the point tolerance.
int apStEPST(const NurbsTolerance& tol, int span, NurbsCurve* curve, double* step);
// The nearest point on [tmin, tmax]. The search ends at the first point within the point tolerance of P.
int nwN1PtSg(const NurbsTolerance& tol, const Vec3& p, double tmin, double tmax, NurbsCurve* curve, double* t,
             Vec3* point);

// ---- On the whole curve ----

enum ProjectionEnd { FOOT_NONE = -1, FOOT_INSIDE = 0, FOOT_AT_START = 1, FOOT_AT_END = 2 };

// The curve point and the cosine at t; `onCurve` is 1 when that point is P itself.
int nwDotSin(NurbsCurve* curve, Vec3 p, double t, Vec3* point, double* measure, int* onCurve);
// Bisects [t0, t1], over which the cosine changes sign; `measure0` is the cosine at t0.
int nwBisrch(NurbsCurve* curve, Vec3 p, double t0, double t1, double measure0, Vec3* foot, double* t,
             double* distance);
// Projects P onto the curve; `endFlag` is a ProjectionEnd. With nothing nearer than 1e6, foot and t are zero.
int nwCvPrp0(NurbsCurve* curve, Vec3 p, Vec3* foot, double* t, double* distance, int* endFlag);

} // namespace nurbs
