// Boxes of a spline. They are those of its control points, which hold the curve but do not touch it.
#pragma once

#include "spline/record.h"

namespace spline {

inline double largestCoordinate(const Bounds& box) { return std::max(maxNorm(box.min), maxNorm(box.max)); }

// The box of the part between t0 and t1, with no check and no report. O(segments in the range).
Bounds controlBox(const SplineRec& curve, double t0, double t1);

// The same, reporting a record that is no Bezier form and a box that cannot be right. Answers 0.
int SplineRangeBounds(const SplineRec& curve, double t0, double t1, Bounds& box);

// The box of the whole object, with its tangent handles while they are shown. Answers 0.
int SplineBounds(SplineRec& curve, Bounds& box);

} // namespace spline
