// Dragging a handle: one begin, any number of moves, one end. Between them the state lies in the spline.
#pragma once

#include "spline/record.h"

namespace spline {

// `grip` is the world point where the drag starts. Answers -1 when the move is set up, even if it will change
// nothing, and 1 for a spline that is selected as a whole or is neither a cubic nor a line of two points.
int BeginHandleMove(SplineRec& curve, const Vec3& grip);

// `step` is the world displacement since the last move; a negative feedback mode draws no curve.
void MoveHandles(SplineRec& curve, const Vec3& step, int feedbackMode);

// Stores the edited spline, a new object. A line of two points is changed in place, and `edited` is not
// written.
void EndHandleMove(SplineRec& curve, SplineRec** edited);

void freeMoveState(SplineRec& curve);

} // namespace spline
