// Each kind of curve against its closed-form lengths, derivatives and boxes, and under flattening,
// transforms, cuts, storing and drags.
#include "common/attributes.h"
#include "common/drawing.h"
#include "host/arrowheads.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "standin/orvane/view/screen.h"
#include "tests/standin/shapes/shape_makers.h"

#include <array>
#include <cstring>

namespace {

using std::numbers::pi;

// Fixture for the tests that build their own shapes. EachCurve below instead runs each of its test
// bodies once per kind of curve.
class Curves : public HostTest {
protected:
    // The points of the lines drawn for a curve with arrowheads of that type and of length 1 at both ends.
    static std::vector<Vec3> pointsDrawnWithArrows(ObjectHeader* curve, int arrowType) {
        setAttribute(curve, "arrowtype", arrowType);
        // The value is a set of bits: 2 alone is kArrowAtEnd, as AttributesReshapeOrAreRefused
        // checks, so 3 asks for a head at both ends.
        setAttribute(curve, "arrows", 3);
        setAttribute(curve, "arrowsize", 1.0);
        // The recorder must exist before the draw, since the marks are read from it afterwards.
        const standin::Recorder recorder;
        hostDrawObject(curve);
        std::vector<Vec3> drawn;
        // The result runs the ends of all the lines together, the curve's own among them, and
        // filled areas are left out. Callers therefore look for particular points in it and do not
        // compare it whole.
        for (const standin::Mark& mark : recorder.marks(standin::MarkKind::Line))
            drawn.insert(drawn.end(), mark.world.begin(), mark.world.end());
        return drawn;
    }
};

// One curve of each kind, with its length in closed form or from a table of elliptic integrals.
class EachCurve : public HostTest, public testing::WithParamInterface<int> {
protected:
    // Builds all five kinds and hands out the one that the test parameter picks; the others are
    // freed on return. The order here must match that of the lengths in trueLength().
    static Owned<> make() {
        // An arc takes its start, centre and end, and the end gives a direction alone. The second
        // kind thus has radius 2 and runs anticlockwise from +x round to -y, three quarters of a
        // turn, though its end is given at distance 7.
        Owned<> kinds[] = {line({1, 1, 0}, {4, 5, 0}), arc({2, 0, 0}, {}, {0, -7, 0}),
                           Owned<>(hostMakeArc3Points({0, 0, 0}, {1, 1, 0}, {2, 0, 0})), circle({1, 1, 0}, 3),
                           ellipse({1, 0, 0}, 1, 2, 0.125, 0.625)};
        // The tilt has to keep lengths, since trueLength() speaks of the untilted curves.
        transform(kinds[GetParam()], tilt());
        // An element of an array is not moved implicitly by a return, so the move is written out.
        return std::move(kinds[GetParam()]);
    }
    // In the order of make(): a 3-4-5 line; 0.75 of a turn at radius 2, or 3 pi; half a turn at
    // radius 1; a whole turn at radius 3; and half the outline of an ellipse with half axes 1 and
    // 2, since 0.125 to 0.625 is half a turn.
    static double trueLength() { return std::array{5.0, 3 * pi, pi, 6 * pi, 4.844224110273838}[GetParam()]; }

