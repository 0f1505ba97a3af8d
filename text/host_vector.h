// Growing and shrinking the vectors that records keep in host blocks: any record with items, capacity and
// count.
#pragma once

#include "common/host_memory.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

namespace texts {

template <class T>
void resizeOrThrow(T*& block, std::size_t count) {
    if (count > std::numeric_limits<int>::max() || !resizeBlock(block, static_cast<int>(count)))
        throw std::bad_alloc();
}

// After this, inserting up to `count` items in all cannot fail.
template <class Vector>
void reserveItems(Vector& vector, std::size_t count) {
    if (count <= vector.capacity) return;
    const std::size_t capacity = std::max<std::size_t>(count, std::size_t{2} * vector.capacity);
    resizeOrThrow(vector.items, capacity);
    vector.capacity = static_cast<std::uint32_t>(capacity);
}

template <class Vector, class Item>
void insertItem(Vector& vector, std::size_t index, Item item) {
    reserveItems(vector, vector.count + 1);
    std::copy_backward(vector.items + index, vector.items + vector.count, vector.items + vector.count + 1);
    vector.items[index] = item;
    ++vector.count;
}

template <class Vector>
void eraseItem(Vector& vector, std::size_t index) {
    std::copy(vector.items + index + 1, vector.items + vector.count, vector.items + index);
    --vector.count;
}

template <class Vector>
void freeItems(Vector& vector) {
    freeBlock(vector.items);
    vector = {};
}

} // namespace texts
