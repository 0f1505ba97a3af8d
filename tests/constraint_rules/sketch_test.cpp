// Whole sketches through the exports: a sketch whose dimensions keep their measured values must not move, and
// one whose lengths all grow alike must grow alike about the point that stays.
#include "constraints/highlight.h"
#include "constraints/network.h"
#include "tests/support/host_test.h"

#include <array>
#include <map>
#include <random>

namespace cazmer {
namespace {

struct Dimension {
    int type;
    double value;
    Vec2 text, p1, p2, p3{}, p4{};
};

std::array<double, 2> xy(Vec2 p) { return {p.x, p.y}; }

struct Arc {
    Circle circle;
    double start, end; // anticlockwise
};

// A convex polygon on a horizontal base, drawn either way round. Some corners are rounded by a tangent arc,
// some may carry an angle; some sides have a length, some arcs a radius or a diameter; a hole may be placed
// from the first corner. The ends of the sides are its first points.
class RandomSketch {
public:
    RandomSketch(std::mt19937& random, bool withAngles) : random(random) {
        drawPolygon();
        for (std::size_t i = 0; i < corners.size(); ++i) drawSide(i);
        for (const Corner& corner : corners)
            if (corner.rounded) drawFillet(corner);
        if (chance(2)) drawHole();
        for (std::size_t i = 0; i < corners.size(); ++i)
            if (withAngles && !corners[i].rounded && chance(2)) drawAngle(i);
    }

    std::map<int, Vec2> drawnPoints;

    // With the lengths `scale` times as drawn.
    void feed(double scale) const {
        for (const auto& [id, p] : drawnPoints) cazmerPoint(xy(p).data(), id);
        for (const auto& [from, to] : lines) cazmerLine(xy(from).data(), xy(to).data());
        for (const Arc& arc : arcs)
            cazmerArc(xy(arc.circle.centre).data(), arc.circle.radius, arc.start, arc.end);
        for (const auto call : {cazmerMeztor1, cazmerMeztor2})
            for (const Dimension& d : dimensions) {
                ValueRef value = 0;
                uiMkValue(d.type == CAZMER_ANGULAR ? d.value : scale * d.value, &value);
                call(d.type, value, xy(d.text).data(), xy(d.p1).data(), xy(d.p2).data(), xy(d.p3).data(),
                     xy(d.p4).data());
            }
    }

private:
    struct Corner {
        Vec2 vertex, in,
            out; // where the arc leaves the side from the last corner, and meets that to the next
        bool rounded = false;
        Circle fillet;
    };

    double between(double low, double high) { return low + (high - low) * (random() / 4294967296.0); }
    bool chance(unsigned n) { return random() % n == 0; }
    void point(Vec2 p) { drawnPoints.emplace(static_cast<int>(drawnPoints.size()), p); }
    const Corner& corner(std::size_t i) const { return corners[i % corners.size()]; }

    void drawPolygon() {
        const std::size_t count = 3 + random() % 4;
        const Vec2 centre{between(-20, 20), between(-20, 20)};
        const double size = between(8, 15);
        double angle = -std::numbers::pi / 2 - std::numbers::pi / count;
        for (std::size_t i = 0; i < count; ++i) {
            corners.push_back({centre + size * unitAt(angle)});
            angle += (kFullTurn + between(-0.3, 0.3) * (i > 0)) / count;
        }
        corners[1].vertex.y = corners[0].vertex.y;
        if (chance(2)) std::ranges::reverse(corners);
        for (std::size_t i = 0; i < count; ++i) roundCorner(corners[i], corner(i + count - 1), corner(i + 1));
    }

    void roundCorner(Corner& at, const Corner& last, const Corner& next) {
        at.in = at.out = at.vertex;
        if (!chance(2)) return;
        const Vec2 back = vNorm2(last.vertex - at.vertex), ahead = vNorm2(next.vertex - at.vertex);
        const double halfAngle = std::acos(vDot2(back, ahead)) / 2, radius = between(0.5, 2);
        const double reach = radius / std::tan(halfAngle);
        at.in = at.vertex + reach * back;
        at.out = at.vertex + reach * ahead;
        at.fillet = {at.vertex + radius / std::sin(halfAngle) * vNorm2(back + ahead), radius};
        at.rounded = true;
    }