    // Compares points at equal parameters, so a curve of the right shape that runs backwards or at
    // another pace fails too: 0.2 has no partner at 0.8 that could hide a reversal.
    static void expectSameCurve(const Owned<>& actual, const std::function<Vec3(double)>& expected) {
        for (const double t : {0.0, 0.2, 0.55, 1.0})
            EXPECT_TRUE(isNear(pointOn(actual, t), expected(t))) << t;
    }
};

// The end of the range is left out, so the parameters are 0 to 4. A new kind needs an entry in
// make(), one in trueLength() and a larger end here.
INSTANTIATE_TEST_SUITE_P(Kinds, EachCurve, testing::Range(0, 5));

TEST_P(EachCurve, HasItsTrueLength) {
    const Owned<> curve = make();
    double measured = 0, integrated = 0;
    ASSERT_EQ(hostMeasureCurve(curve.get(), 0, 1, 1e-10, &measured), 0);
    ASSERT_EQ(hostCalcCurveLength(curve.get(), 0, 1, 1e-10, &integrated), 0);
    EXPECT_NEAR(measured, trueLength(), 1e-10);
    EXPECT_NEAR(integrated, trueLength(), 1e-10);

    const standin::Recorder recorder;
    hostDrawObject(curve.get());
    // The drawn curve is measured as the lines that were recorded, and chords are shorter than
    // their arc. The allowance is a share of the length: about 0.038 for the circle, whose length
    // is 18.85.
    EXPECT_NEAR(recorder.worldLength(), trueLength(), 0.002 * trueLength());
}

TEST_P(EachCurve, HasTheDerivativesOfItsPoints) {
    const Owned<> curve = make();
    constexpr double h = 1e-4;
    // Two of the parameters lie outside 0 to 1, so a curve must also be evaluated beyond its ends,
    // on the same line, circle or ellipse.
    for (const double t : {-0.2, 0.4, 1.3}) {
        const Vec3 before = pointOn(curve, t - h), after = pointOn(curve, t + h);
        Vec3 first, second;
        ASSERT_EQ(hostEvalCurve(curve.get(), t, 1, 1, first), 0);
        ASSERT_EQ(hostEvalCurve(curve.get(), t, 2, 1, second), 0);
        // The central difference is itself inexact. On the circle of radius 3 the third derivative
        // is about 744, which puts it off by 744 * h * h / 6, or 1.2e-6, so the tolerance cannot
        // be much tighter.
        EXPECT_TRUE(isNear(first, (after - before) / (2 * h), 1e-5));
        // Dividing by h * h, which is 1e-8, magnifies the rounding of the three points a hundred
        // million times, hence the looser tolerance.
        EXPECT_TRUE(isNear(second, (after + before - pointOn(curve, t) * 2) / (h * h), 1e-4));
    }
}

TEST_P(EachCurve, HasTheBoxOfItsFlattenedPoints) {
    const Owned<> curve = make();
    // The box starts from a point of the curve. An empty Bounds would start at the origin and keep
    // it inside, even where the curve does not come near it.
    Bounds box = boundsOf(pointOn(curve, 0));
    const PointProc add = [](const Vec3& point, void* context) {
        extend(*static_cast<Bounds*>(context), point);
    };
    // One procedure serves for the first point and for those that follow, since a box does not
    // care where a polyline begins.
    ASSERT_EQ(hostFlattenObject(curve.get(), -1, add, add, &box), 0);
    // The flattened points can miss the very extremes of the curve, so the two boxes agree to
    // within a small distance and not exactly.
    EXPECT_TRUE(boundsAreNear(boundsOf(curve.get()), box, 3e-5));
}

// Dense samples are the oracle: a box holds them all and lies this near to theirs.
constexpr int kDenseSamples = 4000;
// This is a distance allowed between boxes, not a step along the curve. Over 0.6 of a turn of the
// circle of radius 3, the samples are about 0.0028 apart and miss an extreme by some 3e-7 at most,
// well within it.
constexpr double kSampleSpacing = 2e-5;

TEST_P(EachCurve, HasTheBoxOfEachRange) {
    const Owned<> curve = make();
    // The second range runs backwards and has to give the box of the same stretch of curve; the
    // third is short, so that a box of the whole curve would be far too large.
    for (auto [t0, t1] : {std::pair{0.2, 0.7}, {0.9, 0.3}, {0.0, 0.05}}) {
        Bounds box{}, sampled = boundsOf(pointOn(curve, t0));
        ASSERT_EQ(sendMessage(curve.get(), CM_RANGE_BOUNDS, &t0, &t1, &box), 0);
        // Starts at 1 because the sampled box already holds the point at t0.
        for (int i = 1; i <= kDenseSamples; ++i)
            extend(sampled, pointOn(curve, std::lerp(t0, t1, 1.0 * i / kDenseSamples)));
        EXPECT_TRUE(boundsAreNear(box, sampled, kSampleSpacing)) << t0 << " to " << t1;
    }
}

TEST_P(EachCurve, IsFlattenedWithinTheToleranceAsked) {
    const Owned<> curve = make();
    for (const double tolerance : {1e-2, 1e-4}) {
        std::vector<Vec3> polyline;
        const PointProc add = [](const Vec3& point, void* context) {
            static_cast<std::vector<Vec3>*>(context)->push_back(point);
        };
        ASSERT_EQ(hostFlattenObject(curve.get(), tolerance, add, add, &polyline), 0);
        ASSERT_GE(polyline.size(), 2u);
        EXPECT_TRUE(isNear(polyline.front(), pointOn(curve, 0)));
        EXPECT_TRUE(isNear(polyline.back(), pointOn(curve, 1)));

        // For each sample of the curve, finds the nearest chord, and keeps the worst of these
        // distances. Measuring from the curve to the polyline catches a bulge between two points
        // that both lie on the curve.
        double farthest = 0;
        for (int i = 0; i <= kDenseSamples; ++i) {
            const Vec3 point = pointOn(curve, 1.0 * i / kDenseSamples);
            double nearest = INFINITY;
            for (std::size_t k = 1; k < polyline.size(); ++k)
                nearest = std::min(nearest, standin::segmentDistance(polyline[k - 1], polyline[k], point));
            farthest = std::max(farthest, nearest);
        }
        EXPECT_LE(farthest, tolerance) << tolerance;
        // The distance between an arc and its chord goes with the square of the chord's length, so
        // a worst distance below a hundredth of the tolerance would mean chords some ten times
        // shorter than needed. A line is exact with its two points and is let off.
        EXPECT_TRUE(farthest > tolerance / 100 || polyline.size() == 2) << "more points than needed";
    }
}

TEST_P(EachCurve, FollowsMirrorsAndShears) {
    for (const Matrix4& matrix :
         {scalingMatrix({-2, 2, 2}), frameMatrix({1, 0, 0}, {0.5, 3, 0}, kUp, {1, 2, 3})}) {
        const Owned<> before = make();
        Owned<> after = make();
        // Set so that a transform that answers an object of another class can be seen to carry the
        // colour over.
        after->color = 9;
        transform(after, matrix);
        // An affine map moves every point by itself, so the transformed curve must agree with the
        // mapped points at the same parameters, not just in shape.
        expectSameCurve(after, [&](double t) { return transformPoint(matrix, pointOn(before, t)); });
        EXPECT_EQ(after->color, 9);
        // The first matrix mirrors but scales all axes by 2, so round stays round. The second is
        // not mirrored, its determinant being 3, and its shear makes round shapes oval, so an arc
        // has to become another class.
        const bool staysArc = hostIsObjectOfClass(before.get(), "arc") && hostIsMatMirrored(matrix);
        EXPECT_EQ(hostIsObjectOfClass(after.get(), "arc") != 0, staysArc);
    }
}

// What the transform would give lies beyond the doubles, and could be neither drawn nor stored.
TEST_P(EachCurve, RefusesATransformBeyondTheRangeOfDoubles) {
    const Owned<> curve = make();
    const Bytes before = storedBytes(curve.get());
    ObjectHeader* result = curve.get();
    // The largest double is about 1.8e308, so a coordinate of 2 is already beyond it after this
    // scaling.
    EXPECT_NE(hostTransformObject(result, scalingMatrix({1e308, 1e308, 1e308}), &result, kNoFeedback), 0);
    EXPECT_EQ(result, curve.get());
    // Equal bytes show that the refusal came before anything in the curve was changed, not halfway
    // through.
    EXPECT_EQ(storedBytes(curve.get()), before);
}

TEST_P(EachCurve, IsCutInEitherDirection) {
    const Owned<> curve = make();
    for (const auto& range : {std::pair{0.1, 0.7}, {0.9, 0.3}}) {
        // Held as a raw pointer because trimming writes back the object that results, which may be
        // another one: a piece of a circle is no longer a circle. It is given an owner once the
        // final pointer is known.
        ObjectHeader* piece = duplicate(curve.get()).release();
        ASSERT_EQ(hostTrimCurve(piece, range.first, range.second, &piece), 0);
        EXPECT_FALSE(hostIsObjectOfClass(piece, "circle"));
        // The piece's parameter runs from the first end of the range to the second. For 0.9 to
        // 0.3, its 0.2 is the curve's 0.78, so a piece that ignored the direction would fail.
        expectSameCurve(Owned<>(piece),
                        [&](double t) { return pointOn(curve, std::lerp(range.first, range.second, t)); });
    }
}

TEST_P(EachCurve, IsStoredExactlyAndRefusedWhenDamaged) {
    const Owned<> curve = make();
    const Bytes bytes = storedBytes(curve.get());
    const Owned<> read = objectFromBytes(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->classId, curve->classId);
    // Storing what was read gives the same bytes, so no digit and no field is lost on the way out
    // or in.
    EXPECT_EQ(storedBytes(read.get()), bytes);
    expectSameCurve(read, [&](double t) { return pointOn(curve, t); });

    Bytes damaged = bytes;
    // Twenty bytes are enough to cover one whole double wherever it begins, and a double with all
    // its bits set is not a number.
    std::fill(damaged.end() - 40, damaged.end() - 20, 0xff);
    EXPECT_FALSE(objectFromBytes(damaged));
    EXPECT_FALSE(objectFromBytes(std::span(bytes).first(bytes.size() - 1)));
}

// The stored doubles `from`, which must occur once, become `to`.
Bytes withDoubles(Bytes bytes, std::initializer_list<double> from, std::initializer_list<double> to) {
    // Gives the doubles as they lie in memory, which is the form in which they are looked for in
    // the stored bytes.
    const auto asBytes = [](std::initializer_list<double> values) {
        Bytes raw(values.size() * sizeof(double));
        std::memcpy(raw.data(), std::data(values), raw.size());
        return raw;
    };
    const Bytes pattern = asBytes(from), replacement = asBytes(to);
    // The search stops at the first match, which is why the doubles have to occur once: a second
    // copy would stay as it was.
    const auto found = std::ranges::search(bytes, pattern).begin();
    // An ASSERT cannot stand in a function that returns a value, so the copy below has its own
    // test for a pattern that was not found.
    EXPECT_NE(found, bytes.end());
    // The copy writes as many bytes as the replacement has, so that must hold no more doubles than
    // the pattern, or it would run over what follows.
    if (found != bytes.end()) std::ranges::copy(replacement, found);
    return bytes;
}

// A record that no maker, transform or edit can give would disagree with what its class says of it: an arc
// that is not round has another length than its radius and sweep give, and an ellipse that sweeps more than
// a turn is drawn as one turn but exported as its angles say.
TEST_F(Curves, ReadNoShapeThatTheirClassCannotHave) {
    const Owned<> round = arc({2, 0, 0}, {}, {0, 2, 0});
    const Bytes arcBytes = storedBytes(round.get());
    ASSERT_TRUE(objectFromBytes(arcBytes));
    // The start lies 2 from the centre. This end lies 3 from it, and the next one about 2.06, so
    // neither record is a round arc.
    EXPECT_FALSE(objectFromBytes(withDoubles(arcBytes, {0, 2, 0}, {0, 3, 0})));
    EXPECT_FALSE(objectFromBytes(withDoubles(arcBytes, {0, 2, 0}, {0.5, 2, 0})));

    const Owned<> oval = ellipse({}, 2, 1, 0.25, 1);
    const Bytes ellipseBytes = storedBytes(oval.get());
    ASSERT_TRUE(objectFromBytes(ellipseBytes));
    // The arc starts at a quarter turn, pi / 2, so this end gives a sweep of 19.5 pi, far more
    // than a turn.
    EXPECT_FALSE(objectFromBytes(withDoubles(ellipseBytes, {2 * pi}, {20 * pi})));
    // A sweep of exactly one turn is the limit and still allowed, even though the end angle itself
    // is larger than 2 pi.
    EXPECT_TRUE(objectFromBytes(withDoubles(ellipseBytes, {2 * pi}, {pi / 2 + 2 * pi})));
}

TEST_P(EachCurve, FindsTheFootOfAPerpendicular) {
    const Owned<> curve = make();
    Vec3 tangent;
    hostEvalCurve(curve.get(), 0.37, 1, 1, tangent);

    // A cross product with the tangent is square to it, so the offset point has its foot at 0.37
    // again. The offset is short so that no other part of the curve comes nearer.
    const Vec3 inSpace = pointOn(curve, 0.37) + withLength(cross(tangent, {1, 1, 1}), 0.1);
    double t = 0, squaredPixels = 0;
    ProjectPointRequest request{&inSpace, &inSpace, &t, nullptr};
    // This message answers 1 when it has found a foot, unlike the host functions around it, where
    // 0 is success.
    ASSERT_EQ(sendMessage(curve.get(), CM_PROJECT_POINT, &request), 1);
    EXPECT_NEAR(t, 0.37, 1e-12);

    // The view shows 96 pixels to the unit, so 3.0 / 96 is three pixels. The cross product with
    // kUp keeps the offset in the plane of the screen, which makes the squared distance below 9.
    const Vec3 onScreen = worldToScreen(pointOn(curve, 0.37) + withLength(cross(tangent, kUp), 3.0 / 96));
    ASSERT_EQ(hostGetNearestPoint(curve.get(), onScreen, 0.1, &squaredPixels, &t, nullptr), 0);
    EXPECT_NEAR(t, 0.37, 1e-9);
    EXPECT_NEAR(squaredPixels, 9, 1e-8);
}

// A drawing scaled by any factor, in a view that shows it alike, gives the same picks, and its curves the
// same feet of a point scaled alike: the searches square no distance beyond the doubles.
TEST_F(Curves, APickFindsTheSameObjectAtEveryScale) {
    // Empties the drawing, then adds the three curves at the given scale. The pointers come back
    // in the order of the array, which the indices below rely on.
    const auto draw = [](double scale) {
        std::vector<ObjectHeader*> drawn;
        for (ObjectHeader* object : standin::drawingObjects()) hostDeleteObject(object, 0);
        Owned<> curves[] = {ellipse({}, 3 * scale, scale),
                            ellipse(Vec3{1, 0.5, 0} * scale, scale, 2 * scale, 0.1, 0.6),
                            line(Vec3{-4, -2, 0} * scale, Vec3{4, -1.4, 0} * scale)};
        for (Owned<>& curve : curves) {
            EXPECT_TRUE(curve) << scale;
            // The pointer is noted before release() gives the curve to the drawing, which owns it
            // from then on.
            drawn.push_back(curve.get());
            hostAddObjectToDrawing(curve.release(), 0);
        }
        return drawn;
    };
    // Near each curve, a pixel or two outside it, and one far from them all; then the points projected.
    const std::vector<Vec3> onCurves{
        {3, 0, 0}, {0, -1, 0}, {1.5, 0.5 + std::sqrt(3.0), 0}, {1, 2.5, 0}, {0, -1.7, 0}};
    // Places in the list that draw() returns. The third point lies on the second ellipse, half a
    // unit from its centre across and root 3 up: 0.5 squared plus (root 3 / 2) squared is 1. The
    // last is the midpoint of the line.
    const std::vector<std::size_t> pickedAtUnitScale{0, 0, 1, 1, 2};
    const std::vector<Vec3> projected{{3.2, 0.4, 0.7}, {0.3, 2.7, -1}, {2, -1.5, 0}};
    std::vector<double> feetAtUnitScale;

    for (const double scale : {1.0, 1e-300, 1e-200, 1e-150, 1e-20, 1e20, 1e150, 1e200, 1e300}) {
        const std::vector<ObjectHeader*> drawn = draw(scale);
        // Pixels per unit shrink as the curves grow, so the picture on the screen is the same at
        // each scale.
        ASSERT_TRUE(standin::setViewCentre({}, 60 / scale));
        for (std::size_t i = 0; i < onCurves.size(); ++i) {
            const Vec3 pick = worldToScreen(onCurves[i] * scale) + Vec3{2, -1, 0};
            const std::vector<ObjectHeader*> found = standin::objectsAt(standin::nearestPixel(pick));
            ASSERT_FALSE(found.empty()) << scale << ' ' << i;
            EXPECT_EQ(found[0], drawn[pickedAtUnitScale[i]]) << scale << ' ' << i;
        }
        EXPECT_TRUE(
            standin::objectsAt(standin::nearestPixel(worldToScreen(Vec3{-2, 1.5, 0} * scale))).empty());
        for (std::size_t i = 0; i < projected.size(); ++i) {
            const Vec3 point = projected[i] * scale;
            Vec3 foot{};
            double t = -1;
            ProjectPointRequest request{&point, &point, &t, &foot};
            ASSERT_EQ(sendMessage(drawn[i], CM_PROJECT_POINT, &request), 1);
            // Scale 1 comes first in the list, so the reference feet are there before another
            // scale is compared with them.
            if (scale == 1) feetAtUnitScale.push_back(t);
            EXPECT_NEAR(t, feetAtUnitScale[i], 1e-9) << scale << ' ' << i;
            EXPECT_TRUE(isNear(foot / scale, pointAt(drawn[i], t) / scale, 1e-12)) << scale << ' ' << i;
            Vec3 tangent{};
            hostEvalCurve(drawn[i], t, 1, 1, tangent);
            // The way from the foot to the point must be square to the curve. Each vector is
            // divided by the scale before its length is taken, since squares of numbers such as
            // 1e200 overflow and those of 1e-200 vanish.
            EXPECT_NEAR(dot(unit(point / scale - foot / scale), unit(tangent / scale)), 0, 1e-9)
                << scale << ' ' << i;
        }
    }
}

// A rectangle of a few pixels meets a curve where its outline runs, and not a few pixels to either side of
// it, whatever the scale of the curve and of the view that shows it alike.
TEST_F(Curves, ARectangleMeetsTheSameCurvesAtEveryScale) {
    Owned<> curves[] = {circle({}, 3), ellipse({1, 0.5, 0}, 1, 2, 0.1, 0.6)};
    std::vector<ObjectHeader*> drawn;
    for (Owned<>& curve : curves) {
        ASSERT_TRUE(curve);
        drawn.push_back(curve.get());
        hostAddObjectToDrawing(curve.release(), 0);
    }
    constexpr double kPixelsPerUnit = 60;
    struct Place {
        Vec3 point;
        // Empty for a place that lies off the curve, where the rectangle must meet nothing.
        std::optional<std::size_t> met; // the curve's place in `drawn`
    };
    // At sixteen places along each curve: on it, and six pixels off it on either side.
    std::vector<Place> places;
    for (std::size_t k = 0; k < drawn.size(); ++k)
        for (int i = 0; i < 16; ++i) {
            ObjectHeader* curve = drawn[k];
            // The middle of each sixteenth, from 0.03125 to 0.96875, which keeps clear of the
            // ellipse arc's open ends.
            const double t = (i + 0.5) / 16;
            Vec3 tangent{};
            ASSERT_EQ(hostEvalCurve(curve, t, 1, 1, tangent), 0);
            // Six pixels at 60 to the unit are 0.1 units, measured square to the curve within the
            // plane.
            const Vec3 on = pointAt(curve, t), off = unit(cross(tangent, kUp)) * (6 / kPixelsPerUnit);
            places.insert(places.end(), {{on, k}, {on + off, {}}, {on - off, {}}});
        }
    double scale = 1;
    for (const double next : {1.0, 1e-300, 1e-200, 1e-160, 1e-20, 1e20, 1e160, 1e200, 1e300}) {
        // Taken by reference, so that the list follows if the transform answers another object.
        // The factor is the step from the last scale, since the curves already carry that one.
        for (ObjectHeader*& curve : drawn)
            ASSERT_EQ(hostTransformObject(curve, scalingMatrix(Vec3{1, 1, 1} * (next / scale)), &curve,
                                          kNoFeedback),
                      0);
        scale = next;
        ASSERT_TRUE(standin::setViewCentre({}, kPixelsPerUnit / scale));
        for (std::size_t i = 0; i < places.size(); ++i) {
            const PixelPoint pixel = standin::nearestPixel(worldToScreen(places[i].point * scale));
            // The square reaches one pixel each way from the nearest pixel. That holds a place on
            // the curve in spite of the rounding, and stays clear of the curve from six pixels
            // away.
            const std::vector<ObjectHeader*> met =
                standin::objectsInRect({pixel.x - 1, pixel.y - 1, pixel.x + 1, pixel.y + 1});
            // The list must match exactly, so the other curve must not turn up either. The two
            // pass no nearer than about fifteen pixels to each other.
            const std::vector<ObjectHeader*> expected =
                places[i].met ? std::vector{drawn[*places[i].met]} : std::vector<ObjectHeader*>{};
            EXPECT_EQ(met, expected) << scale << ' ' << i;
        }
    }
}

// A curve of each class, moved from one scale to the next and flattened at each, gives the points of the
// curve at unit size scaled alike, as many, whether the tolerance is asked for or left to the curve's size.
TEST_F(Curves, AFlatteningHasTheSamePointsAtEveryScale) {
    const std::array scales{1e-300, 1e-200, 1e-150, 1e-100, 1e-20, 1e-3,
                            1e3,    1e20,   1e100,  1e160,  1e200, 1e306};
    Owned<> curves[] = {line({1, 1, 0}, {4, 5, 0}), arc({2, 0, 0}, {}, {0, -7, 0}), circle({1, 1, 0}, 3),
                        ellipse({1, 0, 0}, 1, 2, 0.125, 0.625), splineOf(ellipse({}, 2, 1))};
    for (std::size_t kind = 0; kind < std::size(curves); ++kind) {
        Owned<>& curve = curves[kind];
        ASSERT_TRUE(curve) << kind;
        transform(curve, tilt());
        // One polyline; more than one first point or none gives no points at all.
        const auto flattened = [&](double tolerance) {
            // The points, and how often the host began a polyline.
            std::pair<std::vector<Vec3>, int> points{{}, 0};
            const PointProc first = [](const Vec3& point, void* context) {
                auto& [polyline, starts] = *static_cast<std::pair<std::vector<Vec3>, int>*>(context);
                polyline.push_back(point);
                ++starts;
            };
            const PointProc next = [](const Vec3& point, void* context) {
                static_cast<std::pair<std::vector<Vec3>, int>*>(context)->first.push_back(point);
            };
            EXPECT_EQ(hostFlattenObject(curve.get(), tolerance, first, next, &points), 0);
            return points.second == 1 ? points.first : std::vector<Vec3>{};
        };
        // Zero leaves the tolerance to the size of the curve; the other two are asked for and grow
        // with the scale below.
        const std::array asked{0.0, 1e-3, 0.3};
        std::vector<std::vector<Vec3>> atUnitSize;
        for (const double tolerance : asked) atUnitSize.push_back(flattened(tolerance));
        if (kind > 0) { // a line is one chord whatever is asked
            // Shows that the tolerance has an effect, as otherwise equal numbers of points at
            // every scale would prove little.
            ASSERT_LT(atUnitSize[1].size(), atUnitSize[0].size()) << kind;
            ASSERT_LT(atUnitSize[2].size(), atUnitSize[1].size()) << kind;
        }
        double scale = 1;
        for (const double next : scales) {
            transform(curve, scalingMatrix(Vec3{1, 1, 1} * (next / scale)));
            scale = next;
            for (std::size_t i = 0; i < asked.size(); ++i) {
                // The tolerance is a length and must be scaled with the curve: 0.3 becomes 3e199
                // at 1e200, while zero stays zero.
                const std::vector<Vec3> points = flattened(asked[i] * scale);
                ASSERT_EQ(points.size(), atUnitSize[i].size()) << kind << ' ' << scale << ' ' << asked[i];
                for (std::size_t k = 0; k < points.size(); ++k)
                    ASSERT_TRUE(isNear(points[k] / scale, atUnitSize[i][k], 1e-9))
                        << kind << ' ' << scale << ' ' << asked[i] << ' ' << k;
            }
        }
    }
}

// An ellipse nearly as wide as the doubles, whose derivative lies beyond them, has the feet and the picks of
// an ellipse of unit size scaled alike, in a view scaled alike.
TEST_F(Curves, AnEllipseAcrossTheDoublesHasTheFeetOfOneOfUnitSize) {
    const std::vector<Vec3> points{{0.9, 0.3, 0}, {-0.2, 0.45, 0.1}, {-1.1, -0.05, 0}, {0.01, -0.2, 0}};
    std::vector<std::array<double, 3>>
        atUnitScale; // the foot's parameter, the pick's and its squared distance
    // At 1e308 the half axis still fits, but the derivative by turns is 2 pi times as long, about
    // 6.3e308, which does not.
    for (const double scale : {1.0, 1e300, 1e308}) {
        const Owned<> curve = ellipse({}, scale, 0.5 * scale);
        ASSERT_TRUE(curve) << scale;
        ASSERT_TRUE(standin::setViewCentre({}, 1000 / scale));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3 point = points[i] * scale, pick = worldToScreen(point);
            Vec3 foot{};
            // Filled with -1 so that a value that a message failed to write shows up. The
            // projection writes the first, and the hit test the other two, its squared distance
            // last.
            std::array<double, 3> found{-1, -1, -1};
            ProjectPointRequest projection{&point, &point, &found[0], &foot};
            ASSERT_EQ(sendMessage(curve.get(), CM_PROJECT_POINT, &projection), 1);
            HitTestRequest hit{pick.data(), 0.01, &found[2], &found[1]};
            ASSERT_EQ(sendMessage(curve.get(), CM_HIT_TEST, &hit), 0);
            if (scale == 1) atUnitScale.push_back(found);
            // The tolerance grows with the value because the squared distances are large: the last
            // point is about 300 pixels from the ellipse, or 90000 squared.
            for (std::size_t k = 0; k < found.size(); ++k)
                EXPECT_NEAR(found[k], atUnitScale[i][k], 1e-9 * std::max(1.0, atUnitScale[i][k]))
                    << scale << ' ' << i << ' ' << k;
        }
    }
}

