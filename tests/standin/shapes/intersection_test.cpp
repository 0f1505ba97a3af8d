// Intersections of curves against closed forms, the radical line of random circles, and segments.
#include "standin/orvane/document.h"
#include "tests/standin/shapes/shape_makers.h"
#include "tests/support/scripts.h"

#include <cstdio>
#include <functional>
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
            // Within the tolerance, or where that is finer than the coordinates, within their rounding.
            EXPECT_TRUE(isNear(pointOn(second, t), point, std::max(kTolerance, 1e-14 * maxNorm(point))));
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
        {"a point within reach of a line",
         line({}, {2, 0, 0}),
         line({1, 5e-5, 0}, {1, 5e-5, 0}),
         {{1, 0, 0}},
         kTolerance},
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

// Touching curves agree to rounding along a stretch about 1e-8 of their size long; the point given is where
// they touch, the middle of it, in any plane, in either order and at any tolerance.
TEST_F(Intersections, PlaceATangencyWhereTheCurvesTouch) {
    // Where a line touches the ellipse of axes 2 and 1, a tenth of a turn round, clear of the knots of its
    // spline: a spline's points stand still within a dead zone of its knots.
    const double angle = 0.1 * kRadiansPerTurn;
    const Vec3 onEllipse{2 * std::cos(angle), std::sin(angle), 0},
        along{-2 * std::sin(angle), std::cos(angle), 0};
    struct {
        const char* name;
        Owned<> first, second;
        Vec3 point;
    } cases[] = {
        {"touching circles", circle({}, 1), circle({2, 0, 0}, 1), {1, 0, 0}},
        {"a circle within another", circle({}, 1), circle({0.5, 0, 0}, 0.5), {1, 0, 0}},
        {"a tangent", circle({}, 5), line({-1, 7, 0}, {7, 1, 0}), {3, 4, 0}},
        {"touching ellipses", ellipse({}, 2, 1), ellipse({0, 2, 0}, 2, 1), {0, 1, 0}},
        {"an ellipse on a line", ellipse({}, 2, 1), line(onEllipse - along, onEllipse + 0.5 * along),
         onEllipse},
        {"a spline on a line", splineOf(ellipse({}, 2, 1)), line(onEllipse - along, onEllipse + 0.5 * along),
         onEllipse},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int turn = 0; turn < 2; ++turn) {
            for (const double tolerance : {1e-4, 1e-9}) {
                for (const bool swapped : {false, true}) {
                    const Owned<>&a = swapped ? c.second : c.first, &b = swapped ? c.first : c.second;
                    SCOPED_TRACE(testing::Message() << tolerance << (swapped ? ", swapped" : ""));
                    IntersectRequest request{.first = a.get(), .second = b.get(), .tolerance = tolerance};
                    const int count = hostIntersectCurves(&request);
                    Vec3 found{};
                    if (count > 0) request.getPoint(&request, 0, &found);
                    request.release(&request);
                    EXPECT_EQ(count, 1);
                    EXPECT_LE(distance(found, c.point), 1e-11);
                }
            }
            transform(c.first, tilt());
            transform(c.second, tilt());
            c.point = transformPoint(tilt(), c.point);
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

// The tolerance asked for is for curves of ordinary size: circles far smaller than it still cross at two
// points and touch at one, placed as the closed form puts them, and circles larger than it meet as before,
// out to where their coordinates cannot tell it apart.
TEST_F(Intersections, OfCirclesAtAnySizeCrossTwiceAndTouchOnce) {
    const Vec3 above{0.5, std::sqrt(0.75), 0}, below{0.5, -std::sqrt(0.75), 0};
    for (const double r : {1e-9, 1e-7, 1e-5, 1e-3, 1.0, 1e3, 1e6, 1e9, 1e12, 1e20, 1e150}) {
        SCOPED_TRACE(r);
        const Owned<> round = circle({}, r);
        expectPoints(intersect(round, circle(Vec3{1, 0, 0} * r, r)), {above * r, below * r}, 1e-9 * r);
        expectPoints(intersect(round, circle(Vec3{2, 0, 0} * r, r)), {Vec3{1, 0, 0} * r}, 1e-6 * r);
        expectPoints(intersect(round, circle(Vec3{-1, 0, 0} * r, 2 * r)), {Vec3{1, 0, 0} * r}, 1e-6 * r);
        expectPoints(intersect(round, line(Vec3{-2, 0.5, 0} * r, Vec3{2, 0.5, 0} * r)),
                     {Vec3{-std::sqrt(0.75), 0.5, 0} * r, Vec3{std::sqrt(0.75), 0.5, 0} * r}, 1e-9 * r);
    }
}

// A gap that the tolerance asked bridges is bridged between curves down to a hundred times its size, as
// between a wireframe's short edges: a line 0.01 long that stops 5e-5 short of another meets it once.
TEST_F(Intersections, BridgeTheAskedGapBetweenShortCurves) {
    for (const double size : {0.01, 1.0}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(intersect(line({0, 5e-5, 0}, {0, 5e-5 + size, 0}), line({-1, 0, 0}, {1, 0, 0})).size(), 1U);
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

// A zigzag of strokes 0.01 wide between y = -0.5 and 0.5, through the points from 0 on, as a polyline or a
// quadratic spline; upside down, it starts at 0.5. Its knots are rounded as a file would give them, so that
// the samples fall just beside its corners.
std::string zigzag(int points, int order, bool flipped) {
    std::string controls, knots;
    char text[64];
    for (int i = 0; i < points; ++i) {
        std::snprintf(text, sizeof text, "%.2f %.1f 0 1 ", i * 0.01, (i % 2 == 1) != flipped ? 0.5 : -0.5);
        controls += text;
    }
    for (int i = 0; i < order; ++i) knots += "0 ";
    for (int i = 1; i <= points - order; ++i) {
        std::snprintf(text, sizeof text, "%.12g ", static_cast<double>(i) / (points - order + 1));
        knots += text;
    }
    for (int i = 0; i < order; ++i) knots += "1 ";
    return std::to_string(order) + " [" + controls + "] [" + knots + "] aMakeRationalSpline aInsert";
}

// The zigzag crosses a line along it, and itself upside down, once in each of its strokes, however many
// chords the two have and however often they cross. Where it is a polyline, stroke i crosses the line
// y = 0.001 at x = 0.01 (i + (0.5 +- 0.001)), and the upside-down zigzag at x = 0.01 (i + 0.5), y = 0.
TEST_F(Intersections, OfAZigzagAreOnePerStrokeWhereTheClosedFormPutsThem) {
    const struct {
        int points, order;
        bool withZigzag;
    } cases[] = {{3000, 2, false},  {3000, 3, false}, {6000, 3, false},
                 {20000, 2, false}, {3000, 2, true},  {20000, 2, true}};
    for (const auto [points, order, withZigzag] : cases) {
        SCOPED_TRACE(testing::Message() << points << " points of order " << order
                                        << (withZigzag ? ", with a zigzag" : ", with a line"));
        standin::reset();
        outputOf(zigzag(points, order, false));
        if (withZigzag) {
            outputOf(zigzag(points, order, true));
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "[-1 0.001] [%.2f 0.001] aLine aInsert", points * 0.01 + 1);
            outputOf(text);
        }
        const std::vector<ObjectHeader*> curves = standin::drawingObjects();
        ASSERT_EQ(curves.size(), 2u);
        IntersectRequest request{.first = curves[0], .second = curves[1], .tolerance = kTolerance};
        std::vector<Vec3> found(static_cast<std::size_t>(hostIntersectCurves(&request)));
        for (int index = 0; Vec3 & point : found) request.getPoint(&request, index++, &point);
        request.release(&request);

        ASSERT_EQ(std::ssize(found), points - 1);
        for (std::size_t i = 1; i < found.size(); ++i)
            ASSERT_LT(found[i - 1].x, found[i].x) << "in order along the zigzag";
        if (order != 2) continue;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const double rising = i % 2 == 0 ? 1 : -1, stroke = static_cast<double>(i);
            const Vec3 expected = withZigzag ? Vec3{0.01 * (stroke + 0.5), 0, 0}
                                             : Vec3{0.01 * (stroke + 0.5 + rising * 0.001), 0.001, 0};
            ASSERT_TRUE(isNear(found[i], expected, 1e-9)) << "stroke " << i;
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
        const double within = 1e-9;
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

// The script word meets curves of a unit or less within a millionth of their size, however small they are: a
// line that passes a hundred-millionth of a round ellipse's size above it touches it, one a
// hundred-thousandth above it misses it.
TEST_F(Intersections, OfTheWordHoldTheToleranceOfTheirSizeAtEveryScale) {
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    for (const double scale : {1.0, 1e-100, 1e-160, 1e-200, 1e-300}) {
        for (const auto& [above, expected] : {std::pair{1e-8, "1"}, {1e-5, "0"}}) {
            SCOPED_TRACE(testing::Message() << scale << ", " << above << " above");
            const std::string s = number(scale), y = number((1 + above) * scale);
            EXPECT_EQ(resultOf("[0 0] [" + s + " 0] [0 " + s + "] 0 1 aEllipse 0 get [" + number(-2 * scale) +
                               " " + y + "] [" + number(2 * scale) + " " + y +
                               "] aLine 0 get aIntersections length"),
                      expected);
        }
    }
}

// The figure drawn at scale 1, scaled.
Owned<> scaled(Owned<> curve, double scale) {
    transform(curve, scalingMatrix(Vec3{1, 1, 1} * scale));
    return curve;
}

// The same crossings, shared ends, overlaps and tangencies at every scale that the shapes can be made at: the
// search measures its distances and steps in units of the numbers, whose squares would overflow at 1e300 and
// vanish at 1e-300. Near the largest doubles, the diagonal of a figure and the derivatives of its ellipses
// and splines are beyond them, though its points are not.
TEST_F(Intersections, KeepTheirPointsAtEveryScale) {
    struct Case {
        const char* name;
        std::function<Owned<>(double)> first, second;
        std::vector<Vec3> points;
        double smallest = 1e-300, largest = 8e307;
    };
    const double corner = std::sqrt(0.8);
    const std::vector<Vec3> corners{
        {corner, corner, 0}, {-corner, corner, 0}, {corner, -corner, 0}, {-corner, -corner, 0}};
    const Case cases[] = {
        {"crossing lines",
         [](double s) { return line({}, Vec3{2, 2, 0} * s); },
         [](double s) { return line(Vec3{0, 2, 0} * s, Vec3{2, 0, 0} * s); },
         {{1, 1, 0}}},
        {"a shared end",
         [](double s) { return line({}, Vec3{1, 0, 0} * s); },
         [](double s) { return line(Vec3{1, 0, 0} * s, Vec3{1, 1, 0} * s); },
         {{1, 0, 0}}},
        {"overlapping lines",
         [](double s) { return line({}, Vec3{2, 0, 0} * s); },
         [](double s) { return line(Vec3{3, 0, 0} * s, Vec3{1, 0, 0} * s); },
         {{1, 0, 0}, {2, 0, 0}},
         1e-300,
         4e307},
        {"crossing circles",
         [](double s) { return circle({}, s); },
         [](double s) { return circle(Vec3{1, 0, 0} * s, s); },
         {{0.5, std::sqrt(0.75), 0}, {0.5, -std::sqrt(0.75), 0}},
         1e-100,
         1e100},
        {"touching circles",
         [](double s) { return circle({}, s); },
         [](double s) { return circle(Vec3{2, 0, 0} * s, s); },
         {{1, 0, 0}},
         1e-100,
         1e100},
        {"a line across an ellipse",
         [](double s) { return ellipse({}, 2 * s, s); },
         [](double s) { return line(Vec3{-1.8, 0.5, 0} * s, Vec3{1.8, 0.5, 0} * s); },
         {{-std::sqrt(3.0), 0.5, 0}, {std::sqrt(3.0), 0.5, 0}},
         1e-300,
         4e307},
        {"crossing ellipses", [](double s) { return ellipse({}, 2 * s, s); },
         [](double s) { return ellipse({}, s, 2 * s); }, corners},
        {"touching ellipses",
         [](double s) { return ellipse({}, 2 * s, s); },
         [](double s) { return ellipse(Vec3{0, 2, 0} * s, 2 * s, s); },
         {{0, 1, 0}},
         1e-300,
         4e307},
        {"a circle scaled into an ellipse, and a line",
         [](double s) { return scaled(circle({}, 1), s); },
         [](double s) { return line(Vec3{-1, 0.5, 0} * s, Vec3{1, 0.5, 0} * s); },
         {{-std::sqrt(0.75), 0.5, 0}, {std::sqrt(0.75), 0.5, 0}}},
        {"crossing splines", [](double s) { return scaled(splineOf(ellipse({}, 2, 1)), s); },
         [](double s) { return scaled(splineOf(ellipse({}, 1, 2)), s); }, corners},
        {"a spline across an ellipse", [](double s) { return ellipse({}, 2 * s, s); },
         [](double s) { return scaled(splineOf(ellipse({}, 1, 2)), s); }, corners},
    };
    for (const Case& c : cases) {
        for (const double scale : {1e-300, 1e-100, 1.0, 1e100, 1e300, 4e307, 8e307}) {
            if (scale > c.largest || scale < c.smallest) continue;
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale);
            const Owned<> first = c.first(scale), second = c.second(scale);
            ASSERT_TRUE(first && second);
            IntersectRequest request{.first = first.get(), .second = second.get(), .tolerance = 1e-9 * scale};
            std::vector<Vec3> found(static_cast<std::size_t>(hostIntersectCurves(&request)));
            for (int index = 0; Vec3 & point : found) request.getPoint(&request, index++, &point);
            request.release(&request);
            EXPECT_EQ(found.size(), c.points.size());
            for (const Vec3& point : c.points) {
                if (found.empty()) break;
                const auto away = [&](const Vec3& other) { return maxNorm(other / scale - point); };
                EXPECT_LE(away(*std::ranges::min_element(found, {}, away)), 1e-6);
            }
        }
    }
}

// Where curves meet is told apart to the rounding of the coordinates there, and of the parameters there, not
// of the farthest coordinate of either curve: a circle of 1e-7 crosses a line 2e7 long through its centre at
// its two ends on the line, and a line that passes half its radius beside it misses it, whatever the order
// of the two and whether a request or the script word asks.
TEST_F(Intersections, OfASmallCurveAndALongOneAreToldApartWhereTheyMeet) {
    const double r = 1e-7, far = 1e7;
    const Owned<> round = circle({}, r);
    for (const auto& [beside, expected] :
         {std::pair{0.0, std::vector<Vec3>{{-r, 0, 0}, {r, 0, 0}}}, {1.5 * r, std::vector<Vec3>{}}}) {
        SCOPED_TRACE(beside);
        const Owned<> across = line({-far, beside, 0}, {far, beside, 0});
        expectPoints(intersect(round, across), expected, 0.1 * r);
        expectPoints(intersect(across, round), expected, 0.1 * r);
        char lineWord[96];
        std::snprintf(lineWord, sizeof lineWord, "[-1e7 %.17g] [1e7 %.17g] aLine 0 get ", beside, beside);
        const std::string circleWord = "[0 0] 1e-7 aCircle 0 get ";
        const std::string count = std::to_string(expected.size());
        EXPECT_EQ(resultOf(circleWord + lineWord + "aIntersections length"), count);
        EXPECT_EQ(resultOf(lineWord + circleWord + "aIntersections length"), count);
    }
}

// Past a few contacts, those that are one are still found as one where a pair of curves is told apart more
// coarsely than the request asks, as far from the origin. A polyline 1e7 out comes down to a line twice in
// each of its teeth, 5e-8 apart, within the rounding of the coordinates there, between which it goes up by a
// unit: so the two places are found apart, and then made one, however many teeth there are, in either order.
TEST_F(Intersections, ThatAreOneStayOneBeyondAFewContacts) {
    for (const int teeth : {4, 40}) {
        SCOPED_TRACE(teeth);
        standin::reset();
        std::vector<Vec3> corners{{1e7 - 1, 1, 0}};
        for (int k = 0; k < teeth; ++k) {
            const double x = 1e7 + 2 * k;
            corners.insert(corners.end(), {{x, 0, 0}, {x + 2.5e-8, 1, 0}, {x + 5e-8, 0, 0}, {x + 1, 1, 0}});
        }
        std::string controls, knots = "0 ";
        char text[96];
        for (std::size_t i = 0; i < corners.size(); ++i) {
            std::snprintf(text, sizeof text, "%.17g %.17g 0 1 ", corners[i].x, corners[i].y);
            controls += text;
            std::snprintf(text, sizeof text, "%.17g ", static_cast<double>(i) / (corners.size() - 1));
            knots += text;
        }
        outputOf("2 [" + controls + "] [" + knots +
                 "1] aMakeRationalSpline aInsert [9999990 0] [10000100 0] " + "aLine aInsert");
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        ASSERT_EQ(objects.size(), 2u);
        for (const bool swapped : {false, true}) {
            IntersectRequest request{
                .first = objects[swapped ? 1 : 0], .second = objects[swapped ? 0 : 1], .tolerance = 1e-9};
            EXPECT_EQ(hostIntersectCurves(&request), teeth);
            request.release(&request);
        }
    }
}

// A chain of changes to the same two curves: they meet where the closed form says before and after each is
// scaled far down and far up, and after each change is undone and done again, by a request and by the
// script word, in either order; so does a line that touches the circle.
TEST_F(Intersections, KeepTheirPointsThroughScalesUndoAndRedo) {
    const Vec3 above{std::sqrt(0.75), 0.5, 0};
    const struct {
        const char* line;
        std::vector<Vec3> points;
    } cases[] = {{"[-2 0.5] [2 0.5]", {above, Vec3{-above.x, above.y, 0}}}, {"[-2 1] [2 1]", {{0, 1, 0}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        standin::reset();
        outputOf(std::string("[0 0] 1 aCircle aInsert ") + c.line + " aLine aInsert");
        const auto expectAt = [&](double scale) {
            SCOPED_TRACE(scale);
            const std::vector<ObjectHeader*> objects = standin::drawingObjects();
            ASSERT_EQ(objects.size(), 2u);
            std::vector<Vec3> expected;
            for (const Vec3& point : c.points) expected.push_back(point * scale);
            for (const bool swapped : {false, true}) {
                IntersectRequest request{.first = objects[swapped ? 1 : 0],
                                         .second = objects[swapped ? 0 : 1],
                                         .tolerance = kTolerance};
                std::vector<Vec3> found(static_cast<std::size_t>(hostIntersectCurves(&request)));
                for (int index = 0; Vec3 & point : found) request.getPoint(&request, index++, &point);
                request.release(&request);
                expectPoints(found, expected, 1e-6 * scale);
                EXPECT_EQ(resultOf(swapped ? "aAll 1 get aAll 0 get aIntersections length"
                                           : "aAll 0 get aAll 1 get aIntersections length"),
                          std::to_string(expected.size()));
            }
        };
        expectAt(1);
        standin::closeUndoStep();
        outputOf("aAll [1e-5 0 0 0  0 1e-5 0 0  0 0 1e-5 0  0 0 0 1] aTransform");
        expectAt(1e-5);
        standin::closeUndoStep();
        outputOf("aAll [1e150 0 0 0  0 1e150 0 0  0 0 1e150 0  0 0 0 1] aTransform");
        expectAt(1e145);
        ASSERT_TRUE(standin::undo());
        expectAt(1e-5);
        ASSERT_TRUE(standin::undo());
        expectAt(1);
        ASSERT_TRUE(standin::redo());
        expectAt(1e-5);
        ASSERT_TRUE(standin::redo());
        expectAt(1e145);
    }
}

} // namespace
