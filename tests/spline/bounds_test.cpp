// Boxes of splines and of their parts, at every magnitude that a double holds.
#include "standin/orvane/document.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"
#include "tests/spline/curves.h"
#include "tests/support/scripts.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

using Boxes = SplineTest;

constexpr double kLargest = std::numeric_limits<double>::max();

// Coordinates that only rounding parts, at any magnitude; a box whose corner is far from the curve fails.
testing::AssertionResult isBoxNear(const Bounds& actual, const Bounds& expected) {
    for (int axis = 0; axis < 3; ++axis)
        for (const auto corner : {&Bounds::min, &Bounds::max}) {
            const double a = (actual.*corner)[axis], e = (expected.*corner)[axis];
            if (!(std::abs(a - e) <= 1e-12 * std::max(std::abs(a), std::abs(e))))
                return testing::AssertionFailure() << actual << " is not " << expected;
        }
    return testing::AssertionSuccess();
}

Bounds boxOfPoints(std::span<const Vec3> points) {
    Bounds box = boundsOf(points.front());
    for (const Vec3& point : points) extend(box, point);
    return box;
}

// The control points of a spline record, each divided by its weight.
std::vector<Vec3> controlPointsOf(const SplineRec& curve) {
    std::vector<Vec3> points;
    for (int i = 0; i < curve.nPts; ++i) {
        const double weight = curve.isRational() ? curve.w[i] : 1;
        points.push_back(Vec3{curve.x[i], curve.y[i], curve.z[i]} / weight);
    }
    return points;
}

// The control points of the part of a rational Bezier curve between a and b: its blossoms at (a.. a, b.. b),
// by de Casteljau's algorithm with a parameter of its own at each level, on the weighted points.
std::vector<Vec3> partControlPoints(const Nurb& bezier, double a, double b) {
    const int degree = bezier.order - 1;
    std::vector<Vec3> part;
    for (int ofB = 0; ofB <= degree; ++ofB) {
        std::vector<Vec3> points;
        std::vector<double> weights;
        for (int i = 0; i < bezier.order; ++i) {
            points.push_back(bezier.weighted(i));
            weights.push_back(bezier.weights.empty() ? 1 : bezier.weights[i]);
        }
        for (int level = 0; level < degree; ++level) {
            const double u = level < ofB ? b : a;
            for (int i = 0; i + level < degree; ++i) {
                points[i] = points[i] * (1 - u) + points[i + 1] * u;
                weights[i] = weights[i] * (1 - u) + weights[i + 1] * u;
            }
        }
        part.push_back(points.front() / weights.front());
    }
    return part;
}

// One cubic segment whose control points lie between a quarter and the whole of the magnitude, on one side
// of zero: its box lies wholly beyond any far constant that a box might start from.
Nurb cubicAt(double magnitude, double side, bool rational) {
    std::vector<Vec3> points;
    for (const Vec3& unit :
         {Vec3{0.25, 1, 0.5}, Vec3{1, 0.5, 0.25}, Vec3{0.5, 0.25, 1}, Vec3{0.75, 0.8, 0.3}})
        points.push_back(unit * (side * magnitude));
    return uniformNurb(4, points, rational ? std::vector{1.0, 0.5, 0.75, 1.0} : std::vector<double>{});
}

TEST_F(Boxes, AreTheLeastBoxOfTheControlPointsAtEveryMagnitude) {
    constexpr std::array kMagnitudes{1e-300, 1.0, 1e49, 1e51, 1e100, 1e200, 1e300, kLargest};
    for (const double magnitude : kMagnitudes)
        for (const double side : {1.0, -1.0})
            for (const bool rational : {false, true}) {
                SCOPED_TRACE(testing::Message() << magnitude * side << (rational ? ", rational" : ""));
                const Nurb nurb = cubicAt(magnitude, side, rational);
                const Spline curve = nurb.make();
                ASSERT_TRUE(curve);
                Bounds box{};
                hostGetObjectBox(curve.get(), box);
                EXPECT_TRUE(isBoxNear(box, boxOfPoints(nurb.points)));
                EXPECT_TRUE(isBoxNear(rangeBounds(curve.get(), 0, 1), boxOfPoints(nurb.points)));
                EXPECT_TRUE(isBoxNear(rangeBounds(curve.get(), 0.32, 0.48),
                                      boxOfPoints(partControlPoints(nurb, 0.32, 0.48))));
                EXPECT_TRUE(isBoxNear(rangeBounds(curve.get(), 0.4, 0.4), boundsOf(nurb.at(0.4))));
            }
}

// Centred on the box, as close as a mapping of finite numbers lets a view come to a box so far out.
void showBox(const Bounds& box) {
    const double reach = std::max(maxNorm(box.min), maxNorm(box.max));
    const double pixelsPerUnit = std::min(96.0, kLargest / 4 / std::max(reach, 1.0));
    ASSERT_TRUE(standin::setViewCentre(box.min * 0.5 + box.max * 0.5, pixelsPerUnit));
}

