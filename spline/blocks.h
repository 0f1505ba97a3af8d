// The memory of spline records and point lists: host blocks, which never move.
#pragma once

#include <cstddef>

namespace spline {

// A zero-filled block. Without memory the handle is null, the user has been told, and the answer is nonzero.
int blkAlloc(std::size_t size, void*& handle);
void blkFree(void*& handle);

// The number of times that blkAlloc has told the user that memory ran out. A query that finds nothing asks
// whether it grew meanwhile: a copy that could not be made for want of memory is no answer.
long shortagesTold();

// Notes the count where it is made; `rethrowIfTold` throws ToldShortage once the count has grown since.
class ShortageWatch {
public:
    ShortageWatch() : before(shortagesTold()) {}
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
