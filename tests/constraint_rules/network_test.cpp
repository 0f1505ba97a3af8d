// Merging and finding nodes, and the walk's joining of groups.
#include "constraints/implicit.h"
#include "constraints/network.h"
#include "constraints/solver.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>
#include <random>

namespace cazmer {
namespace {

// Makes points, lines and arcs in one shared network and checks how they merge, which constraints
// they take on and how the solver places them. gtest builds a fixture for each test, so cazmerInit
// runs before every body.
class NetworkTest : public HostTest {
protected:
    NetworkTest() { cazmerInit(); }

    // Each end carries its own type, so one constraint can read differently from its two nodes.
    static std::vector<int> typesOf(const PNode& node) {
        std::vector<int> types;
        for (const ConsEnd* end : node.constraints) types.push_back(end->type);
        return types;
    }
};

TEST_F(NetworkTest, TheIndexFindsWhatAFullSearchFinds) {
    std::mt19937 random(3);
    const auto number = [&] {
        // The cast before subtracting 100, and 4.0 rather than 4, keep the unsigned random numbers
        // from wrapping below zero. The factors run from 1e-4 to 1e2, so boxes of very different
        // sizes share the index.
        return (static_cast<int>(random() % 201) - 100) * std::pow(10.0, random() % 7 - 4.0);
    };
    const auto anyBox = [&] {
        const Vec2 corner{number(), number()};
        return box2(corner, random() % 3 ? corner + Vec2{number(), number()} : corner);
    };
    std::vector<Box> boxes{
        {{-INFINITY, 0}, {INFINITY, 1}}, {{1e300, 1e300}, {1e300, 1e300}}, {{NAN, 0}, {NAN, 0}}};
    while (boxes.size() < 600) boxes.push_back(anyBox());
    BoxIndex index;
    for (int i = 0; i < std::ssize(boxes); ++i) index.add(i, boxes[i]);
    for (int i = 5; i < std::ssize(boxes); i += 3) index.remove(i);

    for (const Box& box : boxes) {
        const Box wider{box.min - Vec2{PAR_TOL, PAR_TOL}, box.max + Vec2{PAR_TOL, PAR_TOL}};
        std::vector<int> expected;
        // Leaves out the boxes removed above: 5, 8, 11 and so on. It counts down because around
        // returns the highest index first.
        for (int i = std::ssize(boxes) - 1; i >= 0; --i)
            if ((i < 5 || i % 3 != 2) && boxOverlap(boxes[i], wider)) expected.push_back(i);
        ASSERT_EQ(index.around(box), expected);
    }
}

TEST_F(NetworkTest, PointsCoincideByTheSumOfTheirDifferences) {
    // Differences of 0.0004 each add up to 0.0008 and merge; 0.0006 each add up to 0.0012 and do
    // not, though the distance is only about 0.00085.
    PPoint& point = mkPoint({0, 0}, 1);
    EXPECT_EQ(&mkPoint({-0.0004, 0.0004}, 2), &point);
    EXPECT_NE(&mkPoint({0.0006, 0.0006}, 3), &point);
    EXPECT_EQ(point.ids, (std::vector{1, 2}));
}

TEST_F(NetworkTest, AMergedLineTakesOverConstraintsAndTheirSense) {
    PLine* upright = mkSegment({0, 0}, {0, 5});
    PLine* leftward = mkSegment({10, 0}, {0, 0});
    // Kept now, because leftward must not be used once the merge has absorbed it.
    const int absorbed = leftward->handle;
    PCons* angle = mkCons(upright, leftward, CONS_LINE_CCW_LINE, {*mkValue(90), true}).cons;
    const MadeCons contradiction = mkCons(upright, leftward, CONS_LINE_CCW_LINE, {*mkValue(80), true});
    ASSERT_EQ(contradiction.status, ConsStatus::Contradicts);
    // An auxiliary line stays apart from the others: this one overlaps them and still counts as
    // the third line below.
    mkSegment({2, 0}, {30, 0}, LineUse::Auxiliary);
    PLine* merged = mkSegment({5, 0}, {20, 0});

    EXPECT_EQ(network.lines.all().size(), 3u);
    EXPECT_EQ(nodeOf(absorbed), nullptr);
    EXPECT_EQ(merged->p0, (Vec2{0, 0}));
    EXPECT_EQ(merged->p1, (Vec2{20, 0}));
    EXPECT_EQ(angle->b.node, merged);
    EXPECT_EQ(contradiction.cons->b.node, merged);
    // The merged line runs right where leftward ran left, so the sense given as true is turned
    // round.
    EXPECT_FALSE(angle->a.flag());
    // The contradicting constraint now points at the merged line too, but is not in that line's
    // own list.
    EXPECT_EQ(typesOf(*merged), std::vector<int>{CONS_LINE_CW_LINE});
}

TEST_F(NetworkTest, ArcsMergeWhereTheyMeetAndAnyAngleIsReduced) {
    mkCons(&mkCircle({{0, 0}, 5}, 0, 1), nullptr, CONS_CIRCLE_RADIUS, {*mkValue(5)});
    mkCircle({{0, 0}, 5}, 2.5, 3);
    // Less whole turns this is 1.0001 to 2. It starts close enough to the first arc's end at 1 to
    // join it into 0 to 2, while the arc from 2.5 stays apart.
    const PCircle& arc = mkCircle({{0, 0}, 5}, 1.0001 + 4 * kFullTurn, 2 - kFullTurn);
    EXPECT_EQ(network.circles.all().size(), 2u);
    EXPECT_NEAR(arc.start, 0, 1e-12);
    EXPECT_NEAR(arc.end, 2, 1e-12);
    EXPECT_EQ(typesOf(arc), std::vector<int>{CONS_CIRCLE_RADIUS});

    EXPECT_TRUE(mkCircle({{20, 0}, 5}, 1e300, 1e300).end <= 1.5 * kFullTurn);
    EXPECT_TRUE(mkCircle({{40, 0}, 5}, 1, 1).isFull());
    EXPECT_TRUE(pointOnArc({60, 0}, mkCircle({{60, 0}, 0}, 0, 1)));
}

TEST_F(NetworkTest, ConstraintsAreRefusedRepeatedOrContradicted) {
    PPoint *a = &mkPoint({0, 0}, 0), *b = &mkPoint({5, 0}, 0);
    const auto separate = [](PNode* p, PNode* q, double d) {
        return mkCons(p, q, CONS_PT_DIST_PT, {*mkValue(d)}).status;
    };
    EXPECT_EQ(separate(a, b, 5), ConsStatus::Made);
    EXPECT_EQ(separate(b, a, 5), ConsStatus::Repeated);
    EXPECT_EQ(separate(a, b, 6), ConsStatus::Contradicts);
    EXPECT_EQ(separate(a, nullptr, 6), ConsStatus::NoOtherNode);
    EXPECT_EQ(separate(mkSegment({0, 0}, {1, 1}), b, 6), ConsStatus::WrongKind);
    // The point has a constraint, so it is not free and stays. Its single entry is the one that
    // was Made; the repeated and contradicting ones are not listed.
    removeFreePoint({0, 0});
    EXPECT_EQ(findPoint({0, 0}), a);
    EXPECT_EQ(a->constraints.size(), 1u);
}

TEST_F(NetworkTest, OnlyWhatTouchesAtAPointIsTangent) {
    // Everything meets at (0, 5): the inner circle touches the outer one there and the line y = 5
    // touches both, while the other line only passes through. The point (5, 5) is level with that
    // line but past its end at x = 3, so it gets nothing.
    const PCircle& circle = mkCircle({{0, 0}, 5}, 0, 0);
    const PCircle& inner = mkCircle({{0, 3}, 2}, 0, 0);
    const PLine *tangent = mkSegment({-3, 5}, {3, 5}), *crossing = mkSegment({0, 5}, {2, 9});
    PPoint& beyond = mkPoint({5, 5}, 0);
    findImplicitCons(beyond);
    findImplicitCons(mkPoint({0, 5}, 0));

    using testing::UnorderedElementsAre;
    EXPECT_THAT(typesOf(beyond), testing::IsEmpty());
    EXPECT_THAT(typesOf(*crossing), UnorderedElementsAre(CONS_LINE_THRU_PT));
    EXPECT_THAT(typesOf(*tangent),
                UnorderedElementsAre(CONS_LINE_THRU_PT, CONS_LINE_TAN_CIRCLE, CONS_LINE_TAN_CIRCLE));
    for (const PCircle* arc : {&circle, &inner})
        EXPECT_THAT(typesOf(*arc),
                    UnorderedElementsAre(CONS_CIRCLE_THRU_PT, CONS_CIRCLE_TAN_LINE, CONS_CIRCLE_TAN_CIRCLE));
}

// Lets `from` place `to` on its left, but not the other way round.
void tieOneWay(PPoint* from, PPoint* to, double gap) {
    PLine* level = mkSegment(from->initial, to->initial, LineUse::Auxiliary);
    PLine* upright = mkSegment(from->initial, from->initial + Vec2{0, 1}, LineUse::Auxiliary);
    // This line gets no direction of its own. Starting at `from`, level and upright are fixed, and
    // the gap then fixes beside and with it `to`; starting at `to`, beside cannot be placed.
    PLine* beside = mkSegment(to->initial, to->initial + Vec2{0, 1}, LineUse::Auxiliary);
    mkCons(level, nullptr, CONS_LINE_HORIZ);
    mkCons(upright, nullptr, CONS_LINE_VERT);
    mkCons(upright, beside, CONS_LINE_DIST_LINE, {*mkValue(gap)});
    for (PLine* line : {level, upright}) mkCons(from, line, CONS_PT_ON_LINE);
    for (PLine* line : {level, beside}) mkCons(to, line, CONS_PT_ON_LINE);
}

// Every point starts a group. In a chain each takes in the one before; in a star the last takes in all the
// others, each merge within the one before.
TEST_F(NetworkTest, GroupsMergeByMovingAllButTheSeeds) {
    constexpr int kLast = 100;
    for (const bool star : {false, true}) {
        parInit();
        // points[i] below must be the point drawn at 10 * i, as the gaps and the final check count
        // on it.
        for (int i = kLast; i >= 0; --i) mkPoint({10.0 * i, 0}, i).rigid = true;
        const std::vector<PPoint*> points = network.points.all();
        for (int i = 0; i < kLast; ++i) {
            const int from = star ? kLast : i + 1;
            tieOneWay(points[from], points[i], 12.0 * (from - i));
        }
        // A null result means success. points[0] stays at 0, while the last point moves from 1000
        // to 1200.
        ASSERT_STREQ(solveFrom(*points[0]), nullptr);
        EXPECT_THAT(solution.conflicts, testing::IsEmpty());
        for (int i = 0; i <= kLast; ++i) ASSERT_LT(distance(points[i]->solved, {12.0 * i, 0}), 1e-9) << i;
    }
}

} // namespace
} // namespace cazmer
