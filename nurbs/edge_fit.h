// The model-space curve of an edge that is given in the parameter plane of a surface.
#pragma once

#include "nurbs/records.h"

#include <limits>

namespace nurbs {

// The tolerances of every library call of the boundary-curve builder.
constexpr NurbsTolerance gqTolerance{0.001, std::numeric_limits<double>::epsilon()};

// No sample of an edge is farther than this from the edge's curve, in model units.
constexpr double kFitTolerance = 0.005;

// Trimming curves become splines within this, so they may leave the surface's parameter range by as much.
constexpr double kUVApproximation = 0.001;

// Fits a curve of order 4 or less to `uv` on `surface`. Answers 0 and a curve that the caller owns, or a
// BoundaryResult.
int fitEdgeCurve(NurbsSurface& surface, NurbsCurve& uv, NurbsCurve** out);

} // namespace nurbs
