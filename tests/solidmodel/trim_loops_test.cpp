// Chaining trimming curves into loops.
#include "solidmodel/trim_loops.h"
#include "tests/solidmodel/fixture.h"

namespace models {
namespace {

using solidmodel::TrimLoops;

// Each test hands curves to build, which chains them, checks that every loop closes, and returns
// the loop sizes. The order and direction chosen can then be read from the start points it leaves
// behind.
class Loops : public SolidTest {
protected:
    // The number of curves in each loop, which must run on without a gap.
    std::vector<unsigned long> build(const Objects& curves) {
        const Held group(clumpOf(curves));
        TrimLoops loops;
        const int appended = solidmodel::buildTrimLoopCurves(group->firstMember, loops);
        EXPECT_EQ(appended, std::ssize(loops.curves));
        EXPECT_EQ(loops.orientations, FkTA<FkOrientation>(appended, FK_SAME));

        // A test may build more than once, so only the last build's points are kept.
        starts.clear();
        // The curves of all loops lie in one flat list, and the counts cut it up: counts of 1 and
        // 4 mean the first curve alone and then the next four.
        std::span<FkBSplineCurve*> left = loops.curves;
        for (const unsigned long count : loops.loopCounts) {
            for (unsigned long i = 0; i < count; ++i) {
                Vec3 end, next;
                left[i]->EvaluatePoint(0, starts.emplace_back());
                left[i]->EvaluatePoint(1, end);
                // The remainder compares the last curve with the first, and a loop of one curve
                // with itself.
                left[(i + 1) % count]->EvaluatePoint(0, next);
                EXPECT_TRUE(isNear(end, next, 1e-5));
            }
            left = left.subspan(count);
        }
        return loops.loopCounts;
    }

    std::vector<Vec3> starts;
};

constexpr Vec3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};

// Each side stops that far short of its corner.
Objects squareWithGaps(double gap) {
    // The sides are 1 long, so the fraction cut off the end is also the width of the gap.
    const auto side = [&](const Vec3& from, const Vec3& to) { return line(from, lerp(to, from, gap)); };
    return {side(a, b), side(b, c), side(c, d), side(d, a)};
}

TEST_F(Loops, CurvesInAnyOrderAndDirectionRunAlongTheirLoop) {
    // Six curves go in and five come out: the circle is a loop by itself, and the line from b to
    // b, having no length, is dropped.
    EXPECT_THAT(build({line(a, b), line(d, c), circle(0.2), line(b, b), line(a, d), line(c, b)}),
                ElementsAre(1, 4));
    EXPECT_THAT(starts, ElementsAre(Vec3{0.7, 0.5, 0}, a, b, c, d));
    EXPECT_EQ(takeDebugLog(), "");
}

TEST_F(Loops, AClosedPolylineIsCutAtItsCornersOnly) {
    EXPECT_THAT(build({splineOf(polyline({a, b, c, a}))}), ElementsAre(3));
    // The extra point at a tenth of the first side lies on a straight run, so it is no corner and
    // makes no cut.
    EXPECT_THAT(build({splineOf(polyline({a, b * 0.1, b})), line(b, c), line(c, a)}), ElementsAre(3));
}

TEST_F(Loops, GapsAreAcceptedBridgedOrRefusedByTheirWidth) {
    const std::string firstTry = "Couldn't connect objects with tolerance ";
    // A gap of 5e-6 is within the first tolerance and the sides join as they are. Wider gaps need
    // the second try, which adds a bridge at each corner: 4 sides and 4 bridges make 8. At 5e-3
    // the gap is wider than even 0.0025, and no loop is made.
    const struct {
        double gap;
        std::vector<unsigned long> counts;
        std::string log;
    } cases[] = {
        {5e-6, {4}, ""},
        {2e-5, {8}, firstTry + "1e-05\nConnected objects in 2nd try with tolerance 0.00025\n"},
        {1e-3, {8}, firstTry + "1e-05\nConnected objects in 2nd try with tolerance 0.0025\n"},
        {5e-3, {}, firstTry + "1e-05\nObjects not connected in 2nd try, stopped building loop\n"},
    };
    for (const auto& [gap, counts, log] : cases) {
        EXPECT_EQ(build(squareWithGaps(gap)), counts) << gap;
        EXPECT_EQ(takeDebugLog(), log);
    }
}

TEST_F(Loops, AChainBacksOutOfADeadEnd) {
    // From b the chain can run on to (3, 0, 0), where nothing follows. It has to return to b and
    // take the side to c, while the stray line at (5, 5, 0) joins no loop.
    EXPECT_THAT(build({line({5, 5, 0}, {6, 5, 0}), line(a, b), line(b, {2, 0, 0}), line({2, 0, 0}, {3, 0, 0}),
                       line(b, c), line(c, a)}),
                ElementsAre(3));
    EXPECT_THAT(starts, ElementsAre(a, b, c));
}

// The first try ends with the spur linked to the triangle's second side. In the second try the spur is a dead
// end by itself, and backing out of it must not cut the triangle.
TEST_F(Loops, TheSecondTryStartsAfresh) {
    const Vec3 gap{0, 5e-5, 0};
    const Objects triangle{line(a, b), line(b + gap, c), line(c + gap, a + gap)};
    ObjectHeader *spur = line(c, c * 2), *shortCut = line(b, c + gap);
    // Three sides and three bridges make 6. A loop through the short cut would have 4: three lines
    // and one bridge at a.
    EXPECT_THAT(build(triangle + Objects{spur, shortCut}), ElementsAre(6));
    EXPECT_THAT(starts, ElementsAre(a, b, b + gap, c, c + gap, a + gap));
}

TEST_F(Loops, NegativeCoordinatesAreShiftedAway) {
    // The least x, -0.25, is moved to 0, so 0.25 is added to each x. No y is negative, and y stays
    // as it is.
    EXPECT_THAT(build(polygon({{-0.25, 0.5, 0}, {0.5, 0.25, 0}, {0.5, 1, 0}})), ElementsAre(3));
    EXPECT_THAT(starts, ElementsAre(Vec3{0, 0.5, 0}, Vec3{0.75, 0.25, 0}, Vec3{0.75, 1, 0}));
}

TEST_F(Loops, ALoopWithACurveThatDoesNotConvertAppendsNothing) {
    // The group is made before allocations start to fail, so only the building of loops is put to
    // the test, on the same curves each time.
    const Held group(clumpOf(unitSquare()));
    withEachAllocationFailing([&] {
        TrimLoops loops;
        EXPECT_THAT(solidmodel::buildTrimLoopCurves(group->firstMember, loops), testing::AnyOf(0, 4));
        // A loop is appended whole or not at all: no curves with no count, or four with one.
        EXPECT_EQ(loops.curves.size(), 4 * loops.loopCounts.size());
    });
}

} // namespace
} // namespace models
