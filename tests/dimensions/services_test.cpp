// What other modules and the host's tools get: dimensions from points, values, picking by text, centre marks.
#include "common/script_values.h"
#include "host/shapes.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "tests/dimensions/fixture.h"

#include <gmock/gmock.h>

namespace {

// Checks the dimension module from outside, as an importer, a solver or a mouse tool meets it. A
// test makes dimensions either from exchange points through fromPoints or from scripts, then reads
// values, points and texts back from the finished object and compares them with results worked out
// by hand. The platform that setDXFInPlatform sets is shared state that changes how points are
// read, so it has to be set before a conversion. Selection, view and centre mark size are shared
// as well, and the later tests set them through scripts before they pick, drag, track or mark.
class Services : public DimensionTest {
protected:
    // The text goes over with its length and the points with their count, so a list that is too
    // short reaches dimDXFIn as it is and its refusal can be tested. The pointers lead into the
    // local vector and hold only for the call. Owned takes the result, and is empty where nothing
    // was made.
    static Owned<> fromPoints(int type, std::vector<Vec3> points, double degrees = 0,
                              std::string_view text = "#") {
        const int count = static_cast<int>(points.size());
        // An index past the end gives null rather than an address beyond the vector, so all six
        // point arguments can be passed whatever the count.
        const auto at = [&](int index) { return index < count ? &points[index] : nullptr; };
        return Owned<>(dimDXFIn(type, text.data(), static_cast<int>(text.size()), count, at(0), at(1), at(2),
                                at(3), at(4), at(5), degrees));
    }
};

TEST_F(Services, EachTypeOfExchangeDataMeasuresItsClosedForm) {
    struct Case {
        int type;
        std::vector<Vec3> points;
        double degrees, value;
    };
    // Points 0 and 2 lie on one line and points 1 and 3 on the other. The lines run at 0 and 45
    // degrees and meet in the origin, which is not itself among the points. The fifth point is
    // where the text lies.
    const std::vector<Vec3> corner{{1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}, {3, 1, 0}};
    const auto through = [&](const Vec3& point) {
        std::vector<Vec3> points = corner;
        points.push_back(point);
        return points;
    };
    // A rotated dimension measures the step (3, 4) along its angle: 3 at 180 degrees, 4 at 90, and
    // (3 + 4) / sqrt(2) at 45. Ordinates count from the first point, so x gives 4 - 1 = 3 and y
    // gives 5 - 1 = 4. The sixth point of a three-point angle picks its side: (4, 2) lies between
    // the lines and gives 45, while (-2, 2), at 135 degrees, lies outside them and gives 360 - 45
    // = 315.
    const Case cases[] = {
        {DXF_ROTATED, {{0, 0, 0}, {3, 4, 0}, {3, 6, 0}}, 180, 3},
        {DXF_ROTATED, {{0, 0, 0}, {3, 4, 0}, {5, 4, 0}, {5, 2, 0}}, 90, 4},
        {DXF_ROTATED, {{0, 0, 0}, {3, 4, 0}, {2, 5, 0}}, 45, 7 / std::sqrt(2)},
        {DXF_ALIGNED, {{0, 0, 0}, {3, 4, 0}, {-1, 7, 0}, {-2, 4, 0}}, 0, 5},
        {DXF_ORDINATE_X, {{1, 1, 0}, {4, 7, 0}, {4, 5, 0}}, 0, 3},
        {DXF_ORDINATE_Y, {{1, 1, 0}, {7, 5, 0}, {4, 5, 0}, {7, 5, 0}}, 0, 4},
        {DXF_ANGULAR, corner, 0, 45},
        {DXF_ANGULAR_3POINT, through({4, 2, 0}), 0, 45},
        {DXF_ANGULAR_3POINT, through({-2, 2, 0}), 0, 315},
        {DXF_DIAMETER, {{0, 0, 0}, {3, 4, 0}}, 0, 5},
        {DXF_RADIUS, {{0, 0, 0}, {3, 4, 0}, {6, 6, 0}}, 0, 5},
    };
    for (const int platform : {0, 1})
        for (const Case& c : cases) {
            // The platform has to be set before the points are converted. The values must agree on
            // both platforms, though types and positions may differ.
            setDXFInPlatform(platform);
            const Dimension dimension = hold(fromPoints(c.type, c.points, c.degrees));
            EXPECT_NEAR(valueOf(dimension), c.value, 1e-9)
                << "case " << &c - cases << " on platform " << platform;
            EXPECT_FALSE(itemsOf(dimension).empty());
            // In the cases of four points the last is the place of the text. The ordinate's is (7,
            // 5), at the level of its leader, because platform 1 moves the text to that level and
            // any other height would fail there.
            if (c.points.size() == 4) {
                EXPECT_TRUE(isNear(pointOf(dimension, "textpt"), c.points[3]));
            }
        }
}

TEST_F(Services, PlatformOneHasItsOwnConventions) {
    const auto typeAt = [](double degrees) {
        return intAttribute(fromPoints(DXF_ROTATED, {{0, 0, 0}, {3, 4, 0}, {5, 4, 0}}, degrees).get(),
                            "dimtype");
    };
    // Before platform 1 is chosen, an angle 0.005 degrees off the right angle still counts as
    // upright and gives type 0, while 0.02 degrees off gives the slanted type 3. The tolerance
    // lies between the two.
    EXPECT_EQ(typeAt(90.005), 0);
    EXPECT_EQ(typeAt(90.02), 3);
    int platform = 0;
    EXPECT_EQ(setDXFInPlatform(1), 1);
    EXPECT_EQ(*getDXFInPlatform(&platform), 1);
    // Platform 1 has no such tolerance: the angle taken as upright above is slanted here.
    EXPECT_EQ(typeAt(90.005), 3);
    EXPECT_EQ(typeAt(180), 1);
    EXPECT_EQ(typeAt(360), 3); // only the angles of one turn are exact

    // The two points lie opposite each other about the origin, about 2.4 degrees off level. The
    // diameter is turned level about its centre and keeps its length, so the point on the circle
    // lands on the x axis at hypot(2.4, 0.1). The radius to (7, 1), about 8 degrees off, stays as
    // it is given.
    EXPECT_TRUE(isNear(pointOf(hold(fromPoints(DXF_DIAMETER, {{-2.4, 0.1, 0}, {2.4, -0.1, 0}})), "cirpt"),
                       {std::hypot(2.4, 0.1), 0, 0}));
    EXPECT_TRUE(isNear(pointOf(hold(fromPoints(DXF_RADIUS, {{0, 0, 0}, {7, 1, 0}})), "cirpt"), {7, 1, 0}));
    // A text given in place of # comes back whole, brackets included, although the measure would
    // be 3.
    EXPECT_EQ(shownText(hold(fromPoints(DXF_ORDINATE_X, {{1, 1, 0}, {4, 7, 0}, {4, 5, 0}}, 0, "(0)"))),
              "(0)");
}

// Where the dimension line, the text and the arcs go, worked out from the points.
TEST_F(Services, ExchangeDataPutsTheLinesAndTheTextWhereThePointsSay) {
    struct Case {
        int platform, type;
        std::vector<Vec3> points;
        double degrees;
        const char* key;
        Vec3 expected;
    };
    const double pi = std::numbers::pi;
    const Vec3 at30{std::cos(pi / 6), std::sin(pi / 6), 0}, text{2, 5, 0};
    // The foot of a measured point on the slanted line. Because at30 has length 1, the dot product
    // is the distance along the line from the text. For (0, 0) it is -2 x 0.866 - 5 x 0.5 =
    // -4.232, which puts the foot near (-1.665, 2.884).
    const auto onLine = [&](const Vec3& measured) { return text + at30 * dot(measured - text, at30); };
    const std::vector<Vec3> rotated{{0, 0, 0}, {3, 4, 0}, {5, 4, 0}, text};
    const std::vector<Vec3> along{{0, 0, 0}, {4, 4, 0}, {1, 3, 0}},
        corner{{1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}, {3, 1, 0}};
    // The arc lies its offset, the shorter of the two lines, beyond the farther of their first points.
    const double radius = 1 + std::sqrt(2.0);
    // Half of the 45 degrees between the two lines of the corner, measured from the x axis.
    const Vec3 bisector{std::cos(pi / 8), std::sin(pi / 8), 0};
    // The feet on the 45 degree line through (1, 3) are that point less (2, 2) and plus (2, 2).
    // For the aligned case (-1, 7) is (3, 4) + (-4, 3), a step square to the measured line, so the
    // other arrow lies at (0, 0) + (-4, 3).
    const Case cases[] = {
        // A line at 30 degrees through the text, between the feet of the measured points.
        {1, DXF_ROTATED, rotated, 30, "arrowpt0", onLine(rotated[0])},
        {1, DXF_ROTATED, rotated, 30, "arrowpt1", onLine(rotated[1])},
        // Along the measured points, through the third point.
        {1, DXF_ROTATED, along, 45, "arrowpt0", {-1, 1, 0}},
        {1, DXF_ROTATED, along, 45, "arrowpt1", {3, 5, 0}},
        // Through a point square to the second measured point.
        {0, DXF_ALIGNED, {{0, 0, 0}, {3, 4, 0}, {-1, 7, 0}}, 0, "arrowpt0", {-4, 3, 0}},
        {0, DXF_ALIGNED, {{0, 0, 0}, {3, 4, 0}, {-1, 7, 0}}, 0, "arrowpt1", {-1, 7, 0}},
        // The text of an angle on its bisector, or where the text point lies.
        {0, DXF_ANGULAR, corner, 0, "textpt", bisector * radius},
        {1, DXF_ANGULAR, corner, 0, "textpt", unit(Vec3{3, 1, 0}) * radius},
        // The text of an ordinate takes the level of its leader.
        {1, DXF_ORDINATE_Y, {{1, 1, 0}, {7, 5, 0}, {4, 5, 0}, {7, 6, 0}}, 0, "textpt", {7, 5, 0}},
    };
    for (const Case& c : cases) {
        setDXFInPlatform(c.platform);
        const Dimension dimension = hold(fromPoints(c.type, c.points, c.degrees));
        EXPECT_TRUE(isNear(pointOf(dimension, c.key), c.expected, kFloatRounding))
            << "case " << &c - cases << ": " << c.key << " at " << pointOf(dimension, c.key);
    }
    setDXFInPlatform(1);
    // The measure is the step (3, 4) along 30 degrees, about 2.598 + 2 = 4.598, and does not
    // depend on where the text lies.
    EXPECT_NEAR(valueOf(hold(fromPoints(DXF_ROTATED, rotated, 30))), 3 * at30.x + 4 * at30.y, 1e-9);
    // A radius from platform 1 runs to the centre.
    for (const int platform : {0, 1}) {
        setDXFInPlatform(platform);
        // The expected dimtype is the same number as the platform: 0 on platform 0 and 1 on
        // platform 1.
        EXPECT_EQ(
            intAttribute(hold(fromPoints(DXF_RADIUS, {{0, 0, 0}, {3, 4, 0}, {6, 6, 0}})).get(), "dimtype"),
            platform);
    }
}

TEST_F(Services, TooFewPointsAndUnknownTypesMakeNothing) {
    // Each count is one short of the fewest points with which that type is made elsewhere in these
    // tests.
    for (const auto& [type, count] :
         {std::pair{DXF_ALIGNED, 2}, {DXF_ANGULAR, 4}, {DXF_DIAMETER, 1}, {DXF_RADIUS, 1}}) {
        EXPECT_FALSE(fromPoints(type, std::vector<Vec3>(count)));
        // Taking the errors also empties the list, so each pass must add exactly one of its own.
        EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::StartsWith("expected ")));
    }
    // All six points are given, so only the type can be the cause. An unknown type is told in the
    // debug log, not as an internal error.
    EXPECT_FALSE(fromPoints(7, std::vector<Vec3>(6)));
    EXPECT_THAT(standin::reports().debugLog, testing::HasSubstr("meztor type 7 not implemented"));
}

