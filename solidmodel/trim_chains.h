// Finding the closed loops among curves that come in any order and direction.
#pragma once

#include "host/objects.h"

#include <span>
#include <vector>

namespace solidmodel {

// The bits of TrimCurveEntry::flags.
enum TrimCurveFlag : std::uint32_t {
    TRIM_USED = 0x01,
    TRIM_REVERSED = 0x02, // walked from its end to its start
    TRIM_DROPPED = 0x10,
    TRIM_LOOSE_MATCH = 0x20,
    TRIM_LOOP_IS_LOOSE = 0x40, // on a head: a curve joined its loop by the loose tolerance only
};

struct TrimCurveEntry {
    Vec3 start, end;
    ObjectHeader* object;
    TrimCurveEntry* next = nullptr; // null on a loop's last entry
    TrimCurveEntry* prev = nullptr; // on the head of a closed loop, its last entry
    int count = 0;                  // on a head, the curves of its loop
    std::uint32_t flags = 0;

    bool has(std::uint32_t mask) const { return (flags & mask) != 0; }
    // Where a walk along the loop leaves the curve.
    const Vec3& farEnd() const { return has(TRIM_REVERSED) ? start : end; }
};

// Whether the point meets an end of the curve in every coordinate. A tight match outranks a loose one, and
// the start the end; the entry's flags record which it was.
bool matchCurveEnd(const Vec3& point, TrimCurveEntry& entry, float tight, float loose);

// Links fresh entries into closed loops, and stores the heads in the order found. Curves that lead nowhere
// are left out. Answers the number of loops. Linear for curves in order, quadratic for shuffled ones.
int connectTrimCurves(std::span<TrimCurveEntry> entries, std::vector<TrimCurveEntry*>& heads, float tight,
                      float loose);

} // namespace solidmodel