// Every spline of the drawing: its box is that of its control points, and, in a view that shows the box,
// it draws only finite marks.
void expectSplinesBoxedAndDrawn(std::size_t count) {
    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
    ASSERT_EQ(objects.size(), count);
    for (ObjectHeader* object : objects) {
        const auto* const curve = objectAs<SplineRec>(object, "spline");
        ASSERT_TRUE(curve);
        Bounds box{};
        hostGetObjectBox(object, box);
        EXPECT_TRUE(isBoxNear(box, boxOfPoints(controlPointsOf(*curve))));

        showBox(box);
        const standin::Recorder recorder;
        hostDrawObject(object);
        ASSERT_FALSE(recorder.marks().empty());
        for (const standin::Mark& mark : recorder.marks())
            for (const Vec3& point : mark.screen)
                EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << point << " in " << box;
    }
}

void storeLoadAndStore(std::size_t count) {
    const std::optional<Bytes> stored = standin::storeDrawing({});
    ASSERT_TRUE(stored);
    standin::reset();
    ASSERT_FALSE(standin::restoreDrawing(*stored));
    expectSplinesBoxedAndDrawn(count);
    EXPECT_EQ(standin::storeDrawing({}), stored);
}

// A circle made a spline, squeezed into a point far out, stretched, and then a piece of it. At the largest
// double the piece's points would lie beyond the doubles once divided by their weights, and it is refused.
TEST_F(Boxes, HoldAFarCurveAndItsPieceThroughStoringAndLoading) {
    struct Case {
        const char* place;
        bool pieceMade;
    };
    for (const auto& [place, pieceMade] :
         {Case{"1e60", true}, Case{"1e300", true}, Case{"1.7976931348623157e+308", false}}) {
        SCOPED_TRACE(place);
        ASSERT_EQ(script("[0.88 0.88] 0.88 aCircle aToSpline aInsert"), 0);
        ASSERT_EQ(script("aAll [1e-300 0 0 1.0000000000000001e-152  0 7.21 0 " + std::string(place) +
                         "  0 0 1e+21 0  0 0 0 1] aTransform"),
                  0);
        ASSERT_EQ(script("aAll 0 get [1 0.5 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform"), 0);
        const standin::Outcome piece = outcomeOf("aAll 0 get 0.32 0.48 aCurvePiece aInsert");
        EXPECT_EQ(piece.status == 0, pieceMade) << piece.message;
        EXPECT_EQ(piece.message.empty(), pieceMade) << piece.message;
        const std::size_t count = pieceMade ? 2 : 1;
        expectSplinesBoxedAndDrawn(count);
        storeLoadAndStore(count);
        standin::reset();
    }
}

} // namespace

namespace {

// Every object of the drawing, in a view that shows its box, draws only finite marks.
void expectEveryObjectDrawnFinite(std::size_t count) {
    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
    ASSERT_EQ(objects.size(), count);
    for (ObjectHeader* object : objects) {
        Bounds box{};
        hostGetObjectBox(object, box);
        ASSERT_TRUE(isFinite(box.min) && isFinite(box.max)) << box;
        showBox(box);
        for (const int mode : {1, 0}) { // as lines, and by the host's curves
            standin::setCurveDrawMode(mode);
            const standin::Recorder recorder;
            hostDrawObject(object);
            ASSERT_FALSE(recorder.marks().empty());
            for (const standin::Mark& mark : recorder.marks())
                for (const Vec3& point : mark.screen)
                    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y))
                        << point << " in " << box << ", mode " << mode;
        }
    }
}

// A piece of a rational spline has weights below 1 and, once a map gathers it at the largest double,
// weighted coordinates near that double: scaling its weights up for the view must not overflow them.
TEST_F(Boxes, APieceGatheredAtTheLargestDoubleIsDrawnFiniteThroughMovesUndoAndStoring) {
    ASSERT_EQ(script("/s 2.119122309051904 def [s 2 mul s] [s s 2 mul] [0 s] aArc3 aInsert"), 0);
    ASSERT_EQ(script("aAll 0 get aToSpline aInsert"), 0);
    ASSERT_EQ(script("aAll 1 get 0.32 0.48 aCurvePiece aInsert"), 0);
    ASSERT_EQ(script("aAll [4.9999999999999998e+36 0 0 -1.0000000000000001e+300  0 -4.89 0 "
                     "-1.7976931348623157e+308  0 0 -9.76 0  0 0 0 1] aTransform"),
              0);
    standin::closeUndoStep();
    expectEveryObjectDrawnFinite(3);
    const std::optional<Bytes> gathered = standin::storeDrawing({});
    ASSERT_TRUE(gathered);

    ASSERT_EQ(script("aAll [0.5 0 0 0  0 0.5 0 0  0 0 1 0  0 0 0 1] aTransform"), 0);
    standin::closeUndoStep();
    expectEveryObjectDrawnFinite(3);
    const std::optional<Bytes> moved = standin::storeDrawing({});
    ASSERT_TRUE(moved);
    EXPECT_NE(moved, gathered);

    ASSERT_EQ(script("aUndo"), 0);
    expectEveryObjectDrawnFinite(3);
    EXPECT_EQ(standin::storeDrawing({}), gathered);
    ASSERT_EQ(script("aRedo"), 0);
    expectEveryObjectDrawnFinite(3);
    EXPECT_EQ(standin::storeDrawing({}), moved);

    standin::reset();
    ASSERT_FALSE(standin::restoreDrawing(*moved));
    expectEveryObjectDrawnFinite(3);
    EXPECT_EQ(standin::storeDrawing({}), moved);
}

} // namespace