TEST_F(Services, TheSolverGetsATypedNumberOrElseTheMeasure) {
    // A whole number with a fraction counts as typed: 2 1/2 is read as 2.5. The angle measures 60
    // degrees, so the typed 45 wins over it, and a text that is no number falls back to 60.
    EXPECT_EQ(valueOf(make(radial("[4 3]", "/text (2 1/2)"))), 2.5);
    EXPECT_NEAR(valueOf(make(angular("/text (45)"))), 45, 1e-12);
    EXPECT_NEAR(valueOf(make(angular("/text (about right)"))), 60, 1e-9);
}

TEST_F(Services, InformationNamesTheKindTheTextAndThePoints) {
    struct Case {
        std::string script;
        int kind;
        // The first point that meztorInfo gives is left out of the comparison. Points that a case
        // does not list are zero and are compared too.
        std::array<Vec3, 4> afterText;
    };
    // The line of the linear case lies at y = 4 + 1 = 5, its offset above the higher point. The
    // arc of the angle has the radius 3 + 1 = 4 about (1, 1), from the farther end and the offset,
    // which gives (1, 5) and (5, 1). An arc length reports itself as a diameter, and a plain line
    // as no dimension.
    const Case cases[] = {
        {linear("/dimtype 1 /pt1 [3 4] /dimoffset 1"),
         MEZTOR_LINEAR,
         {{{0, 0, 0}, {3, 4, 0}, {0, 5, 0}, {3, 5, 0}}}},
        {radial("[1 4]", "/dimtype 2"), MEZTOR_DIAMETER, {{{1, 1, 0}, {1, 3, 0}}}},
        {radial("[1 4]", "", "aRMeztorex"), MEZTOR_RADIUS, {{{1, 1, 0}, {1, 3, 0}}}},
        {angular("/dimoffset 1", "[1 2]"), MEZTOR_ANGULAR, {{{1, 2, 0}, {4, 1, 0}, {1, 5, 0}, {5, 1, 0}}}},
        {arcLength("[3 1] [1 1] [1 3] aArc"), MEZTOR_DIAMETER, {{{1, 3, 0}, {3, 1, 0}, {1, 1, 0}}}},
        {"[0 0] [1 1] aLine", MEZTOR_NONE, {}},
    };
    for (const Case& c : cases) {
        const Held<> object = objectsFrom(c.script).at(0);
        int kind = -1, length = -1;
        char* text = nullptr;
        Vec3 p[5];
        meztorInfo(object.get(), &kind, &text, &length, &p[0], &p[1], &p[2], &p[3], &p[4]);
        EXPECT_EQ(kind, c.kind);
        // The text is taken by its length, not up to a closing zero. A line has no dimtext, so its
        // text must come back empty.
        EXPECT_EQ(std::string(text, text + length), textAttribute(object.get(), "dimtext").value_or(""));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(isNear(p[i + 1], c.afterText[i])) << c.script;
    }

    char* text = nullptr;
    int length = 0;
    const Dimension measured = make(radial("[4 3]", "/text (R#)")),
                    typed = make(radial("[4 3]", "/text (fixed)"));
    // The return value has two meanings. For a text with a measure in it, it is the address of a
    // string, here "#"; for a typed text it is the number of characters, and text points to them.
    EXPECT_STREQ(reinterpret_cast<char*>(dimGetVarStr(measured.get(), &text, &length)), "#");
    EXPECT_EQ(dimGetVarStr(typed.get(), &text, &length), 5);
    EXPECT_EQ(std::string(text, 5), "fixed");
}

