// Evaluation of both forms, knot insertion, the Bezier form, boxes and flattening.
#include "tests/spline/curves.h"

namespace {

using testing::ElementsAre;

using Evaluation = SplineTest;
using Flattening = SplineTest;

// At each breakpoint and well inside each span.
void expectSameCurve(const SplineRec* form, const Nurb& expected) {
    for (int span = expected.order - 1; span < expected.count(); ++span) {
        const double start = expected.knots[span], end = expected.knots[span + 1];
        if (start == end) continue;
        for (const double t : {start, std::lerp(start, end, 0.3), std::lerp(start, end, 0.7)}) {
            for (int derivative = 0; derivative <= 2; ++derivative) {
                const Vec3 wanted = expected.at(t, derivative);
                ASSERT_TRUE(isNear(evaluate(form, t, derivative), wanted, 1e-9 * (10 + length(wanted))))
                    << "derivative " << derivative << " at " << t;
            }
        }
    }
}

TEST_F(Evaluation, BothFormsAgreeWithDeBoorBeforeAndAfterKnotInsertion) {
    std::mt19937 random(1);
    for (int order = 2; order <= kMaxSplineOrder; ++order) {
        for (const bool rational : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", rational " << rational);
            const Nurb expected = randomNurb(random, order, rational);
            const Spline curve = expected.make();
            expectSameCurve(curve.get(), expected);
            expectSameCurve(SplineGetNurb(curve.get()), expected);

            Spline refined = expected.makeLone();
            SplineRec* slot = refined.get();
            for (const double t : {0.05, 0.5, expected.knots[order]}) InsertKnot(&slot, t);
            ASSERT_EQ(slot, refined.get());
            EXPECT_EQ(refined->nPts, expected.count() + 3);
            expectSameCurve(refined.get(), expected);
            expectSameCurve(SetBezier(refined.get()), expected);
        }
    }
}

// Just before and after each breakpoint, and within the ends, a segment's derivatives keep their digits,
// however short the part of the segment on one side of the parameter.
TEST_F(Evaluation, DerivativesNearEachBreakpointAgreeWithDeBoor) {
    std::mt19937 random(7);
    for (int order = 2; order <= kMaxSplineOrder; ++order) {
        for (const bool rational : {false, true}) {
            const Nurb expected = randomNurb(random, order, rational);
            const Spline curve = expected.make();
            for (const double breakpoint : breakpointsOf(curve.get())) {
                for (const double step : {-1e-3, -1e-5, -3e-9, 3e-9, 1e-5, 1e-3}) {
                    const double t = breakpoint + step;
                    if (t <= 0 || t >= 1) continue;
                    for (int derivative = 1; derivative <= std::min(2, order - 1); ++derivative) {
                        const Vec3 wanted = expected.at(t, derivative);
                        EXPECT_TRUE(
                            isNear(evaluate(curve, t, derivative), wanted, 1e-9 * (10 + length(wanted))))
                            << "order " << order << ", rational " << rational << ", derivative " << derivative
                            << " at " << breakpoint << " + " << step;
                    }
                }
            }
        }
    }
}

TEST_F(Evaluation, TheSideChoosesThePieceAtACorner) {
    const Spline corner = uniformNurb(2, {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}).make();
    for (const SplineRec* form : {corner.get(), corner->sibling}) {
        EXPECT_EQ(evaluate(form, 0.5, 1, -1), (Vec3{2, 0, 0}));
        EXPECT_EQ(evaluate(form, 0.5, 1, +1), (Vec3{0, 6, 0}));
        EXPECT_EQ(evaluate(form, 0, 1, -1), (Vec3{2, 0, 0}));
        EXPECT_EQ(evaluate(form, 1, 1, +1), (Vec3{0, 6, 0}));
        EXPECT_EQ(evaluate(form, 0.3, 5), Vec3{});
    }
}

// On either side of a breakpoint the curve leaves it as its derivative on that side says, at every distance
// down to a few digits above the rounding of its parameter, and its derivatives stay those at the breakpoint.
void expectSmoothAtEachBreak(const SplineRec* curve) {
    for (int segment = 1; segment < curve->nSegs; ++segment) {
        const double breakpoint = curve->knots[segment];
        for (const int side : {-1, 1}) {
            const Vec3 at = evaluate(curve, breakpoint, 0, side),
                       slope = evaluate(curve, breakpoint, 1, side);
            for (double step = 1e-12; step <= 1e-6; step *= 10) {
                const double t = breakpoint + side * step, taken = t - breakpoint;
                SCOPED_TRACE(testing::Message() << "break " << segment << ", step " << taken);
                EXPECT_TRUE(
                    isNear(evaluate(curve, t, 0, side) - at, slope * taken, 1e-3 * length(slope) * step));
                EXPECT_TRUE(isNear(evaluate(curve, t, 1, side), slope, 1e-3 * length(slope)));
            }
        }
    }
}

