// Joining segments into chains.
//
// Segment i has the two ends 2 i and 2 i + 1. A chain is known by its two free ends, and the ends within it
// are linked in pairs. Links have no direction, so reversing a chain and appending one take constant time.
#include "illustrator/export/chains.h"

#include "common/checked_math.h"

#include <cstdint>
#include <memory_resource>
#include <set>
#include <unordered_map>

namespace kolvex {
namespace {

// Above the rounding of coordinates on any page, and far below what the written digits show.
constexpr double kSamePointTolerance = 0x1p-20;

// So much wider than the tolerance that a search seldom needs a second cell, yet too small to hold many
// places.
constexpr double kCellSize = 64 * kSamePointTolerance;

using End = std::size_t;

constexpr End opposite(End end) { return end ^ 1; }

struct Segment {
    bool isBezier;
    PagePoint ends[2];
    PagePoint controls[2]; // of a Bezier: the one next to each end
    End linked[2];         // where the chain goes on from each end, unless it stops there
};

struct Chain {
    End start, end;
    bool isRemoved = false; // it has become part of another

    void reverse() { std::swap(start, end); }
};

// The free ends of chains, by their place on a grid.
class EndIndex {
public:
    struct Entry {
        std::size_t chain;
        End end;
        PagePoint point;

        bool operator<(const Entry& other) const {
            return std::pair(chain, end) < std::pair(other.chain, other.end);
        }
    };

    explicit EndIndex(std::size_t endCount) : homes(endCount) { cells.reserve(endCount); }

    void add(const Entry& entry) {
        if (!homes[entry.end]) homes[entry.end] = &cells[cellOf(entry.point)];
        homes[entry.end]->insert(entry);
    }

    void remove(std::size_t chain, End end) { homes[end]->erase({chain, end}); }

    // Lowers `chain` to the earliest one that has an end at the point of this end, which was once added.
    void findEarliest(End end, const PagePoint& point, std::size_t& chain) const {
        constexpr double kReach = 2 * kSamePointTolerance; // with room for rounding
        const Cell low = cellOf({point.x - kReach, point.y - kReach});
        const Cell high = cellOf({point.x + kReach, point.y + kReach});
        if (low == high) return search(*homes[end], point, chain);
        for (const Cell& cell : {low, {high.x, low.y}, {low.x, high.y}, high})
            if (const auto found = cells.find(cell); found != cells.end())
                search(found->second, point, chain);
    }

private:
    using Entries = std::pmr::set<Entry>;

    struct Cell {
        std::int64_t x, y;

        bool operator==(const Cell&) const = default;
    };

    struct CellHash {
        std::size_t operator()(const Cell& cell) const noexcept {
            constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
            const auto x = static_cast<std::uint64_t>(cell.x), y = static_cast<std::uint64_t>(cell.y);
            return static_cast<std::size_t>((x * kGoldenRatio + y) * kGoldenRatio >> 32);
        }
    };

    // Round numbers lie in the middle of a cell.
    static Cell cellOf(const PagePoint& point) {
        return {truncateTo<std::int64_t>(std::round(point.x / kCellSize)),
                truncateTo<std::int64_t>(std::round(point.y / kCellSize))};
    }

    static void search(const Entries& entries, const PagePoint& point, std::size_t& chain) {
        for (const Entry& entry : entries) {
            if (entry.chain >= chain) return;
            if (samePoint(entry.point, point)) chain = entry.chain;
        }
    }

    std::pmr::monotonic_buffer_resource memory;
    std::pmr::unordered_map<Cell, Entries, CellHash> cells{&memory};
    std::vector<Entries*> homes; // the cell of each end, so that it is looked up once
};

class ChainJoiner {
public:
    explicit ChainJoiner(const ElementList& elements) {
        segments.reserve(elements.size() / 2);
        PagePoint current{}, first{}, second{};
        for (const auto& [type, point] : elements) {
            switch (type) {
            case ElementType::FirstControl:  first = point; continue;
            case ElementType::SecondControl: second = point; continue;
            case ElementType::LineTo:        appendSegment({false, {current, point}}); break;
            case ElementType::CurveTo:       appendSegment({true, {current, point}, {first, second}}); break;
            case ElementType::MoveTo:        break;
            }
            current = point;
        }
    }

