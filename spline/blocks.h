// The memory of spline records and point lists: host blocks, which never move.
#pragma once

#include "host/memory.h"

#include <cstddef>

namespace spline {

// A zero-filled block. Without memory the handle is null, the user has been told, and the answer is nonzero.
int blkAlloc(std::size_t size, void*& handle);
void blkFree(void*& handle);

// Notes how often the host has been told that memory ran out, by the spline or by a class that it sent a
// message; `rethrowIfTold` throws ToldShortage once that has grown since.
class ShortageWatch {
public:
    ShortageWatch() : before(hostShortagesTold()) {}
    void rethrowIfTold() const;

private:
    long before;
};

// A data block starts with an unused word, and is named by its handle or by the pointer to what follows that.
constexpr std::size_t kDataBlockHeader = sizeof(void*);

inline void* DataBlockPointer(void* handle) { return static_cast<std::byte*>(handle) + kDataBlockHeader; }
inline void* DataBlockHandle(void* pointer) { return static_cast<std::byte*>(pointer) - kDataBlockHeader; }

// The pointer to `size` zero bytes, or null.
void* AllocDataBlock(std::size_t size);

// Accepts null.
void FreeDataBlock(void* pointer);

} // namespace spline
