// Coplanar nesting: a flat face of one group that lies inside a flat face of another is a hole in it.
#pragma once

#include "autoface/core/model.h"

namespace autoface {

// Replaces each outer face in its group by a face with holes, joins the groups concerned into one nesting
// set, and turns over those groups that are hollows. Fails with 2 when a plane's faces cannot be sorted out.
void nestCoplanarFaces(Model& model);

} // namespace autoface