    // The index holds the chains after the one that is growing.
    void joinInAnyOrder() {
        EndIndex later(2 * segments.size());
        for (std::size_t i = 0; i < chains.size(); ++i) enter(later, i);
        for (std::size_t i = 0; i < chains.size(); ++i) {
            if (chains[i].isRemoved) continue;
            withdraw(later, i);
            while (!chains[i].isRemoved && joinEarliest(chains[i], later)) continue;
        }
    }

    void emit(ElementList& elements) const {
        for (const Chain& chain : chains)
            if (!chain.isRemoved) emitChain(chain, elements);
    }

private:
    const PagePoint& pointAt(End end) const { return segments[end / 2].ends[end % 2]; }
    bool meet(End a, End b) const { return samePoint(pointAt(a), pointAt(b)); }

    // Continues the last chain if the segment starts at its end, and otherwise begins a new one.
    void appendSegment(const Segment& segment) {
        Chain alone{2 * segments.size(), 2 * segments.size() + 1};
        segments.push_back(segment);
        if (!chains.empty() && meet(chains.back().end, alone.start))
            appendChain(chains.back(), alone);
        else
            chains.push_back(alone);
    }

    void appendChain(Chain& chain, Chain& other) {
        segments[chain.end / 2].linked[chain.end % 2] = other.start;
        segments[other.start / 2].linked[other.start % 2] = chain.end;
        chain.end = other.end;
        other.isRemoved = true;
    }

    void enter(EndIndex& index, std::size_t chain) const {
        for (const End end : {chains[chain].start, chains[chain].end}) index.add({chain, end, pointAt(end)});
    }

    void withdraw(EndIndex& index, std::size_t chain) const {
        for (const End end : {chains[chain].start, chains[chain].end}) index.remove(chain, end);
    }

    // False when no later chain touches this one.
    bool joinEarliest(Chain& chain, EndIndex& later) {
        std::size_t earliest = chains.size();
        for (const End end : {chain.start, chain.end}) later.findEarliest(end, pointAt(end), earliest);
        if (earliest == chains.size()) return false;

        withdraw(later, earliest);
        Chain& other = chains[earliest];
        if (meet(other.start, chain.end)) {
            appendChain(chain, other);
        } else if (meet(other.end, chain.end)) {
            other.reverse();
            appendChain(chain, other);
        } else if (meet(other.start, chain.start)) {
            chain.reverse();
            appendChain(chain, other);
        } else {
            appendChain(other, chain);
            enter(later, earliest);
        }
        return true;
    }

    void emitChain(const Chain& chain, ElementList& elements) const {
        elements.push_back({ElementType::MoveTo, pointAt(chain.start)});
        for (End from = chain.start;;) {
            const End to = opposite(from);
            const Segment& segment = segments[from / 2];
            if (segment.isBezier) {
                elements.push_back({ElementType::FirstControl, segment.controls[from % 2]});
                elements.push_back({ElementType::SecondControl, segment.controls[to % 2]});
            }
            elements.push_back({segment.isBezier ? ElementType::CurveTo : ElementType::LineTo, pointAt(to)});
            if (to == chain.end) return;
            from = segment.linked[to % 2];
        }
    }

    std::vector<Segment> segments;
    std::vector<Chain> chains;
};

} // namespace

bool samePoint(const PagePoint& a, const PagePoint& b) {
    return std::abs(a.x - b.x) < kSamePointTolerance && std::abs(a.y - b.y) < kSamePointTolerance;
}

void joinChains(ElementList& elements) {
    ChainJoiner joiner(elements);
    joiner.joinInAnyOrder();
    elements.clear();
    joiner.emit(elements);
}

} // namespace kolvex
