// The large work buffers of a run: host blocks whose addresses are kept, so that a wrong free does no harm.
#pragma once

#include <memory>

namespace rastervector {

// A zero-filled block; null for a size that is not positive, or without memory.
void* trackedAlloc(int size);
// Any block but one of trackedAlloc is left alone, with a line in the debug log.
void trackedFree(void* block);

struct TrackedDeleter {
    void operator()(void* block) const { trackedFree(block); }
};

template <class T>
using TrackedArray = std::unique_ptr<T[], TrackedDeleter>;

} // namespace rastervector
