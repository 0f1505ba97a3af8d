// The solver as a host calls it, with plain numbers for values.
#include "common/drawing.h"
#include "host/shapes.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/constraints/solver_test.h"

#include <complex>
#include <functional>
#include <map>

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

const ModuleSetUp setUp([] { standin::loadModule("Cazmer"); });

// The usual order of calls is points, then lines or arcs, then dimensions, and for links
// rgMarkSolvePt followed by the links themselves. After that solve() works out the new places, and
// parUpdateRgObj moves the linked objects to them. Tests that build several networks and look
// points up by id empty the network with parInit and put nextId back to 0, so that the keys of
// solved start from 0 again.
class ExportsTest : public SolverTest {
protected:
    // Their ids count up from 0.
    void addPoints(std::initializer_list<Vec3> places) {
        // These ids are the caller's own and differ from the network's handles, which start at 1:
        // in a new network the point with id 0 has handle 1.
        for (const Vec3& place : places) cazmerPoint(place.data(), nextId++);
    }

    static void addLine(const Vec3& from, const Vec3& to) { cazmerLine(from.data(), to.data()); }

    // The legs p3 and p4 default to the origin, for kinds that are tested without them.
    static int addDimension(int type, double number, const Vec3& text, const Vec3& p1, const Vec3& p2,
                            const Vec3& p3 = {}, const Vec3& p4 = {}) {
        ValueRef value = 0;
        uiMkValue(number, &value);
        // A dimension is handed over twice with the same arguments, first to cazmerMeztor1 and
        // then to cazmerMeztor2. Only the second result is returned, so that is the one the tests
        // check for a refusal.
        cazmerMeztor1(type, value, text.data(), p1.data(), p2.data(), p3.data(), p4.data());
        return cazmerMeztor2(type, value, text.data(), p1.data(), p2.data(), p3.data(), p4.data());
    }

    static void addDistance(double number, const Vec3& a, const Vec3& b) {
        // The legs end where they start, at the measured points, and the text sits midway. This
        // makes it a dimension between two points alone.
        addDimension(CAZMER_LINEAR, number, midpoint(a, b), a, b, a, b);
    }

    // A horizontal line whose length is to change.
    void addBar(const Vec3& from, const Vec3& to, double newLength) {
        addPoints({from, to});
        addLine(from, to);
        addDistance(newLength, from, to);
    }

    // The points must be in the network already, since mkRgPoint finds a handle by coordinates and
    // gives -1 where there is no point. Their order matters: the first two set the similarity that
    // the others and the object follow.
    static void addLink(std::initializer_list<Vec3> places, ObjectHeader* object) {
        parNewRglink(0);
        for (const Vec3& place : places) EXPECT_EQ(parPutIntoRglink(mkRgPoint(place.x, place.y)), 0);
        parPutObjtoRg(object);
        EXPECT_EQ(parCloseRglinkZ(), 0);
    }

    static LineObject* lineInDrawing(const Vec3& from, const Vec3& to) {
        // Callers give plane coordinates, and the object is stored in world coordinates, so a test
        // can change the work plane without changing its numbers.
        auto* line = static_cast<LineObject*>(hostMakeLineObject(planeToWorld(from), planeToWorld(to)));
        hostAddObjectToDrawing(line, 0);
        return line;
    }

    int solve() {
        cazmerCheck();
        mkRgCons();
        // Points of an earlier solve must not linger, because tests take an empty map to mean that
        // nothing was reported.
        solved.clear();
        // The lambda captures nothing and reaches the fixture through the self pointer that is
        // passed to cazmerResolve below. Only x and y are taken from the solver, and z is set to
        // 0.
        const CazmerPointProc note = [](int id, const double* p, void* self) {
            static_cast<ExportsTest*>(self)->solved[id] = {p[0], p[1], 0};
        };
        return cazmerResolve(note, this);
    }

    // New places by the caller's id. A point that the solver does not report has no entry.
    std::map<int, Vec3> solved;
    int nextId = 0;
};

