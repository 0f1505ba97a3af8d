// Intersections of curves against closed forms, the radical line of random circles, and segments.
#include "tests/standin/shapes/shape_makers.h"
#include "tests/support/scripts.h"

#include <cstdio>
#include <random>

namespace {

constexpr double kTolerance = 1e-4;

class Intersections : public HostTest {
protected:
    // The points, after checking that both parameters lead to each and that they are in order.
    static std::vector<Vec3> intersect(const Owned<>& first, const Owned<>& second) {
        IntersectRequest request{.first = first.get(), .second = second.get(), .tolerance = kTolerance};
        std::vector<Vec3> points(
            static_cast<std::size_t>(sendMessage(first.get(), CM_INTERSECT_ITERATOR, &request)));
        double previous = 0;
        for (int index = 0; Vec3 & point : points) {
            double s = 0, t = 0;
            request.getPoint(&request, index, &point);
            request.getParameters(&request, index++, &s, &t);
            EXPECT_TRUE(isNear(pointOn(first, s), point));
            EXPECT_TRUE(isNear(pointOn(second, t), point, kTolerance));
            EXPECT_LE(std::exchange(previous, s), s);
        }
        request.release(&request);
        return points;
    }

    static void expectPoints(const std::vector<Vec3>& found, const std::vector<Vec3>& expected,
                             double within) {
        ASSERT_EQ(found.size(), expected.size());
        for (const Vec3& point : expected) {
            const auto away = [&](const Vec3& other) { return distance(other, point); };
            EXPECT_TRUE(isNear(*std::ranges::min_element(found, {}, away), point, within));
        }
    }
};

TEST_F(Intersections, GiveTheClosedFormPointsInAnyPlane) {
    const double third = std::sqrt(0.75), corner = std::sqrt(0.8), cap = std::sqrt(1 - 0.9998 * 0.9998);
    struct {
        const char* name;
        Owned<> first, second;
        std::vector<Vec3> points;
        double within = 1e-9;
    } cases[] = {
        {"crossing lines", line({}, {2, 2, 0}), line({0, 2, 0}, {2, 0, 0}), {{1, 1, 0}}},
        {"skew lines", line({}, {2, 2, 0}), line({0, 2, 0.001}, {2, 0, 0.001}), {}},
        {"lines that stop short", line({}, {2, 0, 0}), line({1, 0.001, 0}, {1, 2, 0}), {}},
        {"an end within reach", line({}, {2, 0, 0}), line({1, 5e-5, 0}, {2, 2, 0}), {{1, 0, 0}}, kTolerance},
        {"a corner", line({}, {2, 0, 0}), line({2, 0, 0}, {2, 2, 1}), {{2, 0, 0}}},
        {"overlapping lines", line({}, {2, 0, 0}), line({3, 0, 0}, {1, 0, 0}), {{1, 0, 0}, {2, 0, 0}}},
        {"a point on a line", line({}, {2, 0, 0}), line({1, 0, 0}, {1, 0, 0}), {{1, 0, 0}}},
        {"through the seam", circle({}, 1), line({-2, 0, 0}, {2, 0, 0}), {{1, 0, 0}, {-1, 0, 0}}},
        {"a thin cap",
         circle({}, 1),
         line({-2, 0.9998, 0}, {2, 0.9998, 0}),
         {{cap, 0.9998, 0}, {-cap, 0.9998, 0}}},
        {"a tangent", circle({}, 5), line({-1, 7, 0}, {7, 1, 0}), {{3, 4, 0}}, 1e-5},
        {"a tangent at the seam", circle({}, 1), line({1, -1, 0}, {1, 2, 0}), {{1, 0, 0}}, 1e-5},
        {"a near tangent", circle({}, 1), line({-1, 1.00005, 0}, {2, 1.00005, 0}), {{0, 1, 0}}, 1e-3},
        {"a fillet", line({-3, 1, 0}, {0, 1, 0}), arc({1, 0, 0}, {}, {0, 1, 0}), {{0, 1, 0}}},
        {"a line through the plane", circle({}, 1), line({0, 1, -1}, {0, 1, 2}), {{0, 1, 0}}},
        {"crossing circles", circle({}, 1), circle({1, 0, 0}, 1), {{0.5, third, 0}, {0.5, -third, 0}}},
        {"concentric circles", circle({}, 1), circle({}, 1.001), {}},
        {"circles in two planes", circle({}, 1), circle({}, 1, {0, 1, 0}), {{1, 0, 0}, {-1, 0, 0}}},
        {"an arc on a circle", circle({}, 1), arc({0, -1, 0}, {}, {0, 1, 0}), {{0, 1, 0}, {0, -1, 0}}},
        {"crossing ellipses",
         ellipse({}, 2, 1),
         ellipse({}, 1, 2),
         {{corner, corner, 0}, {-corner, corner, 0}, {corner, -corner, 0}, {-corner, -corner, 0}}},
        {"a circle in an ellipse", ellipse({}, 2, 1), circle({}, 1), {{0, 1, 0}, {0, -1, 0}}, 1e-5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int turn = 0; turn < 2; ++turn) {
            expectPoints(intersect(c.first, c.second), c.points, c.within);
            expectPoints(intersect(c.second, c.first), c.points, c.within);
            expectPoints(intersect(splineOf(c.first), c.second), c.points, c.within);
            expectPoints(intersect(splineOf(c.second), splineOf(c.first)), c.points, c.within);
            transform(c.first, tilt());
            transform(c.second, tilt());
            for (Vec3& point : c.points) point = transformPoint(tilt(), point);
        }
    }
}

TEST_F(Intersections, OfRandomCirclesAgreeWithTheRadicalLine) {
    std::mt19937 random(1);
    const auto between = [&](double low, double high) {
        return std::lerp(low, high, random() / 4294967296.0);
    };
    for (int i = 0; i < 200; ++i) {
        const double r = between(0.1, 5), s = between(0.1, 5);
        const Vec3 centre{between(-4, 4), between(-4, 4), 0};
        const double d = length(centre), along = (d * d + r * r - s * s) / (2 * d);
        if (std::min(std::abs(d - r - s), std::abs(d - std::abs(r - s))) < 2 * kTolerance) continue;
        std::vector<Vec3> expected;
        if (std::abs(along) < r) {
            const Vec3 across = withLength(cross(kUp, centre), std::sqrt(r * r - along * along));
            expected = {withLength(centre, along) + across, withLength(centre, along) - across};
        }
        expectPoints(intersect(circle({}, r), circle(centre, s)), expected, 1e-9);
    }
}

// Curves far smaller than the tolerance lie within it everywhere: the search is bounded, and each point found
// is within the tolerance of both.
TEST_F(Intersections, OfCurvesMuchSmallerThanTheToleranceEnd) {
    for (const double scale : {1e-3, 1e-20, 1e-152}) {
        SCOPED_TRACE(scale);
        const Owned<> round = circle({}, scale), oval = ellipse({}, 2 * scale, scale);
        IntersectRequest request{.first = round.get(), .second = oval.get(), .tolerance = 1};
        const int count = sendMessage(round.get(), CM_INTERSECT_ITERATOR, &request);
        EXPECT_GE(count, 1);
        for (int index = 0; index < count; ++index) {
            Vec3 point;
            request.getPoint(&request, index, &point);
            EXPECT_LE(length(point), 2 * scale);
        }
        request.release(&request);
    }
}

// A zigzag of thousands of points, as a polyline and as a quadratic spline, crosses a line once in each of
// its strokes: however many chords the two have and however often they cross, no crossing is lost.
TEST_F(Intersections, OfAZigzagAndALineAreOnePerStroke) {
    for (const int points : {3000, 6000}) {
        for (const int order : {2, 3}) {
            SCOPED_TRACE(std::to_string(points) + " points of order " + std::to_string(order));
            std::string controls, knots;
            char text[64];
            for (int i = 0; i < points; ++i) {
                std::snprintf(text, sizeof text, "%.2f %.1f 0 1 ", i * 0.01, i % 2 ? 0.5 : -0.5);
                controls += text;
            }
            for (int i = 0; i < order; ++i) knots += "0 ";
            for (int i = 1; i <= points - order; ++i) {
                std::snprintf(text, sizeof text, "%.12g ", static_cast<double>(i) / (points - order + 1));
                knots += text;
            }
            for (int i = 0; i < order; ++i) knots += "1 ";
            std::snprintf(text, sizeof text, "[-1 0.001] [%.2f 0.001] aLine 0 get", points * 0.01 + 1);
            EXPECT_EQ(resultOf(std::to_string(order) + " [" + controls + "] [" + knots +
                               "] aMakeRationalSpline 0 get " + text + " aIntersections length"),
                      std::to_string(points - 1));
        }
    }
}

TEST_F(Intersections, WithASegmentGiveBothParameters) {
    double onCurve[2], onSegment[2];
    const Owned<> round = circle({}, 1);
    ASSERT_EQ(hostIntersectObjectSegment(round.get(), {0, -2, 0}, {0, 2, 0}, 2, onCurve, onSegment), 2);
    EXPECT_NEAR(onCurve[0], 0.25, 1e-12);
    EXPECT_NEAR(onSegment[0], 0.75, 1e-12);
    EXPECT_EQ(hostIntersectObjectSegment(round.get(), {0, -2, 0}, {0, 2, 0}, 1, onCurve, onSegment), 1);
}

// A chord of a circle at half its radius from the centre, at every scale at which the circle can be made: the
// tolerance follows the curves' size, and a search among tiny curves ends, with the closed form.
TEST_F(Intersections, OfASegmentAndACircleFollowTheirScale) {
    const double half = std::sqrt(0.75);
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    for (const double scale : {1.0, 1e-3, 1e-100, 1e-150, 1e-152, 1e-154, 1e-156, 1e12, 1e150}) {
        SCOPED_TRACE(scale);
        const Owned<> round = circle({}, scale);
        double onCurve[3], onSegment[3];
        ASSERT_EQ(hostIntersectObjectSegment(round.get(), Vec3{-2, 0.5, 0} * scale, Vec3{2, 0.5, 0} * scale,
                                             3, onCurve, onSegment),
                  2);
        // Below about 1e-153 the squares of distances lose their digits, and with them the descent.
        const double within = scale < 1e-153 ? 1e-6 : 1e-9;
        EXPECT_NEAR(onCurve[0], 1.0 / 12, within);
        EXPECT_NEAR(onCurve[1], 5.0 / 12, within);
        EXPECT_NEAR(onSegment[0], (2 + half) / 4, within);
        EXPECT_NEAR(onSegment[1], (2 - half) / 4, within);

        // The script word asks the same of any two curves.
        const std::string y = number(0.5 * scale);
        EXPECT_EQ(resultOf("[0 0] " + number(scale) + " aCircle 0 get [" + number(-2 * scale) + " " + y +
                           "] [" + number(2 * scale) + " " + y + "] aLine 0 get aIntersections length"),
                  "2");
    }
}

} // namespace
