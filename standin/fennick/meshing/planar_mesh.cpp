// Triangulating snapped points with Lawson's flips, forcing in the constraints, and keeping what the borders
// enclose.
#include "standin/fennick/meshing/planar_mesh.h"

#include <numeric>
#include <unordered_map>

namespace fennick {
namespace {

using Triangle = PlanarMesh::Triangle;
constexpr int kNone = PlanarMesh::kNone;

// Side i of a triangle runs from corner i to corner after(i), and neighbour[i] is the triangle
// beyond that side.
constexpr int after(int corner) { return (corner + 1) % 3; }

// Gives 3 when the point is no corner of the triangle, so a caller that cannot be sure of it must
// check before indexing.
int sideStartingAt(const Triangle& triangle, int point) {
    return static_cast<int>(std::ranges::find(triangle.corner, point) - triangle.corner.begin());
}

// Whether d is clearly inside the circle through a, b and c. Points on one circle must never flip to and fro.
bool isInCircle(Vec3 a, Vec3 b, Vec3 c, const Vec3& d) {
    // Taken relative to d, the sum is positive inside the circle only if a, b and c run
    // anticlockwise. For (0, 0), (1, 0), (0, 1) and d = (1, 1) the terms are -2, 1 and 1: the sum
    // 0 does not exceed 4e-12, so a square keeps the diagonal it has.
    a -= d;
    b -= d;
    c -= d;
    const double first = lengthSquared(a) * crossXY(b, c), second = lengthSquared(b) * crossXY(c, a),
                 third = lengthSquared(c) * crossXY(a, b);
    return first + second + third > 1e-12 * (std::abs(first) + std::abs(second) + std::abs(third));
}

std::vector<Triangle> withNeighbours(std::span<const std::array<int, 3>> corners) {
    std::vector<Triangle> triangles;
    // Sides are numbered through all triangles, three to each: 7 is side 1 of triangle 2. Sorting
    // by key puts the two copies of a shared side next to each other; a side without a partner
    // keeps kNone.
    std::vector<std::pair<std::uint64_t, int>> sides;
    for (const auto& corner : corners) {
        for (int side = 0; side < 3; ++side)
            sides.emplace_back(pairKey(corner[side], corner[after(side)]), countOf(sides));
        triangles.push_back({corner, {kNone, kNone, kNone}});
    }
    std::ranges::sort(sides);
    for (std::size_t i = 1; i < sides.size(); ++i) {
        if (sides[i - 1].first != sides[i].first) continue;
        const int a = sides[i - 1].second, b = sides[i].second;
        triangles[a / 3].neighbour[a % 3] = b / 3;
        triangles[b / 3].neighbour[b % 3] = a / 3;
    }
    return triangles;
}

// How often the borders wind round each triangle, counted from one outside them all. Also parts the triangles
// at the constraints. None if a constraint is no side of a triangle.
std::optional<std::vector<int>> windingNumbers(std::vector<Triangle>& triangles, int outside,
                                               std::span<const Constraint> constraints) {
    std::unordered_map<std::uint64_t, const Constraint*> bySide;
    for (const Constraint& constraint : constraints)
        bySide[pairKey(constraint.from, constraint.to)] = &constraint;
    // Spreads outwards from `outside`, whose winding is 0, and settles each triangle when it is
    // first reached.
    std::vector<int> windings(triangles.size()), queue{outside};
    std::vector<bool> reached(triangles.size());
    reached[outside] = true;
    std::size_t constrainedSides = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Triangle& triangle = triangles[queue[i]];
        for (int side = 0; side < 3; ++side) {
            const int next = triangle.neighbour[side];
            int winding = windings[queue[i]];
            if (const auto found = bySide.find(pairKey(triangle.corner[side], triangle.corner[after(side)]));
                found != bySide.end()) {
                // A triangle whose own side runs the constraint's way lies to its left, and
                // leaving it takes the winding off; entering from the right adds it. An
                // anticlockwise border of winding 1 thus gives 0 + 1 = 1 inside, and a clockwise
                // hole in it 1 - 1 = 0.
                winding -= found->second->from == triangle.corner[side] ? found->second->winding
                                                                        : -found->second->winding;
                // Each of the two triangles drops its own link when its turn comes. `next` was
                // read before, so the walk still crosses, but later flips and splits find no
                // neighbour here and leave the constraint whole.
                triangle.neighbour[side] = kNone;
                ++constrainedSides;
            }
            if (next == kNone || reached[next]) continue;
            reached[next] = true;
            windings[next] = winding;
            queue.push_back(next);
        }
    }
    // A constraint that is a side is met twice, once from each triangle. Two constraints between
    // the same points share one entry in the map and so fail this count too.
    if (constrainedSides != 2 * constraints.size()) return std::nullopt;
    return windings;
}

} // namespace

