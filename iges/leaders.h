// Leaders: lines with an arrowhead.
#pragma once

#include "iges/converters.h"

namespace iges {

struct Leader {
    double arrowLength, arrowWidth;
    std::vector<Vec3> points; // the arrow's tip, then the end of each segment; all at z = 0
};

// Segments beyond the 36th are dropped, and noted as a loss.
Leader readLeader(Import& import, Parameters& fields);

} // namespace iges
