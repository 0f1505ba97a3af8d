// Curves through points, and nearest points on curves.
#include "nurbs/interpolation.h"
#include "nurbs/nearest_point.h"
#include "tests/nurbs/fixtures.h"
#include "tests/support/geometry_checks.h"

#include <gmock/gmock.h>

namespace nurbs {
namespace {

using namespace fixtures;

// Unevenly spaced points round the unit circle; the last is the first again, raised by `rise`.
std::vector<Vec3> ringPoints(int count, double rise) {
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i) {
        // even runs from 0 to 1, so count must be at least 2. The added term vanishes at both ends
        // and makes the angle grow 1.3 times as fast as even at the start and 0.7 times at the
        // end, without turning back.
        const double even = i / (count - 1.0);
        const double angle = kRadiansPerTurn * (even + 0.3 * even * (1 - even));
        points.push_back({std::cos(angle), std::sin(angle), rise * even});
    }
    return points;
}

// Chord lengths summed from the first point; divided by the last entry they are the parameters at
// which the curves should meet the points.
std::vector<double> runningLengths(const std::vector<Vec3>& points) {
    std::vector<double> lengths{0};
    for (std::size_t i = 1; i < points.size(); ++i)
        lengths.push_back(lengths.back() + distance(points[i - 1], points[i]));
    return lengths;
}

// Checks the parametrisation as well as the shape: point i must lie at its share of the total
// chord length, not merely somewhere on the curve.
void expectThrough(const NurbsCurve& curve, const std::vector<Vec3>& points) {
    const std::vector<double> lengths = runningLengths(points);
    for (std::size_t i = 0; i < points.size(); ++i)
        ASSERT_TRUE(isNear(byRecursion(curve, lengths[i] / lengths.back()), points[i], 1e-10))
            << "point " << i;
}

OwnedCurve interpolate(int type, int order, const std::vector<Vec3>& points, const Vec3* vectors = nullptr) {
    OwnedCurve curve;
    // The curve has to be returned, so ASSERT cannot be used here. After a failure it may be
    // empty, which callers check before they use it.
    EXPECT_EQ(nwNbPspt(kTol, type, order, std::ssize(points), points.data(), vectors, curve.out()), 0);
    if (curve) expectThrough(*curve, points);
    return curve;
}

class Interpolation : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Interpolation, PassesThroughAllPointsUnderEachEndCondition) {
    const auto [order, count] = GetParam();
    const std::vector<Vec3> ring = ringPoints(count, 0), helix = ringPoints(count, 2);

    const OwnedCurve natural = interpolate(ENDS_NATURAL, order, helix);
    ASSERT_TRUE(natural);
    // The two end conditions add two control points to one for each given point.
    EXPECT_EQ(natural->ncpnt, count + 2);
    // Natural ends have no second derivative.
    for (const double end : {0, 1}) EXPECT_TRUE(isNear(byRecursion(*natural, end, 2), {}, 1e-6));

    const OwnedCurve closed = interpolate(ENDS_CLOSED, order, ring);
    ASSERT_TRUE(closed);
    // The ring ends where it starts, so closing it smoothly means equal first and second
    // derivatives at 0 and 1.
    for (const int n : {1, 2})
        EXPECT_TRUE(isNear(byRecursion(*closed, 0, n), byRecursion(*closed, 1, n), 1e-6));

    const OwnedCurve round = interpolate(ENDS_ON_CIRCLES, order, ring);
    ASSERT_TRUE(round);
    // The three points at either end lie on the unit circle, whose tangent at (1, 0, 0) is +y. The
    // parameter covers the whole chord length in one unit, so that length is the speed.
    for (const double end : {0, 1})
        EXPECT_TRUE(isNear(byRecursion(*round, end, 1), {0, runningLengths(ring).back(), 0}, 1e-8));