// Two triangles on the side ab: abc and bad. The other members are the triangles beyond their outer sides.
struct PlanarMesh::Quad {
    // These are copies of indices, not references, so they stay good while cells are overwritten
    // or the vector grows.
    int first, second;
    int a, b, c, d;
    int beyondBC, beyondCA, beyondAD, beyondDB;
};

std::optional<PlanarMesh> PlanarMesh::triangulate(std::span<const Vec3> input,
                                                  std::span<const Constraint> constraints) {
    PlanarMesh mesh;
    if (input.empty() || !std::ranges::all_of(input, isFinite)) return std::nullopt;
    mesh.snap(input);
    std::vector<Constraint> snapped;
    // Points that fell on one grid place are known by a single index from here on, or borders
    // meeting there would not join.
    for (const auto& [from, to, winding] : constraints)
        snapped.push_back({mesh.representative(from), mesh.representative(to), winding});
    const auto untangled = untangle(mesh.points, mesh.representatives, std::move(snapped));
    if (!untangled) return std::nullopt;

    // What trips the sweep in one direction seldom does in another.
    for (int quarterTurns = 0; quarterTurns < 4; ++quarterTurns) {
        const auto corners = sweepTriangles(mesh.points, mesh.representatives, *untangled, quarterTurns);
        // A failed attempt leaves `cells` empty, so the next direction can start with the same
        // mesh.
        if (!corners || !mesh.keepEnclosed(withNeighbours(*corners), *untangled)) continue;
        std::vector<int> all(mesh.cells.size()), changed;
        std::iota(all.begin(), all.end(), 0);
        mesh.restoreDelaunay(std::move(all), changed);
        return mesh;
    }
    return std::nullopt;
}

void PlanarMesh::snap(std::span<const Vec3> input) {
    // Not a half, where round numbers fall: rounding noise must not pull the points of a straight side apart.
    constexpr double kRoundUpFrom = 0.4871;
    const Bounds box = boxAround(input);
    origin = box.min;
    // Points that all coincide have no extent; a step of 1 avoids dividing by zero.
    gridStep = box.min == box.max ? 1 : maxNorm(box.max - box.min) / kGridSize;
    std::unordered_map<std::uint64_t, int> places;
    for (const Vec3& point : input) {
        const Vec3 exact = (point - origin) / gridStep;
        // A fraction above 0.4871 goes up: 2.48 becomes 2, while 2.4999 and 2.5 both become 3.
        const Vec3& snapped = points.emplace_back(
            Vec3{std::ceil(exact.x - kRoundUpFrom), std::ceil(exact.y - kRoundUpFrom), 0});
        const auto place = static_cast<std::uint64_t>(snapped.x * (kGridSize + 1) + snapped.y);
        // The first point at a place represents all later ones there. Duplicates still get an
        // entry, so indices into the input remain valid for `points`.
        representatives.push_back(places.emplace(place, countOf(representatives)).first->second);
    }
}

bool PlanarMesh::keepEnclosed(std::vector<Triangle> all, std::span<const Constraint> constraints) {
    const auto touchesFrame = [&](const Triangle& each) {
        // Corners numbered from pointCount() up belong to the frame round the input, not to the
        // mesh.
        return std::ranges::max(each.corner) >= pointCount();
    };
    const auto windings = windingNumbers(
        all, static_cast<int>(std::ranges::find_if(all, touchesFrame) - all.begin()), constraints);
    if (!windings) return false;
    std::vector<int> newIndex(all.size(), kNone);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if ((*windings)[i] <= 0 || touchesFrame(all[i])) continue;
        newIndex[i] = countOf(cells);
        cells.push_back(all[i]);
    }
    // Links were copied with their old numbers; those to dropped triangles become kNone, which
    // makes these sides borders.
    for (Triangle& triangle : cells)
        for (int& neighbour : triangle.neighbour)
            if (neighbour != kNone) neighbour = newIndex[neighbour];
    return true;
}

