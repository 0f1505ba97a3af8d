// Copying a part of a curve.
#pragma once

#include "spline/record.h"

namespace spline {

// The part from t0 to t1, backwards when t1 < t0, with the pen, colour and layer of `curve`; a parameter next
// to a knot is taken at that knot. An empty range leaves `part` unwritten, and a failure makes it null.
void SplineCopyRange(const SplineRec& curve, double t0, double t1, SplineRec** part);

} // namespace spline
