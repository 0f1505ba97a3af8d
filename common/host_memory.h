// Typed blocks of the host's heap, for whatever crosses an interface. Scratch memory is a std::vector.
#pragma once

#include "host/memory.h"

#include <memory>
#include <type_traits>

// Makes `block` (null for a new one) hold `count` elements, the new ones zero. False when there is no memory.
template <class T>
[[nodiscard]] bool resizeBlock(T*& block, int count) {
    static_assert(std::is_trivially_copyable_v<T>);
    void* raw = block;
    if (hostAllocMem(&raw, nullptr, count, sizeof(T)) != 0) return false;
    block = static_cast<T*>(raw);
    return true;
}

// A zero-filled block; null when there is no memory.
template <class T>
[[nodiscard]] T* allocateBlock(int count = 1) {
    T* block = nullptr;
    return resizeBlock(block, count) ? block : nullptr;
}

// Frees a block, which may be null, and clears the pointer.
template <class T>
void freeBlock(T*& block) {
    void* raw = block;
    hostFreeMem(&raw);
    block = nullptr;
}

struct BlockDeleter {
    void operator()(void* block) const { hostFreeMem(&block); }
};

// Owns a host block: HostBlock<Record>, or HostBlock<double[]> for an array.
template <class T>
using HostBlock = std::unique_ptr<T, BlockDeleter>;
