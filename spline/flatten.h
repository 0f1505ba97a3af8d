// Straightness, and polylines that follow a spline within a tolerance.
#pragma once

#include "spline/record.h"

namespace spline {

// Whether the control points of the part from t0 to t1 (t0 <= t1) all lie nearer than `tolerance` to its
// chord.
bool SplineIsStraight(const SplineRec& bezier, double t0, double t1, double tolerance);

// Up to order 4 `firstPoint` gets the start and `nextPoint` every later point; above it each chord is a pair
// of calls. Answers 0, or 1 for a record that is no Bezier form in space.
int SplineFlatten(const SplineRec& bezier, const FlattenRequest& request);

} // namespace spline