TEST_P(EachCurve, BecomesASplineThatLiesOnIt) {
    const Owned<> curve = make(), spline = splineOf(curve);
    ASSERT_TRUE(hostIsObjectOfClass(spline.get(), "spline"));
    // Compared at the ends and the middle alone, since between them a spline may run at another
    // pace. The length below then covers the rest of its shape.
    for (const double t : {0.0, 0.5, 1.0}) EXPECT_TRUE(isNear(pointOn(spline, t), pointOn(curve, t)));
    double length = 0;
    // The spline is itself made into a spline once more, which must not change its length.
    ASSERT_EQ(hostMeasureCurve(splineOf(spline).get(), 0, 1, 1e-10, &length), 0);
    EXPECT_NEAR(length, trueLength(), 1e-9);
}

TEST_P(EachCurve, PutsADraggedHandleWhereItIsDropped) {
    ObjectHeader* curve = make().release();
    hostAddObjectToDrawing(curve, 0);
    const Vec3 from = standin::handlesOf(curve)[0], to = from + Vec3{0.25, -0.5, 0};
    ASSERT_TRUE(standin::selectHandle(curve, 0));
    // The handles are read from the object that the drag returns, since the edit may put another
    // in the curve's place.
    EXPECT_TRUE(isNear(standin::handlesOf(standin::dragObject(curve, from, to))[0], to));
}

