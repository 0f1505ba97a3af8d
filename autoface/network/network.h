// The wire network: its build from curve records, and the queries and edits that the later stages use.
#pragma once

#include "autoface/core/model.h"

#include <span>

namespace autoface {

// One edge per curve, one vertex per cluster of curve ends, and a plane number for each flat curve.
// No curves at all fail with 1.
void buildNetwork(Model& model, std::span<GcRecord* const> curves);

// Releases what only the search for faces needs.
void freeNetwork(Model& model);

// The unit tangent that points from `vertex` into `edge`.
Vec3 edgeTangent(const Model& model, int edge, int vertex);

// The unit vector from the tail vertex to the head vertex.
Vec3 chordDirection(const Model& model, EdgeRef ref);

void removeEdgeFromVertices(Model& model, int edge);

} // namespace autoface
