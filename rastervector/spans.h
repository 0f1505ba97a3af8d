// Cubic spans in place of a row of arcs.
#pragma once

#include "rastervector/arcs.h"

namespace rastervector {

// A cubic Bezier segment.
struct Span {
    Station start;
    Vec3 firstHandle, secondHandle;
    Station end;
};

// A span for each arc, with a common tangent at every joint. Where the arcs meet at a sharp angle, a span of
// one pixel is put in to make the turn.
std::vector<Span> joinArcs(std::span<const Arc> arcs);

} // namespace rastervector
