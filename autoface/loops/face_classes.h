// A face's class tells which kinds of curves bound it, and so which builder makes its surface.
#pragma once

#include "autoface/core/model.h"

namespace autoface {

// The values are the last two digits of a builder's failure codes.
enum class Builder {
    None = 0,
    Planar = 1,
    Cone = 3,
    RuledPairFace = 4,
    RuledMixedFace = 5,
    ThreeArc = 6,
    ArcSplineFace = 8,
    Bilinear = 9,
    LineRuled = 10,
    RuledPairPatch = 11,
    RuledMixedPatch = 12,
    FourArc = 13,
    ArcSplinePatch = 15,
    TwoArc = 16,
    TwoSpline = 17,
    General = 18,
};

// Of a loop that lies in no plane.
FaceClass faceClassOf(const Model& model, const Loop& loop);

Builder builderOf(FaceClass faceClass);

} // namespace autoface
