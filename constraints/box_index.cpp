// The grids of the box index.
#include "constraints/box_index.h"

#include "common/checked_math.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace cazmer {
namespace {

// Cells of 1/64 are much larger than the tolerance, so the search for a point seldom crosses a border.
constexpr int kFinestExponent = -6;
// Its cell size is infinite: one cell holds whatever is too large to measure.
constexpr int kCoarsestExponent = std::numeric_limits<double>::max_exponent;
constexpr std::size_t kFirstBucketCount = 8;

int exponentFor(const Box& box) {
    const double size = std::max(box.max.x - box.min.x, box.max.y - box.min.y);
    if (!std::isfinite(size)) return kCoarsestExponent;
    return size > 0 ? std::max(std::ilogb(size) + 1, kFinestExponent) : kFinestExponent;
}

} // namespace

std::int32_t BoxIndex::Grid::cellOf(double coordinate) const {
    return truncateTo<std::int32_t>(std::floor(coordinate / cellSize));
}

// Two large odd factors scatter the rows and diagonals that drawings are full of.
std::size_t BoxIndex::Grid::bucketOf(std::int64_t column, std::int64_t row) const {
    const std::uint64_t mixed = static_cast<std::uint64_t>(column) * 0x9E3779B97F4A7C15 +
                                static_cast<std::uint64_t>(row) * 0xC2B2AE3D27D4EB4F;
    return static_cast<std::size_t>(mixed >> 32) & (buckets.size() - 1);
}

int& BoxIndex::Grid::bucketFor(const Box& box) {
    return buckets[bucketOf(cellOf(box.min.x), cellOf(box.min.y))];
}

BoxIndex::Grid& BoxIndex::gridFor(const Box& box) {
    const int exponent = exponentFor(box);
    if (const auto known = grids.find(exponent); known != grids.end()) return known->second;
    Grid grid{std::ldexp(1.0, exponent), 0, std::vector<int>(kFirstBucketCount, kEnd)};
    return grids.emplace(exponent, std::move(grid)).first->second;
}

void BoxIndex::file(Grid& grid, int number) {
    entries[number].next = std::exchange(grid.bucketFor(entries[number].box), number);
}

void BoxIndex::grow(Grid& grid) {
    for (int number : std::exchange(grid.buckets, std::vector<int>(4 * grid.buckets.size(), kEnd)))
        while (number != kEnd) file(grid, std::exchange(number, entries[number].next));
}

void BoxIndex::add(int number, const Box& box) {
    entries.resize(number + 1);
    entries[number].box = box;
    Grid& grid = gridFor(box);
    if (2 * ++grid.count > grid.buckets.size()) grow(grid);
    file(grid, number);
}

void BoxIndex::remove(int number) {
    const Entry& entry = entries[number];
    Grid& grid = gridFor(entry.box);
    int* link = &grid.bucketFor(entry.box);
    while (*link != number) link = &entries[*link].next;
    *link = entry.next;
    --grid.count;
}

void BoxIndex::search(const Grid& grid, const Box& area, std::vector<int>& found) const {
    const auto collect = [&](int first) {
        for (int number = first; number != kEnd; number = entries[number].next)
            if (boxOverlap(entries[number].box, area)) found.push_back(number);
    };
    const double reach = grid.cellSize + PAR_TOL; // of a box from the corner that it is filed under
    const std::int64_t left = grid.cellOf(area.min.x - reach), right = grid.cellOf(area.max.x + PAR_TOL);
    const std::int64_t bottom = grid.cellOf(area.min.y - reach), top = grid.cellOf(area.max.y + PAR_TOL);

    const double cells = std::abs(right - left + 1.0) * std::abs(top - bottom + 1.0);
    if (cells >= static_cast<double>(grid.buckets.size()) || cells == 0) {
        std::ranges::for_each(grid.buckets, collect);
        return;
    }
    for (std::int64_t column = left; column <= right; ++column)
        for (std::int64_t row = bottom; row <= top; ++row) collect(grid.buckets[grid.bucketOf(column, row)]);
}

std::vector<int> BoxIndex::around(const Box& box) const {
    constexpr Vec2 kMargin{PAR_TOL, PAR_TOL}; // boxOverlap adds as much again
    const Box area{box.min - kMargin, box.max + kMargin};
    std::vector<int> found;
    for (const auto& [exponent, grid] : grids)
        if (grid.count > 0) search(grid, area, found);

    std::ranges::sort(found, std::greater());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace cazmer
