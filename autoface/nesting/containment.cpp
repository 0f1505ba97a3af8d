// Containment by scan lines.
#include "autoface/nesting/containment.h"

#include "autoface/core/exchange_sort.h"
#include "autoface/core/failure.h"

namespace autoface {
namespace {

constexpr int kNotNested = 2;
constexpr int kLineMissesPolygon = 3;
constexpr int kFlatPolygon = 6;

// The line on which coordinate `across` has the value `level`.
struct ScanLine {
    int across;
    int64_t level;

    // The result is an integer, so a point on the line gives exactly zero and no tolerance is
    // needed; otherwise the sign tells the side.
    int64_t heightOf(const PolygonPoint& point) const { return point[across] - level; }
    double positionOf(const PolygonPoint& point) const { return static_cast<double>(point[1 - across]); }

    // Interpolates by height, so the two points must lie on opposite sides or the divisor could be
    // zero. With heights 10 and -30, t is 10 / 40 = 0.25, and the crossing lies a quarter of the
    // way from `from` to `to`.
    double positionBetween(const PolygonPoint& from, const PolygonPoint& to) const {
        const double t = static_cast<double>(heightOf(from)) / static_cast<double>(from[across] - to[across]);
        return positionOf(to) * t + positionOf(from) * (1 - t);
    }
};

struct Crossing {
    double position;
    int polygon;
};

using Crossings = std::vector<Crossing>;

// A run of points on the line is one crossing, even if the outline only touches the line there.
void addCrossings(const Polygon& points, int polygon, ScanLine line, Crossings& crossings) {
    // This also holds for an outline without points, so `front()` below is not reached for one.
    if (std::ranges::all_of(points, [&](const PolygonPoint& point) { return line.heightOf(point) == 0; }))
        throw Failure(kFlatPolygon);
    if (line.heightOf(points.front()) == 0) crossings.push_back({line.positionOf(points.front()), polygon});
    // Only stored segments are walked, so the outline has to end on its first point for its
    // closing side to be seen.
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t before = line.heightOf(points[i - 1]);
        const int64_t height = line.heightOf(points[i]);
        // A point on the line was counted on arrival, so leaving it adds nothing.
        if (before == 0) continue;
        // The last point is left out because, as the repeated first point, it was counted before
        // the loop.
        if (height == 0 && i + 1 < points.size())
            crossings.push_back({line.positionOf(points[i]), polygon});
        else if (height != 0 && (height > 0) != (before > 0))
            crossings.push_back({line.positionBetween(points[i - 1], points[i]), polygon});
    }
}

// Per polygon: +1 when it lies inside an even number of others, -1 inside an odd number, 0 when it is not
// crossed. Empty when the count from the left disagrees with the count from the right.
std::vector<int> paritiesOf(const Crossings& crossings, size_t polygonCount) {
    // Later crossings overwrite earlier ones, which leaves the number of crossings to the right of
    // each polygon's last one.
    std::vector<size_t> crossingsAfter(polygonCount);
    for (size_t i = 0; i < crossings.size(); ++i)
        crossingsAfter[crossings[i].polygon] = crossings.size() - 1 - i;
    std::vector<int> parities(polygonCount);
    int parity = 1;
    for (const Crossing& crossing : crossings) {
        int& own = parities[crossing.polygon];
        if (own != 0) {
            // Past its own outline the parity is again what it was outside. For A B B C C A this
            // gives A +1, and B and C -1 each.
            parity = own;
            continue;
        }
        // Nested outlines leave equally odd or even counts on both sides. The overlap A B A B
        // fails at once: nothing precedes A, but one crossing follows its last.
        if (parity != (crossingsAfter[crossing.polygon] % 2 == 0 ? 1 : -1)) return {};
        own = parity;
        parity = -parity;
    }
    return parities;
}

// Visits once per crossing, not once per polygon, so `visit` must bear repeated calls for the same
// one.
template <class Visit>
void forEachInside(const Crossings& crossings, int container, Visit visit) {
    bool inside = false;
    for (const Crossing& crossing : crossings) {
        if (crossing.polygon == container)
            inside = !inside;
        else if (inside)
            visit(crossing.polygon);
    }
}

// Per polygon, the outermost one that holds it or the polygon itself; -1 when it is not crossed.
std::vector<int> outermostContainers(const Crossings& crossings, size_t polygonCount) {
    std::vector<int> containers(polygonCount, -1);
    for (const Crossing& crossing : crossings) {
        // From the left, a holder is met before what it holds, so a polygon still unclaimed here
        // is outermost. A B C C B A D D gives A for A, B and C, and D for D.
        if (containers[crossing.polygon] >= 0) continue;
        containers[crossing.polygon] = crossing.polygon;
        forEachInside(crossings, crossing.polygon, [&](int inner) {
            if (containers[inner] < 0) containers[inner] = crossing.polygon;
        });
    }
    return containers;
}

// Scans for one polygon at a time and gathers the answers in `found_`. The first line that proves
// anything fixes the outer; later lines only fill marks that are still 0.
class Scanner {
public:
    explicit Scanner(std::span<const Polygon> polygons) : polygons_(polygons) {
        for (const Polygon& polygon : polygons) boxes_.push_back(boxOf(polygon));
        found_.marks.resize(polygons.size());
    }