    // The start has a direction; the end has none and takes that of its chord.
    const Vec3 vectors[] = {{0, 0.03, 0.04}, {}};
    const OwnedCurve given = interpolate(ENDS_GIVEN, order, helix, vectors);
    ASSERT_TRUE(given);
    // Only the direction of a given vector counts: (0, 0.03, 0.04) has length 0.05 and becomes (0,
    // 0.6, 0.8) times this speed.
    const double speed = runningLengths(helix).back();
    EXPECT_TRUE(isNear(byRecursion(*given, 0, 1), Vec3{0, 0.6, 0.8} * speed, 1e-8));
    EXPECT_TRUE(
        isNear(byRecursion(*given, 1, 1), withLength(helix[count - 1] - helix[count - 2], speed), 1e-8));
}

INSTANTIATE_TEST_SUITE_P(OrderAndCount, Interpolation,
                         testing::Values(std::pair{4, 500}, std::pair{4, 5}, std::pair{5, 12},
                                         std::pair{7, 20}));

TEST(CurveThroughPoints, WithoutEndConditionsSomePointsGetNoKnot) {
    for (const auto& [order, count] :
         {std::pair{3, 3}, {3, 9}, {4, 6}, {5, 5}, {5, 6}, {6, 7}, {8, 9}, {6, 30}}) {
        SCOPED_TRACE(testing::Message() << order << ' ' << count);
        const std::vector<Vec3> points = ringPoints(count, 1);
        OwnedCurve curve;
        ASSERT_EQ(nwNbPspN(kTol, order, count, points.data(), curve.out()), 0);
        expectThrough(*curve, points);
        // Six points at order 4 leave 6 - 4 = 2 inner knots, at the third and fourth points; the
        // second and fifth get none. The matcher compares doubles exactly, so a change in how
        // lengths are summed can break it in the last digit.
        if (order != 4) continue;
        const std::vector<double> s = runningLengths(points);
        EXPECT_THAT(std::vector(curve->knot, curve->knot + 10),
                    testing::ElementsAre(0, 0, 0, 0, s[2] / s[5], s[3] / s[5], 1, 1, 1, 1));
    }
}

TEST(CurveThroughPoints, PolylineAndTwoPointCubicKeepTheirOwnScale) {
    const Vec3 points[] = {{0, 0, 0}, {3, 0, 0}, {3, 9, 0}}, vectors[] = {{0, 6, 0}, {1, 0, 0}};
    OwnedCurve curve;
    // The chords are 3 and 9 long, so chord length would put the middle point at 0.25. At order 2
    // the points are spaced evenly instead, which puts it at 0.5.
    ASSERT_EQ(nwNbPspt(kTol, ENDS_GIVEN, 2, 3, points, vectors, curve.out()), 0);
    EXPECT_TRUE(isNear(byRecursion(*curve, 0.5), points[1]));
    // With two points the end vectors are used at full length as derivatives, not scaled to the
    // chord of 3.
    ASSERT_EQ(nwNbPspt(kTol, ENDS_GIVEN, 4, 2, points, vectors, curve.out()), 0);
    for (const int end : {0, 1}) EXPECT_TRUE(isNear(byRecursion(*curve, end, 1), vectors[end]));
}

