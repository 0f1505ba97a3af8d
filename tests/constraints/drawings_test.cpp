// Drawings with real dimensions, through the host's resolve command.
#include "common/attributes.h"
#include "common/drawing.h"
#include "common/script_values.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"
#include "tests/constraints/solver_test.h"

#include <random>

namespace {

// Draws figures by running script commands, gives their dimensions new texts, runs the resolve
// command and compares object attributes with places worked out by hand. The fixture turns plane
// coordinates into script text and attributes back into plane coordinates, so expected places hold
// in a tilted plane too. Object pointers refer to the shared drawing, and after an undo or redo
// the objects have to be fetched again. A dimension's text sets the value to solve for. Several
// tests solve twice, because a solved drawing has to stay as it is.
constexpr int kVertical = 0, kHorizontal = 1, kPointToPoint = 2;

// All places are in the work plane.
class DrawingsTest : public SolverTest {
protected:
    static std::string pointText(const Vec3& place) {
        const Vec3 p = planeToWorld(place);
        // Seventeen significant digits bring a double back from text unchanged, and the trailing
        // blank separates the point from what follows.
        return standin::formatText("[%.17g %.17g %.17g] ", p.x, p.y, p.z);
    }

    static ObjectHeader* insert(const std::string& maker) {
        outputOf(maker + " aInsert");
        // Relies on aInsert putting the new object last. Tests that index drawingObjects() count
        // on the same order of insertion.
        return standin::drawingObjects().back();
    }

    static ObjectHeader* line(const Vec3& from, const Vec3& to) {
        return insert(pointText(from) + pointText(to) + "aLine");
    }

    static ObjectHeader* linear(int type, const Vec3& from, const Vec3& to, double offset = 1) {
        return insert("[/pt0 " + pointText(from) + "/pt1 " + pointText(to) +
                      standin::formatText("/dimtype %d /dimoffset %g] false 0 aLMeztor", type, offset));
    }

    // The plate test shows the two types in use: 0 takes its text as a radius, 3 as a diameter.
    static ObjectHeader* radial(ObjectHeader* arc, const char* pick, int type) {
        // The arc has to be on the stack before the script runs. The script puts the converted
        // pick point above it, and exch then brings the arc back to the top.
        pushObjects(arc);
        return insert(standin::formatText("%s aToPixel exch [/dimtype %d] aRMeztor", pick, type));
    }

    static ObjectHeader* angular(const Vec3& vertex, const Vec3& a, const Vec3& b) {
        // Both legs are drawn towards the vertex, a first. The angle test swaps a and b to show
        // that their order does not change the result.
        return insert("[" + pointText(a) + pointText(vertex) + "aLine " + pointText(b) + pointText(vertex) +
                      "aLine] [] aAMeztor");
    }

    static void retype(ObjectHeader* dimension, std::string_view text) {
        setAttribute(dimension, "text", text);
    }
    static Vec3 placeOf(ObjectHeader* object, const char* key) {
        return worldToPlane(pointAttribute(object, key).value());
    }

    // The status and the number of conflicts.
    static std::string resolve() { return resultOf("aResolve aNConflicts"); }

    // What it measures, whatever it says.
    static std::string measured(ObjectHeader* dimension) {
        // This replaces the typed text, so a later solve would no longer see the old value. Call
        // it after the solves that depend on that text.
        retype(dimension, "#");
        hostUpdateObject(dimension, 0);
        return textAttribute(dimension, "dimtext").value();
    }

    // Drawn 10 by 5 and dimensioned 20 by 7.
    void rectangle(const Vec3& corner, bool reversed = false) {
        // The signs of the corner choose the quadrant. Side i runs from corner i to i + 1, or back
        // when reversed, and the remainder closes the figure: side 3 joins corners 3 and 0.
        const Vec3 corners[] = {{}, {corner.x, 0}, corner, {0, corner.y}};
        for (int i = 0; i < 4; ++i)
            sides[i] = line(corners[(i + reversed) % 4], corners[(i + !reversed) % 4]);
        retype(width = linear(kHorizontal, corners[0], corners[1]), "20");
        retype(linear(kVertical, corners[1], corners[2]), "7");
    }

