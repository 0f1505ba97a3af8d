// Links from point handles to the key points of other objects. They last while both objects do, and are not
// saved.
#pragma once

#include "host/objects.h"
#include "standin/orvane/api.h"

namespace standin {

// Links each point handle among the key points of `dependant` to the key point of `source` that it lies on.
// Answers the number of links made.
STANDIN_API int linkPoints(ObjectHeader* dependant, ObjectHeader* source);

} // namespace standin
