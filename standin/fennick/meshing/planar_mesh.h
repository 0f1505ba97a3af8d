// Constrained Delaunay triangulation in the plane. Points are snapped to an integer grid, on which
// orientation tests are exact.
#pragma once

#include "standin/fennick/geometry/numerics.h"

#include <cstdint>
#include <optional>

namespace fennick {

// A line that triangles must not cross.
struct Constraint {
    int from, to;
    int winding; // 1 for a border with the region to its left, 0 for a line inside the region
};

// One number for the pair, whichever comes first.
constexpr std::uint64_t pairKey(int a, int b) {
    return static_cast<std::uint64_t>(std::min(a, b)) << 32 | static_cast<std::uint64_t>(std::max(a, b));
}

class PlanarMesh {
public:
    static constexpr int kNone = -1;

    // Anticlockwise. Side i runs from corner i to the next; it has no neighbour if it is constrained.
    struct Triangle {
        std::array<int, 3> corner, neighbour;
    };

    // Covers what the borders wind round. Points may repeat and constraints may touch or cross; each crossing
    // adds a point. None if the triangulation fails.
    static std::optional<PlanarMesh> triangulate(std::span<const Vec3> input,
                                                 std::span<const Constraint> constraints);

    const std::vector<Triangle>& triangles() const { return cells; }
    int pointCount() const { return countOf(points); }
    // A point's coordinates, as snapped.
    Vec3 position(int point) const { return origin + points[point] * gridStep; }
    // The side of a cell of the grid to which the points are snapped.
    double spacing() const { return gridStep; }
    // The point that the triangles use in place of this one: the first at its place.
    int representative(int point) const { return representatives[point]; }

    // Adds a point in the middle of a side, and appends the triangles that changed or are new. False if the
    // side is constrained or the grid has no room there.
    bool split(int triangle, int side, std::vector<int>& changed);

private:
    struct Quad;

    void snap(std::span<const Vec3> input);
    bool keepEnclosed(std::vector<Triangle> all, std::span<const Constraint> constraints);
    Quad quadAround(int triangle, int side) const;
    void place(int index, const Triangle& triangle);
    void restoreDelaunay(std::vector<int> pending, std::vector<int>& changed);

    Vec3 origin{};
    double gridStep = 0;
    std::vector<Vec3> points;
    std::vector<int> representatives;
    std::vector<Triangle> cells;
};

// The two stages that PlanarMesh builds on. Both take distinct grid points from 0 to kGridSize.
constexpr double kGridSize = 1 << 23;

// Splits the constraints until they meet only at their ends, adding points where they cross, and merges
// equal ones. Only points that are their own representative count. None if that does not come to an end, or
// if the constraints are heaped so that finding what meets what would take time quadratic in their number.
std::optional<std::vector<Constraint>> untangle(std::vector<Vec3>& points, std::vector<int>& representatives,
                                                std::vector<Constraint> constraints);

// Triangulates those points and the untangled constraints inside a frame, whose corners count as the four
// points after the last. None if the result does not fill the frame exactly.
std::optional<std::vector<std::array<int, 3>>> sweepTriangles(std::span<const Vec3> points,
                                                              std::span<const int> representatives,
                                                              std::span<const Constraint> constraints,
                                                              int quarterTurns);

} // namespace fennick
