// What tests can see of the host's heap, and do to it.
#pragma once

#include "standin/orvane/api.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace standin {

// The number of blocks that are allocated now. Every object is at least one.
STANDIN_API int liveBlockCount();

// The number of allocations that were asked for so far.
STANDIN_API long allocationCount();

// The number of allocations that were refused so far, for want of memory or by failAllocationAfter.
STANDIN_API long failedAllocationCount();

// The number of times that the host has told the user that memory ran out.
STANDIN_API long memoryAlertCount();

// Lets that many more allocations succeed and refuses the next one. Negative: refuses none.
STANDIN_API void failAllocationAfter(long successes);

// The room of a block of the host's heap, at least the size it was last asked for.
std::size_t blockSizeOf(const void* block);

// The value of a counter given to hostRegisterBlockCounter.
STANDIN_API std::optional<int> blockCounter(std::string_view name);

} // namespace standin
