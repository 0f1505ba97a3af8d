// The stored form of a spline.
#pragma once

#include "host/streams.h"
#include "spline/record.h"

namespace spline {

// A record without points, as CM_CREATE makes it; null for lack of memory.
SplinePtr SplineCreateDefault();

// Writes the record, or reads into it (a new one when it is null) and stores it in `slot`. Answers the number
// of bytes; -1 when the stream fails or holds no sound curve, which leaves the record empty.
int SplineStream(SplineRec* record, ObjectStream* stream, SplineRec** slot);

} // namespace spline