// A circle's seam is its start and its end at once: dragged, it makes a larger circle, not an arc.
TEST_F(Curves, ACircleDraggedByItsSeamStaysACircle) {
    ObjectHeader* round = circle({1, 1, 0}, 3).release();
    hostAddObjectToDrawing(round, 0);
    ASSERT_EQ(standin::handlesOf(round).size(), 3u) << "start, end and centre";
    ASSERT_TRUE(standin::selectHandle(round, 0));
    // The seam lies at (4, 1), the centre (1, 1) plus the radius of 3. Dropped at (5, 1), it makes
    // the radius 4 and leaves the centre alone.
    round = standin::dragObject(round, {4, 1, 0}, {5, 1, 0});
    double radius = 0, sweep = 0;
    ASSERT_EQ(hostQueryArc(round, nullptr, &radius, &sweep), 0);
    EXPECT_NEAR(radius, 4, 1e-12);
    EXPECT_EQ(sweep, 1);
    const Owned<> threePoint(hostMakeArc3Points({0, 0, 0}, {1, 1, 0}, {2, 0, 0}));
    EXPECT_EQ(standin::handlesOf(threePoint.get()).size(), 4u) << "and the middle";
}

TEST_F(Curves, ArcsRunAnticlockwiseAboutTheirNormal) {
    // The end sets a direction and the start the radius, so an end at distance 5 still gives
    // radius 2. Turning the normal over makes the quarter turn three quarters, and an end that all
    // but meets the start, on either side, is a whole turn and not an empty arc.
    const struct {
        Vec3 end, normal;
        double sweep;
    } cases[] = {{{0, 5, 0}, kUp, 0.25},
                 {{0, 5, 0}, {0, 0, -3}, 0.75},
                 {{2, 1e-15, 0}, kUp, 1},
                 {{2, -1e-15, 0}, kUp, 1}};
    for (const auto& c : cases) {
        const Owned<> made = arc({2, 0, 0}, {}, c.end, c.normal);
        double radius = 0, sweep = 0;
        ASSERT_EQ(hostQueryArc(made.get(), nullptr, &radius, &sweep), 0);
        EXPECT_EQ(radius, 2);
        EXPECT_EQ(sweep, c.sweep);
        EXPECT_TRUE(isNear(*pointAttribute(made.get(), "endpt"), withLength(c.end, 2)));
        EXPECT_TRUE(isNear(*pointAttribute(made.get(), "quartdir"), cross(unit(c.normal), {2, 0, 0})));
        EXPECT_TRUE(isNear(*pointAttribute(made.get(), "normal"), unit(c.normal)));
        const double half = pi * c.sweep; // halfway round, in radians
        EXPECT_TRUE(
            isNear(*pointAttribute(made.get(), "midpt"),
                   Vec3{2 * std::cos(half), 0, 0} + std::sin(half) * cross(unit(c.normal), {2, 0, 0})));
    }
    // A start on the centre gives no radius, and three points on one line give no circle, so
    // neither makes an object.
    EXPECT_FALSE(arc({}, {}, {1, 0, 0}));
    EXPECT_FALSE(hostMakeArc3Points({}, {1, 1, 1}, {3, 3, 3}));
}

