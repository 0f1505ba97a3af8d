// Places for records whose addresses a plug-in may keep after the record has gone.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "standin/orvane/api.h"

namespace standin {

// Gives out places of one size in the order of their addresses, through a range of addresses reserved for
// them, so that a place is given again only once every other place of the range has been: until then an
// address that was kept past its record's end names no record. Only the pages that hold a record in use, and
// the one being given out, are backed by memory; a place let go of may no longer be read. A page that still
// holds a record when the places come round to it again is passed over whole.
//
// This suits records that are few and brief, as temporary views are. Point handles are many and long-lived,
// one for each defining point that an object of the drawing or a copy kept for undo keeps in one, and take a
// pool of their own (`HandlePool`, standin/orvane/shapes/points.cpp) that takes a freed slot again at once:
// given in turn, a page would stay backed while any one of its handles lives, up to a page of memory for a
// handle, and where addresses have 32 bits the range would come round after some millions of handles. The
// sanitizer's build holds freed handles back for a while instead, so that a handle used after it was freed
// is reported there.
class STANDIN_API Places {
public:
    // Places of `placeSize` bytes, a power of two no larger than a page, through `reach` bytes of addresses,
    // a whole number of pages, or as many of them as the system will reserve.
    Places(std::size_t placeSize, std::size_t reach);
    ~Places();
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    // A place backed by memory, or null when the system gives none, there is no memory to note a page as
    // backed, or every page holds a record.
    void* take();
    // Lets go of a place that take gave.
    void give(void* place);

    // How many places there are, each given once before any is given again.
    std::size_t count() const { return reach_ / placeSize_; }
    // How many pages are backed by memory.
    std::size_t backedPages() const { return inUse_.size(); }

    // For tests: the turn goes on from the start of the page that holds place `index`, as though every place
    // before it had been given.
    void passOverTo(std::size_t index);

    // The reserved range is backed and let go of in pages of this size, a multiple of the system's.
    static constexpr std::size_t kPageSize = 64 * 1024;

private:
    std::size_t pageOf(std::size_t offset) const { return offset / kPageSize; }
    bool enterPage();
    void leavePage(std::size_t page);

    char* base_ = nullptr;
    std::size_t placeSize_;
    std::size_t reach_;
    std::size_t next_ = 0;                       // the offset of the next place to give
    std::unordered_map<std::size_t, int> inUse_; // the backed pages, each with its places taken and not given
};

} // namespace standin
