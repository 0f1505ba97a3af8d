// The four sides of a surface: which of them collapse, and their curves in space and in the parameter plane.
// The knots must be clamped, so that the outer rows and columns of the net are the sides.
#pragma once

#include "nurbs/records.h"

namespace nurbs {

// Sets `upole` and `vpole`, once: a side is a pole when all its control points coincide.
int nfStPolF(const NurbsTolerance& tol, NurbsSurface* surface);
// Checks for degenerate sides: a flag is 1 when the control points of some span of that side coincide.
int nfCkDgNf(const NurbsTolerance& tol, const NurbsSurface* surface, int* uStart, int* uEnd, int* vStart,
             int* vEnd);

// The rest uses the library tolerances of nfSetTol.

// Whether the curve degenerates to a point.
int nwCvDegn(const NurbsCurve* curve, int* degenerate);
// The model-space curve of the side `edgflg` (an EdgeFlag), with the surface's parameter along that side.
// The surface keeps the curve for the next request; the caller owns a copy.
int nfEdgeCv(NurbsSurface* srfp, int edgflg, NurbsCurve** out, int* degenerate);
// The line in (u, v) that goes with `curve`, a model-space curve along the side `edgflg`. The line has the
// direction and the parameter range of `curve`. On a closed side `curve` must have the side's parameter
// range.
int uvUVEdge(NurbsSurface* surface, NurbsCurve* curve, int edgflg, NurbsCurve** out);

} // namespace nurbs
