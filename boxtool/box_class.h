// The object class "rectangl".
#pragma once

#include "boxtool/box.h"
#include "common/objects.h"

namespace boxtool {

void registerBoxClass();

// A whole box of no size; null when there is no memory.
Owned<Box> newBox();

} // namespace boxtool