TEST_F(Evaluation, ACurveLeavesEachBreakpointAsItsDerivativeSaysThroughTransformsAndStorage) {
    const Matrix4 turn = concatenate(rotationMatrix({1, 2, 3}, 0.2), scalingMatrix({3, 3, 3}));
    for (const bool rational : {false, true}) {
        SCOPED_TRACE(testing::Message() << "rational " << rational);
        const Spline curve = wave(6, rational).make();
        expectSmoothAtEachBreak(curve.get());
        SplineRec* slot = nullptr;
        ASSERT_EQ(sendMessage(curve.get(), CM_TRANSFORM, &turn, &slot), 0);
        const Spline turned(slot);
        expectSmoothAtEachBreak(turned.get());
        const Owned<> stored = objectFromBytes(storedBytes(turned.get()));
        ASSERT_TRUE(stored);
        expectSmoothAtEachBreak(static_cast<const SplineRec*>(stored.get()));
    }
}

TEST_F(Evaluation, TheHomogeneousValueCarriesTheWeightAndNothingIsAllocated) {
    const Spline round = circle(2).make(), plain = wave(5).make();
    const long allocations = standin::allocationCount();
    double value[4] = {};
    EvalSplineH(round.get(), 0.125, 0, 1, value);
    EXPECT_NEAR(value[3], 0.5 + std::sqrt(0.125), 1e-15);
    EXPECT_NEAR(value[0] / value[3], std::sqrt(2.0), 1e-15);
    EvalSplineH(plain.get(), 0.4, 0, 1, value);
    EXPECT_EQ(value[3], 1);
    EXPECT_EQ(standin::allocationCount(), allocations);
}

// The one-pass conversion must leave what inserting the knots one by one leaves, since all of it is stored.
TEST_F(Evaluation, TheBezierFormIsThatOfRepeatedInsertion) {
    std::mt19937 random(2);
    for (const int order : {2, 3, 4, 7}) {
        const Nurb nurb = randomNurb(random, order, true);
        const Spline bezier = nurb.make(), inserted = nurb.makeLone();
        SplineRec* slot = inserted.get();
        for (int j = order; j < slot->nPts; j += order - 1)
            while (slot->knots[j + order - 2] != slot->knots[j]) InsertKnot(&slot, slot->knots[j]);

        ASSERT_EQ(bezier->nPts, inserted->nPts);
        EXPECT_EQ(bezier->maxPts, (nurb.count() - order + 1) * (order - 1) + 1);
        EXPECT_TRUE(std::equal(bezier->x, bezier->x + bezier->nPts, inserted->x));
        EXPECT_TRUE(std::equal(bezier->w, bezier->w + bezier->nPts, inserted->w));
        EXPECT_TRUE(std::equal(bezier->knots + bezier->nSegs + 1, bezier->knots + bezier->nPts + order,
                               inserted->knots + bezier->nSegs + 1));
    }
    const Spline thirds = wave(6).make();
    EXPECT_EQ(thirds->nPts, 10);
    EXPECT_THAT(breakpointsOf(thirds.get()), ElementsAre(0, 1.0 / 3, 2.0 / 3, 1));
}

TEST_F(Evaluation, ThePointLimitAppliesToThePointsAFormReallyHas) {
    EXPECT_EQ(wave(10925).make()->nPts, kMaxSplinePoints);
    EXPECT_EQ(wave(10926).make(), nullptr);

    Nurb tripled = wave(kMaxSplinePoints);
    for (int i = 4; i < tripled.count(); ++i) tripled.knots[i] = tripled.knots[4 + (i - 4) / 3 * 3];
    const Spline full = tripled.make();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->nPts, kMaxSplinePoints);
    InsertKnot(&full->sibling, 0.123456);
    EXPECT_EQ(full->sibling->nPts, kMaxSplinePoints);
}

TEST_F(Evaluation, RangeBoxesHoldTheirPartAndShrinkWithIt) {
    std::mt19937 random(3);
    for (int order = 2; order <= kMaxSplineOrder; ++order) {
        const Nurb nurb = randomNurb(random, order, order % 2);
        const Spline curve = nurb.make();
        const double knot = nurb.knots[order];
        for (const auto& [t0, t1] :
             {std::pair{0.0, 1.0}, {0.01, 0.1}, {0.1, 0.9}, {knot, 0.7}, {0.0, knot}}) {
            const Bounds box = rangeBounds(curve.get(), t0, t1);
            Bounds grown = box;
            for (int i = 0; i <= 20; ++i) extend(grown, nurb.at(std::lerp(t0, t1, i / 20.0)));
            EXPECT_TRUE(boundsAreNear(grown, box)) << "order " << order << " from " << t0;
        }
        for (const double t : {0.0, knot, 0.55, 1.0})
            EXPECT_TRUE(boundsAreNear(rangeBounds(curve.get(), t, t), boundsOf(nurb.at(t))));
        EXPECT_TRUE(boundsAreNear(rangeBounds(curve.get(), 0.55, 0.550001), boundsOf(nurb.at(0.55)), 1e-2));
        EXPECT_EQ(rangeBounds(curve.get(), -1, 2), boundsOf(curve.get()));
    }
}

