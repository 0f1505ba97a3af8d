// What scripts can set. The values last as long as the module is loaded.
#pragma once

#include "autoface/core/geometry.h"

namespace autoface {

struct Settings {
    Tolerances tolerances;
    int displayLines = 4;      // in u and in v, of each new surface
    int makePictureObject = 0; // kept for scripts; the engine does not read it
};

extern Settings settings;

} // namespace autoface
