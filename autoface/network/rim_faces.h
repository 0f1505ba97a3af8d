// The faces between closed curves, here called rims: tubes along a seam, cones, caps and the torus.
// Each maker appends its faces to the model and to `group`.
#pragma once

#include "autoface/core/model.h"

namespace autoface {

// The seam starts at the vertex of the first rim and ends at that of the second.
struct Tube {
    int firstRim;
    int seam;
    int secondRim;
    bool capFirst;
    bool capSecond;
};

// The seam is a line. Fails with 1 when a rim has no plane.
void makeRuledFaces(Model& model, const Tube& tube, LoopGroup& group);

// The seam is an arc: the meridian between coaxial circles, or the path of a bent pipe. Otherwise no faces.
void makeSweptFaces(Model& model, const Tube& tube, LoopGroup& group);

void makeConeFaces(Model& model, int rim, EdgeRef towardsApex, bool cap, LoopGroup& group);

// The face, if the two circles describe a torus, gets a group of its own.
void makeTorusFace(Model& model, int parallel, int meridian);

} // namespace autoface
