// A closed curve cannot be one side of a loop, so each flat one is split into three pieces.
#pragma once

#include "autoface/core/model.h"

namespace autoface {

// Appends the pieces to the edges and lists the curves in `splitCurves`.
void splitClosedCurves(Model& model);

// The pieces of a curve in its own direction; empty unless it was split.
Loop piecesOf(const Model& model, int edge);

// The input curve that an edge is, or is a piece of; GC_NO_EDGE for a seam that the engine added.
int sourceCurveOfEdge(const Model& model, int edge);

Loop reversedLoop(const Loop& loop);

} // namespace autoface
