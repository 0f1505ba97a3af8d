// The rectangle hit test, and the screen points of the curve that it keeps from one test to the next.
#pragma once

#include "spline/record.h"

namespace spline {

// Whether the spline meets the host's selection rectangle. Only a cubic is looked at: any other order counts
// as hit, since the host has tested its box.
bool SplineRectHit(SplineRec& curve);

void FreeScreenCache(SplineRec& curve);

} // namespace spline
