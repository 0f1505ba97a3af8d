// What the join operator needs beyond the exports.
#pragma once

#include "spline/record.h"

namespace spline {

// Whether `b` starts near enough to where `a` ends for the two to be joined.
bool endMeetsStart(const SplineRec& a, const SplineRec& b);

} // namespace spline
