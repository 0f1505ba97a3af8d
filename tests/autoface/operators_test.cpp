// The script operators, with the pre-passes and the warning points.
#include "common/script_values.h"
#include "host/curves.h"
#include "host/document.h"
#include "standin/orvane/session.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"
#include "tests/autoface/host_fixture.h"

#include <gmock/gmock.h>
#include <limits>

using namespace wires;

namespace {

// Four lines of length 30 that cross at 10 and 20.
Wireframe hashSign() {
    return {line({0, 10, 0}, {30, 10, 0}), line({0, 20, 0}, {30, 20, 0}), line({10, 0, 0}, {10, 30, 0}),
            line({20, 0, 0}, {20, 30, 0})};
}

// Its end lies on the x axis, so it cuts a line along that axis at x but is itself not cut there.
Wire crossingAt(double x) { return line({x, -50, 0}, {x, 0, 0}); }

// The entry is zero until the host writes to it, so a curve that cannot be measured still has its
// place in the list.
std::vector<double> lengthsIn(const ObjectList* list) {
    std::vector<double> lengths;
    for (ObjectHeader* curve : membersOf(list)) hostMeasureCurve(curve, 0, 1, 1e-7, &lengths.emplace_back());
    return lengths;
}

TEST_F(Autoface, CrossingLinesGiveOneFaceAndTheirOverhangsBack) {
    // The third line is drawn a second time, backwards, which the clean-up has to see through.
    draw(hashSign() + Wireframe{hashSign()[2].reversed()});
    outputOf("aAll aWireToSurfaces");
    const OwnedValue array = OwnedValue::pop();
    const std::vector<Face> faces = facesIn(static_cast<ObjectList*>(elementOf(*array, 0).object));
    ASSERT_EQ(faces.size(), 1u);
    // The middle square, from 10 to 20 both ways. Each of the four lines also leaves an overhang
    // at either end, which makes the eight warning points and the eight lines left in the drawing.
    EXPECT_NEAR(measure(faces).area, 100, 1e-6);
    EXPECT_EQ(resultOf("aNumWarnPt"), "8");
    EXPECT_EQ(countInDrawing("line"), 8 + 1); // the clean-up leaves the repeated line alone
}

TEST_F(Autoface, EachFlagRunsItsOwnPrePass) {
    // Without the trim of flag 2 the lines have no corners where they cross, so there is no face,
    // and the eight points are the ends of the four whole lines. With it, the overhangs have eight
    // loose ends too.
    for (const auto& [flags, expected] : {std::pair{"0", "0 8"}, {"1", "0 8"}, {"2", "1 8"}}) {
        // The trim changes the drawing, so each flag needs a fresh one.
        standin::reset();
        draw(hashSign());
        EXPECT_EQ(resultOf(std::string("aAll ") + flags + " aWireToSurfacesEx length aNumWarnPt"), expected);
    }
    standin::reset();
    draw({circle({}, 1)});
    // The clean-up turns a lone circle away, so the plain operator gives nothing. Flag 2 leaves
    // the clean-up out, and the same circle becomes a face.
    EXPECT_EQ(resultOf("aAll aWireToSurfaces length aAll 2 aWireToSurfacesEx length"), "0 1");
}

TEST_F(Autoface, AFailedRunLeavesTheDrawingAsItWas) {
    const Wire twisted =
        bspline({{110, 0, 20}, {110, 20, 30}, {80, 0, 10}, {110, -20, 25}, {110, 0, 20}}, {0.5});
    // The crossing lines give the trim something to split, and the tube to a rim in no plane makes
    // the run fail afterwards.
    draw(hashSign() + Wireframe{circle(100 * kX, 10), line(110 * kX, {110, 0, 20}), twisted});
    const std::vector<ObjectHeader*> before = standin::drawingObjects();
    EXPECT_EQ(resultOf("aAll aWireToSurfaces aAll [] aWireToVolume"), "[] []");
    // The pointers are compared, so an object replaced by an equal copy would show as well.
    EXPECT_EQ(standin::drawingObjects(), before);
}

TEST_F(Autoface, EachShellBecomesAVolume) {
    // The cylinder stands well away from the plate, so the two cannot join into one shell.
    draw(plateWithTwoHoles() + cylinder({200, 0, 50}, 5, 5));
    EXPECT_EQ(resultOf("aAll [] aWireToVolume"), "[]");
    EXPECT_EQ(countInDrawing("volume"), 2);

    standin::reset();
    draw({circle({}, 1)}); // the clean-up refuses a single curve
    EXPECT_EQ(resultOf("aAll 2 [/colorno 4] aWireToVolumeEx"), "[]");
    ASSERT_EQ(countInDrawing("volume"), 1);
    // The option is applied to the new volume, the last object in the drawing.
    EXPECT_EQ(standin::drawingObjects().back()->color, 4);
}

// A face on the plane of the largest y has finite points, and points worked out between them stay finite: the
// volume has a finite box, and the drawing stores and loads again with the same bytes.
TEST_F(Autoface, AVolumeNearTheLargestDoublesHasAFiniteBox) {
    // The sum of two such coordinates is already infinite, so a midpoint taken as (a + b) / 2
    // would not survive.
    constexpr double y = std::numeric_limits<double>::max();
    draw({line({0, y, 0}, {1, y, 1}), line({1, y, 1}, {2, y, 0}), line({2, y, 0}, {1, y, -1}),
          line({1, y, -1}, {0, y, 0})});
    EXPECT_EQ(resultOf("aAll [] aWireToVolume"), "[]");
    ASSERT_EQ(countInDrawing("volume"), 1);
    for (ObjectHeader* object : standin::drawingObjects()) {
        const Bounds box = boundsOf(object);
        EXPECT_TRUE(isFinite(box.min) && isFinite(box.max));
    }
    const std::optional<Bytes> stored = standin::storeDrawing({});
    ASSERT_TRUE(stored);
    standin::reset();
    ASSERT_EQ(standin::restoreDrawing(*stored), std::nullopt);
    // Bytes are compared because they would show a change that the boxes hide.
    EXPECT_TRUE(standin::storeDrawing({}).value() == *stored);
}

TEST_F(Autoface, TheMarkerMovesSurvivesARedrawAndLeavesNoTrace) {
    // The two loose ends of the line are the warning points that the markers below are drawn at.
    const Conversion made(listOf({line({}, kX)}).get());
    standin::Recorder recorder;
    standin::redrawWindow();
    const standin::Image plain = recorder.image();
    outputOf("0 aDrawWarnPt");
    const standin::Image first = recorder.image();
    // This pixel lies on marker 0 but not on marker 1, so its return to the plain colour shows
    // that drawing one marker takes the other away.
    EXPECT_NE(first.at(400 - 6, 300), plain.at(400 - 6, 300));
    outputOf("1 aDrawWarnPt");
    EXPECT_EQ(recorder.image().at(400 - 6, 300), plain.at(400 - 6, 300));
    outputOf("0 aDrawWarnPt");
    standin::redrawWindow();
    EXPECT_TRUE(recorder.image() == first);
    // An index of -1 removes the marker, and the whole image must match.
    outputOf("-1 aDrawWarnPt");
    EXPECT_TRUE(recorder.image() == plain);
    // The points are freed while marker 1 is showing. The redraw that follows must not bring it
    // back.
    EXPECT_EQ(resultOf("1 aDrawWarnPt aFreeWarnPtInfo aNumWarnPt"), "0");
    standin::redrawWindow();
    EXPECT_TRUE(recorder.image() == plain);
}

TEST_F(Autoface, SettingsAreKeptAndThePointToleranceClosesGaps) {
    // The gap of 0.015 is open at first and closes once the point tolerance is 0.02.
    const Held<ObjectList> gappy = listOf({line({}, kX), line(kX, kY), line(kY, 0.015 * kY)});
    EXPECT_TRUE(Conversion(gappy.get()).surfaces.empty());
    EXPECT_EQ(
        resultOf("0.02 0.002 aAutofaceTolSet aAutofaceTolGet 5 zqSetMakePavroObjFlag zqGetMakePavroObjFlag"),
        "0.02 0.002 5");
    EXPECT_EQ(Conversion(gappy.get()).surfaces.size(), 1u);
    EXPECT_EQ(resultOf("0.01 0.001 aAutofaceTolSet aDefaultUVlinesGet"), "4");
}

TEST_F(Autoface, CleanUpDropsOnlyWhatIsDrawnTwice) {
    const Wire wave = bspline({{}, {1, 3, 0}, {2, -3, 0}, {3, 0, 0}});
    // The status is 1 for an empty list, -1 for a single curve and 0 for a clean-up that ran. The
    // near misses keep both curves: lines that overlap only in part, circles in different planes,
    // and splines with the same ends but mirrored between them.
    const struct {
        const char* name;
        Wireframe wires;
        int status, kept;
    } cases[] = {
        {"nothing", {}, 1, 0},
        {"one curve", {wave}, -1, 1},
        {"both directions", {line({}, kX), wave, line(kX, {}), wave.reversed(), wave}, 0, 2},
        {"covered line", {line(0.2 * kX, 0.7 * kX), line({}, kX), line(kX, 0.5 * kX)}, 0, 1},
        {"partial overlap", {line({}, 2 * kX), line(kX, 3 * kX)}, 0, 2},
        {"speck", {line({}, kX), line(kY, 1.015 * kY)}, 0, 1},
        {"circles in two planes", {circle({}, 2), arc({}, 2 * kX, kY, 1), circle({}, 2)}, 0, 2},
        {"circle and ellipse", {circle({}, 2), ellipse({}, 2 * kX, kY)}, 0, 2},
        {"mirrored splines", {wave, wave.mapped([](const Vec3& p) { return Vec3{p.x, -p.y, 0}; })}, 0, 2},
    };
    for (const auto& c : cases) {
        const Held<ObjectList> list = listOf(c.wires);
        pushObjects(list.get());
        outputOf("0.00001 zqCleanUp");
        // The operator leaves its status above the list, so the status is popped first.
        EXPECT_EQ(realOf(*OwnedValue::pop()), c.status) << c.name;
        const OwnedValue cleaned = OwnedValue::pop();
        EXPECT_EQ(membersOf(static_cast<ObjectList*>(cleaned->object)).size(), c.kept) << c.name;
        // When it refuses, the operator hands back the very list it was given; otherwise it makes
        // a new one.
        EXPECT_EQ(cleaned->object == list.get(), c.status != 0) << c.name;
    }
}

TEST_F(Autoface, CleanUpCountsMoreSamplesThanFitInSixteenBits) {
    Wireframe all;
    // Each line comes with its reverse, 16400 curves in all. At four samples a curve that is
    // 65600, above 65535. One of each pair must remain.
    for (double i = 0; i < 8200; ++i)
        all.insert(all.end(), {line(i * kY, i * kY + kX), line(i * kY + kX, i * kY)});
    ObjectList* made = nullptr;
    int status = 99;
    ASSERT_EQ(zqCleanUp2(listOf(all).get(), 1e-5, &made, &status), 0);
    EXPECT_EQ(membersOf(Held<ObjectList>(made).get()).size(), 8200);
}

TEST_F(Autoface, TrimSplitsAtCrossingsAndDeletesWhatItHasSplit) {
    // Pieces follow the order of the list and then run along each curve. For the first case, cuts
    // at 500, 508 and 800 give 500, 8, 292 and 200, although the crossings are listed in another
    // order. In the second, the rest of 0.015 is dropped; in the third, the last 5 of 1000 is too
    // near the end to be cut off.
    const struct {
        const char* name;
        Wireframe wires;
        std::vector<double> lengths;
        size_t leftInDrawing;
    } cases[] = {
        {"close crossings",
         {line({}, 1000 * kX), crossingAt(800), crossingAt(500), crossingAt(508)},
         {500, 8, 292, 200, 50, 50, 50},
         3},
        {"overhang", {crossingAt(0.985), line({}, kX)}, {0.985, 50}, 1},
        {"within a hundredth of the end", {line({}, 1000 * kX), crossingAt(995)}, {1000, 50}, 2},
        {"three through a point",
         {line(-kX, kX), line(-2 * kY, 2 * kY), line(-3 * kZ, kZ)},
         {1, 1, 2, 2, 3, 1},
         0},
        {"line and circle", {line({}, 3 * kY), circle({}, 2)}, {2, 1, kPi, 3 * kPi}, 0},
        {"spline at its knot",
         {bspline({{}, kX, 2 * kX, 3 * kX, 4 * kX}, {0.5}), crossingAt(2)},
         {2, 2, 50},
         1},
        {"skew", {line(-kX, kX), line(kZ - kY, kZ + kY)}, {2, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        draw(c.wires);
        outputOf("aAll zqTrimAlternative");
        EXPECT_EQ(realOf(*OwnedValue::pop()), 0);
        const OwnedValue trimmed = OwnedValue::pop();
        EXPECT_THAT(lengthsIn(static_cast<ObjectList*>(trimmed->object)),
                    testing::Pointwise(testing::DoubleNear(1e-5), c.lengths));
        // Only the curves that were not split are left, as the pieces are not put into the
        // drawing.
        EXPECT_EQ(standin::drawingObjects().size(), c.leftInDrawing);
    }
}

std::vector<double> trimmedLengths(ObjectList* list) {
    ObjectList* made = nullptr;
    int status = 99;
    zqTrimAlternative(list, &made, &status);
    return lengthsIn(Held<ObjectList>(made).get());
}

TEST_F(Autoface, InMillimetresCurvesCrossOverAWiderGap) {
    // The lines pass each other at a distance of 0.002. They are cut into four in a metric
    // document and stay two otherwise.
    const Held<ObjectList> list = listOf({line(-kX, kX), line(0.002 * kZ - kY, 0.002 * kZ + kY)});
    for (const bool metric : {false, true}) {
        hostGetCurrentDocument()->metric = metric;
        EXPECT_EQ(trimmedLengths(list.get()).size(), metric ? 4u : 2u);
    }
}

// Answers a request for the length with a failure and hands every other message to the line class,
// so the object is a line in all other respects.
int unmeasurableLineProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    return message == CM_ARC_LENGTH
               ? 1
               : hostSendClassMessage(hostClassIdByName("line"), message, object, a, b, c);
}

TEST_F(Autoface, TrimKeepsAPieceThatTheHostCannotMeasure) {
    const Held<ObjectList> list = listOf({line({}, 1000 * kX), crossingAt(500), crossingAt(600)});
    // The class is changed after the line is made and before the trim, so the trim meets a curve
    // whose length it cannot get. The cuts at 500 and 600 must still give three pieces beside the
    // two crossing lines.
    membersOf(list.get()).front()->classId =
        registerClass<unmeasurableLineProc>("unmeasurable", hostClassIdByName("line"));
    EXPECT_EQ(trimmedLengths(list.get()).size(), 3u + 2u);
}

} // namespace
