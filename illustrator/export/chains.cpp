// Joining segments into chains.
//
// Segment i has the two ends 2 i and 2 i + 1. A chain is known by its two free ends, and the ends within it
// are linked in pairs. Links have no direction, so reversing a chain and appending one take constant time.
// Chains that touch are found through a hashed grid. All of it is small arrays of indexes, since on a large
// drawing the time goes into waiting for memory.
#include "illustrator/export/chains.h"

#include "common/checked_math.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace kolvex {
namespace {

// Above the rounding of coordinates on any page, and far below what the written digits show.
constexpr double kSamePointTolerance = 0x1p-20;

// So wide that a search seldom needs a second cell, yet too small to hold many different places.
constexpr double kCellSize = 64 * kSamePointTolerance;

using Index = std::uint32_t;
constexpr Index kNone = ~Index{0};

constexpr Index opposite(Index end) { return end ^ 1; }

// A line or a Bezier, by the elements that hold its two ends. A Bezier's controls lie between them.
struct Segment {
    Index start, end;
};

struct SegmentEnd {
    Index element;
    Index chain;              // the one that it is a free end of, if any
    Index firstChain;         // the one that it began in
    Index linked = kNone;     // the end at which its chain goes on
    Index nextInCell = kNone; // in rising order
};

struct Chain {
    Index start, end;
    bool isRemoved = false; // it has become part of another

    void reverse() { std::swap(start, end); }
};

// A list head for each cell of an endless grid. Cells may share one.
class Grid {
public:
    explicit Grid(std::size_t pointCount) : heads(std::bit_ceil(2 * pointCount), kNone) {}

    Index& headAt(const PagePoint& point) { return headOf(cellOf(point.x), cellOf(point.y)); }

    // Visits the head of each cell that may hold a point equal to this one.
    template <class Visit>
    void forEachHeadNear(const PagePoint& point, Visit visit) {
        constexpr double kReach = 2 * kSamePointTolerance; // with room for rounding
        const std::uint64_t left = cellOf(point.x - kReach), right = cellOf(point.x + kReach);
        const std::uint64_t bottom = cellOf(point.y - kReach), top = cellOf(point.y + kReach);
        visit(headOf(left, bottom));
        if (right != left) visit(headOf(right, bottom));
        if (top != bottom) visit(headOf(left, top));
        if (right != left && top != bottom) visit(headOf(right, top));
    }

private:
    // Round numbers lie in the middle of a cell.
    static std::uint64_t cellOf(double coordinate) {
        return static_cast<std::uint64_t>(truncateTo<std::int64_t>(std::round(coordinate / kCellSize)));
    }

    Index& headOf(std::uint64_t column, std::uint64_t row) {
        constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
        const std::uint64_t hash = (column * kGoldenRatio + row) * kGoldenRatio >> 32;
        return heads[hash & (heads.size() - 1)];
    }

    std::vector<Index> heads;
};

class ChainJoiner {
public:
    explicit ChainJoiner(const ElementList& elements) : elements(elements) {
        ends.reserve(elements.size());
        Index current = 0;
        for (Index i = 0; i < elements.size(); ++i) {
            const ElementType type = elements[i].type;
            if (type == ElementType::FirstControl || type == ElementType::SecondControl) continue;
            if (type != ElementType::MoveTo) appendSegment({current, i});
            current = i;
        }
    }

    void joinInAnyOrder() {
        Grid grid(ends.size());
        for (auto end = static_cast<Index>(ends.size()); end-- > 0;)
            if (ends[end].chain != kNone)
                ends[end].nextInCell = std::exchange(grid.headAt(pointAt(end)), end);
        for (Index chain = 0; chain < chains.size(); ++chain)
            while (!chains[chain].isRemoved && joinEarliest(chain, grid)) continue;
    }

