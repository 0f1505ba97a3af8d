// Allocation through the host, with one place where a failure is reported.
#include "spline/blocks.h"

#include "common/guards.h"
#include "host/alerts.h"
#include "host/memory.h"
#include "spline/spline.h"

#include <algorithm>
#include <climits>

namespace spline {

// Gets spline memory from the host and reports each failed request in blkAlloc, which
// AllocDataBlock goes through as well. Data blocks are handed out by a pointer past their header,
// and FreeDataBlock steps back over it to find the handle. A ShortageWatch compares the host's
// count of reported shortages with the one it noted when it was made.
void ShortageWatch::rethrowIfTold() const {
    if (hostShortagesTold() != before) throw ToldShortage();
}

int blkAlloc(std::size_t size, void*& handle) {
    handle = nullptr;
    const int bytes = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
    // The host takes the size as an int, so a larger one is refused here without asking and is
    // reported like any other failure.
    const int error = size > INT_MAX ? -1 : hostAllocMem(&handle, nullptr, 1, bytes);
    if (error != 0) {
        hostDebugPrint("blkAlloc error: %d,  size=%d\n", error, bytes);
        hostOutOfMemory();
    }
    return error;
}

void blkFree(void*& handle) { hostFreeMem(&handle); }

void* AllocDataBlock(std::size_t size) {
    void* handle;
    return blkAlloc(size + kDataBlockHeader, handle) == 0 ? DataBlockPointer(handle) : nullptr;
}

void FreeDataBlock(void* pointer) {
    if (!pointer) return;
    void* handle = DataBlockHandle(pointer);
    blkFree(handle);
}

} // namespace spline

// The handle of a block that never moves is already its address.
void* blkGetIndex(void* pointer) { return pointer; }
