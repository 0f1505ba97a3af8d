// The two features of OpenGL that the kernel's graphics layer does not offer. Each is on while its guard
// lives.
#pragma once

#include "common/guards.h"

namespace solidmodel {

// Pushes filled polygons away from the eye, so that lines on them are not hidden by them.
class PolygonOffset : Pinned {
public:
    PolygonOffset(double factor, double units);
    ~PolygonOffset();
};

class LineSmoothing : Pinned {
public:
    LineSmoothing();
    ~LineSmoothing();
};

} // namespace solidmodel