TEST_F(ExportsTest, APointOnTheDimensionLineKeepsItsSide) {
    for (const double side : {1, -1}) {
        parInit();
        nextId = 0;
        const Vec3 corner{4 * side, 3 * side};
        // The third point repeats the first and is reported at the same place under its own id, 2.
        // No dimension holds the fourth, at (50,50), so it is not reported.
        addPoints({{0, 0}, corner, {0, 0}, {50, 50}});
        // The text is level with the first point, so the dimension line passes through that point.
        // The corner must still move away on its own side: (4,3) goes to (6,7), and (-4,-3) to
        // (-6,-7).
        addDimension(CAZMER_HORIZONTAL, 6, {2 * side, 0}, {0, 0}, corner);
        addDimension(CAZMER_VERTICAL, 7, {0, side}, {0, 0}, corner);
        ASSERT_EQ(solve(), 0);
        EXPECT_EQ(solved, (std::map<int, Vec3>{{0, {}}, {1, {6 * side, 7 * side}}, {2, {}}}));
    }
}

TEST_F(ExportsTest, ADimensionLineMidwayBetweenItsPointsIsNotTheirDistance) {
    addPoints({{0, 0}, {4, 2}});
    // The legs end at (0,1) and (4,1), so this measures 4 across, although the text is also the
    // midpoint of the two points. Read as their distance, 4 with a height of 2 would put the
    // second point at x = √12, about 3.46, instead of leaving it at 4.
    addDimension(CAZMER_LINEAR, 4, {2, 1}, {0, 0}, {4, 2}, {0, 1}, {4, 1});
    addDimension(CAZMER_VERTICAL, 2, {6, 1}, {0, 0}, {4, 2});
    ASSERT_EQ(solve(), 0);
    EXPECT_TRUE(isNear(solved[1], {4, 2}));
}

// A linear dimension measures between extension lines along its legs. A measured point on the dimension line
// has a leg of no length, and its extension line takes the direction of the other leg, as a horizontal or
// vertical dimension's takes a ray there.
TEST_F(ExportsTest, ALengthWithALegOfNoLengthMeasuresAsOneWithBothLegs) {
    // The far ends of the legs; a leg of rounding's length points wherever rounding took it.
    const struct {
        const char* name;
        Vec3 firstEnd, secondEnd;
    } dimensionLines[] = {
        {"both legs", {0, 3}, {4, 3}},
        {"no first leg", {0, 0}, {4, 0}},
        {"no second leg", {0, 1}, {4, 1}},
        {"a first leg of rounding", {1e-13, 0}, {4, 0}},
    };
    for (const auto& [name, firstEnd, secondEnd] : dimensionLines) {
        SCOPED_TRACE(name);
        parInit();
        nextId = 0;
        addPoints({{0, 0}, {4, 1}});
        // The text is put at the height of the first leg's end, and so on the dimension line. In
        // every case the length counts across, which gives x = 5 beside the height of 2. As a
        // plain distance it would give √21, about 4.58.
        EXPECT_EQ(addDimension(CAZMER_LINEAR, 5, {2, firstEnd.y}, {0, 0}, {4, 1}, firstEnd, secondEnd), 0);
        EXPECT_EQ(addDimension(CAZMER_VERTICAL, 2, {6, 0.5}, {0, 0}, {4, 1}), 0);
        ASSERT_EQ(solve(), 0);
        EXPECT_TRUE(isNear(solved[1], {5, 2})) << solved[1];
        EXPECT_THAT(standin::reports().alerts, IsEmpty());
    }
}

// A dimension that finds nothing to hold is refused, and then no solve succeeds until the network is emptied;
// a dimension between two points alone is no such dimension.
TEST_F(ExportsTest, ADimensionThatFindsNothingToHoldFailsTheSolve) {
    const Vec3 a{}, b{4, 0};
    const std::pair<const char*, std::function<int()>> strays[] = {
        {"a radius of no circle", [&] { return addDimension(CAZMER_RADIUS, 2, {1, 1}, a, b); }},
        {"a diameter of no circle", [&] { return addDimension(CAZMER_DIAMETER, 2, {1, 1}, a, b); }},
        {"an angle without legs", [&] { return addDimension(CAZMER_ANGULAR, 30, {1, 1}, a, b, a, b); }},
    };
    for (const auto& [name, stray] : strays) {
        SCOPED_TRACE(name);
        parInit();
        nextId = 0;
        addBar(a, b, 6);
        EXPECT_EQ(stray(), 1);
        // The second solve shows that the refusal persists and that the count stays at 1 instead
        // of growing. Log and alerts are cleared first so that each round is judged by its own
        // messages.
        for (const char* round : {"once", "again"}) {
            SCOPED_TRACE(round);
            standin::reports().debugLog.clear();
            standin::reports().alerts.clear();
            EXPECT_EQ(solve(), -1);
            EXPECT_THAT(solved, IsEmpty());
            EXPECT_EQ(resultOf("aNGroups aNConflicts"), "0 0");
            EXPECT_THAT(standin::reports().debugLog,
                        HasSubstr("dimensions that do not meet what they measure within 0.001: 1\n"));
            EXPECT_THAT(
                standin::reports().alerts,
                testing::ElementsAre("1 dimension does not meet the lines or circle it measures within "
                                     "0.001, so nothing was solved"));
        }
        // The same bar without the stray dimension solves once the network has been emptied, so
        // the failure came from the dimension and parInit clears it.
        parInit();
        nextId = 0;
        addBar(a, b, 6);
        EXPECT_EQ(solve(), 0);
        EXPECT_TRUE(isNear(solved[1], {6, 0}));
    }
}