    void drawSide(std::size_t i) {
        Vec2 from = corner(i).out, to = corner(i + 1).in;
        if (chance(2)) std::swap(from, to);
        lines.emplace_back(from, to);
        point(from);
        point(to);
        if (!chance(3)) return;
        const Vec2 aside = between(-3, 3) * vPerp2(vNorm2(to - from));
        dimensions.push_back({CAZMER_LINEAR, distance(from, to), midpoint(from, to) + aside, from, to,
                              from + aside, to + aside});
    }

    void drawFillet(const Corner& at) {
        double start = angleOf(at.in - at.fillet.centre), end = angleOf(at.out - at.fillet.centre);
        if (vCross2(at.in - at.fillet.centre, at.out - at.fillet.centre) < 0) std::swap(start, end);
        arcs.push_back({at.fillet, start, end});
        for (const Vec2 p : {at.in, at.out, at.fillet.centre}) point(p);
        if (chance(2)) addRadius(at.fillet, at.fillet.at(start + wrapAngle(end - start, 0) / 2));
    }

    void addRadius(const Circle& circle, Vec2 on) {
        point(on);
        const bool diameter = chance(2);
        dimensions.push_back({diameter ? CAZMER_DIAMETER : CAZMER_RADIUS, circle.radius * (diameter ? 2 : 1),
                              on, circle.centre, on});
    }

    void drawHole() {
        const Circle hole{corner(0).vertex + Vec2{between(-5, 5), between(4, 8)}, between(0.5, 2)};
        const double seam = between(-3, 3);
        arcs.push_back({hole, seam, seam});
        point(hole.centre);
        point(hole.at(seam));
        addRadius(hole, hole.at(seam + 1));
        const Vec2 from = corner(0).out, gap = hole.centre - from;
        dimensions.push_back(
            {CAZMER_HORIZONTAL, std::abs(gap.x), from + Vec2{gap.x / 2, -3}, from, hole.centre});
        dimensions.push_back(
            {CAZMER_VERTICAL, std::abs(gap.y), from + Vec2{-3, gap.y / 2}, from, hole.centre});
    }

    // Anticlockwise from the second leg to the first, whichever side it is taken from.
    void drawAngle(std::size_t i) {
        const Vec2 vertex = corner(i).vertex;
        Vec2 first = midpoint(vertex, corner(i + corners.size() - 1).out);
        Vec2 second = midpoint(vertex, corner(i + 1).in);
        if (chance(2)) std::swap(first, second);
        point(first);
        point(second);
        const double degrees =
            wrapAngle(angleOf(first - vertex) - angleOf(second - vertex), 0) * kDegreesPerRadian;
        dimensions.push_back({CAZMER_ANGULAR, degrees, vertex + 2 * vNorm2(first + second - 2 * vertex),
                              vertex, vertex, first, second});
    }

    std::mt19937& random;
    std::vector<Corner> corners;
    std::vector<std::pair<Vec2, Vec2>> lines;
    std::vector<Arc> arcs;
    std::vector<Dimension> dimensions;
};

using SketchTest = HostTest;

// Where two solutions of a construction come within the tolerance of each other they are taken as one, which
// can move a point a little; such sketches are rare, and the seed leaves none of them here. An angle holds
// the length of its shorter leg, so the sketches that grow have none.
TEST_F(SketchTest, AtTheirMeasuredValuesNothingMovesAndScaledTheyScale) {
    std::mt19937 random(11);
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        const double scale = round % 2 ? 1.5 : 1;
        cazmerInit();
        const RandomSketch sketch(random, scale == 1);
        sketch.feed(scale);
        const Vec2 reference = sketch.drawnPoints.at(static_cast<int>(random() % 6));
        cazmerSetRefPoint(reference.x, reference.y, 0);
        ASSERT_EQ(cazmerCheck(), 0);

        std::map<int, Vec2> solved;
        const CazmerPointProc note = [](int id, const double* p, void* all) {
            (*static_cast<std::map<int, Vec2>*>(all))[id] = {p[0], p[1]};
        };
        ASSERT_EQ(cazmerResolve(note, &solved), 0);
        int conflicts = 0;
        aNConflicts(conflicts);
        ASSERT_EQ(conflicts, 0);
        EXPECT_FALSE(solved.empty());
        for (const auto& [id, place] : solved)
            EXPECT_LT(distance(place, reference + scale * (sketch.drawnPoints.at(id) - reference)), 1e-6)
                << id;
    }
}

} // namespace
} // namespace cazmer
