// What the operators that measure objects share.
#pragma once

#include "common/drawing_guards.h"
#include "common/guards.h"
#include "host/objects.h"

namespace launch {

// Tells the host that objects are only being measured, so that it redraws nothing.
class Query : Pinned {
public:
    Query() { hostStepQueryNesting(+1); }
    ~Query() { hostStepQueryNesting(-1); }
};

// Takes the drawing transform away, so that points are world points.
class Untransformed {
public:
    Untransformed() { hostResetTransform(); }

private:
    TransformScope scope;
};

} // namespace launch
