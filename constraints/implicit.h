// The constraints that a drawing states without dimensions.
#pragma once

#include "constraints/records.h"

namespace cazmer {

// Holds the point on the lines and arcs that it lies on and at the centres that it marks, and keeps tangent
// those that touch there.
void findImplicitCons(PPoint& point);

// Keeps a horizontal or a vertical line so.
void keepAxisDirection(PLine& line);

// Nothing says where on a full circle its seam point is, so a construction line from the centre holds it
// at its drawn angle.
void holdSeam(PCircle& circle);

} // namespace cazmer
