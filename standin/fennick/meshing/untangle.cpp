// Prepares constraints for the sweep, which cannot take crossings, overlaps or points on a constraint.
#include "standin/fennick/geometry/box_index.h"
#include "standin/fennick/meshing/planar_mesh.h"

#include <unordered_set>

namespace fennick {
namespace {

// A crossing, once snapped, is this near to both its constraints (half a grid cell's diagonal, rounded up).
constexpr double kReach = 0.75;
constexpr int kMaxRounds = 64;
// Loops that cross more often than this are not a drawing of anything.
constexpr std::size_t kMaxCrossings = 20000;
// Nor are loops heaped so that each point or constraint meets more boxes than this, over all rounds: sound
// outlines meet a few in each round. Below the floor, which takes a second or so, a tangle or a star of
// thousands of spikes may meet all of its boxes in every round.
constexpr std::size_t kMeetingsPerElement = 64, kLeastMeetings = 1 << 22;

std::vector<Constraint> merged(std::vector<Constraint> constraints) {
    for (Constraint& constraint : constraints)
        if (constraint.from > constraint.to)
            constraint = {constraint.to, constraint.from, -constraint.winding};
    std::ranges::sort(constraints, {}, [](const Constraint& each) { return pairKey(each.from, each.to); });
    std::vector<Constraint> result;
    for (const Constraint& constraint : constraints) {
        if (!result.empty() && result.back().from == constraint.from && result.back().to == constraint.to)
            result.back().winding += constraint.winding;
        else if (constraint.from != constraint.to)
            result.push_back(constraint);
    }
    return result;
}

// Both pieces of a split there are shorter than the whole, so splitting comes to an end.
bool liesOn(const Vec3& point, const Vec3& a, const Vec3& b) {
    return dot(a - point, b - point) < 0 && std::abs(orientation(a, b, point)) <= kReach * distance(a, b);
}

// Turned inside out, so that it holds a place in an index and meets nothing.
constexpr Bounds kMeetsNothing{{1, 1, 0}, {}};

// What a round that found something leaves true for the next, by the pairKey of a constraint's ends: that no
// point lies on it, while no point is added, and that it crosses no other constraint kept since the last
// search for crossings. Empty where nothing is known.
struct Clearance {
    std::size_t pointsSearched = 0;
    std::optional<BoxIndex> points; // each its own representative, as a means of search
    std::unordered_set<std::uint64_t> ofPoints, ofCrossings;
};

class Round {
public:
    Round(std::vector<Vec3>& allPoints, std::vector<int>& allRepresentatives, std::span<const Constraint> all,
          std::size_t& meetings, Clearance& known)
        : points(allPoints), representatives(allRepresentatives), constraints(all), boxes(boxesOf(all)),
          index(boxes), splitAt(all.size(), PlanarMesh::kNone), budget(meetings), clearance(known) {}

    // The constraints, each split at one point at most; none if all was in order or the budget is spent.
    std::optional<std::vector<Constraint>> run() {
        findPointsOnConstraints();
        if (!found && !spent) findCrossings();
        if (!found || spent) return std::nullopt;
        std::vector<Constraint> result;
        for (int i = 0; i < countOf(constraints); ++i) {
            const auto [from, to, winding] = constraints[i];
            const int centre = splitAt[i] == PlanarMesh::kNone ? to : splitAt[i];
            result.insert(result.end(), {{from, centre, winding}, {centre, to, winding}});
        }
        return result;
    }

    bool hasSpentBudget() const { return spent; }

private:
    std::vector<Bounds> boxesOf(std::span<const Constraint> all) const {
        std::vector<Bounds> result;
        for (const Constraint& each : all)
            result.push_back(widened(boxAround(points[each.from], points[each.to]), 1));
        return result;
    }

    // What the box meets in the index, paid from the budget; none once that is spent.
    std::vector<int> meeting(const BoxIndex& index, const Bounds& box) {
        std::vector<int> met = spent ? std::vector<int>{} : index.find(box);
        if (met.size() > budget) {
            spent = true;
            met.clear();
        }
        budget -= met.size();
        return met;
    }

    // Of several points the most central is taken, so that the rounds grow with their logarithm.
    void mark(int constraint, int point) {
        const Vec3 centre = midpoint(boxes[constraint].min, boxes[constraint].max);
        int& chosen = splitAt[constraint];
        if (chosen == PlanarMesh::kNone || distance(points[point], centre) < distance(points[chosen], centre))
            chosen = point;
        found = true;
    }

