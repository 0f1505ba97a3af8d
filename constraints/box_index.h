// Finds the boxes near a place without looking at all of them.
#pragma once

#include "constraints/plane.h"

#include <cstdint>
#include <map>
#include <vector>

namespace cazmer {

// A stack of square grids whose cells double in size. A box is filed under its lower left corner in the
// finest grid whose cells are as large as it is, so a search needs only a few cells of each grid in use.
class BoxIndex {
public:
    // The numbers count up from 0.
    void add(int number, const Box& box);
    void remove(int number);

    // The boxes that come within twice PAR_TOL of `box`, the highest number first.
    std::vector<int> around(const Box& box) const;

private:
    static constexpr int kEnd = -1;

    struct Entry {
        Box box;
        int next = kEnd; // in its bucket
    };

    // Cells share the buckets of a hash table.
    struct Grid {
        double cellSize = 0;
        std::size_t count = 0;
        std::vector<int> buckets; // the first entry of each; a power of two of them

        std::int32_t cellOf(double coordinate) const;
        std::size_t bucketOf(std::int64_t column, std::int64_t row) const;
        int& bucketFor(const Box& box);
    };

    Grid& gridFor(const Box& box);
    void file(Grid& grid, int number);
    void grow(Grid& grid);
    void search(const Grid& grid, const Box& area, std::vector<int>& found) const;

    std::vector<Entry> entries;
    std::map<int, Grid> grids; // by the binary exponent of the cell size
};

} // namespace cazmer
