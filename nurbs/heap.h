// Zero-filled blocks from the C run-time heap. Lack of memory is a null, which callers turn into a code.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace nurbs {

// `rows` × `columns` zeroed elements; null when there is no memory, or the size is negative or overflows.
template <class T>
T* allocate(int64_t rows = 1, int64_t columns = 1) {
    // The library indexes with int, and a block of 2 GB is all that a 32-bit process could get.
    constexpr int64_t kMaxElements = std::numeric_limits<int32_t>::max() / sizeof(T);
    if (rows < 1 || columns < 1 || rows > kMaxElements / columns) return nullptr;
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(rows * columns), sizeof(T)));
}

// Allocates into a field of a record and says whether that worked.
template <class T>
bool allocateInto(T*& field, int64_t rows, int64_t columns = 1) {
    field = allocate<T>(rows, columns);
    return field != nullptr;
}

struct HeapFree {
    void operator()(void* block) const { std::free(block); }
};

template <class T>
using HeapArray = std::unique_ptr<T[], HeapFree>;

template <class T>
HeapArray<T> makeArray(int64_t rows, int64_t columns = 1) {
    return HeapArray<T>(allocate<T>(rows, columns));
}

} // namespace nurbs
