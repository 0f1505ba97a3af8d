// Makes faces from surfaces and loops, and draws edges into them.
#pragma once

#include "standin/fennick/topology/body.h"

namespace fennick {

// Curves in a surface's parameters, end to end.
using Loop = std::vector<Curve>;

Loop rectangleLoop(const Bounds& box);

// The area that a closed chain of curves encloses; positive when it runs anticlockwise.
double signedArea(std::span<const Curve> loop);

// Adds the face inside the first loop and outside the others, each of which may run either way. Null, and no
// change, if a loop has a gap above the tolerance or the first encloses nothing.
Face* addTrimmedFace(Body& body, std::shared_ptr<const Surface> surface, std::vector<Loop> loops,
                     double tolerance);

// Adds an edge that lies inside the face, and splits the face's edges where it ends on them.
void addInnerEdge(Face& face, Curve pcurve, Curve curve);

// Adds an inner edge along each crease of the face's surface.
void addCreaseEdges(Face& face);

} // namespace fennick
