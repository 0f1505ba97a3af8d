// Whether edges of the network lie in one plane. A line is tested by its direction only: the edges asked
// about always meet, so a line that is parallel to the plane lies in it.
#pragma once

#include "autoface/core/model.h"

#include <optional>

namespace autoface {

bool edgeInPlane(const Model& model, int edge, int planeNumber);

// The plane of a curve and another edge, signed for the direction of the first curve; kNoPlane when there is
// none, as for any two lines.
int edgesCoplanar(const Model& model, EdgeRef a, EdgeRef b);

// The plane of two lines that follow each other, unless they are collinear.
std::optional<FacePlane> planeOfLines(const Model& model, EdgeRef a, EdgeRef b);

struct Planarity {
    bool planar = false;
    int plane = kNoPlane; // stays so for a loop of lines that begins with two collinear ones
};

// Of a loop of three or four edges. The plane of a loop of lines is added to the table.
Planarity loopPlanarity(Model& model, const Loop& loop);

// Tells whether a loop of two lines and two arcs in turn lies on a cylinder or on a cone.
FaceDetail confirmRuledQuad(const Model& model, const Loop& loop);

} // namespace autoface
