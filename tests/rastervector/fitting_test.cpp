// Curvature, breaks, arcs and spans, against closed forms and the spline module's own derivatives.
#include "rastervector/breaks.h"
#include "rastervector/fitting.h"
#include "tests/rastervector/artwork.h"
#include "tests/support/host_test.h"

using namespace artwork;
using namespace rastervector;

namespace {

using FittingTest = HostTest;

// Checks each stage of turning a chain of points into splines by itself, then the whole through
// fitted. smoothingSpline makes the spline that SmoothedChain measures; findBreaks cuts the chain
// where it has turned enough, arcThrough and appendArcs cover it with circles, joinArcs turns arcs
// into spans, and addSplines makes curves of these. Points on circles serve as input where radius
// and tangents must be known beforehand.
Vec3 onCircle(double radius, double turns) {
    return Vec3{std::cos(turns * kRadiansPerTurn), std::sin(turns * kRadiansPerTurn), 0} * radius;
}

std::vector<Vec3> closedCircle(double radius, int count) {
    std::vector<Vec3> points;
    // The remainder brings the last point back to turn 0, so that it equals the first exactly,
    // which the sine of a whole turn would not ensure.
    for (int i = 0; i < count; ++i) points.push_back(onCircle(radius, i % (count - 1) / (count - 1.0)));
    return points;
}

Owned<SplineRec> smoothingSpline(const std::vector<Vec3>& points) {
    const auto [x, y, z] = Coordinates(points);
    const int count = static_cast<int>(points.size());
    return Owned<SplineRec>(MakeSplineWithoutBezier(4, count, 0, x.data(), y.data(), z.data(), nullptr,
                                                    uniformKnots(count).data()));
}

Traced fitted(const std::vector<Vec3>& points) {
    // fitContourSplines is given no list, and its curves are found in this group afterwards, so
    // the group must exist before the call.
    GroupList made;
    fitContourSplines(points, kIdentityMatrix);
    return {Held(made.release()), 0};
}

TEST_F(FittingTest, CurvatureIsThatOfTheSplinesDerivatives) {
    std::vector<Vec3> points;
    for (int i = 0; i < 17; ++i) points.push_back({i + std::sin(i * i), 3 * std::cos(i), 0});
    const Owned<SplineRec> spline = smoothingSpline(points);
    const SmoothedChain chain(*spline);
    for (int quarter = 0; quarter <= 4 * 17; ++quarter) {
        Vec3 d1, d2;
        EvalSpline(spline.get(), quarter / 68.0, 1, 1, d1.data());
        EvalSpline(spline.get(), quarter / 68.0, 2, 1, d2.data());
        // For a flat curve the three cross products leave minus the square of d1's length times
        // cross(d1, d2).z, so this is the curvature with its sign turned: a left turn is negative.
        EXPECT_NEAR(chain.curvatureAt(quarter / 4.0),
                    cross(cross(cross(d1, d2), d1), d1).z / std::pow(length(d1), 5), 1e-10);
    }
}

TEST_F(FittingTest, ACircleBreaksEachTimeItHasTurnedEnough) {
    const Owned<SplineRec> spline = smoothingSpline(closedCircle(100, 629)); // a step turns by 0.01
    const std::vector<Break> breaks = findBreaks(SmoothedChain(*spline));
    ASSERT_EQ(breaks.size(), 11U);
    for (int i = 0; i < 11; ++i) {
        // A break follows every 65 steps, or 0.65 radians, except that the last comes at the
        // chain's end, 629, instead of 650.
        EXPECT_NEAR(breaks[i].station.step, std::min(65 * i, 629), 1.5);
        EXPECT_FALSE(breaks[i].isCorner);
    }
}

TEST_F(FittingTest, ArcsFollowTheTravelThroughTheirMiddle) {
    const Vec3 centre{3, 4, 0};
    for (const double turns : {0.1, -0.1, 0.5, -0.5, 0.8, -0.8}) {
        const auto at = [&](double share) { return centre + onCircle(10, 0.07 + share * turns); };
        const Arc arc = arcThrough({at(0), 0}, at(0.3), {at(1), 9});
        // Tangents are a third of the chord long and stand a quarter turn ahead of the radius:
        // 0.07 + 0.25 = 0.32 turns at the start. For a clockwise arc the negative handle turns
        // them round.
        const double handle = std::copysign(distance(at(0), at(1)) / 3, turns);
        EXPECT_TRUE(isNear(arc.centre, centre, 1e-6)) << turns;
        EXPECT_NEAR(arc.radius, std::copysign(10, turns), 1e-9);
        EXPECT_TRUE(isNear(arc.startTangent, onCircle(handle, 0.32), 1e-6)) << turns;
        EXPECT_TRUE(isNear(arc.endTangent, onCircle(handle, 0.32 + turns), 1e-6)) << turns;
    }
    // Three points on a line have no circle, whether the middle one lies between the ends or past
    // them; the tangent is then a third of the chord, 9 / 3.
    for (const double middle : {3.0, 12.0})
        EXPECT_TRUE(isNear(arcThrough({{}, 0}, {middle, 0, 0}, {{9, 0, 0}, 9}).endTangent, {3, 0, 0}, 1e-6));
}

// How far the chain strays, at the farthest, from the circle of the arc that covers it.
double farthestFromItsArc(const SmoothedChain& chain, const std::vector<Arc>& arcs) {
    double farthest = 0;
    for (const Arc& arc : arcs)
        for (double step = arc.start.step; step <= arc.end.step; step += 0.25)
            farthest = std::max(
                farthest, std::abs(distance(chain.stationAt(step).point, arc.centre) - std::abs(arc.radius)));
    return farthest;
}

TEST_F(FittingTest, AnArcIsSplitJustWhereTheChainLeavesIt) {
    constexpr int kClear = 4; // steps of the chain that its clamped ends bend
    const auto arcsAlong = [](const std::vector<Vec3>& points) {
        const Owned<SplineRec> spline = smoothingSpline(points);
        const SmoothedChain chain(*spline);
        std::vector<Arc> arcs;
        appendArcs(chain, chain.stationAt(kClear), chain.stationAt(chain.stepCount() - 1 - kClear), arcs);
        return std::pair(arcs, farthestFromItsArc(chain, arcs));
    };
    std::vector<Vec3> round, wave, ripples;
    for (int i = 0; i <= 40; ++i) {
        round.push_back(onCircle(100, 0.2 * i / 40));
        // One whole wave bends both ways, which no single arc can follow. The ripples have a
        // period of 10 points, so the same 40 steps hold four.
        wave.push_back({3.0 * i, 15 * std::sin(i * kRadiansPerTurn / 40), 0});
        ripples.push_back({3.0 * i, 30 * std::sin(i * kRadiansPerTurn / 10), 0});
    }
    const auto [onCircle, offCircle] = arcsAlong(round);
    ASSERT_EQ(onCircle.size(), 1U);
    EXPECT_NEAR(onCircle[0].radius, 100, 0.5);
    EXPECT_LT(offCircle, 1);

    const auto [onWave, offWave] = arcsAlong(wave);
    EXPECT_GT(onWave.size(), 2U);
    EXPECT_LT(offWave, 1);

    // Four waves would need more arcs, but eight are the most.
    EXPECT_EQ(arcsAlong(ripples).first.size(), 8U);
}

TEST_F(FittingTest, AGentleJointSharesItsTangentAndASharpOneIsRounded) {
    const auto spansTo = [](const Vec3& end) {
        const Station joint{{30, 0, 0}, 30};
        return joinArcs(std::array{arcThrough({{}, 0}, {15, 0, 0}, joint),
                                   arcThrough(joint, midpoint(joint.point, end), {end, 60})});
    };
    const std::vector<Span> gentle = spansTo({60, 1, 0});
    ASSERT_EQ(gentle.size(), 2U);
    // The shared tangent points along (30, 0) + (30, 1) = (60, 1), and the handle is a third of
    // the first arc's length of 30.
    EXPECT_TRUE(isNear(gentle[0].secondHandle, Vec3{30, 0, 0} - withLength({60, 1, 0}, 10), 1e-6));
    EXPECT_TRUE(isNear(unit(gentle[1].firstHandle - Vec3{30, 0, 0}), unit({60, 1, 0}), 1e-6));

    const std::vector<Span> sharp = spansTo({30, 30, 0});
    ASSERT_EQ(sharp.size(), 3U);
    EXPECT_TRUE(isNear(sharp[0].firstHandle, {29 / 3.0, 0, 0}, 1e-6));
    EXPECT_TRUE(isNear(sharp[0].secondHandle, {58 / 3.0, 0, 0}, 1e-6));
    // The first arc gives up its last step to the rounding span, so it ends at 29 and its handles
    // divide 29 by three.
    EXPECT_TRUE(isNear(sharp[1].start.point, {29, 0, 0}, 1e-6));
    EXPECT_TRUE(isNear(sharp[1].secondHandle, {30, -1 / 3.0, 0}, 1e-6));
    EXPECT_EQ(sharp[1].start.step, 29);
}

TEST_F(FittingTest, FifteenPointsAreEnoughEvenWithoutABreak) {
    EXPECT_TRUE(fitted(closedCircle(200, 14)).curves().empty());
    const Traced traced = fitted(closedCircle(200, 15));
    ASSERT_EQ(closedOutlines(traced.curves()), 1);
    for (int i = 0; i <= 20; ++i) {
        Vec3 point;
        EvalSpline(traced.curves()[0], i / 20.0, 0, 1, point.data());
        // Smoothing over 14 wide steps draws the curve inside the circle of 200, hence the lower
        // middle value.
        EXPECT_NEAR(length(point), 195, 15);
    }
}

TEST_F(FittingTest, WhatOneSplineCannotHoldIsCut) {
    for (const auto& [count, pieces] : {std::pair{32'000, 1U}, {32'001, 2U}}) {
        const Traced traced = fitted(closedCircle(5000, count));
        // The cut adds a curve but no outline: the second piece must begin where the first ends.
        EXPECT_EQ(traced.curves().size(), pieces);
        EXPECT_EQ(closedOutlines(traced.curves()), 1);
    }

    std::vector<Span> spans;
    const auto at = [](double step) { return Station{onCircle(500, step / 4000), step}; };
    // Neighbouring spans take their common station from the same step, so they meet exactly; the
    // last meets the first within rounding, which closedOutlines allows.
    for (int i = 0; i < 4000; ++i) spans.push_back({at(i), at(i + 0.3).point, at(i + 0.7).point, at(i + 1)});
    GroupList made;
    addSplines(spans, kIdentityMatrix);
    const Traced traced{Held(made.release()), 0};
    EXPECT_EQ(traced.curves().size(), 2U);
    EXPECT_EQ(closedOutlines(traced.curves()), 1);
}

} // namespace
