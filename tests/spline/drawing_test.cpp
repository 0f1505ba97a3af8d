// Drawing, and selection by a rectangle.
#include "common/drawing.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/spline/curves.h"

namespace {

using standin::MarkKind;
using testing::ElementsAre;

using Drawing = SplineTest;

// Depth is dropped here as it is in screenPointsDrawn, so distances between the two are measured
// in the plane of the screen alone.
Vec3 onScreen(const Vec3& world) {
    const Vec3 screen = worldToScreen(world);
    return {screen.x, screen.y, 0};
}

// A reach of 2 gives a square that runs from 2 pixels before the point's own pixel to 2 pixels
// after it, both across and down.
PixelRect around(const Vec3& world, int reach) {
    PixelPoint pixel;
    hostMapWorldToPixel(world, pixel);
    return {pixel.x - reach, pixel.y - reach, pixel.x + reach, pixel.y + reach};
}

// The screen points of every mark that drawing the curve makes, in the order drawn.
std::vector<Vec3> screenPointsDrawn(SplineRec* curve) {
    const standin::Recorder recorder;
    hostDrawObject(curve);
    std::vector<Vec3> drawn;
    // The marks run together into one list, so distanceToPolyline bridges the gap between two
    // marks with a straight line, and a dashed curve can be measured like a solid one.
    for (const standin::Mark& mark : recorder.marks())
        for (const Vec3& point : mark.screen) drawn.push_back({point.x, point.y, 0});
    return drawn;
}

std::vector<int> handleKindsDrawn(SplineRec* curve) {
    const standin::Recorder recorder;
    hostDrawObject(curve);
    std::vector<int> kinds;
    for (const standin::Mark& mark : recorder.marks(MarkKind::Handle)) kinds.push_back(mark.code);
    return kinds;
}

TEST_F(Drawing, EveryKindOfSegmentIsDrawnOnTheCurve) {
    useAwkwardView();
    for (const Nurb& nurb : {wave(7), wave(7, true), circle(2), uniformNurb(2, wave(4).points),
                             uniformNurb(7, wave(9).points)}) {
        for (const int pattern : {0, 4}) {
            const Spline curve = nurb.make();
            curve->setDashPattern(pattern);
            const std::vector<Vec3> drawn = screenPointsDrawn(curve.get());
            ASSERT_FALSE(drawn.empty());
            // The loop below asks whether the curve lies on what was drawn, not the reverse, so a
            // drawing that starts early or runs on past an end is caught here.
            EXPECT_TRUE(isNear(drawn.front(), onScreen(nurb.at(0))));
            EXPECT_TRUE(isNear(drawn.back(), onScreen(nurb.at(1))));
            for (int i = 0; i <= 50; ++i)
                ASSERT_LT(distanceToPolyline(onScreen(nurb.at(i / 50.0)), drawn), 0.6);
        }
    }
}

// The point of a quadratic rational Bezier curve in closed form, each weight multiplied last so that none
// overflows.
Vec3 rationalQuadratic(std::span<const Vec3, 3> points, std::span<const double, 3> weights, double t) {
    // The three basis values add up to 1, so the summed weight stays within the greatest weight.
    // With weights 1, 0.5, 1 at t = 0.5 the basis is 0.25, 0.5, 0.25 and the weight 0.75, which
    // puts the top of the arch at y = 0.25 / 0.75, a third.
    const double basis[] = {(1 - t) * (1 - t), 2 * t * (1 - t), t * t};
    Vec3 sum{};
    double weight = 0;
    for (int i = 0; i < 3; ++i) {
        sum = sum + points[i] * (weights[i] * basis[i]);
        weight += weights[i] * basis[i];
    }
    return sum / weight;
}

// A weight near the largest double must not overflow when the view moves the curve's homogeneous points.
TEST_F(Drawing, ARationalCurveIsDrawnOnItselfWhateverTheSizeOfItsWeights) {
    useAwkwardView();
    const std::array<Vec3, 3> arch{{{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
    // The first three have the same ratios and so give the same curve at three scales. In the
    // fourth the middle weight pulls nearly all of the curve to (0, 1, 0); in the fifth it counts
    // for almost nothing, and the curve lies along the chord.
    const std::array<double, 3> weightings[] = {
        {1, 0.5, 1}, {1e300, 5e299, 1e300}, {1e-300, 5e-301, 1e-300}, {1, 1e308, 1}, {1e308, 1, 1e308}};
    for (const std::array<double, 3>& weights : weightings) {
        SCOPED_TRACE(testing::PrintToString(weights));
        const Spline curve =
            uniformNurb(3, {arch.begin(), arch.end()}, {weights.begin(), weights.end()}).make();
        ASSERT_TRUE(curve);
        const std::vector<Vec3> drawn = screenPointsDrawn(curve.get());
        ASSERT_FALSE(drawn.empty());
        for (const Vec3& point : drawn)
            ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << point;
        for (int i = 0; i <= 50; ++i)
            ASSERT_LT(distanceToPolyline(onScreen(rationalQuadratic(arch, weights, i / 50.0)), drawn), 0.6)
                << i;
    }
}

TEST_F(Drawing, HandlesShowTheirState) {
    const Spline curve = wave(5).make();
    curve->clearFlag(OBJECT_SELECTED);
    EXPECT_THAT(handleKindsDrawn(curve.get()), testing::IsEmpty());
    // While OBJECT_HANDLES_SHOWN is clear, just the selected and the hot handles are drawn: here 0
    // and then 2, in the order of their indexes and not of the messages.
    sendMessage(curve.get(), CM_SET_HANDLE_HOT, nullptr, 1, 2);
    sendMessage(curve.get(), CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 0);
    EXPECT_THAT(handleKindsDrawn(curve.get()), ElementsAre(kHandleSelected, kHandleHot));

    curve->setFlag(OBJECT_HANDLES_SHOWN);
    curve->displayFlags = 0x08 | 0x02;
    // A wave of five points has five handles: two ends, two tangents and one inner knot. The first
    // five kinds are theirs, and the sixth mark is one more for an end point.
    EXPECT_THAT(handleKindsDrawn(curve.get()), ElementsAre(kHandleSelected, kHandlePlain, kHandleHot,
                                                           kHandlePlain, kHandlePlain, kHandleEndPoint));
    const DrawFlagsScope withoutHandles(kDrawNoHandles);
    EXPECT_THAT(handleKindsDrawn(curve.get()), testing::IsEmpty());
}

TEST_F(Drawing, ARectangleMeetsTheCurveItselfInEveryView) {
    for (const bool rational : {false, true}) {
        const Nurb nurb = wave(8, rational);
        const Spline curve = nurb.make();
        for (const double zoom : {60.0, 140.0}) {
            // The same curve is asked again after the zoom changes, so screen points kept from the
            // first view must not answer for the second.
            standin::setViewCentre({3, 0, 0}, zoom);
            for (const double t : {0.1, 0.45, 0.8}) {
                EXPECT_TRUE(standin::meetsRect(curve.get(), around(nurb.at(t), 2))) << t;
                EXPECT_FALSE(standin::meetsRect(curve.get(), around(nurb.at(t) + Vec3{0, 0.5, 0}, 2))) << t;
            }
            const long allocations = standin::allocationCount();
            // The queries above have already worked out the screen points for this view, so one
            // more needs no memory.
            standin::meetsRect(curve.get(), {});
            EXPECT_EQ(standin::allocationCount(), allocations) << "the screen points were not kept";
        }
    }
    EXPECT_TRUE(standin::meetsRect(circle(1).make().get(), around({50, 50, 0}, 1)));
}

TEST_F(Drawing, ARectangleMeetsATangentHandleWhileItIsShown) {
    // The handle at the far end lies a third of the derivative back from it: (2, 0) - (0, -6) / 3
    // = (2, 2). The curve climbs no higher than y = 1.5, so a small rectangle there can meet the
    // handle but not the curve.
    const Spline arch = uniformNurb(4, {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}).make();
    EXPECT_FALSE(standin::meetsRect(arch.get(), around({2, 2, 0}, 2)));
    arch->setFlag(OBJECT_HANDLES_SHOWN);
    EXPECT_TRUE(standin::meetsRect(arch.get(), around({2, 2, 0}, 2)));
}

TEST_F(Drawing, ACurveFarLargerThanTheWindowIsStillFound) {
    const Nurb nurb = wave(4);
    const Spline curve = nurb.make();
    standin::setViewCentre(nurb.at(0.3), 1e6);
    EXPECT_TRUE(standin::meetsRect(curve.get(), around(nurb.at(0.3), 3)));
    EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());

    // At this zoom the clipping reports that it went too deep, yet the curve must still be found.
    standin::setViewCentre(nurb.at(0.3), 1e8);
    EXPECT_TRUE(standin::meetsRect(curve.get(), around(nurb.at(0.3), 3)));
    EXPECT_THAT(standin::reports().alerts, testing::Contains("Deep recursion in ClipBezier2D"));

    // The ends are 2e308 apart, more than a double can hold, so even a difference of two control
    // points overflows. The answer must then be a plain no.
    const Spline overflowing = uniformNurb(4, {{-1e308, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1e308, 0, 0}}).make();
    EXPECT_FALSE(standin::meetsRect(overflowing.get(), {0, 0, 800, 600}));
}

} // namespace