TEST_F(Curves, ArcsAreJoinedAndClosed) {
    const Owned<ObjectList> loop = listOf(arc({1, 0, 0}, {}, {0, 1, 0}));
    // A reference to the list's own slot, so that whatever the joining writes back is in the list,
    // which goes on owning it.
    ObjectHeader*& joined = loop->objects[0];
    ASSERT_EQ(hostAddArcToList(&joined, {1, 0, 0}, {}, {-1, 0, 0}, kUp, 0), 0);
    EXPECT_DOUBLE_EQ(*realAttribute(joined, "length"), pi);
    EXPECT_FALSE(hostIsCurveClosed(loop.get()));
    // The end misses the start by 1e-7 and the arc is still closed into a full turn, of length 2
    // pi exactly and not a hair less.
    ASSERT_EQ(hostAddArcToList(&joined, {1, 0, 0}, {}, {1, 1e-7, 0}, kUp, 1), 0);
    EXPECT_DOUBLE_EQ(*realAttribute(joined, "length"), 2 * pi);
    EXPECT_TRUE(hostIsCurveClosed(loop.get()));
    // The ellipse overshoots one turn by 1e-7, and counts as closed all the same.
    EXPECT_TRUE(hostIsCurveClosed(listOf(ellipse({}, 1, 2, 0.3, 1.3000001)).get()));
}