    // Each constraint meets the points in ascending order, so it is split at the same one whichever is
    // searched for the other. A constraint that no point lay on in the round before, with the same points, is
    // passed over.
    void findPointsOnConstraints() {
        if (clearance.pointsSearched != points.size()) {
            clearance.pointsSearched = points.size();
            clearance.points.reset();
            clearance.ofPoints.clear();
        }
        if (clearance.ofPoints.empty()) {
            for (int point = 0; point < countOf(points); ++point) {
                if (representatives[point] != point) continue;
                for (const int i : meeting(index, boundsOf(points[point])))
                    if (liesOn(points[point], points[constraints[i].from], points[constraints[i].to]))
                        mark(i, point);
            }
        } else {
            if (!clearance.points) clearance.points.emplace(pointBoxes());
            for (int i = 0; i < countOf(constraints); ++i) {
                const auto [from, to, winding] = constraints[i];
                if (clearance.ofPoints.contains(pairKey(from, to))) continue;
                for (const int point : meeting(*clearance.points, boxes[i]))
                    if (liesOn(points[point], points[from], points[to])) mark(i, point);
            }
        }
        if (found) clearance.ofPoints = unsplit();
    }

    std::vector<Bounds> pointBoxes() const {
        std::vector<Bounds> result;
        for (int point = 0; point < countOf(points); ++point)
            result.push_back(representatives[point] == point ? boundsOf(points[point]) : kMeetsNothing);
        return result;
    }

    // The first crossing of each constraint with a later one. Two constraints that crossed nothing when last
    // searched cross no more, so a clear one is searched against the others only.
    void findCrossings() {
        std::vector<bool> isClear(constraints.size());
        std::optional<BoxIndex> unclear;
        if (!clearance.ofCrossings.empty()) {
            std::vector<Bounds> others;
            for (int i = 0; i < countOf(constraints); ++i) {
                isClear[i] = clearance.ofCrossings.contains(pairKey(constraints[i].from, constraints[i].to));
                others.push_back(isClear[i] ? kMeetsNothing : boxes[i]);
            }
            unclear.emplace(others);
        }
        for (int i = 0; i < countOf(constraints); ++i) {
            const Vec3 a = points[constraints[i].from], b = points[constraints[i].to];
            for (const int j : meeting(isClear[i] ? *unclear : index, boxes[i])) {
                const Vec3 c = points[constraints[j].from], d = points[constraints[j].to];
                if (j <= i || !segmentsCross(a, b, c, d)) continue;
                const int crossing = pointAt(lerp(a, b, crossXY(c - a, d - c) / crossXY(b - a, d - c)));
                mark(i, crossing);
                mark(j, crossing);
                break;
            }
        }
        if (found) clearance.ofCrossings = unsplit();
    }

    std::unordered_set<std::uint64_t> unsplit() const {
        std::unordered_set<std::uint64_t> keys;
        for (int i = 0; i < countOf(constraints); ++i)
            if (splitAt[i] == PlanarMesh::kNone) keys.insert(pairKey(constraints[i].from, constraints[i].to));
        return keys;
    }

    int pointAt(const Vec3& exact) {
        const Vec3 snapped{std::round(exact.x), std::round(exact.y), 0};
        const int point = static_cast<int>(std::ranges::find(points, snapped) - points.begin());
        if (point == countOf(points)) {
            points.push_back(snapped);
            representatives.push_back(point);
        }
        return point;
    }

    std::vector<Vec3>& points;
    std::vector<int>& representatives;
    std::span<const Constraint> constraints;
    std::vector<Bounds> boxes;
    BoxIndex index;
    std::vector<int> splitAt;
    std::size_t& budget;
    Clearance& clearance;
    bool found = false, spent = false;
};

} // namespace

std::optional<std::vector<Constraint>> untangle(std::vector<Vec3>& points, std::vector<int>& representatives,
                                                std::vector<Constraint> constraints) {
    const std::size_t mostPoints = points.size() + kMaxCrossings;
    std::size_t meetings =
        std::max(kMeetingsPerElement * (points.size() + constraints.size()), kLeastMeetings);
    Clearance clearance;
    for (int rounds = 0; rounds < kMaxRounds && points.size() <= mostPoints; ++rounds) {
        constraints = merged(std::move(constraints));
        Round round(points, representatives, constraints, meetings, clearance);
        auto next = round.run();
        if (round.hasSpentBudget()) return std::nullopt;
        if (!next) return constraints;
        constraints = std::move(*next);
    }
    return std::nullopt;
}

} // namespace fennick
