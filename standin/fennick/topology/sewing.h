// Joins separate faces into shells.
#pragma once

#include "standin/fennick/topology/body.h"

namespace fennick {

struct SewingCounts {
    unsigned long verticesWelded = 0, edgesSplit = 0, edgesJoined = 0;
};

// Welds vertices, splits edges at the vertices on them, joins edges that coincide, and orients the shells.
// O(n log n) in the number of edges.
SewingCounts sew(Body& body, double tolerance, FkSewCallBack& rules);

// With the body's own tolerance, and everything allowed.
void sew(Body& body);

// Turns neighbouring faces alike, and closed shells outwards.
void orientShells(Body& body);

} // namespace fennick
