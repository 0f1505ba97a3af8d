// The companion module `fill`: the class "fill", an area painted inside a boundary of curves by the even-odd
// rule.
#pragma once

#include "host/objects.h"
#include "host/records.h"

BEGIN_RECORDS

struct FillObject : ObjectHeader {
    ObjectList* boundary; // null in a new object; the fill holds one reference on the list
    double hatchSpacing;  // between the strokes of a device that cannot paint areas
};
ASSERT_FIELD_OFFSET(FillObject, boundary, 64);

END_RECORDS

extern "C" {

// A new fill, the caller's, bounded by copies of the list's curves. Null for an empty list.
ObjectHeader* fillMake(ObjectList* boundary);
}
