// From a surface object of the host to the library's record of a trimmed surface.
// All of these answer a BoundaryResult; after a failure the record can still be released.
#pragma once

#include "host/skelda.h"
#include "nurbs/records.h"

struct SplineRec;

namespace nurbs {

// A new record, the caller's, with one loop for each curve group of the object's outer boundary. An untrimmed
// object gets the loop of its four sides.
int gqMakeTrimmedSurface(const SkeldaObject& object, TrimmedSurface** out);
// The number of those curve groups.
int gqCountTrimLoops(const SkeldaObject& object);

// Gives the loop one edge for each curve of the group that can be turned into a spline.
int gqUVLoop(const SkeldaCurveGroup* group, TrimLoop* loop);
// Gives the edge its UV curve from a spline's NURB form.
int gqUVEdgeCurve(const SplineRec* nurb, TrimEdge* edge);
// Gives the edges, from the last one back, the model-space curves that the object has.
int gqModelCurves(const SkeldaLoop& entry, TrimLoop& loop);
// Fills the loop with the four sides of the record's surface. A side that is a pole gets no UV curve.
int gqBoundaryLoop(TrimmedSurface* record, TrimLoop* loop);

} // namespace nurbs
