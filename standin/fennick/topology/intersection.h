// Finds where the faces of two bodies cross.
#pragma once

#include "standin/fennick/topology/body.h"

namespace fennick {

// Gives both bodies an inner edge along each curve in which their faces cross. `angle` (radians) bounds the
// turn of a tracing step. False if a face could not be meshed, so that curves may be missing; and without any
// curve if the bodies lie so far out that rounding reaches the tolerance, if a curve crosses a face whose
// surface stretches the rounding of its parameters that far, or if two faces surely cross where no point that
// their facets give settles on both.
bool insertIntersections(Body& first, Body& second, double tolerance, double angle);

} // namespace fennick
