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

// The number of times that the host was told that memory ran out, shown to the user or not.
STANDIN_API long memoryAlertCount();

// The host shows the user that memory ran out once in each operation (a script word, a mouse action, an
// import), however often it is told: what gives up on a lack of memory tells the host without asking whether
// it was told already. Between the words of a script, the word before is still the one told of, so that
// what it left to fail after it ended tells no more. A new operation is told anew, and outside any operation
// or script each lack of memory is shown.
void tellShortageAnew();
// Where no script runs, an operation that ends lets the next lack of memory be shown.
void endOperationShortages();

// While it lasts, a lack of memory is shown once, as within an operation, and the next is shown anew once the
// last such scope ends: one lasts while a script runs, and while a host service called outside any operation
// runs, which may be told of one lack of memory twice (by an object whose copy it needed, then by itself).
class ShortagesToldOnce {
public:
    ShortagesToldOnce();
    ~ShortagesToldOnce();
    ShortagesToldOnce(const ShortagesToldOnce&) = delete;
    ShortagesToldOnce& operator=(const ShortagesToldOnce&) = delete;
};

// Lets that many more allocations succeed and refuses the next one. Negative: refuses none.
STANDIN_API void failAllocationAfter(long successes);

// A block that the host keeps in a pool of its own is asked for, refused and counted as one of its heap's:
// false where it is refused. Each one admitted is given back by releasePooledBlock.
bool admitPooledBlock();
void releasePooledBlock();

// The room of a block of the host's heap, at least the size it was last asked for.
std::size_t blockSizeOf(const void* block);

// The value of a counter given to hostRegisterBlockCounter.
STANDIN_API std::optional<int> blockCounter(std::string_view name);

} // namespace standin
