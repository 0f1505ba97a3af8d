// Where curves cross.
#pragma once

#include "spline/record.h"

#include <vector>

namespace spline {

// The parameters of one crossing on each of the two curves.
struct Crossing {
    double onFirst;
    double onSecond;
};

// Where a spline crosses, in x and y, the straight segment between the ends of `line`, in order along the
// spline. Only a cubic Bezier form without weights has crossings. The coordinates are meant to be pixels:
// crossings less than about 3 apart may be missed.
std::vector<Crossing> SplineLineIntersect(const SplineRec& bezier, ObjectHeader* line);

// By SplineLineIntersect when one of the curves is a spline, and otherwise by the host. Throws ToldShortage
// where the host had no memory to intersect them, once it has told the user.
std::vector<Crossing> CurveIntersect(ObjectHeader* first, ObjectHeader* second);

} // namespace spline
