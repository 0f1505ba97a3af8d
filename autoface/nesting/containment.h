// Which of a few coplanar polygons is the outer boundary, and which lie inside it.
#pragma once

#include "autoface/curves/polygons.h"

#include <span>

namespace autoface {

struct Containment {
    int outer = -1; // the outermost polygon that holds the first one, or the first itself

    // Per polygon: 0 not inside the outer; -1 a hole; +1 an island in a hole.
    std::vector<int> marks;
};

// Decided by the order in which lines through the polygons cross them all. Fails when a polygon is flat, or
// when outlines overlap so that neither a horizontal nor a vertical line finds them nested.
Containment findContainment(std::span<const Polygon> polygons);

// +1 when the polygon runs counter-clockwise in its frame, or has no area; else -1.
int boundaryTurningSense(const Polygon& polygon);

} // namespace autoface