// The side must have a neighbour. That one holds the side as b to a, so the corner after its a is
// d.
PlanarMesh::Quad PlanarMesh::quadAround(int triangle, int side) const {
    const Triangle& own = cells[triangle];
    const Triangle& other = cells[own.neighbour[side]];
    const int b = after(side), c = after(b);
    const int otherA = sideStartingAt(other, own.corner[side]), d = after(otherA);
    return {
        triangle,        own.neighbour[side], own.corner[side], own.corner[b],           own.corner[c],
        other.corner[d], own.neighbour[b],    own.neighbour[c], other.neighbour[otherA], other.neighbour[d]};
}

// Stores a triangle, and tells those neighbours of it that already have the shared side.
void PlanarMesh::place(int index, const Triangle& triangle) {
    cells[index] = triangle;
    for (int side = 0; side < 3; ++side) {
        if (triangle.neighbour[side] == kNone) continue;
        Triangle& other = cells[triangle.neighbour[side]];
        // During a flip or split, a sibling's cell may still hold its old triangle, without this
        // side. It is skipped then, and the link is made when the sibling itself is placed.
        const int facing = sideStartingAt(other, triangle.corner[after(side)]);
        if (facing < 3 && other.corner[after(facing)] == triangle.corner[side])
            other.neighbour[facing] = index;
    }
}

// Lawson's flips, spreading from the pending triangles.
void PlanarMesh::restoreDelaunay(std::vector<int> pending, std::vector<int>& changed) {
    while (!pending.empty()) {
        const int triangle = pending.back();
        pending.pop_back();
        for (int side = 0; side < 3; ++side) {
            if (cells[triangle].neighbour[side] == kNone) continue;
            const Quad q = quadAround(triangle, side);
            if (!isInCircle(points[q.a], points[q.b], points[q.c], points[q.d])) continue;
            // Turns the diagonal from ab to cd. With d inside the circle through abc the four
            // points form a convex quadrilateral, so both new triangles stay anticlockwise.
            place(q.first, {{q.c, q.a, q.d}, {q.beyondCA, q.beyondAD, q.second}});
            place(q.second, {{q.d, q.b, q.c}, {q.beyondDB, q.beyondBC, q.first}});
            pending.insert(pending.end(), {q.first, q.second});
            changed.insert(changed.end(), {q.first, q.second});
            // The cell now holds another triangle, so its remaining sides are looked at afresh
            // from the pending list.
            break;
        }
    }
}

// Puts a point near the middle of a side and joins it to the four corners round it. On false,
// nothing has been altered. `changed` may name a triangle more than once.
bool PlanarMesh::split(int triangle, int side, std::vector<int>& changed) {
    if (cells[triangle].neighbour[side] == kNone) return false;
    const Quad q = quadAround(triangle, side);
    // Rounding down keeps the point on the grid: between (0, 0) and (5, 0) it is (2, 0). Between
    // (0, 0) and (1, 0) it falls on an end, and the test below refuses it for a triangle without
    // area.
    const Vec3 exact = midpoint(points[q.a], points[q.b]),
               centre{std::floor(exact.x), std::floor(exact.y), 0};
    // Anticlockwise round the quadrilateral; the centre must lie strictly left of all four sides.
    const std::array ring{q.b, q.c, q.a, q.d};
    for (int i = 0; i < 4; ++i)
        if (orientation(points[ring[i]], points[ring[(i + 1) % 4]], centre) <= 0) return false;

    const int point = pointCount();
    points.push_back(centre);
    representatives.push_back(point);
    const std::array beyond{q.beyondBC, q.beyondCA, q.beyondAD, q.beyondDB};
    // The two old cells are reused and two added, so the indices of other triangles do not change.
    // Triangle i stands on ring side i, between its predecessor and successor in the fan.
    const std::vector fan{q.first, countOf(cells), q.second, countOf(cells) + 1};
    cells.resize(cells.size() + 2);
    for (int i = 0; i < 4; ++i)
        place(fan[i], {{ring[i], ring[(i + 1) % 4], point}, {beyond[i], fan[(i + 1) % 4], fan[(i + 3) % 4]}});
    changed.insert(changed.end(), fan.begin(), fan.end());
    restoreDelaunay(fan, changed);
    return true;
}

} // namespace fennick