    // Drawn on a base of 5 and dimensioned 4, longest and 3. The side returned runs from a to the
    // apex, so its pt1 tells where the apex went.
    ObjectHeader* triangle(double apexY, const char* longest) {
        const Vec3 a{}, b{5, 0}, apex{2, apexY};
        line(a, b);
        ObjectHeader* side = line(a, apex);
        line(b, apex);
        retype(linear(kPointToPoint, a, b), "4");
        retype(linear(kPointToPoint, a, apex), longest);
        retype(linear(kPointToPoint, b, apex), "3");
        return side;
    }

    ObjectHeader* sides[4]{};
    ObjectHeader* width = nullptr;
};

TEST_F(DrawingsTest, ARectangleTakesItsNewSizeInEveryQuadrantAndPlane) {
    // Two bits of the variant mirror x and y, one reverses the sides and one tilts the plane,
    // which makes 16 combinations.
    for (int variant = 0; variant < 16; ++variant) {
        SCOPED_TRACE(variant);
        standin::reset();
        const double x = variant & 1 ? -1 : 1, y = variant & 2 ? -1 : 1;
        const bool reversed = variant & 4;
        // The last two vectors are neither of unit length nor perpendicular, their dot product
        // being 1, so the plane has to make its own axes from them.
        if (variant & 8) standin::setWorkPlane({1, 2, 3}, {1, 1, 0}, {0, 1, 2});
        rectangle({10 * x, 5 * y}, reversed);

        ASSERT_EQ(resolve(), "0 0");
        // The corner at the origin stays put, so the others take up the whole change, towards the
        // quadrant they were drawn in.
        const Vec3 corners[] = {{}, {20 * x, 0}, {20 * x, 7 * y}, {0, 7 * y}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(isNear(placeOf(sides[i], reversed ? "pt1" : "pt0"), corners[i]));
            EXPECT_TRUE(isNear(placeOf(sides[i], reversed ? "pt0" : "pt1"), corners[(i + 1) % 4]));
        }
        EXPECT_EQ(std::stod(measured(width)), 20);
    }
}

TEST_F(DrawingsTest, ATriangleKeepsItsApexOnTheDrawnSide) {
    for (const double side : {1, -1}) {
        standin::reset();
        ObjectHeader* edge = triangle(2 * side, "5");
        ASSERT_EQ(resolve(), "0 0");
        // The cosine is 32 / 40 = 0.8, so the apex lands at (4, 3), or at (4, -3) when it was
        // drawn below the base.
        const double angle = std::acos((4.0 * 4 + 5 * 5 - 3 * 3) / (2 * 4 * 5));
        EXPECT_TRUE(isNear(placeOf(edge, "pt1"), {5 * std::cos(angle), side * 5 * std::sin(angle)}));
    }
}

TEST_F(DrawingsTest, AnImpossibleTriangleSaysWhyAndStays) {
    ObjectHeader* edge = triangle(2, "9");
    // The sides 4 and 3 reach 7 together, short of 9, so the apex has no place. The status is -1
    // and one conflict is recorded.
    EXPECT_EQ(resolve(), "-1 1");
    EXPECT_THAT(outputOf("0 aDrawConflict print"), testing::StartsWith("two points too far apart\rCannot "));
    // Compared exactly, because a failed solve must leave the drawn coordinates untouched.
    EXPECT_EQ(placeOf(edge, "pt1"), (Vec3{2, 2}));
}

// Its right side leans, its top left corner is rounded, and it has a hole.
TEST_F(DrawingsTest, APlateKeepsItsTangenciesUnderNewValues) {
    const Vec3 origin{}, foot{12, 0}, shoulder{9, 6};
    line(origin, foot);
    ObjectHeader* slope = line(foot, shoulder);
    ObjectHeader* top = line(shoulder, {1, 6});
    // Start, centre and end of the arc. It touches the top at (1, 6) and the left side at (0, 5),
    // where those two lines stop.
    ObjectHeader* fillet = insert("[1 6] [1 5] [0 5] aArc");
    ObjectHeader* left = line({0, 5}, origin);
    ObjectHeader* hole = insert("[4 2] 1 aCircle");
    ObjectHeader* angle = angular(foot, shoulder, origin);
    ObjectHeader* bore = radial(hole, "[5 3]", 3);
    // The dimensions are made here but retyped later, so the first solve runs on the values they
    // measure.
    const std::pair<ObjectHeader*, const char*> changes[] = {
        {linear(kHorizontal, origin, foot, -2), "15"},
        {linear(kVertical, origin, {1, 6}, 2), "8"},
        {linear(kHorizontal, origin, {4, 2}, -1), "6"},
        {linear(kVertical, origin, {4, 2}, 1), "3"},
        {radial(fillet, "[0 6]", 0), "2.5"},
        {bore, "3"},
        {angle, "50"},
    };
    ASSERT_EQ(resolve(), "0 0");
    EXPECT_TRUE(isNear(placeOf(slope, "pt1"), shoulder)) << "with unchanged values";
    EXPECT_TRUE(isNear(placeOf(fillet, "ctrpt"), {1, 5})) << "with unchanged values";

    // Keeps the state before the new values, to which the undo at the end returns.
    outputOf("aStore");
    for (const auto& [dimension, text] : changes) retype(dimension, text);
    for (const char* round : {"once", "again"}) {
        SCOPED_TRACE(round);
        ASSERT_EQ(resolve(), "0 0");
        EXPECT_TRUE(isNear(placeOf(slope, "pt0"), {15, 0}));
        // At 50 degrees a rise of 8 takes 8 / 1.1918 = 6.713 sideways, which puts the end of the
        // slope at x = 8.287.
        EXPECT_TRUE(isNear(placeOf(slope, "pt1"), {15 - 8 / std::tan(50 * kRadiansPerTurn / 360), 8}, 1e-6));
        // A radius of 2.5 puts the centre 2.5 from the left side and 2.5 below the top, at 8 - 2.5
        // = 5.5.
        EXPECT_TRUE(isNear(placeOf(fillet, "ctrpt"), {2.5, 5.5}));
        for (const Vec3& end : {placeOf(top, "pt1"), placeOf(fillet, "startpt")})
            EXPECT_TRUE(isNear(end, {2.5, 8}));
        for (const Vec3& end : {placeOf(left, "pt0"), placeOf(fillet, "endpt")})
            EXPECT_TRUE(isNear(end, {0, 5.5}));
        EXPECT_TRUE(isNear(placeOf(hole, "ctrpt"), {6, 3}));
        // The text 3 belongs to a diameter, hence half of it.
        EXPECT_NEAR(realAttribute(hole, "radius").value(), 1.5, 1e-9);
    }
    EXPECT_EQ(std::stod(measured(angle)), 50);
    EXPECT_NEAR(distance(placeOf(bore, "cirpt"), {6, 3}), 1.5, 1e-9);

    outputOf("aStore aUndo");
    // The slope was the second object inserted. It is looked up again because the undo replaces
    // the objects that the earlier pointers refer to.
    EXPECT_EQ(placeOf(standin::drawingObjects()[1], "pt1"), shoulder);
}

// A value over 180 is the angle on the outside of the legs, and a negative one turns the other way round:
// -30 is 330, and -330 is 30. An unchanged drawing then stays as it was solved.
TEST_F(DrawingsTest, AnAngleOpensOnItsDrawnSideFromEitherFaceOfThePlane) {
    const char* const values[] = {"30", "330", "-30", "-330"};
    // The lowest three bits mirror the tip, turn the plane over and swap the legs; the rest picks
    // the value. Variant 13 = 8 + 4 + 1 is 330 with swapped legs and the tip below.
    for (int variant = 0; variant < 32; ++variant) {
        SCOPED_TRACE(variant);
        standin::reset();
        const double side = variant & 1 ? -1 : 1;
        if (variant & 2) standin::setWorkPlane({}, {1, 0, 0}, {0, -1, 0});
        const Vec3 foot{4, 0}, tip{3, 4 * side};
        line({}, foot);
        ObjectHeader* slope = line({}, tip);
        // These two keep their measured lengths of 4 and 5, so the angle is what has to change.
        linear(kPointToPoint, {}, foot);
        linear(kPointToPoint, {}, tip);
        retype(variant & 4 ? angular({}, foot, tip) : angular({}, tip, foot), values[variant >> 3]);

        for (const char* round : {"once", "again"}) {
            SCOPED_TRACE(round);
            ASSERT_EQ(resolve(), "0 0");
            // The tip stays 5 from the vertex, at 5 cos 30 = 2.5 √3 across and 5 sin 30 = 2.5 up
            // or down.
            EXPECT_TRUE(isNear(placeOf(slope, "pt1"), {2.5 * std::sqrt(3.0), 2.5 * side}, 1e-6));
        }
    }
}

// Whichever point the solve starts from, and whether the dimensions are too few or too many.
TEST_F(DrawingsTest, UnchangedValuesMoveNothing) {
    std::mt19937 random(5);
    // The generator yields 32 bits, so dividing by 2^32 gives a fraction below 1.
    const auto between = [&](double low, double high) { return low + (high - low) * (random() / 0x1p32); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        standin::reset();
        const double x = round & 1 ? -1 : 1, y = round & 2 ? -1 : 1;
        const Vec3 corners[] = {{},
                                {x * between(8, 10), 0},
                                {x * between(11, 13), y * between(3, 5)},
                                {x * between(4, 6), y * between(8, 10)},
                                {0, y * between(6, 7)}};
        const auto corner = [&](std::size_t i) { return corners[i % std::size(corners)]; };
        std::vector<std::pair<ObjectHeader*, Vec3>> starts;
        for (std::size_t i = 0; i < std::size(corners); ++i) {
            const Vec3 from = corner(i), to = corner(i + 1);
            starts.emplace_back(line(from, to), from);
            if (random() % 3) linear(kPointToPoint, from, to, between(-3, 3));
            if (random() % 2) {
                const int type = random() % 2 ? kHorizontal : kVertical;
                // The index 3 + i % 4 runs through 3, 4, 5, 6 and 3, which corner() wraps to 3, 4,
                // 0, 1 and 3. Corner 2 is therefore not measured against itself.
                linear(type, corner(2), corner(3 + i % 4), between(-3, 3));
            }
            if (random() % 2) angular(to, from, corner(i + 2));
        }
        // corner() takes the remainder, so a raw random number can serve as the index.
        const Vec3 reference = corner(random());
        cazmerSetRefPoint(reference.x, reference.y, 0);

        EXPECT_EQ(resolve(), "0 0");
        for (const auto& [side, start] : starts) EXPECT_TRUE(isNear(placeOf(side, "pt0"), start, 1e-6));
    }
}

// So far out that 0.001 is below what the coordinates tell apart, the dimensions' lines are not found: the
// solve fails and says so, rather than answer success with the values left unheld.
TEST_F(DrawingsTest, ADimensionThatFindsNoLinesFailsTheSolve) {
    // Neighbouring doubles near 1e14 are 1/64 apart, well above 0.001. The square of 1e154 is
    // 1e308, and two such squares add up to more than a double can hold.
    const std::pair<double, Vec3> figures[] = {{1e14, {}}, {1e154, {}}, {3, {1e12, 1e12}}};
    for (const auto& [side, corner] : figures) {
        SCOPED_TRACE(side);
        standin::reset();
        const Vec3 corners[] = {corner, corner + Vec3{side, 0}, corner + Vec3{side, side},
                                corner + Vec3{0, side}};
        for (int i = 0; i < 4; ++i) sides[i] = line(corners[i], corners[(i + 1) % 4]);
        // The offsets grow with the side, so the dimension keeps its proportions at these sizes.
        width = linear(kHorizontal, corners[0], corners[1], -0.3 * side);
        linear(kVertical, corners[1], corners[2], 0.3 * side);
        cazmerSetRefPoint(corner.x, corner.y, 0);
        retype(width, "5");

        for (const char* round : {"once", "again"}) {
            SCOPED_TRACE(round);
            // Emptied in each round, since the check below expects exactly one alert and the
            // second solve reports again.
            standin::reports().debugLog.clear();
            standin::reports().alerts.clear();
            // A status of -1 without a conflict sets this apart from the impossible triangle,
            // which gives -1 and 1.
            EXPECT_EQ(resolve(), "-1 0");
            EXPECT_EQ(resultOf("aNGroups"), "0");
            EXPECT_THAT(
                standin::reports().debugLog,
                testing::HasSubstr("dimensions that do not meet what they measure within 0.001: 2\n"));
            EXPECT_THAT(
                standin::reports().alerts,
                testing::ElementsAre("2 dimensions do not meet the lines or circles they measure within "
                                     "0.001, so nothing was solved"));
            for (int i = 0; i < 4; ++i) EXPECT_EQ(placeOf(sides[i], "pt0"), corners[i]);
        }
        for (ObjectHeader* object : standin::drawingObjects()) EXPECT_TRUE(storesAndLoadsAlike(object));
    }
    // The reference point goes back to the origin, the corner that other figures here expect to
    // stay.
    cazmerSetRefPoint(0, 0, 0);
}

// A length is its size: a negative value keeps the drawn side, so that a second solve moves nothing.
TEST_F(DrawingsTest, ANegativeLengthIsItsSizeOnTheDrawnSide) {
    const Vec3 corners[] = {{}, {3, 0}, {3, 3}, {0, 3}};
    for (int i = 0; i < 4; ++i) line(corners[i], corners[(i + 1) % 4]);
    linear(kHorizontal, corners[0], corners[1], -1);
    linear(kVertical, corners[1], corners[2], 1);
    // The four sides were inserted first, so 4 and 5 are the dimensions. The store comes before
    // the new texts, which gives the undo a state to return to.
    outputOf("aStore aAll 4 get [/text (-5)] aApply aAll 5 get [/text (-2)] aApply");

    // Undo and redo put copies in the drawing.
    const auto side = [](int i) { return standin::drawingObjects()[i]; };
    // The square of 3 becomes 5 by 2 in the quadrant where it was drawn, although both typed
    // values are negative.
    const auto expectSolved = [&] {
        EXPECT_TRUE(isNear(placeOf(side(1), "pt0"), {5, 0}));
        EXPECT_TRUE(isNear(placeOf(side(1), "pt1"), {5, 2}));
        EXPECT_TRUE(isNear(placeOf(side(3), "pt0"), {0, 2}));
    };
    for (const char* round : {"once", "again"}) {
        SCOPED_TRACE(round);
        ASSERT_EQ(resolve(), "0 0");
        expectSolved();
    }
    outputOf("aStore aUndo");
    EXPECT_EQ(placeOf(side(1), "pt1"), corners[2]);
    outputOf("aRedo");
    expectSolved();
    for (ObjectHeader* object : standin::drawingObjects()) EXPECT_TRUE(storesAndLoadsAlike(object));
    ASSERT_EQ(resolve(), "0 0");
    expectSolved();
    // The dimension measures the size 2, without the sign that was typed.
    EXPECT_EQ(std::stod(measured(side(5))), 2);

    standin::reset();
    // The same figure as with the text 5, so the apex again goes to (4, 3).
    ObjectHeader* edge = triangle(2, "-5");
    for (const char* round : {"once", "again"}) {
        SCOPED_TRACE(round);
        ASSERT_EQ(resolve(), "0 0");
        const double angle = std::acos((4.0 * 4 + 5 * 5 - 3 * 3) / (2 * 4 * 5));
        EXPECT_TRUE(isNear(placeOf(edge, "pt1"), {5 * std::cos(angle), 5 * std::sin(angle)}));
    }
}

TEST_F(DrawingsTest, TheReferencePointStays) {
    rectangle({10, 5});
    outputOf("10 5 0 parSetRefPoint");
    ASSERT_EQ(resolve(), "0 0");
    EXPECT_TRUE(isNear(placeOf(sides[2], "pt0"), {10, 5}));
    // With the far corner held at (10, 5), the new size is taken up on the other side: 10 - 20 =
    // -10 and 5 - 7 = -2.
    EXPECT_TRUE(isNear(placeOf(sides[0], "pt0"), {-10, -2}));
}

TEST_F(DrawingsTest, AClumpGoesWithTheSideThatItStandsOn) {
    rectangle({10, 5});
    ObjectHeader* roof = insert("[[0 5] [5 7] aLine [5 7] [10 5] aLine] aClump");
    ASSERT_EQ(resolve(), "0 0");
    // The roof is scaled as the side beneath it goes from 10 to 20. Its height of 2 becomes 4, and
    // standing on y = 7 it reaches 11.
    EXPECT_TRUE(boundsAreNear(boundsOf(roof), {{0, 7}, {20, 11}}));
}

// The second width is measured to the far corner, so that it stands for the distance of the sides alone.
TEST_F(DrawingsTest, AContradictionIsShownAndMovesNothing) {
    rectangle({10, 5});
    ObjectHeader* second = linear(kHorizontal, {0, 0}, {10, 5}, -2);
    // The sides cannot be both 20 and 21 apart.
    retype(second, "21");
    // The status is 0 although a conflict exists, so the count has to be read as well.
    EXPECT_EQ(resolve(), "0 1");
    EXPECT_EQ(placeOf(sides[0], "pt1"), (Vec3{10, 0}));

    standin::fitView();
    const standin::Recorder recorder;
    standin::redrawWindow();
    const standin::Image plain = recorder.image();
    EXPECT_EQ(outputOf("0 aDrawConflict print"), "Cannot draw the line at a distance 21 from line");
    const standin::Image marked = recorder.image();
    EXPECT_FALSE(marked == plain);
    // The marks have to survive a redraw of the window.
    standin::redrawWindow();
    EXPECT_TRUE(recorder.image() == marked);
    // The one conflict has index 0. Asking for index 1 returns status 1 and takes the marks off
    // again.
    EXPECT_EQ(outcomeOf("1 aDrawConflict").status, 1);
    EXPECT_TRUE(recorder.image() == plain);

    EXPECT_EQ(resultOf("aParCleanup aNConflicts"), "0");
    // Without the second width the remaining values agree, and the rectangle can take its size.
    hostDeleteObject(second, 0);
    EXPECT_EQ(resolve(), "0 0");
    EXPECT_TRUE(isNear(placeOf(sides[0], "pt1"), {20, 0}));
}

TEST_F(DrawingsTest, AGroupIsHighlightedAsFarAsItsPointsReach) {
    line({0, 0}, {2, 0});
    line({2, 0}, {3, 1}); // whose far end nothing places
    linear(kHorizontal, {0, 0}, {2, 0});
    radial(insert("[0 0] 1 aCircle"), "[-1 -1]", 0);
    ASSERT_EQ(resolve(), "0 0");

    standin::Recorder recorder;
    outputOf("0 aDrawGroup");
    EXPECT_EQ(recorder.marks(standin::MarkKind::Marker).size(), 4u);
    // The placed line contributes 2 and the circle of radius 1 contributes 2π, about 8.28
    // together. The second line adds nothing, as its far end has no place.
    EXPECT_NEAR(recorder.worldLength(), 2 + kRadiansPerTurn, 0.25);
    outputOf("1 aDrawGroup");
    EXPECT_EQ(recorder.image().ink(), 0);
}

TEST_F(DrawingsTest, TheUserCanStopIt) {
    rectangle({10, 5});
    standin::requestUserBreakAfter(5);
    EXPECT_EQ(outcomeOf("aResolve").status, ERR_USER_BREAK);
    standin::endCommand();
    // The width is still 10 rather than 20, so the interrupted solve left the drawing alone, and
    // the next one runs normally.
    EXPECT_EQ(placeOf(sides[0], "pt1"), (Vec3{10, 0}));
    EXPECT_EQ(resolve(), "0 0");
}

} // namespace