TEST_F(Services, TheTextOfASelectedDimensionIsFoundAndDragged) {
    const std::string script = linear("/dimtype 1 /pt1 [2 0] /dimoffset 1") + " dup aInsert";
    // Two dimensions that coincide, the second inserted over the first, so that a drag has to
    // choose between them.
    const Dimension below = make(script), onTop = make(script);
    // The first position is the centre of the text at (1, 1). The second is on the dimension line
    // but beside the text, and must not count as a hit.
    const std::string over = "[1 1] aToPixel aOverMeztorText [0.3 1] aToPixel aOverMeztorText";
    EXPECT_EQ(resultOf(over), "false false");
    EXPECT_EQ(resultOf("aAll true aSelect " + over), "true false");
    standin::setViewCentre({1, 1, 0}, 3e6);
    EXPECT_EQ(resultOf(over), "true false");

    standin::setViewCentre({}, 100);
    // The click that ends the drag at (1, 2) is given first, then the drag starts from the text's
    // centre. Both dimensions are selected, yet only the upper one may move.
    outputOf("[1 2] aMouseClick [1 1] aToPixel aMeztorDragText");
    EXPECT_TRUE(isNear(textCentreOf(onTop), {1, 2, 0}));
    EXPECT_TRUE(isNear(textCentreOf(below), {1, 1, 0}));
}

