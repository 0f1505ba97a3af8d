// Places given out in the order of their addresses, backed by memory only while they are used.
#include "standin/orvane/view/places.h"

#include "standin/orvane/view/platform.h"

#include <algorithm>
#include <new>

namespace standin {

// Where the process may not reserve so much, as under a limit on its address space, half as much is tried,
// and so on down to a page.
Places::Places(std::size_t placeSize, std::size_t reach) : placeSize_(placeSize), reach_(reach) {
    for (; reach_ >= kPageSize; reach_ = reach_ / 2 / kPageSize * kPageSize)
        if ((base_ = static_cast<char*>(platform::reserveAddresses(reach_)))) return;
    reach_ = 0;
}

Places::~Places() {
    if (base_) platform::releaseAddresses(base_, reach_);
}

void* Places::take() {
    if (!base_ || (next_ % kPageSize == 0 && !enterPage())) return nullptr;
    char* const place = base_ + next_;
    ++inUse_.at(pageOf(next_));
    next_ += placeSize_;
    if (next_ % kPageSize == 0) leavePage(pageOf(next_ - 1));
    return place;
}

void Places::give(void* place) {
    const std::size_t offset = static_cast<std::size_t>(static_cast<char*>(place) - base_);
    const std::size_t page = pageOf(offset);
    const bool beingGivenOut = next_ % kPageSize != 0 && pageOf(next_) == page;
    --inUse_.at(page);
    if (!beingGivenOut) leavePage(page);
}

// The page being given out is let go of first where it holds no place in use.
void Places::passOverTo(std::size_t index) {
    if (reach_ == 0) return;
    if (next_ % kPageSize != 0) leavePage(pageOf(next_));
    next_ = std::min(index, count() - 1) * placeSize_ / kPageSize * kPageSize;
}

// Backs the first page from the next place on that holds no record, coming round to the start after the last.
// Fails where the system backs none, or there is no memory to note it as backed.
bool Places::enterPage() {
    for (std::size_t passed = 0; passed < reach_ / kPageSize; ++passed, next_ += kPageSize) {
        if (next_ == reach_) next_ = 0;
        const std::size_t page = pageOf(next_);
        if (inUse_.contains(page)) continue;
        try {
            inUse_.emplace(page, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (platform::backAddresses(base_ + next_, kPageSize)) return true;
        inUse_.erase(page);
        return false;
    }
    return false;
}

// A page that holds no record and is not being given out is no longer backed.
void Places::leavePage(std::size_t page) {
    if (inUse_.at(page) != 0) return;
    platform::dropAddresses(base_ + page * kPageSize, kPageSize);
    inUse_.erase(page);
}

} // namespace standin
