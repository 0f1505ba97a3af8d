// The last stage of the pipeline: a surface for every face that can have one.
#pragma once

#include "autoface/core/model.h"

#include <span>

namespace autoface {

// The arrays and all that they point to are in the work memory. An empty array is null.
struct BuiltFaces {
    std::span<GcFaceGroup*> groups; // one per nesting set, then one per group that is in no set
    std::span<FaceResult*> singles; // the faces that are in no group
};

// Null when the face gets no surface, which is no failure. A failure code ends in the code of the builder.
FaceResult* dispatchFaceSurface(Model& model, GroupMode mode, bool turnedOver, int face);

BuiltFaces outputFaces(Model& model);

} // namespace autoface
