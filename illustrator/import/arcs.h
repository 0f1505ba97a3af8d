// Files have only Bezier curves; those that stand for arcs of circles become arcs again.
#pragma once

#include "common/objects.h"

namespace kolvet {

// The cubic curve in the plane z = 0 from `start` to `end`, as an arc when it is near enough to one.
Owned<> fitArcOrSpline(const Vec3& start, const Vec3& firstControl, const Vec3& secondControl,
                       const Vec3& end);

// Lengthens `pending` by `next`, which starts at its end, when both are arcs of one circle that turn the same
// way and make at most a full turn. False, with nothing changed, otherwise.
bool mergeArcs(ObjectHeader* next, Owned<>& pending);

} // namespace kolvet