TEST_F(ExportsTest, ALinkFollowsTheSimilarityOfItsFirstTwoPoints) {
    using Complex = std::complex<double>;
    // With the first point staying at the origin, a similarity is one complex factor. The second
    // point goes from 4+i to 2+7i, so the third goes to (1+3i)(2+7i)/(4+i) = (-63+71i)/17, about
    // (-3.71, 4.18).
    const Complex expected = Complex(1, 3) * Complex(2, 7) / Complex(4, 1);
    // The first direction is not square to {2, 1, 0}, and the second is square to it but leaves
    // the world's XY plane. The plane coordinates of the result must be the same for both.
    for (const Vec3& towardsY : {Vec3{0, 1, 0}, Vec3{-1, 2, 3}}) {
        parInit();
        nextId = 0;
        standin::setWorkPlane({5, 6, 7}, {2, 1, 0}, towardsY);
        addPoints({{0, 0}, {4, 1}, {1, 3}});
        addDimension(CAZMER_HORIZONTAL, 2, {2, -1}, {0, 0}, {4, 1});
        addDimension(CAZMER_VERTICAL, 7, {-1, 0.5}, {0, 0}, {4, 1});
        rgMarkSolvePt();
        LineObject* line = lineInDrawing({4, 1}, {1, 3});
        addLink({{0, 0}, {4, 1}, {1, 3}}, line);

        ASSERT_EQ(solve(), 0);
        ASSERT_EQ(parUpdateRgObj(0), 0);
        EXPECT_TRUE(isNear(solved[2], {expected.real(), expected.imag()}));
        EXPECT_TRUE(isNear(*line->start, planeToWorld({2, 7})));
        EXPECT_TRUE(isNear(*line->end, planeToWorld(solved[2])));
        EXPECT_THAT(standin::reports().alerts, IsEmpty());
    }
}

TEST_F(ExportsTest, DeformedLinksAreShownTwiceAndThenCounted) {
    // The sides 4, 3 and 5 become 4, 4 and 4. The link's first two points keep their distance, so
    // their similarity would leave the third at (0,3), while the dimensions move it to a height of
    // √12. That makes the links deformed.
    addBar({0, 0}, {4, 0}, 4);
    addPoints({{0, 3}});
    addDistance(4, {0, 0}, {0, 3});
    addDistance(4, {4, 0}, {0, 3});
    rgMarkSolvePt();
    for (int i = 0; i < 3; ++i) addLink({{0, 0}, {4, 0}, {0, 3}}, lineInDrawing({0, 0}, {0, 3}));
    ASSERT_EQ(solve(), 0);

    // With 1 the update raises no alert about the deformed links; with 0, below, it does.
    EXPECT_EQ(parUpdateRgObj(1), 0);
    EXPECT_THAT(standin::reports().alerts, IsEmpty());
    const standin::Recorder recorder;
    EXPECT_EQ(parUpdateRgObj(0), 0);
    const char* warning = "Group is overconstrained, smart resolve continued and results may be wrong !!";
    // Three links are deformed, but the warning comes only twice, followed by the count of all
    // three.
    EXPECT_THAT(standin::reports().alerts,
                testing::ElementsAre(warning, warning, "3 overlyconstraint groups are detected"));
    EXPECT_EQ(recorder.marks(standin::MarkKind::Marker).size(), 6u);
    EXPECT_EQ(resultOf("aParBadClump"), "0");
}

