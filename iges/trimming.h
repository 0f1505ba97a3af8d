// Giving a surface object its loops.
#pragma once

#include "common/objects.h"

#include <vector>

namespace iges {

// Lists of curves in the unit square.
struct Boundaries {
    std::vector<Owned<ObjectList>> loops;
    bool firstIsOuter = false; // else all are holes
};

// Trims the surfaces of the list, which are one surface in each of its views, and adds them to the open group
// list. Answers a SkeldaTrimResult, or a positive number when nothing could be added.
int GTrimmedSkelda144(ObjectList* surfaces, Boundaries boundaries);

} // namespace iges
