// One object read from fuzzed bytes, as a drawing file stores it.
#pragma once

#include "common/objects.h"
#include "standin/orvane/streams.h"

#include <span>

// Hands the object to `exercise` when the bytes hold one that reads cleanly; anything half read is disposed
// of.
template <class Exercise>
void withStoredObject(std::span<const std::uint8_t> bytes, Exercise exercise) {
    ObjectHeader* object = nullptr;
    const standin::Failure failure =
        standin::readStream(bytes, [&](ObjectStream* stream) { return hostReadObject(stream, &object); });
    if (!failure && object)
        exercise(object);
    else
        dispose(object);
}
