// The class "RegData": four texts and five bytes that are kept with a drawing. It has no parent and is never
// drawn.
#pragma once

#include "host/objects.h"

namespace launch {

BEGIN_RECORDS

struct RegData : ObjectHeader {
    char* texts[3]; // like lastText: null, or from hostDupString
    char bytes[5];
    char* lastText;
    char unused;
};
ASSERT_RECORD_SIZE(RegData, 86);

END_RECORDS

void registerRegDataClass();

} // namespace launch
