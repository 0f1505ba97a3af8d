// The table of tracked blocks. A null entry is a free slot.
#include "rastervector/tracked_memory.h"

#include "common/host_memory.h"
#include "host/alerts.h"

#include <algorithm>
#include <vector>

namespace rastervector {
namespace {

// Keeps the address of each block it hands out in a table that grows but does not shrink, and
// frees only what it finds there.
constexpr int kTableGrowth = 1024;

std::vector<void*> trackedBlocks;

void*& freeSlot() {
    auto slot = std::ranges::find(trackedBlocks, nullptr);
    // Growing may move the table, so `slot` is taken anew from insert, which answers the first new
    // entry.
    if (slot == trackedBlocks.end()) slot = trackedBlocks.insert(slot, kTableGrowth, nullptr);
    return *slot;
}

} // namespace

void* trackedAlloc(int size) {
    if (size <= 0) return nullptr;
    void*& slot = freeSlot();
    slot = allocateBlock<char>(size);
    return slot;
}

void trackedFree(void* block) {
    const auto slot = std::ranges::find(trackedBlocks, block);
    // A null block would match a free slot, so the search alone cannot rule it out.
    if (block && slot != trackedBlocks.end())
        freeBlock(*slot);
    else
        hostDebugPrint("Bad Free! I Can't");
}

} // namespace rastervector
