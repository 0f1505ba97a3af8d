// The tracked work memory: heap blocks that can be freed one by one, in constant time, or all at once.
#include "autoface/core/work_memory.h"

#include <climits>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

namespace autoface {
namespace {

// Most runs free no single block, so blocks are only listed until the first one is looked for.
struct WorkMemory {
    std::vector<void*> listed;
    std::unordered_set<void*> indexed;
    bool everUsed = false;

    bool forget(void* block) {
        try {
            for (; !listed.empty(); listed.pop_back()) indexed.insert(listed.back());
        } catch (const std::bad_alloc&) {
            if (std::erase(listed, block) != 0) return true;
        }
        return indexed.erase(block) != 0;
    }
} workMemory;

} // namespace

int liveWorkBlocks() { return static_cast<int>(workMemory.listed.size() + workMemory.indexed.size()); }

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
        workMemory.listed.push_back(block);
    } catch (const std::bad_alloc&) {
        ::operator delete(block);
        return nullptr;
    }
    workMemory.everUsed = true;
    return std::memset(block, 0, static_cast<size_t>(size));
}

int16_t wfFree(void* block) {
    if (!block || !workMemory.everUsed) return 0;
    if (!workMemory.forget(block)) return 1;
    ::operator delete(block);
    return 0;
}

int16_t wfFreAll() {
    for (void* block : workMemory.listed) ::operator delete(block);
    for (void* block : workMemory.indexed) ::operator delete(block);
    workMemory.listed.clear();
    workMemory.indexed.clear();
    return 0;
}
