// The tracked work memory: heap blocks that can be freed one by one, in constant time, or all at once.
#include "autoface/core/work_memory.h"

#include <climits>
#include <cstring>
#include <new>
#include <unordered_set>

namespace autoface {
namespace {

struct WorkMemory {
    std::unordered_set<void*> blocks;
    bool everUsed = false;
} workMemory;

} // namespace

int liveWorkBlocks() { return static_cast<int>(workMemory.blocks.size()); }

void* newBlock(size_t count, size_t elementSize) {
    if (count == 0) return nullptr;
    void* block = count <= INT_MAX / elementSize ? wfAloc(static_cast<int>(count * elementSize)) : nullptr;
    if (!block) throw std::bad_alloc();
    return block;
}

} // namespace autoface

using autoface::workMemory;

void* wfAloc(int size) {
    if (size < 1) return nullptr;
    void* block = nullptr;
    try {
        block = ::operator new(static_cast<size_t>(size));
        workMemory.blocks.insert(block);
    } catch (const std::bad_alloc&) {
        ::operator delete(block);
        return nullptr;
    }
    workMemory.everUsed = true;
    return std::memset(block, 0, static_cast<size_t>(size));
}

int16_t wfFree(void* block) {
    if (!block || !workMemory.everUsed) return 0;
    if (workMemory.blocks.erase(block) == 0) return 1;
    ::operator delete(block);
    return 0;
}

int16_t wfFreAll() {
    for (void* block : workMemory.blocks) ::operator delete(block);
    workMemory.blocks.clear();
    return 0;
}