TEST(CurveThroughPoints, RefusesPointsThatDefineNoCurve) {
    // The first three points of straight are collinear, so no circle passes through them, which
    // gives 23 at count 4; at count 2 there are too few points for a circle. The points of same
    // have no chord length to divide by. With order 3 they give 3 instead of 33, so the order is
    // checked first.
    const std::vector<Vec3> same(5, Vec3{1, 2, 3}), straight{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    const struct {
        int type, order, count;
        const Vec3* points;
        int code;
    } cases[] = {{4, 4, 4, straight.data(), 1},
                 {ENDS_GIVEN, 4, 4, straight.data(), 2},
                 {ENDS_NATURAL, 3, 5, same.data(), 3},
                 {ENDS_NATURAL, 5, 4, straight.data(), 8},
                 {ENDS_ON_CIRCLES, 4, 2, straight.data(), 23},
                 {ENDS_ON_CIRCLES, 4, 4, straight.data(), 23},
                 {ENDS_NATURAL, 4, 5, same.data(), 33}};
    for (const auto& c : cases) {
        OwnedCurve curve;
        EXPECT_EQ(nwNbPspt(kTol, c.type, c.order, c.count, c.points, nullptr, curve.out()), c.code);
        EXPECT_FALSE(curve);
    }
    OwnedCurve curve;
    // The same coincident points have a different code here, 11 instead of 33.
    EXPECT_EQ(nwNbPspN(kTol, 4, 5, same.data(), curve.out()), 11);
}

TEST(NearestPoint, OnAnArcIsTheRadialProjectionOrTheNearerEnd) {
    const OwnedCurve curve = makeCurve(arc(3));
    // The steps miss 270 and 315 degrees, so no point falls on an end's own ray or is equally far
    // from both ends.
    for (int degrees = 3; degrees < 360; degrees += 7) {
        SCOPED_TRACE(degrees);
        const Vec3 radial{std::cos(degrees * kRadiansPerTurn / 360),
                          std::sin(degrees * kRadiansPerTurn / 360), 0};
        // The distance from the axis is 1.5 to 5.5, so the nearest point is unique; the height of
        // 0.5 does not move it.
        const Vec3 p = radial * (1.5 + degrees % 5) + Vec3{0, 0, 0.5};
        // The arc covers 270 degrees. The gap is halved at 315: before that (0, -1, 0) is nearer,
        // after it (1, 0, 0).
        const int end = degrees <= 270 ? FOOT_INSIDE : degrees < 315 ? FOOT_AT_END : FOOT_AT_START;
        const Vec3 expected = end == FOOT_INSIDE   ? radial
                              : end == FOOT_AT_END ? Vec3{0, -1, 0}
                                                   : Vec3{1, 0, 0};

        Vec3 foot;
        double t = 0, away = 0;
        ASSERT_EQ(nwN1PtSg(kTol, p, 0, 1, curve.get(), &t, &foot), 0);
        EXPECT_TRUE(isNear(foot, expected, kTol.coincidentTol));
        EXPECT_TRUE(isNear(foot, byRecursion(*curve, t)));

        int flag = FOOT_NONE;
        ASSERT_EQ(nwCvPrp0(curve.get(), p, &foot, &t, &away, &flag), 0);
        EXPECT_TRUE(isNear(foot, expected, 1e-5));
        EXPECT_TRUE(isNear(foot, byRecursion(*curve, t)));
        // Tighter than the foot's own 1e-5, because at a perpendicular foot an error along the
        // curve changes the distance only by about its square, some 1e-10.
        EXPECT_NEAR(away, distance(p, expected), 1e-9);
        EXPECT_EQ(flag, end);
    }
}

TEST(NearestPoint, KeepsToItsRangeAndItsReach) {
    const OwnedCurve curve = makeCurve(line({}, {10, 0, 0}));
    Vec3 foot;
    double t = 0, away = 0;
    // The projection lies at t = 0.9, outside the range, so the answer is exactly the upper limit.
    // nwNpPtSg below accepts only a true perpendicular foot and finds none in the same range.
    ASSERT_EQ(nwN1PtSg(kTol, {9, 1, 0}, 0.2, 0.6, curve.get(), &t, &foot), 0);
    EXPECT_EQ(t, 0.6);
    EXPECT_EQ(nwN1PtSg(kTol, {9, 1, 0}, 0.5, 0.5, curve.get(), &t, &foot), 1);
    EXPECT_EQ(nwNpPtSg(kTol, 1, 0.2, 0.6, {9, 1, 0}, curve.get(), &t), kNoFoot);

    // Starts with a different value, so that FOOT_NONE has to be written. The perpendicular foot
    // exists at (5, 0, 0), but at 2e6 it is out of reach: the call still returns 0, and the flag
    // and a zero foot tell the caller.
    int flag = FOOT_INSIDE;
    ASSERT_EQ(nwCvPrp0(curve.get(), {5, 2e6, 0}, &foot, &t, &away, &flag), 0);
    EXPECT_EQ(flag, FOOT_NONE);
    EXPECT_EQ(foot, Vec3{});
}

} // namespace
} // namespace nurbs
