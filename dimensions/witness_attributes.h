// The shared attributes that angular and arc-length dimensions answer from fields of their own.
#pragma once

#include "dimensions/attributes.h"
#include "dimensions/soundness.h"

namespace dimensions {

// Each is false for a key that is not one of them.

template <class Record>
bool getWitnessAttribute(const Record& dimension, const ScriptValue& key, ScriptValue& result) {
    return answerGet(sharedAttributes(), key, result, [&](int id) -> std::optional<AttrValue> {
        if (id != GAP && id != EXTENSION) return std::nullopt;
        return double{id == GAP ? dimension.witoffset : dimension.leadoffset};
    });
}

// Those, and the class's own table: its ids below `offsetId` are places in points(), counted from 1.
template <class Record>
bool getArcAttribute(Record& dimension, AttrTable ownTable, int offsetId, const ScriptValue& key,
                     ScriptValue& result) {
    const auto valueOf = [&](int id) -> std::optional<AttrValue> {
        if (id >= 1 && id < offsetId) return **dimension.points()[id - 1];
        return id == offsetId ? std::optional<AttrValue>(double{dimension.offset}) : std::nullopt;
    };
    return answerGet(ownTable, key, result, valueOf) || getWitnessAttribute(dimension, key, result);
}

// None for a key that is not one of them.
template <class Record>
std::optional<int> setWitnessAttribute(Record& dimension, const ScriptValue& key, const ScriptValue& value) {
    AttrValue given;
    float* field = nullptr;
    switch (hostLookupAttrForSet(sharedAttributes(), key, value, given)) {
    case DIMOFFSET: field = &dimension.offset; break;
    case GAP:       field = &dimension.witoffset; break;
    case EXTENSION: field = &dimension.leadoffset; break;
    default:        return std::nullopt;
    }
    *field = givenFloat(given.real);
    return OP_OK;
}

// What a new dimension starts with.
template <class Record>
void startArcStyle(Record& dimension) {
    dimension.offset = 0.75;
    dimension.textRatio = 0.5;
    dimension.witoffset = dimension.leadoffset = -1;
}

} // namespace dimensions