TEST_F(Curves, AttributesReshapeOrAreRefused) {
    const Owned<> round = circle({1, 0, 0}, 1);
    EXPECT_EQ(setAttribute(round.get(), "radius", 3.0), OP_OK);
    EXPECT_EQ(setAttribute(round.get(), "sweep", 0.25), OP_OK);
    // A sweep is more than 0 and at most 1 turn, and a radius more than 0. The refused values must
    // leave the arc as it was, which the end point below confirms.
    EXPECT_EQ(setAttribute(round.get(), "sweep", 1.5), ERR_RANGE);
    EXPECT_EQ(setAttribute(round.get(), "sweep", 0.0), ERR_RANGE);
    EXPECT_EQ(setAttribute(round.get(), "radius", 0.0), ERR_RANGE);
    EXPECT_EQ(setAttribute(round.get(), "arrowtype", 10), OP_OK) << "the last style";
    EXPECT_EQ(setAttribute(round.get(), "arrowtype", 11), ERR_RANGE);
    EXPECT_EQ(setAttribute(round.get(), "arrows", 2), OP_OK);
    EXPECT_EQ(static_cast<ArcObject&>(*round).arrowFlags, kArrowAtEnd);
    // Centre (1, 0), radius 3 and a quarter turn from +x put the end straight above the centre.
    EXPECT_TRUE(isNear(*static_cast<ArcObject&>(*round).end, {1, 3, 0}));
    EXPECT_FALSE(pointAttribute(round.get(), "pt0"));
}