// A drag of the text that memory does not allow says so, with the host's alert: the text is dragged or the
// user is told. (The host's layout at the end of a drag may run out of memory too, and tell, after the text
// has moved.)
TEST_F(Services, ATextDragThatRunsOutOfMemorySaysSo) {
    Dimension dimension;
    withEachAllocationFailing({
        .restore =
            [&] {
                // The dimension is let go before the reset, so that no hold from the previous
                // attempt outlasts the drawing it belonged to.
                dimension = {};
                standin::reset();
                dimension = make(linear("/dimtype 1 /pt1 [2 0] /dimoffset 1") + " dup aInsert");
                outputOf("aAll true aSelect");
                standin::setViewCentre({}, 100);
            },
        .operation = [] { standin::runScript("[1 2] aMouseClick [1 1] aToPixel aMeztorDragText", {}); },
        .check =
            [&] {
                // After an alert the text may be at its old or its new place, but nowhere between.
                // Without one it must have arrived.
                const Vec3 text = textCentreOf(dimension);
                if (std::ranges::count(standin::reports().alerts, "There is not enough memory.") > 0)
                    EXPECT_TRUE(isNear(text, {1, 1, 0}) || isNear(text, {1, 2, 0})) << text;
                else
                    EXPECT_TRUE(isNear(text, {1, 2, 0}));
            },
    });
    dimension = {};
}

