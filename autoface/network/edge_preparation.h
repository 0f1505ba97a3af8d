// The stage that deals with closed curves before the loop search.
#pragma once

#include "autoface/core/model.h"

namespace autoface {

// Splits the flat closed curves and makes the faces of the solids that they bound: cylinders, frusta, cones,
// turned and bent tubes. The edges and vertices of those faces are withdrawn from the loop search.
void prepareEdges(Model& model);

} // namespace autoface
