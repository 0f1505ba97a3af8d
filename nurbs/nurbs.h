// The exports of the NURBS library: curves in space along the trimming edges of a surface object.
#pragma once

#include "host/objects.h"

namespace nurbs {
struct NurbsCurve;
struct TrimmedSurface;
} // namespace nurbs

enum BoundaryResult : int {
    GQ_OK = 0,
    GQ_NOT_TRIMMED = -1,
    GQ_BAD_ARGUMENT = -111,      // or no memory
    GQ_EVALUATION_FAILED = -222, // no direction at an end of the edge, or no memory
    GQ_STEP_FAILED = -333,
    GQ_DEGENERATE = -555, // a weight of zero, or no loop, curve or span to work on
};

extern "C" {

// The operator of that name, with the signature "!": adds the boundary curves of the selected surfaces to the
// drawing. It stops at the first surface that is untrimmed or fails, and keeps what it has made until then.
void aGQCreate3DCurveTest();

// One spline for each edge of the outer boundary of a "skelda" object, within 0.005 of the surface. They are
// chained through the `next` of their headers and are the caller's. Answers a BoundaryResult; a failure
// leaves the outputs unwritten.
int GQCreate3DCurves(ObjectHeader* surface, ObjectHeader** chain, int* count);

// The curve of one edge, to be freed with nwFreNbs. Answers a BoundaryResult.
int GQCreate3DEdge(nurbs::TrimmedSurface* surface, int loop, int edge, nurbs::NurbsCurve** curve);
}
