// Making boxes with the tool, from given sizes or picks, and from scripts; the feedback and the prompt.
#include "tests/boxtool/fixture.h"

#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"

#include <gmock/gmock.h>
#include <numbers>

namespace {

// Queues mouse input first and then runs a script, so that the tool finds the moves and clicks
// waiting when it tracks. The finished box is read from the drawing as its newest object.
class BoxToolTest : public BoxTest {
protected:
    // Length 4 and width 2 at (1, 1, 0), for the modes that use them.
    static std::string operands(int mode, int centred, double turn = 0) {
        // The mode is the number of picks: 0 uses the point given, 1 takes the place from a click,
        // 2 and 3 take the size from the clicks too. The tool pushes the prompt's length and runs
        // the prompt, so (pop) takes that number off again.
        return standin::formatText("%d [400 300] %d [1 1 0] 4 2 %g (pop) ", mode, centred, turn);
    }

    void pick(const Vec3& inPlane) {
        // The move ends (0.5, 0.25) away from the click, so a box built from the last move instead
        // of the click has wrong corners.
        standin::queueMouseMove(transformPoint(tilt, inPlane + Vec3{0.5, 0.25, 0}));
        standin::queueMouseClick(transformPoint(tilt, inPlane));
    }

    // Column 3 is the plane's origin and columns 0 and 1 are its axes, so the plane's (x, y, 0) is
    // the point that tilt makes of (x, y, 0).
    void tiltWorkPlane() { standin::setWorkPlane(columnOf(tilt, 3), columnOf(tilt, 0), columnOf(tilt, 1)); }

