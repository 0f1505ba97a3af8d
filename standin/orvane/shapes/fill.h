// The class "fill".
#pragma once

#include "host/objects.h"
#include "standin/orvane/api.h"

namespace standin {

// A new fill bounded by copies of the list's objects; null for an empty list, and without memory.
STANDIN_API ObjectHeader* makeFill(const ObjectList* boundary);

} // namespace standin
