// The host's heap: zero-filled, growing blocks that are counted, so that a test can tell what was left over.
#include "standin/orvane/heap.h"

#include "common/checked_math.h"
#include "common/host_memory.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Precedes each block. Its size keeps the alignment that malloc gives.
struct BlockPrefix {
    std::uint64_t mark;
    std::uint64_t size;
};

constexpr std::uint64_t kBlockMark = 0x6b636f6c6276724f;

// A larger request comes from a damaged count, and could not be met in a 32-bit host anyway.
constexpr int kMaxBlockSize = 1 << 30;

struct Heap {
    int liveBlocks = 0;
    long allocations = 0;
    long failures = 0;
    long untilFailure = -1;
    long memoryAlerts = 0;
    bool shortageShown = false; // in the operation under way, or the last one of the script running
    int toldOnceScopes = 0;     // of ShortagesToldOnce: scripts running, and host services outside operations
};

Heap heap;
std::map<std::string, const std::int16_t*, std::less<>> blockCounters;

BlockPrefix* prefixOf(void* block) {
    BlockPrefix* prefix = static_cast<BlockPrefix*>(block) - 1;
    if (prefix->mark != kBlockMark) {
        std::fputs("Orvane: a block was freed twice, or does not come from the host\n", stderr);
        std::abort();
    }
    return prefix;
}

// Counts an allocation asked for, and answers whether it is to be refused.
bool isRefused() {
    ++heap.allocations;
    const bool refused = heap.untilFailure >= 0 && heap.untilFailure-- == 0;
    heap.failures += refused;
    return refused;
}

bool grow(void*& block, std::size_t size) {
    BlockPrefix* old = block ? prefixOf(block) : nullptr;
    const std::size_t oldSize = old ? old->size : 0;
    if (old && size <= oldSize) {
        // The block keeps its room; clearing what falls outside the count keeps a later growth zero-filled.
        std::memset(static_cast<char*>(block) + size, 0, oldSize - size);
        return true;
    }

    if (isRefused()) return false;
    const std::size_t total = sizeof(BlockPrefix) + size;
    auto* prefix = static_cast<BlockPrefix*>(old ? std::realloc(old, total) : std::calloc(1, total));
    if (!prefix) {
        ++heap.failures;
        return false;
    }

    *prefix = {kBlockMark, size};
    if (block)
        std::memset(reinterpret_cast<char*>(prefix + 1) + oldSize, 0, size - oldSize);
    else
        ++heap.liveBlocks;
    block = prefix + 1;
    return true;
}

} // namespace

namespace standin {

int liveBlockCount() { return heap.liveBlocks; }
long allocationCount() { return heap.allocations; }
long failedAllocationCount() { return heap.failures; }
long memoryAlertCount() { return heap.memoryAlerts; }
void failAllocationAfter(long successes) { heap.untilFailure = successes; }

void tellShortageAnew() { heap.shortageShown = false; }

void endOperationShortages() {
    if (heap.toldOnceScopes == 0) tellShortageAnew();
}

ShortagesToldOnce::ShortagesToldOnce() {
    if (heap.toldOnceScopes++ == 0) tellShortageAnew();
}

ShortagesToldOnce::~ShortagesToldOnce() {
    if (--heap.toldOnceScopes == 0) tellShortageAnew();
}

bool admitPooledBlock() {
    if (isRefused()) return false;
    ++heap.liveBlocks;
    return true;
}

void releasePooledBlock() { --heap.liveBlocks; }

std::size_t blockSizeOf(const void* block) { return prefixOf(const_cast<void*>(block))->size; }

std::optional<int> blockCounter(std::string_view name) {
    const auto found = blockCounters.find(name);
    return found == blockCounters.end() ? std::nullopt : std::optional<int>(*found->second);
}

} // namespace standin

int hostAllocMem(void** block, int* capacity, int count, int elementSize) {
    const std::optional<int> size = checkedProduct(count, elementSize);
    if (!size || *size > kMaxBlockSize || !grow(*block, static_cast<std::size_t>(*size))) return 1;
    if (capacity) *capacity = count;
    return 0;
}

void hostFreeMem(void** block) {
    if (!*block) return;
    BlockPrefix* prefix = prefixOf(*block);
    *block = nullptr; // first, since the pointer may lie in the block itself
    *static_cast<volatile std::uint64_t*>(&prefix->mark) = 0;
    std::free(prefix);
    --heap.liveBlocks;
}

int hostResizeBuffer(char** buffer, int size) { return resizeBlock(*buffer, size) ? 0 : 1; }

void hostFreeBuffer(char** buffer) { freeBlock(*buffer); }

// Outside any operation or script, each lack of memory is an operation of its own.
void hostOutOfMemory() {
    ++heap.memoryAlerts;
    const bool once = heap.toldOnceScopes > 0 || standin::isOperationOpen();
    if (!std::exchange(heap.shortageShown, once)) standin::showAlert("There is not enough memory.");
}

long hostShortagesTold() { return standin::memoryAlertCount(); }

void hostRegisterBlockCounter(const char* name, std::int16_t* counter, int) { blockCounters[name] = counter; }

void hostMoveBytes(const void* source, void* destination, int count) {
    if (count > 0) std::memmove(destination, source, static_cast<std::size_t>(count));
}
