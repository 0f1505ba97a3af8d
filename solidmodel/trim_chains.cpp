// Chains grow greedily, in passes over the curves that are left, and back out of dead ends a curve at a time.
#include "solidmodel/trim_chains.h"

#include "common/vec3.h"

#include <utility>

namespace solidmodel {
namespace {

// A curve is a loop by itself only if its ends agree ten times better than those of two curves must.
constexpr double kClosedCurveFactor = 0.1;

// Compares coordinate by coordinate, so points up to about 1.7 times the tolerance apart can still
// pass, along a diagonal.
bool areWithin(const Vec3& a, const Vec3& b, double tolerance) {
    const Vec3 gap = a - b;
    return std::abs(gap.x) <= tolerance && std::abs(gap.y) <= tolerance && std::abs(gap.z) <= tolerance;
}

bool canBeClosed(const ObjectHeader* curve) {
    return std::ranges::any_of(std::initializer_list<const char*>{"arcctr", "spline", "ellipse"},
                               [&](const char* className) { return hostIsObjectOfClass(curve, className); });
}

// Grows one open chain at a time, from head to last, linked through the entries themselves.
// TRIM_USED takes an entry out of the later passes, and it stays set on a dropped one, so no curve
// is tried again after a dead end.
class LoopFinder {
public:
    LoopFinder(std::vector<TrimCurveEntry*>& heads, float tight, float loose)
        : heads(heads), tight(tight), loose(loose) {}

    void connect(std::span<TrimCurveEntry> entries) {
        std::vector<TrimCurveEntry*> left;
        for (TrimCurveEntry& entry : entries)
            if (!entry.has(TRIM_USED | TRIM_DROPPED)) left.push_back(&entry);

        while (!left.empty()) {
            for (TrimCurveEntry* entry : left)
                if (take(*entry)) entry->flags |= TRIM_USED;
            const bool idle = std::erase_if(left, [](auto* entry) { return entry->has(TRIM_USED); }) == 0;
            // Closing is tried once after each pass. Only a pass that took nothing costs the chain
            // its last curve, so every round either uses up a curve or shortens the chain, and the
            // loop ends.
            if (head && !close() && idle) backOff();
        }
    }

private:
    bool take(TrimCurveEntry& entry) {
        // Comes before the chain is looked at, so a closed curve becomes a loop of its own even
        // while another loop is open.
        if (areWithin(entry.start, entry.end, kClosedCurveFactor * tight) && canBeClosed(entry.object)) {
            entry.count = 1;
            heads.push_back(&entry);
        } else if (!head) {
            entry.count = 1;
            head = last = &entry;
        } else if (matchCurveEnd(last->farEnd(), entry, tight, loose)) {
            append(entry);
        } else {
            return false;
        }
        return true;
    }

    void append(TrimCurveEntry& entry) {
        if (entry.has(TRIM_LOOSE_MATCH)) head->flags |= TRIM_LOOP_IS_LOOSE;
        entry.prev = last;
        last = last->next = &entry;
        ++head->count;
    }

    bool close() {
        if (head->count < 2 || !matchCurveEnd(last->farEnd(), *head, tight, loose)) return false;
        if (head->has(TRIM_REVERSED)) { // the chain has come back to the head's end, not to its start
            // The match has just set this flag. Left on, it would turn the head around, though the
            // second curve was joined to its end.
            head->flags &= ~TRIM_REVERSED;
            return false;
        }
        head->prev = last;
        // With no head, the next curve taken starts a new chain and overwrites last.
        heads.push_back(std::exchange(head, nullptr));
        return true;
    }

    void backOff() {
        --head->count;
        last->flags |= TRIM_DROPPED;
        // From A, B, C with C a dead end, the next pass goes on from the far end of B. When the
        // head itself is dropped, no chain is left and the next pass starts one.
        last = std::exchange(last->prev, nullptr);
        if (last)
            last->next = nullptr;
        else
            head = nullptr;
    }

    std::vector<TrimCurveEntry*>& heads;
    float tight, loose;
    TrimCurveEntry* head = nullptr; // of the open loop; null while there is none
    TrimCurveEntry* last = nullptr;
};

} // namespace

bool matchCurveEnd(const Vec3& point, TrimCurveEntry& entry, float tight, float loose) {
    const auto match = [&](const Vec3& end, float tolerance, std::uint32_t flags) {
        if (!areWithin(point, end, tolerance)) return false;
        entry.flags |= flags;
        return true;
    };
    // The first test that holds decides and alone sets flags. With tolerances 0.001 and 0.01, a
    // start 0.005 away loses to an end 0.0005 away, and the curve is reversed. Flags are only
    // added, so an entry must come without old match flags.
    return match(entry.start, tight, 0) || match(entry.end, tight, TRIM_REVERSED) ||
           match(entry.start, loose, TRIM_LOOSE_MATCH) ||
           match(entry.end, loose, TRIM_LOOSE_MATCH | TRIM_REVERSED);
}

int connectTrimCurves(std::span<TrimCurveEntry> entries, std::vector<TrimCurveEntry*>& heads, float tight,
                      float loose) {
    heads.clear();
    // The heads point into the caller's entries, which must stay in place as long as the loops are
    // used.
    LoopFinder(heads, tight, loose).connect(entries);
    return static_cast<int>(heads.size());
}

} // namespace solidmodel
