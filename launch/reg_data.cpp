// The class procedure of "RegData": making, copying, streaming and freeing its records.
#include "launch/reg_data.h"

#include "common/objects.h"
#include "host/streams.h"

#include <algorithm>
#include <array>

namespace launch {
namespace {

ClassId regDataClassId = 0;

std::array<char**, 4> textsOf(RegData& data) {
    return {&data.texts[0], &data.texts[1], &data.texts[2], &data.lastText};
}

int createRegData(RegData** slot) {
    if (!*slot) *slot = allocateBlock<RegData>();
    if (!*slot) return -1;
    **slot = {};
    (*slot)->classId = regDataClassId;
    return 0;
}

int destroyRegData(RegData* data) {
    for (char** text : textsOf(*data)) hostFreeString(text);
    freeBlock(data);
    return 0;
}

// The copy keeps its own header, which counts its own holders.
int copyRegData(RegData& source, RegData** slot) {
    if (!*slot && createRegData(slot) != 0) return -1;
    RegData& copy = **slot;
    std::ranges::copy(source.bytes, copy.bytes);

    const auto from = textsOf(source), to = textsOf(copy);
    for (std::size_t i = 0; i < from.size(); ++i) {
        char* text = hostDupString(*from[i]);
        if (*from[i] && !text) return -1;
        hostFreeString(to[i]);
        *to[i] = text;
    }
    return 0;
}

int streamRegData(RegData& data, ObjectStream* stream) {
    return hostStreamFields(stream, "3S 5c S", data.texts, data.bytes, &data.lastText);
}

int regDataProc(RegData* data, int message, MessageArg a, MessageArg, MessageArg) {
    switch (message) {
    case CM_CREATE:  return createRegData(a.as<RegData*>());
    case CM_DESTROY: return destroyRegData(data);
    case CM_COPY:    return copyRegData(*data, a.as<RegData*>());
    case CM_STREAM:  return streamRegData(*data, a.as<ObjectStream>());
    default:         return 0;
    }
}

} // namespace

void registerRegDataClass() { regDataClassId = registerClass<regDataProc>("RegData", 0); }

} // namespace launch
