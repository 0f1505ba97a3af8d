// Following the smoothing spline with circular arcs.
#pragma once

#include "rastervector/smoothing.h"

namespace rastervector {

struct Arc {
    Station start, end;
    Vec3 startTangent, endTangent; // along the travel, a third of the chord long
    Vec3 centre;
    double radius; // positive when the arc runs counterclockwise
};

// The arc from `start` through `middle` to `end`. When the ends coincide it is that point, with zero
// tangents.
Arc arcThrough(const Station& start, const Vec3& middle, const Station& end);

// Appends one to eight arcs that lead from `start` to `end`, within a pixel of the chain where eight can.
void appendArcs(const SmoothedChain& chain, const Station& start, const Station& end, std::vector<Arc>& arcs);

} // namespace rastervector