TEST_F(Services, TrackingReportsEachEntryAndExitEvenAsTheDrawingChanges) {
    // The texts stand one above the other, from (1, 1) to (1, 20).
    for (int i = 0; i < 20; ++i)
        outputOf(linear("/dimtype 1 /pt1 [2 0] /dimoffset " + std::to_string(i + 1)) + " aInsert");
    const std::string start = "aAll true aSelect 5 dict begin /aMeztorTrackHook ";
    const std::string moves =
        " def [[0 9] [1 9] [1.05 9] [1 9.5] [1 20] [4 20] [1 20]] {aMouseMove} forall aMeztorTrack end";
    // The pointer enters the text at y = 9, moves within it without a report, leaves at 9.5,
    // enters the one at 20, leaves to x = 4 and comes back: 1 0 1 0 1.
    EXPECT_EQ(resultOf(start + "{}" + moves), "1 0 1 0 1");
    // At the third report the hook moves all the texts to x = 4. The pointer's step to (4, 20)
    // then stays on the same text and reports nothing, and its return to x = 1 is the fourth and
    // last report.
    EXPECT_EQ(resultOf(start + "{count 3 eq {aAll [3 0] aTranslate} if}" + moves), "1 0 1 0");
}

TEST_F(Services, CentreMarksCrossAtTheCentreInThePlaneOfTheArc) {
    // The three points are equally far apart, so the centre is their mean, (5, 5, 8) / 3, and the
    // radius is sqrt(8) / sqrt(3). Their coordinates add up to 6, which makes (1, 1, 1) the
    // normal. The plain line in the list gets no mark.
    const std::string tilted = "[[3 1 2] [1 3 2] [1 1 4] aArc3 [0 0] [1 1] aLine] [/colorno 4] aArcCenter";
    const double radius = std::sqrt(8.0 / 3);
    for (const bool shift : {false, true}) {
        const std::vector<Held<>> marks = objectsFrom(shift ? withShift(tilted) : tilted);
        ASSERT_EQ(marks.size(), 2u);
        std::vector<Vec3> spans;
        for (const Held<>& mark : marks) {
            const auto& line = static_cast<LineObject&>(*mark);
            spans.push_back(*line.end - *line.start);
            EXPECT_TRUE(isNear(midpoint(*line.start, *line.end), Vec3{5, 5, 8} / 3));
            EXPECT_NEAR(dot(spans.back(), {1, 1, 1}), 0, 1e-12);
            // A mark reaches 0.125 to each side of the centre. With shift it reaches that far
            // beyond the circle instead, which adds the diameter, and is drawn with dashes and
            // dots.
            EXPECT_NEAR(length(spans.back()), 0.25 + (shift ? 2 * radius : 0), 1e-12);
            EXPECT_EQ(line.color, 4);
            EXPECT_EQ(line.dashPattern(), shift ? std::stoi(resultOf("(Dashdot) aLnFontNameToNumber")) : 0);
        }
        EXPECT_NEAR(dot(spans[0], spans[1]), 0, 1e-12);
    }
    // The old size stays on the stack below the bounds, and exch brings it up to be set again, so
    // later tests find the size unchanged.
    EXPECT_EQ(resultOf("aGetArcCenterSize 2 aSetArcCenterSize [0 0] 1 aCircle [] aArcCenter aBounds exch "
                       "aSetArcCenterSize"),
              "[[-2 -2 0] [2 2 0]]");
}

