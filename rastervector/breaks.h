// Where an outline has turned enough to need a new arc, and where it has a corner.
#pragma once

#include "rastervector/smoothing.h"

namespace rastervector {

struct Break {
    Station station;
    bool isCorner = false;
};

// In order, from the start of the chain to its end, which are both among them. They are at least three steps
// apart.
std::vector<Break> findBreaks(const SmoothedChain& chain);

} // namespace rastervector