void expectWithinTolerance(const Nurb& nurb, double tolerance) {
    std::vector<Vec3> corners;
    for (const auto& polyline : flatten(nurb.make().get(), tolerance)) {
        EXPECT_TRUE(corners.empty() || corners.back() == polyline.front());
        corners.insert(corners.end(), polyline.begin(), polyline.end());
    }
    ASSERT_FALSE(corners.empty());
    EXPECT_TRUE(isNear(corners.back(), nurb.at(1)));
    for (int i = 0; i <= 100; ++i) ASSERT_LE(distanceToPolyline(nurb.at(i / 100.0), corners), tolerance) << i;
}

TEST_F(Flattening, StaysWithinTheTolerance) {
    std::mt19937 random(4);
    for (const int order : {2, 3, 4, 5, 9}) expectWithinTolerance(randomNurb(random, order, order % 2), 0.01);
    expectWithinTolerance(uniformNurb(4, {{0, 0, 0}, {3, 1, 0}, {-1, 3, 0}, {0, 0, 0}}), 0.01);

    // Closed, with a first segment that is shorter than the tolerance.
    Nurb closed = uniformNurb(5, {{0, 0, 0},
                                  {1e-4, 0, 0},
                                  {2e-4, 0, 0},
                                  {3e-4, 0, 0},
                                  {4e-4, 0, 0},
                                  {5, 0, 0},
                                  {5, 5, 0},
                                  {0, 5, 0},
                                  {0, 0, 0}});
    std::fill_n(closed.knots.begin() + 5, 4, 0.1);
    expectWithinTolerance(closed, 0.01);
}

TEST_F(Flattening, GivesOnePolylineUpToCubicsAndPairsAbove) {
    const Spline straight = uniformNurb(4, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {5, 5, 0}}).make();
    EXPECT_THAT(flatten(straight.get(), 1e-6), ElementsAre(ElementsAre(Vec3{}, Vec3{5, 5, 0})));
    EXPECT_EQ(flatten(wave(8).make().get(), 0.01).size(), 1u);
    EXPECT_THAT(flatten(uniformNurb(5, wave(8).points).make().get(), 0.01),
                testing::AllOf(testing::SizeIs(testing::Gt(4u)), testing::Each(testing::SizeIs(2))));
    EXPECT_EQ(flatten(wave(8).makeLone().get(), 0.01), flatten(wave(8).make().get(), 0.01));
}

// Another module may send a spline that is a NURB form alone, and a stored drawing may hold one without
// points: the first is flattened as its Bezier form is, the second gives no points, and both are done, so
// that what asks for their polylines (an envelope) does not fail without a word. Without memory for the
// Bezier form, the flattening fails after the user has been told.
TEST_F(Flattening, ANurbFormAloneOrACurveWithoutPointsIsFlattened) {
    const Nurb nurb = wave(8);
    const Owned<> lone(nurb.makeLone().release());
    const Owned<> empty =
        objectFromBytes(storedBytes(Owned<>(hostNewObject(hostClassIdByName("spline"))).get()));
    ASSERT_TRUE(lone && empty);
    const auto expected = flatten(nurb.make().get(), 0.01);
    EXPECT_EQ(flatten(static_cast<SplineRec*>(lone.get()), 0.01), expected);
    EXPECT_THAT(flatten(static_cast<SplineRec*>(empty.get()), 0.01), testing::IsEmpty());

    std::vector<Vec3> points;
    int answer = 0;
    long alertsBefore = 0;
    FlattenRequest request{
        0.01, [](const Vec3& point, void* all) { static_cast<std::vector<Vec3>*>(all)->push_back(point); },
        [](const Vec3& point, void* all) { static_cast<std::vector<Vec3>*>(all)->push_back(point); },
        &points};
    withEachAllocationFailing({.restore =
                                   [&] {
                                       points.clear();
                                       alertsBefore = standin::memoryAlertCount();
                                   },
                               .operation = [&] { answer = sendMessage(lone.get(), CM_FLATTEN, &request); },
                               .check =
                                   [&] {
                                       if (answer == 0) {
                                           EXPECT_EQ(points, expected.front());
                                       } else {
                                           EXPECT_EQ(answer, -1);
                                           EXPECT_EQ(standin::memoryAlertCount() - alertsBefore, 1);
                                       }
                                   }});
}