// A cross that reaches beyond the doubles cannot be drawn, and is left out as the cross of an arc too small
// to mark is: that is no lack of memory, and the user is not told of one.
TEST_F(Services, CentreMarksBeyondTheDoublesAreLeftOutWithoutAMemoryAlert) {
    standin::reports() = {};
    // From end to end such a cross would measure 2e308, more than the largest double, about
    // 1.8e308.
    const std::vector<Held<>> marks = objectsFrom(
        "aGetArcCenterSize 1e308 aSetArcCenterSize [[0 0] 1 aCircle] [] aArcCenter exch aSetArcCenterSize");
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(std::ranges::count(standin::reports().alerts, "There is not enough memory."), 0);
    // The script ran on to its end and put the old size back.
    EXPECT_EQ(resultOf("aGetArcCenterSize"), "0.125");
}

// The marks of a group are made whole or not at all: where memory runs out, the word says so, with the host's
// alert, and gives no list that lacks a line.
TEST_F(Services, CentreMarksAreMadeWholeOrNotAtAllWhenMemoryRunsOut) {
    const std::string arcs = "/g [[0 0] 1 aCircle [3 1] [1 1] [1 3] aArc] def ";
    outputOf(arcs);
    standin::Outcome outcome;
    // Alerts are cleared before each attempt, so the count below belongs to that attempt alone.
    withEachAllocationFailing({
        .restore = [] { standin::reports() = {}; },
        .operation = [&] { outcome = standin::runScript("g [] aArcCenter", [](std::string_view) {}); },
        .check =
            [&] {
                const OwnedValue made = OwnedValue::pop();
                const bool told =
                    std::ranges::count(standin::reports().alerts, "There is not enough memory.") == 1;
                // Two arcs give four lines. A list must have all four and come without an alert;
                // any other result must come with exactly one.
                if (made->type() == ValueType::Object && made->object) {
                    EXPECT_EQ(membersOf(static_cast<ObjectList*>(made->object)).size(), 4u);
                    EXPECT_FALSE(told);
                } else {
                    EXPECT_TRUE(told);
                }
                // A word that fails may leave values on the stack, which the next attempt would
                // otherwise find there.
                outputOf("clear");
            },
    });
}

} // namespace