TEST_F(ExportsTest, TheBadClumpOutlastsAResetAndIsDrawnOnAndOff) {
    setBadClump(lineInDrawing({0, 0}, {4, 3}));
    standin::fitView();
    const standin::Recorder recorder;
    // The object set above is still there after aParCleanup, as the 1 shows, and aParDrawRg draws
    // it. The second aParDrawRg below takes the drawing away again.
    EXPECT_EQ(resultOf("aParCleanup aParDrawRg aParBadClump"), "1");
    EXPECT_GT(recorder.image().ink(), 0);
    outputOf("aParDrawRg");
    EXPECT_EQ(recorder.image().ink(), 0);
    // Since a reset does not clear it, it is cleared by hand here, before the next test.
    setBadClump(nullptr);
}

TEST_F(ExportsTest, AKeyPointOfALinksObjectCanBeTheReference) {
    // The reference is the start of the linked line and not a point of the network. Doubling the
    // bar about (2,5) takes (0,0) to (-2,-5) and (4,0) to (6,-5), while the line's start stays
    // put.
    cazmerSetRefPoint(2, 5, 0);
    addBar({0, 0}, {4, 0}, 8);
    rgMarkSolvePt();
    LineObject* line = lineInDrawing({2, 5}, {4, 0});
    addLink({{0, 0}, {4, 0}}, line);
    ASSERT_EQ(solve(), 0);
    ASSERT_EQ(parUpdateRgObj(0), 0);
    EXPECT_EQ(solved.size(), 2u);
    EXPECT_TRUE(isNear(solved[0], {-2, -5}));
    EXPECT_TRUE(isNear(*line->start, {2, 5}));
    EXPECT_TRUE(isNear(*line->end, {6, -5}));
}

TEST_F(ExportsTest, InternalPointsTakePartButAreNotReported) {
    addBar({0, 0}, {4, 0}, 8);
    // Points made after this mark are solved with the others but not passed to the callback, so
    // only the bar's two ends are counted below.
    rgMarkSolvePt();
    const Vec3 start{}, end{4, 0}, inside{1, 0}, above{2, 2};
    // The place (2,2) is off the line, so no point is made there, as the -1 below shows. The place
    // (1,0) is on it and gets one, and makeNRpoint then makes one at (2,2) without a line.
    ckRgPtOnLine(start.data(), end.data(), above.data(), 7);
    EXPECT_EQ(mkRgPoint(2, 2), -1);
    ckRgPtOnLine(start.data(), end.data(), inside.data(), 8);
    makeNRpoint(above.data(), 9);
    addLink({start, end, inside, above}, nullptr);
    ASSERT_EQ(solve(), 0);
    EXPECT_EQ(solved.size(), 2u);
    // Points are still found by their old coordinates after the solve. The bar doubles from the
    // origin, so (1,0) reads as (2,0) and (2,2) as (4,4).
    EXPECT_EQ(resultOf(std::to_string(mkRgPoint(1, 0)) + " printpt"), "2 0");
    EXPECT_EQ(resultOf(std::to_string(mkRgPoint(2, 2)) + " printpt"), "4 4");
}

TEST_F(ExportsTest, SeparateGroupsFailButLineUpAlongOneAxis) {
    addBar({0, 0}, {4, 0}, 6);
    addBar({7, 0}, {9, 0}, 1);
    rgMarkSolvePt();
    LineObject* line = lineInDrawing({0, 0, 9}, {1, 0, 9});
    parNewRglink(0);
    parPutObjtoRg(line);
    // The number has to be the place of a point along the axis: the bars have points at 0, 4, 7
    // and 9, but none at 8. The refused close leaves the link open, so the next one can succeed.
    EXPECT_EQ(parCloseRglinkZZ(8), 1);
    EXPECT_EQ(parCloseRglinkZZ(9), 0);
    EXPECT_EQ(solve(), -1);
    EXPECT_EQ(resultOf("aNGroups"), "2");
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("2 groups in solution\n"));
    // After the failed solve both ways of updating give a negative result.
    EXPECT_EQ(parUpdateRgObj(0), -4);
    EXPECT_EQ(parUpdateRgObjZ(), -1);

    parInit();
    nextId = 0;
    standin::setPickMode(1);
    cazmerSetRefPoint(0, 0, 7);
    addBar({0, 0}, {4, 0}, 6);
    addBar({7, 0}, {9, 0}, 1);
    rgMarkSolvePt();
    parNewRglink(0);
    parPutObjtoRg(line);
    parCloseRglinkZZ(9);
    ASSERT_EQ(solve(), 0);
    // The point at 7 matches the reference and stays, and its bar of length 1 ends at 8. The gap
    // from 4 to 7 is kept, so the first bar, now 6 long, reaches back to -2.
    EXPECT_EQ(solved, (std::map<int, Vec3>{{0, {-2, 0}}, {1, {4, 0}}, {2, {7, 0}}, {3, {8, 0}}}));
    EXPECT_EQ(parUpdateRgObjZ(), 0);
    // The line lay at height 9 and was closed at 9, so it follows the point that moved from 9 to
    // 8.
    EXPECT_TRUE(isNear(*line->start, {0, 0, 8}));
}

