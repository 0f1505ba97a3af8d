// What outlasts a reset of the network, and the frame of the exports that do work.
#pragma once

#include "common/guards.h"
#include "constraints/cazmer.h"
#include "host/space.h"

namespace cazmer {

constexpr int kNoHighlight = -1;

struct Session {
    bool aborted = false;
    Vec3 refPoint{};
    bool refPointSet = false;
    int nGroups = 0; // left by the last solve that came to an end
    int highlightedGroup = kNoHighlight;
    int highlightedConflict = kNoHighlight;
    ObjectHeader* badClump = nullptr;

    void forgetHighlights() { highlightedGroup = highlightedConflict = kNoHighlight; }
};

extern Session session;

// Runs the body of an export unless the user has aborted. Both an abort and an exception answer 1.
template <class Body>
int unlessAborted(Body&& body) noexcept {
    return guarded(1, [&]() -> int { return checkAbort() ? 1 : body(); });
}

} // namespace cazmer
