// Which way the arrowheads of each kind of line and arc point, and on which side they lean. An arrowhead of
// style 4 is a slash: a line through its tip along the sum of the unit directions to its tail and to its
// side.
#include "host/shapes.h"
#include "tests/dimensions/fixture.h"

namespace {

class Arrowheads : public DimensionTest {};

constexpr double kSlashHeight = 0.1; // the fixture's arrowhead height
constexpr double kArrowLength = 0.2; // and length
constexpr double kTurn = 2 * std::numbers::pi;

struct Slash {
    Vec3 tip, lean;
};

// Along the sum of the direction to the tail and that part of the side which is square to it.
Slash slash(const Vec3& tip, const Vec3& tail, const Vec3& side) {
    const Vec3 along = unit(tail - tip);
    return {tip, unit(along + unit(side - along * dot(side, along)))};
}

Vec3 around(const Vec3& centre, double radius, double radians) {
    return centre + Vec3{std::cos(radians), std::sin(radians), 0} * radius;
}

// At the start of an arc its tail is as many radians on as the arrowhead is long against the radius, and it
// leans away from the centre.
Slash startOfArc(const Vec3& centre, double radius, double startRadians, double sense) {
    const double step = std::atan2(kArrowLength, radius);
    const Vec3 tip = around(centre, radius, startRadians);
    return slash(tip, around(centre, radius, startRadians + sense * step), tip - centre);
}

// At its end the tail is as far back, and the arrowhead leans along the tail's radius.
Slash endOfArc(const Vec3& centre, double radius, double endRadians, double sense) {
    const Vec3 tail = around(centre, radius, endRadians - sense * std::atan2(kArrowLength, radius));
    return slash(around(centre, radius, endRadians), tail, tail - centre);
}

std::vector<Slash> slashesOf(const Dimension& dimension) {
    ObjectList* parts = nullptr;
    EXPECT_EQ(sendMessage(dimension.get(), CM_EXPLODE, &parts), 0);
    const Owned<ObjectList> owned(parts);
    std::vector<Slash> slashes;
    for (ObjectHeader* part : membersOf(parts))
        if (const auto* line = objectAs<LineObject>(part, "line");
            line &&
            std::abs(distance(*line->start, *line->end) - 2 * std::sqrt(2.0) * kSlashHeight) < kFloatRounding)
            slashes.push_back({midpoint(*line->start, *line->end), unit(*line->start - *line->end)});
    return slashes;
}

testing::AssertionResult haveSlashes(const Dimension& dimension, const std::vector<Slash>& expected) {
    const std::vector<Slash> actual = slashesOf(dimension);
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " slashes for " << expected.size();
    for (const Slash& wanted : expected) {
        const auto found =
            std::ranges::find_if(actual, [&](const Slash& s) { return isNear(s.tip, wanted.tip); });
        if (found == actual.end()) return testing::AssertionFailure() << "no slash at " << wanted.tip;
        if (!isNear(found->lean, wanted.lean, 1e-9))
            return testing::AssertionFailure() << "the slash at " << wanted.tip << " leans along "
                                               << found->lean << ", not " << wanted.lean;
    }
    return testing::AssertionSuccess();
}

const std::string kSlashes = "/arrowtype 4 ";

TEST_F(Arrowheads, PointIntoTheirLinesAndArcs) {
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, vertex{1, 1, 0};
    const double third = kTurn / 6, half = kTurn / 2;
    struct Case {
        std::string script;
        std::vector<Slash> slashes;
    };
    const Case cases[] = {
        // The halves of a linear dimension run inwards, and lean to their left.
        {linear(kSlashes + "/dimtype 1 /pt1 [4 0] /dimoffset 1"),
         {{{0, 1, 0}, unit(x + y)}, {{4, 1, 0}, unit(-x - y)}}},
        // A leader leans to its left; both halves of a diameter lean the same way.
        {radial("[3.85 3.81]", kSlashes + "/offset [2 1]"),
         {{{1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0}, y}}},
        {radial("[1 2]", kSlashes + "/dimtype 3"), {{{1, 3, 0}, unit(x - y)}, {{1, -1, 0}, unit(x + y)}}},
        // A jogged line leans the other way.
        {radial("[1 4]", kSlashes, "aRMeztorex") +
             " dup aInsert dup 1 aSelectHandle dup [0 0] [0.6 0.8] aDrag pop dup false aSelect dup aDelete",
         {{{1, 3, 0}, unit(-x - y)}}},
        // Arcs turn from the lines of an angle, and from the ends of an arc, towards their text.
        {angular(kSlashes + "/dimoffset 1"), {startOfArc(vertex, 4, 0, 1), startOfArc(vertex, 4, third, -1)}},
        {withShift(angular(kSlashes + "/dimoffset 1")),
         {startOfArc(vertex, 4, 0, -1), startOfArc(vertex, 4, third, 1)}},
        {arcLength("[3 1] [1 1] [-1 1] aArc", kSlashes),
         {startOfArc(vertex, 2.75, 0, 1), startOfArc(vertex, 2.75, half, -1)}},
    };
    for (const Case& c : cases) EXPECT_TRUE(haveSlashes(make(c.script), c.slashes)) << c.script;
}

// Items as outside callers add them: a line with arrowheads at both ends, and arcs with one at the end or
// both.
TEST_F(Arrowheads, OfAddedItemsPointIntoThem) {
    const Vec3 centre{1, 1, 0}, normal{0, 0, 1};
    const Vec3 start = around(centre, 2, 0), end = around(centre, 2, 0.3 * kTurn);
    struct Case {
        int kind;
        Vec3 from, to;
        std::vector<Slash> slashes;
    };
    const Case cases[] = {
        {ITEM_LINE_BOTH_ARROWS,
         {0, 0, 0},
         {2, 0, 0},
         {{{0, 0, 0}, unit(Vec3{1, 1, 0})}, {{2, 0, 0}, unit(Vec3{-1, 1, 0})}}},
        {ITEM_ARC_ARROW_AT_END, start, end, {endOfArc(centre, 2, 0.3 * kTurn, 1)}},
        {ITEM_ARC_BOTH_ARROWS,
         start,
         end,
         {startOfArc(centre, 2, 0, 1), endOfArc(centre, 2, 0.3 * kTurn, 1)}},
        {ITEM_ARC_BOTH_ARROWS,
         end,
         start,
         {startOfArc(centre, 2, 0.3 * kTurn, 1), endOfArc(centre, 2, kTurn, 1)}},
        {ITEM_ARC_ARROW_AT_END, start, start, {endOfArc(centre, 2, kTurn, 1)}}, // a whole circle
    };
    for (const Case& c : cases) {
        const Dimension dimension = make(linear(kSlashes + "/dimtype 1 /pt1 [4 0]"));
        dimDeleteLines(dimension.get());
        dimAddLine(dimension.get(), c.kind, &c.from, &c.to, c.kind < ITEM_ARC ? nullptr : &centre, &normal,
                   0);
        EXPECT_TRUE(haveSlashes(dimension, c.slashes)) << "kind " << c.kind << " from " << c.from;
    }
}

} // namespace
