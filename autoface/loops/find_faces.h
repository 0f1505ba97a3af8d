// The loop search: finds the loops of edges that bound faces.
#pragma once

#include "autoface/core/model.h"

namespace autoface {

// First grows shells, each a group, across the edges that have a face on one side only. Then makes single
// faces on the edges that are left.
void findFaces(Model& model);

} // namespace autoface