// The ellipse that takes an arc's place under an unequal scale is the same object to the user and to scripts.
TEST_F(Curves, AnObjectThatATransformReplacesKeepsWhatItWas) {
    for (const bool inDrawing : {false, true}) {
        ObjectHeader* curve = arc({2, 0, 0}, {}, {0, 2, 0}).release();
        curve->setFlag(OBJECT_LOCKED | OBJECT_HIDDEN);
        curve->viewId = 2;
        curve->displayFlags = 5;
        // Noted now, since the transform may free the curve when it puts the ellipse in its place.
        const std::uint32_t id = curve->objectId;
        if (inDrawing) hostAddObjectToDrawing(curve, 0);

        ObjectHeader* result = curve;
        ASSERT_EQ(hostTransformObject(curve, scalingMatrix({2, 1, 1}), &result, kNoFeedback), 0);
        // The drawing owns the object that it holds, so the test takes ownership just of the loose
        // one.
        const Owned<> owned(inDrawing ? nullptr : result);
        ASSERT_TRUE(hostIsObjectOfClass(result, "ellipse"));
        EXPECT_TRUE(result->hasFlag(OBJECT_LOCKED) && result->hasFlag(OBJECT_HIDDEN)) << inDrawing;
        EXPECT_EQ(result->viewId, 2) << inDrawing;
        EXPECT_EQ(result->displayFlags, 5) << inDrawing;
        EXPECT_EQ(result->objectId, id) << inDrawing;
    }
}

