// The NURBS form of an edge. It is made once and kept in `edgeNurbs`, so that all faces along the edge
// register their sides with one GcEdgeUses.
#pragma once

#include "autoface/core/model.h"
#include "autoface/curves/working_curve.h"

namespace autoface {

// Makes the form on first use. A spline is its own form.
GcNurbsCurve& edgeForm(Model& model, int edge);

// A working copy of an arc or ellipse-arc edge with a given number of spans.
WorkingCurve conicEdgeToNurbsSpans(const Model& model, int edge, int spanCount);

// Makes the forms of two conic edges that have none yet, with the same number of spans.
void conicPairToNurbs(Model& model, int first, int second);

// Ties a trim curve to its surface and to the edge that it runs along, whose form must exist.
void registerSide(const Model& model, GcTrimCurve& side, GcSurface& surface, EdgeRef along);

// The x and y of `curve` as u and v.
GcTrimCurve* newTrimCurve(const WorkingCurve& curve);

} // namespace autoface