// A NURB form whose Bezier form would hold more points than a record can fails with the limit, told each
// time, where it answered that it was not flattened and left its sender without a word. One point fewer, or a
// knot doubled, and the Bezier form fits.
TEST_F(Flattening, ANurbFormWhoseBezierFormWouldHoldTooManyPointsFailsWithTheLimit) {
    std::vector<Vec3> points;
    for (int i = 0; i < 2200; ++i) points.push_back({i / 100.0, i % 2 / 100.0, 0});
    Nurb nurb = uniformNurb(16, points);
    const Spline over = nurb.makeLone();
    ASSERT_TRUE(over);
    FlattenRequest request{1e9, [](const Vec3&, void*) {}, [](const Vec3&, void*) {}, nullptr};
    standin::reports().alerts.clear();
    EXPECT_EQ(sendMessage(over.get(), CM_FLATTEN, &request), -1);
    EXPECT_EQ(sendMessage(over.get(), CM_FLATTEN, &request), -1);
    EXPECT_THAT(standin::reports().alerts,
                ElementsAre("A spline's Bezier form cannot hold more than 32767 points",
                            "A spline's Bezier form cannot hold more than 32767 points"));

    nurb.knots[100] = nurb.knots[101];
    standin::reports().alerts.clear();
    EXPECT_EQ(sendMessage(nurb.makeLone().get(), CM_FLATTEN, &request), 0);
    points.pop_back();
    EXPECT_EQ(sendMessage(uniformNurb(16, points).makeLone().get(), CM_FLATTEN, &request), 0);
    EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
}

// A NURB form may have weights of both signs, which its Bezier form mixes: two that nearly cancel leave a
// point beyond the doubles, though each point of the NURB form is within them. Such a form fails with a
// word, as one that would hold too many points does, where it answered that it was not flattened and left
// its sender without one.
TEST_F(Flattening, ANurbFormWhoseBezierFormCannotBeHeldFailsWithAWord) {
    const Spline lone =
        uniformNurb(3, {{0, 0, 0}, {1e300, 0, 0}, {-1e300, 0, 0}, {0, 0, 0}}, {1, 1, -(1 - 0x1p-52), 1})
            .makeLone();
    ASSERT_TRUE(lone);
    FlattenRequest request{0.01, [](const Vec3&, void*) {}, [](const Vec3&, void*) {}, nullptr};
    standin::reports().alerts.clear();
    EXPECT_EQ(sendMessage(lone.get(), CM_FLATTEN, &request), -1);
    EXPECT_THAT(standin::reports().alerts,
                ElementsAre("A spline's Bezier form would hold numbers that a record cannot"));
}

TEST_F(Flattening, EndsForAToleranceThatCannotBeMet) {
    for (const double tolerance : {0.0, -1.0, std::nan("")})
        EXPECT_LT(flatten(circle(1).make().get(), tolerance).front().size(), 200000u);
    EXPECT_EQ(flatten(uniformNurb(5, std::vector<Vec3>(5)).make().get(), 0).size(), 1u);

    // Weights near and at 0 leave only rounding noise in the divided points, and no piece ever looks
    // straight.
    const double x[] = {0, 2e-317, 0, 5e-315, 0}, y[5] = {}, z[] = {1e-318, 0, 0, 0, 0};
    const double w[] = {4.5e-305, 4.5e-305, 0, 0, 0}, knots[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    const Spline ragged(MakeSpline(5, 5, 0, x, y, z, w, knots));
    ASSERT_TRUE(ragged);
    EXPECT_LT(flatten(ragged.get(), 0).size(), 100000u);
}

TEST_F(Flattening, StraightnessIsMeasuredOnTheControlPointsOfTheRange) {
    const Spline bent = uniformNurb(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}).make();
    const Spline arch = uniformNurb(4, {{0, 0, 0}, {1, 0.5, 0}, {2, 0.5, 0}, {3, 0, 0}}).make();
    const struct {
        SplineRec* curve;
        double t0, t1, tolerance;
        int straight;
    } cases[] = {{bent.get(), 0.1, 0.5, 1e-9, 1}, {bent.get(), 0.1, 0.6, 0.01, 0},
                 {bent.get(), 0, 1, 1, 0},        {bent.get(), 0, 1, 1.001, 1},
                 {arch.get(), 0, 1, 0.5, 0},      {arch.get(), 0.4, 0.6, 0.03, 1},
                 {arch.get(), 0.4, 0.6, 0.01, 0}, {arch->sibling, 0, 1, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(sendMessage(c.curve, CM_IS_STRAIGHT, &c.t0, &c.t1, &c.tolerance), c.straight) << &c - cases;
}

} // namespace
