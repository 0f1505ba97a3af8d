// Straightness, and polylines that follow a spline within a tolerance.
#pragma once

#include "spline/record.h"

namespace spline {

// Whether the control points of the part from t0 to t1 (t0 <= t1) all lie nearer than `tolerance` to its
// chord.
bool SplineIsStraight(const SplineRec& bezier, double t0, double t1, double tolerance);

// Up to order 4 `firstPoint` gets the start and `nextPoint` every later point; above it each chord is a pair
// of calls. A NURB form is flattened as its Bezier form is, and a record without points gives none. Answers
// 0, or 1 for a record that is not in space or a Bezier form without segments. Throws ToldShortage where
// memory ran out for a NURB form's Bezier form, once the user has been told, and a refusal that tells the
// user of the limit where that Bezier form would hold more than kMaxSplinePoints points.
int SplineFlatten(const SplineRec& curve, const FlattenRequest& request);

} // namespace spline