    Containment run() {
        for (int polygon = 0; polygon < std::ssize(polygons_); ++polygon) {
            if (polygon == found_.outer || found_.marks[polygon] != 0) continue;
            // Tries a horizontal line, then a vertical one. A failed count returns before `found_`
            // is touched, so the second try starts from the same state. A polygon outside the
            // outer succeeds too and keeps its 0.
            if (!classifyAlongLine(polygon, 1) && !classifyAlongLine(polygon, 0)) throw Failure(kNotNested);
        }
        return std::move(found_);
    }

private:
    Crossings crossingsOf(ScanLine line) const {
        Crossings crossings;
        for (int polygon = 0; polygon < std::ssize(polygons_); ++polygon)
            if (line.heightOf(boxes_[polygon].min) <= 0 && line.heightOf(boxes_[polygon].max) >= 0)
                addCrossings(polygons_[polygon], polygon, line, crossings);
        // The parity and containment walks both read the crossings as an order from left to right.
        exchangeSort(crossings, [](const Crossing& a, const Crossing& b) { return a.position < b.position; });
        return crossings;
    }

    // Marks what a line through the middle of `polygon` meets inside the outer; false when it proves nothing.
    bool classifyAlongLine(int polygon, int across) {
        const PolygonBox& box = boxes_[polygon];
        // Integer division rounds towards zero but stays within the box: 3 and 4 give level 3.
        const Crossings crossings = crossingsOf({across, (box.min[across] + box.max[across]) / 2});
        const std::vector<int> parities = paritiesOf(crossings, polygons_.size());
        if (parities.empty()) return false;
        if (found_.outer >= 0) {
            forEachInside(crossings, found_.outer, [&](int inner) {
                // A mark set by an earlier line stands.
                if (found_.marks[inner] == 0) found_.marks[inner] = parities[inner];
            });
            return true;
        }
        const std::vector<int> containers = outermostContainers(crossings, polygons_.size());
        found_.outer = containers[polygon];
        if (found_.outer < 0) throw Failure(kLineMissesPolygon);
        for (int inner = 0; inner < std::ssize(polygons_); ++inner)
            if (inner != found_.outer && containers[inner] == found_.outer)
                found_.marks[inner] = parities[inner];
        return true;
    }

    std::span<const Polygon> polygons_;
    std::vector<PolygonBox> boxes_;
    Containment found_;
};

} // namespace

Containment findContainment(std::span<const Polygon> polygons) { return Scanner(polygons).run(); }

// Sums cross products of offsets from the first point, which keeps the terms small and makes a
// closing side back to that point add nothing. (0,0), (10,0), (10,10) sums to 100 and gives +1;
// the reverse order gives -1.
int boundaryTurningSense(const Polygon& polygon) {
    const auto offset = [&](size_t i, int axis) {
        return static_cast<double>(polygon[i][axis] - polygon[0][axis]);
    };
    double twiceArea = 0;
    for (size_t i = 1; i < polygon.size(); ++i)
        twiceArea += offset(i - 1, 0) * offset(i, 1) - offset(i - 1, 1) * offset(i, 0);
    return twiceArea < 0 ? -1 : 1;
}

} // namespace autoface
