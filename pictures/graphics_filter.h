// Graphics filters: libraries of other makers that read a picture format and hand back a Windows metafile.
#pragma once

#include "host/objects.h"

namespace pictures {

// These two are packed in every build, as filters expect them.

struct [[gnu::packed]] FilterFile {
    std::uint8_t reserved[10];
    char name[128];
};
static_assert(sizeof(FilterFile) == 138);

struct [[gnu::packed]] FilterPicture {
    std::int32_t metafile;
    std::int32_t left, top, right, bottom;
    std::uint16_t unitsPerInch;
};
static_assert(sizeof(FilterPicture) == 22);

// The file as a list of one "meta" about the origin. Answers an OperatorStatus, or the filter's own error.
// The library stays loaded.
int importThroughFilter(const char* library, const char* fileName, ObjectList** result);

} // namespace pictures
