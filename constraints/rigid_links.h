// Rigid links: points and host objects that move as one body. Two placed points of a link fix a similarity,
// which places its other points and, after the solve, moves its objects.
#pragma once

#include "constraints/records.h"

namespace cazmer {

// A turn and a uniform scaling about the origin, then a shift.
struct Similarity {
    Vec2 xAxis{1, 0}; // what the turn and the scaling make of (1, 0)
    Vec2 shift;

    Vec2 operator()(Vec2 p) const { return p.x * xAxis + p.y * vPerp2(xAxis) + shift; }
};

// The one that takes both points from where they were drawn to where they are solved. If they coincide,
// before or after, it is the translation of the first.
Similarity similarity(const PPoint& first, const PPoint& second);

// If the host has set a reference point and an object of a link has a key point exactly at `reference`, adds
// an internal point there to that link and answers it.
PPoint* findRefPoint(Vec2 reference);

} // namespace cazmer