    ElementList emit() const {
        ElementList joined;
        for (const Chain& chain : chains)
            if (!chain.isRemoved) emitChain(chain, joined);
        return joined;
    }

private:
    const PagePoint& pointAt(Index end) const { return elements[ends[end].element].point; }
    bool meet(Index a, Index b) const { return samePoint(pointAt(a), pointAt(b)); }

    // Continues the last chain if the segment starts at its end, and otherwise begins a new one.
    void appendSegment(const Segment& segment) {
        const auto start = static_cast<Index>(ends.size());
        const bool continues =
            !chains.empty() && samePoint(pointAt(start - 1), elements[segment.start].point);
        if (!continues) chains.push_back({start, start + 1});
        const auto chain = static_cast<Index>(chains.size() - 1);
        ends.push_back({segment.start, chain, chain});
        ends.push_back({segment.end, chain, chain});
        if (continues) link(start - 1, start);
        chains.back().end = start + 1;
    }

    void link(Index a, Index b) {
        ends[a].linked = b;
        ends[b].linked = a;
        ends[a].chain = ends[b].chain = kNone;
    }

    void appendChain(Index chain, Index other) {
        link(chains[chain].end, chains[other].start);
        chains[chain].end = chains[other].end;
        ends[chains[chain].end].chain = chain;
        chains[other].isRemoved = true;
    }

    // Lowers `earliest` to the first chain after `growing` that has an end at the point. On the way, the list
    // loses the ends that can never be joined again. An end of a later chain is never in one before its
    // first, so the search can stop early.
    void searchCell(Index& head, const PagePoint& point, Index growing, Index& earliest) {
        for (Index* next = &head; *next != kNone && ends[*next].firstChain < earliest;) {
            SegmentEnd& end = ends[*next];
            if (end.chain == kNone || end.chain < growing) {
                *next = end.nextInCell;
                continue;
            }
            if (end.chain != growing && end.chain < earliest && samePoint(pointAt(*next), point))
                earliest = end.chain;
            next = &end.nextInCell;
        }
    }

    // False when no later chain touches this one.
    bool joinEarliest(Index growing, Grid& grid) {
        Chain& chain = chains[growing];
        Index earliest = kNone;
        for (const PagePoint& point : {pointAt(chain.start), pointAt(chain.end)})
            grid.forEachHeadNear(point, [&](Index& head) { searchCell(head, point, growing, earliest); });
        if (earliest == kNone) return false;

        Chain& other = chains[earliest];
        if (meet(other.start, chain.end)) {
            appendChain(growing, earliest);
        } else if (meet(other.end, chain.end)) {
            other.reverse();
            appendChain(growing, earliest);
        } else if (meet(other.start, chain.start)) {
            chain.reverse();
            appendChain(growing, earliest);
        } else {
            appendChain(earliest, growing);
        }
        return true;
    }

    void emitSegment(Index from, ElementList& joined) const {
        const Index last = ends[from | 1].element;
        const ElementType type = elements[last].type;
        if (type == ElementType::CurveTo) {
            const bool isReversed = from % 2 != 0;
            joined.push_back({ElementType::FirstControl, elements[last - (isReversed ? 1 : 2)].point});
            joined.push_back({ElementType::SecondControl, elements[last - (isReversed ? 2 : 1)].point});
        }
        joined.push_back({type, pointAt(opposite(from))});
    }

    void emitChain(const Chain& chain, ElementList& joined) const {
        joined.push_back({ElementType::MoveTo, pointAt(chain.start)});
        for (Index from = chain.start; from != kNone; from = ends[opposite(from)].linked)
            emitSegment(from, joined);
    }

    const ElementList& elements;
    std::vector<SegmentEnd> ends;
    std::vector<Chain> chains;
};

} // namespace

bool samePoint(const PagePoint& a, const PagePoint& b) {
    return std::abs(a.x - b.x) < kSamePointTolerance && std::abs(a.y - b.y) < kSamePointTolerance;
}

void joinChains(ElementList& elements) {
    ChainJoiner joiner(elements);
    joiner.joinInAnyOrder();
    elements = joiner.emit();
}

} // namespace kolvex
