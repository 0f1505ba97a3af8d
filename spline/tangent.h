// The points of a curve where its tangent has a given direction or passes through a given point, as seen in
// the view.
#pragma once

#include "host/messages.h"

namespace spline {

// Answers 0 when found, else -1. The point is given in view coordinates.
int CurveTangentPerpendicular(ObjectHeader* curve, const TangentPerpendicularRequest& request);

// Answers 1 when found, else 0. The point is given in world coordinates. Throws ToldShortage where the spline
// ran out of memory for a copy, once it has told the user.
int CurveTangentFromPoint(ObjectHeader* curve, const TangentFromPointRequest& request);

} // namespace spline
