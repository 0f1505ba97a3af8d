// Replaces the program's operator new, which only counts until a refusal is asked for.
#include "tests/refused_allocations/refused_allocations.h"

#include <cstdlib>
#include <new>

namespace {

long untilRefusal = -1;
bool refused = false;

void* allocateUnlessRefused(std::size_t size) {
    // With a count of 2, two calls see 2 and 1 and succeed, and the third sees 0 and is refused.
    // That leaves -1, so only one allocation is refused per request.
    if (untilRefusal >= 0 && untilRefusal-- == 0) {
        refused = true;
        return nullptr;
    }
    // malloc may answer null for size 0, which operator new would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

void refuseAllocationAfter(long successes) {
    untilRefusal = successes;
    // A negative count keeps the flag, so a test can stop refusals first and then ask whether one
    // happened.
    if (successes >= 0) refused = false;
}

bool wasAllocationRefused() { return refused; }

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* block = allocateUnlessRefused(size)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateUnlessRefused(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateUnlessRefused(size);
}
// Every form of new takes its block from malloc, so free must release it.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