TEST_F(Curves, ArrowheadsHaveTheirTypeAndLieInTheCurvesPlane) {
    constexpr int kBarbs = 1, kFilledTriangle = 3, kNone = 8;
    const Owned<> curves[] = {line({}, {4, 0, 0}), line({}, {0, 0, 4}),
                              arc({4, 0, 0}, {}, {0, 0, 4}, {0, -1, 0})};
    // The plane in which each curve's arrowheads must lie. The second line runs along z, so its
    // plane cannot have kUp as its normal and must be another one.
    const Vec3 normals[] = {kUp, {0, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        ObjectHeader* curve = curves[i].get();
        standin::Recorder recorder;
        const auto drawWith = [&](int type) {
            setAttribute(curve, "arrowtype", type);
            // Without this the length would add up over all the styles drawn so far.
            recorder.clear();
            hostDrawObject(curve);
            return recorder.worldLength();
        };
        setAttribute(curve, "arrows", 3);
        setAttribute(curve, "arrowsize", 1.0);

        const double bare = drawWith(kNone);
        // A barb runs 1 back along the curve and 0.25 to the side, so it is hypot(1, 0.25) long.
        // Two barbs at each of two ends make four, and taking off the bare curve leaves just them.
        EXPECT_NEAR(drawWith(kBarbs) - bare, 4 * std::hypot(1, 0.25), 1e-9) << i;
        for (const standin::Mark& mark : recorder.marks())
            for (const Vec3& point : mark.world) EXPECT_NEAR(dot(point, normals[i]), 0, 1e-12) << i;
        // The triangle also has its base, 0.5 wide, at both ends, which adds 1 in all.
        EXPECT_NEAR(drawWith(kFilledTriangle) - bare, 4 * std::hypot(1, 0.25) + 1, 1e-9) << i;
        EXPECT_EQ(recorder.marks(standin::MarkKind::Area).size(), 2u) << i;
    }
}

// Each arrowhead aims along the chord to where the arc has gone as far as the arrowhead is long, so that the
// arc stays inside it.
TEST_F(Curves, AnArcsArrowheadsAimAlongTheChordOfTheirLength) {
    constexpr int kBarbs = 1;
    const Owned<> round = arc({4, 0, 0}, {}, {0, 4, 0}); // radius 4, a quarter turn about z
    const std::vector<Vec3> drawn = pointsDrawnWithArrows(round.get(), kBarbs);
    const double reach = std::atan2(1, 4); // the angle that an arrowhead of length 1 spans on the arc
    const std::pair<Vec3, Vec3> ends[] = {{{4, 0, 0}, {4 * std::cos(reach), 4 * std::sin(reach), 0}},
                                          {{0, 4, 0}, {4 * std::sin(reach), 4 * std::cos(reach), 0}}};
    for (const auto& [tip, aim] : ends) {
        // Points from the tip back into the arc, so the barbs end one length along this way and a
        // quarter to either side.
        const Vec3 along = unit(aim - tip), across = cross(kUp, along);
        for (const Vec3& barb : {tip + along + across / 4, tip + along - across / 4})
            EXPECT_TRUE(std::ranges::any_of(drawn, [&](const Vec3& point) { return isNear(point, barb); }))
                << "no barb drawn at " << barb << " for the tip at " << tip;
    }
}

// Setting one angle of an ellipse arc leaves the other where it was.
TEST_F(Curves, AnEllipseArcKeepsOneEndWhileTheOtherIsSet) {
    const Owned<> oval = ellipse({}, 1, 2, 0.125, 0.625);
    const struct {
        const char* key;
        double turns, start, end;
    } edits[] = {
        {"endangle", 0.875, 0.125, 0.875}, {"startangle", 0.25, 0.25, 0.875}, {"endangle", 0.5, 0.25, 0.5}};
    // The edits build on one another: the second expects the end of 0.875 that the first one set.
    for (const auto& [key, turns, start, end] : edits) {
        ASSERT_EQ(setAttribute(oval.get(), key, turns), OP_OK) << key << ' ' << turns;
        EXPECT_NEAR(*realAttribute(oval.get(), "startangle"), start, 1e-12) << key << ' ' << turns;
        EXPECT_NEAR(*realAttribute(oval.get(), "endangle"), end, 1e-12) << key << ' ' << turns;
    }
}

// A slash leans forward, seen from the line's start, at either end of a line.
TEST_F(Curves, ASlashOnALineLeansTheSameWayAtBothEnds) {
    constexpr int kSlash = 4;
    const Owned<> segment = line({1, 1, 0}, {5, 1, 0});
    // The slash is centred on each tip, half a unit each way, so its ends at (1, 1) are (0.5, 0.5)
    // and (1.5, 1.5). A mirrored one at the far end would give (4.5, 1.5) instead of (4.5, 0.5).
    const std::vector<Vec3> drawn = pointsDrawnWithArrows(segment.get(), kSlash);
    for (const Vec3& end : {Vec3{0.5, 0.5, 0}, Vec3{1.5, 1.5, 0}, Vec3{4.5, 0.5, 0}, Vec3{5.5, 1.5, 0}})
        EXPECT_TRUE(std::ranges::any_of(drawn, [&](const Vec3& point) { return isNear(point, end); }))
            << "no end of a slash at " << end;
}

// The outline of each style, on a line along x either way: in the line's frame, so that a slash leans
// forward on both.
TEST(Arrowheads, EachStyleHasItsOutlineInTheLinesFrame) {
    const struct {
        int style;
        std::vector<std::pair<double, double>> corners; // along the line from the tip, and to its left
    } styles[] = {
        {0, {{1, 0.25}, {0, 0}, {1, -0.25}, {0.75, 0}}},
        {1, {{1, 0.25}, {0, 0}, {1, -0.25}}},
        {3, {{1, 0.25}, {0, 0}, {1, -0.25}}},
        {4, {{0.5, 0.5}, {-0.5, -0.5}}},
        {5, {{-0.5, 0.5}, {0.5, -0.5}}},
        {8, {}},
        {9, {{-0.5, 0.5}, {0, 0}, {-0.5, -0.5}}},
    };
    for (const double way : {1.0, -1.0}) {
        // Left turns with the line: for a line that runs towards -x it is -y, so the same corners
        // serve for both ways.
        const Vec3 tip{1, 1, 0}, along{way, 0, 0}, left{0, way, 0};
        for (const auto& [style, corners] : styles) {
            ArrowOutline outline{};
            hostGetArrowOutline(style, tip, tip + 4 * along, 1, 0.5, 0.375, 1, nullptr, outline);
            // Must stop the test on a mismatch, since the loop below uses the outline's count to
            // index the corners.
            ASSERT_EQ(outline.count, std::ssize(corners)) << "style " << style;
            for (int i = 0; i < outline.count; ++i) {
                const auto [u, v] = corners[static_cast<std::size_t>(i)];
                EXPECT_TRUE(isNear(outline.points[i], tip + u * along + v * left))
                    << "style " << style << ", corner " << i << (way < 0 ? ", the line backwards" : "");
            }
        }
        ArrowOutline dot{};
        hostGetArrowOutline(6, tip, tip + 4 * along, 1, 0.5, 0.375, 1, nullptr, dot);
        EXPECT_EQ(dot.count, 24);
        // The dot is a ring of points about the tip, with 0.375 as its diameter.
        for (int i = 0; i < dot.count; ++i) EXPECT_NEAR(distance(dot.points[i], tip), 0.1875, 1e-12);
    }

    // An unknown style is the first; each style's objects are its outline, closed or not, and a fill.
    for (const int unknown : {-1, 11, 99}) {
        ArrowOutline outline{};
        hostGetArrowOutline(unknown, {}, {4, 0, 0}, 1, 0.5, 0.375, 1, nullptr, outline);
        EXPECT_EQ(outline.count, 4) << "style " << unknown;
    }
    // The style, its number of lines, and whether it has a fill. A closed outline has as many
    // lines as corners, such as 4 for style 0, and an open one has one fewer, such as 2 for style
    // 1.
    const std::tuple<int, std::size_t, bool> objects[] = {
        {0, 4, true}, {1, 2, false}, {3, 3, true}, {4, 1, false}};
    for (const auto& [style, lines, filled] : objects) {
        ObjectList* list = nullptr;
        hostMakeArrowObjects(style, {}, {4, 0, 0}, 1, 0.5, 0.375, 1, nullptr, &list);
        const Owned<ObjectList> owned(list);
        ASSERT_TRUE(list) << "style " << style;
        const auto members = membersOf(list);
        // Whatever is not a line has to be the one fill, so no other kind of part can slip in.
        EXPECT_EQ(std::ranges::count_if(members,
                                        [](ObjectHeader* part) { return hostIsObjectOfClass(part, "line"); }),
                  std::ssize(members) - (filled ? 1 : 0))
            << "style " << style;
        EXPECT_EQ(members.size(), lines + (filled ? 1 : 0)) << "style " << style;
    }
    double size[2];
    // Gives the length first and then the width, which is half of the size asked for.
    hostGetArrowLength(1, 2, size);
    EXPECT_EQ(std::pair(size[0], size[1]), std::pair(2.0, 1.0));
    hostGetArrowLength(8, 2, size);
    EXPECT_EQ(std::pair(size[0], size[1]), std::pair(0.0, 1.0)) << "no arrowhead has no length";

    // A side names the plane and the side of the line on which the first corner lies.
    ArrowOutline upright{};
    const Vec3 side{0, 0, 5};
    // Just the direction of the side counts, not its length of 5: the first corner lies 0.25
    // towards +z, and its partner as far the other way.
    hostGetArrowOutline(0, {}, {4, 0, 0}, 1, 0.5, 0.375, 1, &side, upright);
    ASSERT_EQ(upright.count, 4);
    EXPECT_TRUE(isNear(upright.points[0], {1, 0, 0.25}));
    EXPECT_TRUE(isNear(upright.points[2], {1, 0, -0.25}));
}

} // namespace
