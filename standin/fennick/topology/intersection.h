// Finds where the faces of two bodies cross.
#pragma once

#include "standin/fennick/topology/body.h"

namespace fennick {

// Gives both bodies an inner edge along each curve in which their faces cross. `angle` (radians) bounds the
// turn of a tracing step. False if a face could not be meshed, so that curves may be missing.
bool insertIntersections(Body& first, Body& second, double tolerance, double angle);

} // namespace fennick