TEST_F(ExportsTest, LinksThatAreBuiltWronglyAreRefused) {
    addBar({0, 0}, {4, 0}, 4);
    rgMarkSolvePt();
    // No link has been opened yet, so both adding a point and closing are refused.
    EXPECT_EQ(parPutIntoRglink(1), 1);
    EXPECT_EQ(parCloseRglink(), 1);
    parNewRglink(0);
    // Handles 3 and 4 exist but belong to the bar's line and its constraint, and a link takes only
    // points.
    for (const int noPoint : {-1, 0, 3, 4, 99}) EXPECT_EQ(parPutIntoRglink(noPoint), 1) << noPoint;
    // A repeated point is accepted when it is added, but a link holding just one distinct point
    // cannot be closed.
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(parPutIntoRglink(1), 0);
    EXPECT_EQ(parCloseRglink(), 1);
    // The link is still open after the refused close and now holds a second point, but it is never
    // closed, and the solve fails.
    parPutIntoRglink(2);
    EXPECT_EQ(solve(), -1);
    EXPECT_THAT(outputOf("0 aDrawConflict print"), testing::StartsWith("Overconstraint Group"));
}

TEST_F(ExportsTest, AnAbortAtAnyPollHoldsUntilTheNextInit) {
    // Each round lets one more poll pass before the break, so the abort falls at every poll in
    // turn until the whole run gets through. The limit of 50 keeps the loop from running on if no
    // round succeeds.
    for (int polls = 0;; ++polls) {
        standin::requestUserBreakAfter(polls);
        addBar({0, 0}, {4, 0}, 6);
        if (solve() == 0) break;
        standin::endCommand();
        EXPECT_THAT(solved, IsEmpty());
        // An aborted network refuses even a new point until cazmerInit is called.
        EXPECT_EQ(cazmerPoint(Vec3{}.data(), 0), 1);
        cazmerInit();
        ASSERT_LT(polls, 50);
    }
    EXPECT_EQ(solved.size(), 2u);
}

TEST_F(ExportsTest, BadArgumentsAreRefused) {
    EXPECT_EQ(cazmerCheck(), 1);
    EXPECT_EQ(cazmerResolve(nullptr, nullptr), 1);
    EXPECT_EQ(cazmerArc(Vec3{}.data(), 1, INFINITY, 0), 1);
    EXPECT_EQ(addDimension(7, 1, {}, {}, {}), 1);
    ValueRef value = 0;
    // Values are made until no more can be had. The circle added below does fit the radius
    // dimension, so what that dimension lacks is a value.
    while (uiMkValue(1, &value) == 0) {
    }
    EXPECT_EQ(value, -32766);
    cazmerArc(Vec3{}.data(), 1, 0, 0);
    EXPECT_EQ(addDimension(CAZMER_RADIUS, 1, {}, {}, {1, 0}), 1);
}

TEST_F(ExportsTest, CirclesMeetLeftFirstAndTouchWithinTheTolerance) {
    Vec3 left{}, right{};
    const auto meet = [&](double apart, double r1, double r2) {
        return crCrPtPt(Vec3{}.data(), r1, Vec3{apart}.data(), r2, left.data(), right.data());
    };
    // Seen from the first centre towards the second, left is the side of positive y. The circles
    // cross at x = 2 and y = ±√(9 - 4).
    EXPECT_EQ(meet(4, 3, 3), 0);
    EXPECT_TRUE(isNear(left, {2, std::sqrt(5.0)}));
    EXPECT_TRUE(isNear(right, {2, -std::sqrt(5.0)}));
    // The gap of 0.0005 is within the tolerance of 0.001, so the circles touch and both results
    // are the same point. A gap of 0.002 is too wide.
    EXPECT_EQ(meet(10.0005, 5, 5), 0);
    EXPECT_EQ(left, right);
    EXPECT_EQ(meet(10.002, 5, 5), 1);
    // Circles about one centre are refused even when their radii differ by no more than the
    // tolerance.
    EXPECT_EQ(meet(0, 0, 0.001), 1);
}