    static ObjectHeader* newestObject() { return standin::drawingObjects().back(); }
};

TEST_F(BoxToolTest, GivenSizesMakeABoxAtThePointOrThePick) {
    // Centred, anebrix takes 4 and 2 as whole sizes and aNebrixTrack as halves: around (1, 1) the
    // first reaches from x = -1 to 3, the second from -3 to 5. A turn of 0.25 points the length
    // along y and the width along -x, so c2 is (7, 4) and c3 is (5, 0).
    const struct {
        std::string script;
        Corners corners;
    } cases[] = {
        {operands(0, 0) + "anebrix", {{{1, 1, 0}, {5, 1, 0}, {1, 3, 0}, {5, 3, 0}}}},
        {operands(0, 1) + "anebrix", {{{-1, 0, 0}, {3, 0, 0}, {-1, 2, 0}, {3, 2, 0}}}},
        {operands(0, 1) + "aNebrixTrack", {{{-3, -1, 0}, {5, -1, 0}, {-3, 3, 0}, {5, 3, 0}}}},
        {operands(1, 0, 0.25) + "anebrix", {{{7, 0, 0}, {7, 4, 0}, {5, 0, 0}, {5, 4, 0}}}},
        {operands(1, 0) + "aNebrixTrack", {{{7, 0, 0}, {11, 0, 0}, {7, 2, 0}, {11, 2, 0}}}},
    };
    for (const auto& [script, corners] : cases) {
        standin::queueMouseClick(Vec3{7, 0, 0});
        resultOf(script);
        EXPECT_TRUE(hasCorners(newestObject(), corners)) << script;
    }
    EXPECT_EQ(standin::drawingObjects().size(), std::size(cases));
}

// Whole turns turn nothing: a box made at 1e16 turns, or at a quarter beyond a million, lies as one made at
// what is left of a turn, with and without a size of none.
TEST_F(BoxToolTest, ABoxMadeAtManyTurnsLiesAtWhatIsLeftOfATurn) {
    const struct {
        double turns, left;
    } cases[] = {{1e16, 0}, {-1e16, 0}, {1e300, 0}, {1048576.25, 0.25}};
    for (const auto [turns, left] : cases)
        for (const char* sizes : {"4 2", "4 0", "0 2"}) {
            SCOPED_TRACE(testing::Message() << turns << " turns, sizes " << sizes);
            const auto made = [&](double turn) {
                // %.17g carries the turn over exactly; the %g in operands would round 1048576.25
                // to 1.04858e+06 and lose the quarter turn.
                resultOf(standin::formatText("0 [400 300] 0 [1 1 0] %s %.17g (pop) anebrix", sizes, turn));
                return cornersOf(newestObject());
            };
            const Corners few = made(left);
            EXPECT_TRUE(hasCorners(newestObject(), few));
            made(turns);
            EXPECT_TRUE(hasCorners(newestObject(), few));
            // A side of no length shows no direction, so both boxes get full sizes before they are
            // compared again: the heading must have survived in each.
            resultOf("aAll 0 get /width 2 aSet aAll 0 get /length 4 aSet aAll 1 get /width 2 aSet "
                     "aAll 1 get /length 4 aSet");
            EXPECT_TRUE(hasCorners(newestObject(), cornersOf(standin::drawingObjects().front())));
            // Emptied so that indices 0 and 1 mean the next round's pair.
            resultOf("aAll aDelete");
        }
}

// A box made with no width or no length lies as the tool turns it: given the size afterwards, it is the box
// made with it, once both have the same centre.
TEST_F(BoxToolTest, ABoxMadeWithASizeOfNoneTakesItAsTheToolWouldHave) {
    for (const double turn : {0.0, 0.1, 0.7}) {
        SCOPED_TRACE(turn);
        // The tool keeps the corner (1, 1) in place, so at turn 0 the full box is centred on (3,
        // 2) but one with no width on (3, 1). Moving each centre to the origin leaves only size
        // and heading to compare.
        resultOf(standin::formatText("%d [400 300] 0 [1 1 0] 4 2 %g (pop) anebrix 0 get /center [0 0 0] aSet",
                                     0, turn));
        const Corners made = cornersOf(newestObject());
        for (const char* sized : {"4 0 %g (pop) anebrix 0 get dup /width 2 aSet /center [0 0 0] aSet",
                                  "0 2 %g (pop) anebrix 0 get dup /length 4 aSet /center [0 0 0] aSet"}) {
            resultOf(standin::formatText((std::string("0 [400 300] 0 [1 1 0] ") + sized).c_str(), turn));
            EXPECT_TRUE(hasCorners(newestObject(), made)) << sized;
        }
    }
}

TEST_F(BoxToolTest, PicksOnATiltedPlaneSpanTheBox) {
    // Uncentred, the first pick is a corner; centred, it is the centre, so (1, 1) and (4, 3) give
    // x from -2 to 4. With three picks the first two fix a side, or half its length, and the third
    // counts only by its distance from that line: (2, 11) lies 5 from the line through (0, 0) and
    // (3, 4), which puts c3 at (-4, 3).
    const struct {
        int centred;
        std::vector<Vec3> picks;
        Corners corners;
    } cases[] = {
        {0, {{1, 1, 0}, {4, 3, 0}}, {{{1, 1, 0}, {4, 1, 0}, {1, 3, 0}, {4, 3, 0}}}},
        {1, {{1, 1, 0}, {4, 3, 0}}, {{{-2, -1, 0}, {4, -1, 0}, {-2, 3, 0}, {4, 3, 0}}}},
        {0, {{0, 0, 0}, {3, 4, 0}, {2, 11, 0}}, {{{0, 0, 0}, {3, 4, 0}, {-4, 3, 0}, {-1, 7, 0}}}},
        {1, {{0, 0, 0}, {2, 0, 0}, {9, 1, 0}}, kPlainCorners},
        // A second pick off the plane tilts the box about the plane's x axis to reach it.
        {0, {{0, 0, 0}, {3, 4, 5}}, {{{0, 0, 0}, {3, 0, 0}, {0, 4, 5}, {3, 4, 5}}}},
    };
    tiltWorkPlane();
    for (const auto& [centred, picks, corners] : cases) {
        for (const Vec3& point : picks) pick(point);
        resultOf(operands(static_cast<int>(picks.size()), centred) + "anebrix");
        EXPECT_TRUE(hasCorners(newestObject(), transformed(corners, tilt)));
        // An update message must leave the corners where the tracking put them.
        sendMessage(newestObject(), CM_UPDATE_LINKED);
        EXPECT_TRUE(hasCorners(newestObject(), transformed(corners, tilt)));
    }
}

TEST_F(BoxToolTest, TheFeedbackLeavesNoTrace) {
    for (const int mode : {2, 3}) {
        standin::Recorder recorder;
        const Vec3 picks[] = {{-7, 2, 0}, {-4, 4, 0}, {-4, 5, 0}};
        for (int i = 0; i < mode; ++i) pick(picks[i]);
        resultOf(operands(mode, 0) + "anebrix");
        EXPECT_EQ(standin::readOuts().point->y, 1.111);

        // The picture is kept before the window is drawn anew; a difference would be feedback left
        // behind by the tracking.
        const standin::Image tracked = recorder.image();
        standin::redrawWindow();
        EXPECT_TRUE(tracked == recorder.image()) << mode << " picks";
        hostDeleteObject(newestObject(), 0);
    }
}

TEST_F(BoxToolTest, TheReadOutsGiveTheSizeAndHeading) {
    const double third = 3 / std::sqrt(13.0); // the third pick's distance from the first side
    // Headings are in turns and can be negative: the side to (-3, -4) reads about -0.352, not
    // 0.648. The width is shown as the point's x.
    const struct {
        std::vector<Vec3> picks;
        double length, turns, width;
    } cases[] = {
        {{{1, 1, 0}, {4, 3, 0}}, 3, 0, 2},
        {{{-7, 2, 0}, {-4, 4, 0}, {-4, 5, 0}},
         std::sqrt(13.0),
         std::atan2(2, 3) / (2 * std::numbers::pi),
         third},
        {{{0, 0, 0}, {-3, -4, 0}, {-7, -1, 0}}, 5, std::atan2(-4, -3) / (2 * std::numbers::pi), 5},
    };
    for (const auto& [picks, length, turns, width] : cases) {
        for (const Vec3& point : picks) standin::queueMouseClick(point);
        resultOf(operands(static_cast<int>(picks.size()), 0) + "anebrix");
        const standin::ReadOuts& shown = standin::readOuts();
        ASSERT_TRUE(shown.length && shown.angle && shown.point);
        EXPECT_NEAR(*shown.length, length, 1e-12) << picks.size() << " picks";
        EXPECT_NEAR(*shown.angle, turns, 1e-12) << picks.size() << " picks";
        EXPECT_NEAR(shown.point->x, width, 1e-12) << picks.size() << " picks";
    }
}

// The host may have picked the place before it asks for the box. A tracking that has ended leaves no pick.
TEST_F(BoxToolTest, ABoxOfGivenSizeGoesToAPickMadeBefore) {
    standin::queueMouseClick(Vec3{7, 0, 0});
    ASSERT_EQ(hostStartTracking({400, 300}, nullptr, nullptr, 1, nullptr, 0), 1);
    resultOf(operands(0, 0) + "anebrix");
    EXPECT_TRUE(hasCorners(newestObject(), {{{7, 0, 0}, {11, 0, 0}, {7, 2, 0}, {11, 2, 0}}}));

    for (const char* tracker : {"aNebrixTrack", "anebrix"}) {
        for (const Vec3& point : {Vec3{-7, 2, 0}, Vec3{-4, 4, 0}}) standin::queueMouseClick(point);
        resultOf(operands(2, 0) + tracker);
        resultOf(operands(0, 0) + "anebrix");
        EXPECT_TRUE(hasCorners(newestObject(), {{{1, 1, 0}, {5, 1, 0}, {1, 3, 0}, {5, 3, 0}}})) << tracker;
    }
}

TEST_F(BoxToolTest, ACancelOrNoSizeAddsNothing) {
    for (const int mode : {1, 2, 3}) {
        // All picks but the last are made, so the cancel comes while the tool waits for the final
        // one.
        for (int i = 1; i < mode; ++i) pick({1.0 * i, 1, 0});
        standin::queueMouseMove(Vec3{5, 5, 0});
        standin::queueCancel();
        EXPECT_EQ(resultOf(operands(mode, 0) + "aNebrixTrack"), "true");
    }
    // Integer division gives z = 0, 0 and 1: the first two picks coincide and leave the first side
    // without a direction.
    for (int i = 0; i < 3; ++i) standin::queueMouseClick(Vec3{1, 1, i / 2 * 1.0});
    EXPECT_EQ(resultOf(operands(3, 0) + "anebrix"), "null");
    EXPECT_EQ(resultOf("0 [0 0] 0 [0 0 0] 0 0 0 () aNebrixTrack"), "true");
    // 1.7e308 plus 1e308 is beyond the largest double, about 1.8e308, so the far corner overflows
    // and no box is made.
    EXPECT_EQ(resultOf("0 [0 0] 0 [1.7e308 0 0] 1e308 2 0 (pop) anebrix"), "null");

    EXPECT_EQ(standin::reports().alerts.size(), 1u);
    EXPECT_THAT(standin::drawingObjects(), testing::IsEmpty());
}

TEST_F(BoxToolTest, TwoEqualPicksAreReportedAndAddNothing) {
    for (int i = 0; i < 2; ++i) standin::queueMouseClick(Vec3{1, 1, 0});
    EXPECT_EQ(resultOf(operands(2, 0) + "aNebrixTrack"), "true");
    EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::HasSubstr("bxCurrentNebrix")));
    EXPECT_THAT(standin::drawingObjects(), testing::IsEmpty());
}

TEST_F(BoxToolTest, AScriptCanDrawABoxByPixelsAndExplodeIt) {
    // The move to (9, 9) must not count: the box spans the clicks at (1, 1) and (4, 3) on the
    // plane z = 5. dup and exch leave the number of lines below their bounds.
    outputOf("[0 0 5] [1 0 0] [0 1 0] aWorkPlane [0 0 0] 10 aZoom "
             "[1 1 0] aToPixel aPixelClick [9 9 0] aToPixel aPixelMove [4 3 0] aToPixel aPixelClick");
    EXPECT_EQ(resultOf(operands(2, 0) + "anebrix aExplode dup aCount exch aBounds"), "4 [[1 1 5] [4 3 5]]");
}

TEST_F(BoxToolTest, ThePromptIsRunAsAProcedureOfItsLength) {
    // (twice) has five characters, so twice gets 5 and leaves 10; the last pop removes only what
    // anebrix leaves above it.
    EXPECT_EQ(resultOf("/twice {2 mul} def 0 [0 0] 0 [0 0 0] 4 2 0 (twice) anebrix pop"), "10");
}

} // namespace