TEST_F(ExportsTest, NodesAreListedCheckedAndReadByHandle) {
    addBar({0, 0}, {4, 0}, 6); // points 1 and 2, line 3, constraint 4
    EXPECT_EQ(resultOf("1 checknode 4 checknode"), "4 0");
    outputOf("checknodes");
    EXPECT_THAT(takeListing(), HasSubstr("Constraint cannot be satisfied:\n P1(0,0)->(0,0)\n"));
    EXPECT_STREQ(solveCons(4, 0), "nothing to solve");
    solve();
    // Point 1 gave 4 before the solve and gives 0 now. Then printpt leaves the new place 6 0, and
    // println leaves three numbers, of which pop drops the last.
    EXPECT_EQ(resultOf("1 checknode 2 printpt 3 println pop"), "0 6 0 0 1");
    // A handle of another kind is refused, and so are 0 and a handle beyond the last one.
    for (const char* wrong : {"3 printpt", "1 println", "4 printcr", "0 printpt", "99 printpt"})
        EXPECT_EQ(outcomeOf(wrong).status, 1) << wrong;

    outputOf("printnodes printrules");
    const std::string listing = takeListing();
    EXPECT_THAT(listing, testing::StartsWith("Points\n*P2(4,0)->(6,0)\n  group:0\n  on the line L3\n"
                                             "  at a distance 6 from the point P1\n"));
    EXPECT_THAT(
        listing,
        HasSubstr("Circles\nPoint rules\n 1\n 2 2\n 2 3\n 3 3\n 4\n 2 5\n 3 5\n 5 5\n 22\nLine rules\n"));
}

TEST_F(ExportsTest, AFullCircleKeepsItsSeamAtItsDrawnAngle) {
    const Vec3 centre{2, 3}, top{2, 4};
    for (const double angle : {0.0, 2.0, std::numbers::pi, -std::numbers::pi / 2}) {
        SCOPED_TRACE(angle);
        parInit();
        nextId = 0;
        const auto onCircle = [&](double radius) {
            return centre + Vec3{radius * std::cos(angle), radius * std::sin(angle)};
        };
        cazmerSetRefPoint(2, 3, 0);
        addPoints({centre, onCircle(1)});
        // Equal start and end angles mean a full circle. The diameter sets only its size, so the
        // point on the seam has to keep its angle: at angle 0 it goes from (3,3) to (4.5,3).
        cazmerArc(centre.data(), 1, angle, angle); // handle 3
        addDimension(CAZMER_DIAMETER, 5, {2, 6}, centre, top);
        ASSERT_EQ(solve(), 0);
        EXPECT_EQ(resultOf("3 printcr"), "2 3 2.5");
        EXPECT_TRUE(isNear(solved[1], onCircle(2.5)));
    }
}

TEST_F(ExportsTest, TheTraceGoesToTheLogAndListingsToTheFile) {
    const std::string path = scratchFile("trace.txt");
    outputOf("(" + path + ") partrace 1 pardebug");
    // Starting at 255 makes the two ids 16#ff and 16#100 in the log, which shows that they are
    // written in hexadecimal.
    nextId = 255;
    addBar({0, 0}, {4, 0}, 6);
    solve();
    // The trace is turned off before the file is read back.
    outputOf("0 pardebug () partrace");
    EXPECT_EQ(takeListing(), "Trace to file '" + path + "'\nTrace turned off\n");
    EXPECT_THAT(std::string(textOf(readFile(path.c_str()).value())),
                HasSubstr("[traverseCons] traverseCons(1) ->group:0"));
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("0 0 16#ff ppoint\n4 0 16#100 ppoint\n 0 0 4 0 "
                                                       "pline\n5 6 mkvalue 2 0 0 0 4 0 0 0 0 0 pmeztor1\n"));

    EXPECT_EQ(outcomeOf("(" + std::string(300, 'x') + ") partrace").status, 1);
    // The message is cut to 255 characters: 12 for "Cannot open " and 243 of the 300 in the path.
    EXPECT_EQ(takeListing(), "Cannot open " + std::string(243, 'x'));
}

} // namespace
