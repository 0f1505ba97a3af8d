// Picks, projections and tangents, on curves whose answers have closed forms.
#include "common/drawing.h"
#include "standin/orvane/view/controls.h"
#include "tests/spline/curves.h"
#include "tests/spline/wrapped_curve.h"

namespace {

// The parabola y = x^2 from x = -2 to 2, as a cubic of two segments.
class Queries : public SplineTest, public testing::WithParamInterface<Vec3> {
protected:
    void SetUp() override {
        SplineTest::SetUp();
        standin::setViewCentre(GetParam(), 80);
        parabola =
            uniformNurb(
                4, {{-2, 4, 0}, {-4.0 / 3, 4.0 / 3, 0}, {0, -4.0 / 3, 0}, {4.0 / 3, 4.0 / 3, 0}, {2, 4, 0}})
                .make();
    }

    void TearDown() override {
        parabola.reset();
        SplineTest::TearDown();
    }

    static Vec3 at(double x) { return {x, x * x, 0}; }
    static Vec3 normalAt(double x) { return unit({-2 * x, 1, 0}); }
    static double parameterOf(double x) { return (x + 2) / 4; }

    Spline parabola;
    double t = -1;
    Vec3 found{};
};

INSTANTIATE_TEST_SUITE_P(Panned, Queries, testing::Values(Vec3{0, 2, 0}, Vec3{-31.7, 12.3, 0}));

TEST_P(Queries, APickFindsTheNearestPointWithinReach) {
    double squared = 0;
    for (const double x : {-1.9, -0.4, 0.0, 1.3}) {
        const Vec3 pick = worldToScreen(at(x) - normalAt(x) * (5.0 / 80));
        HitTestRequest request{pick.data(), 0.01, &squared, &t};
        ASSERT_EQ(sendMessage(parabola.get(), CM_HIT_TEST, &request), 0);
        EXPECT_NEAR(t, parameterOf(x), 1e-4);
        EXPECT_NEAR(squared, 25, 1e-3);
    }
    const Vec3 inside = worldToScreen({0, 3, 0});
    HitTestRequest request{inside.data(), 0.01, &squared, &t};
    EXPECT_EQ(sendMessage(parabola.get(), CM_HIT_TEST, &request), 1);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(squared, 1e50);
}

TEST_P(Queries, AProjectionMeetsTheFootOfThePerpendicular) {
    for (const double x : {-1.5, -0.2, 0.7, 1.9}) {
        for (const double offset : {-0.9, -0.1, 0.2}) {
            const Vec3 point = at(x) + normalAt(x) * offset + Vec3{0, 0, 0.3}, search = at(x + 0.05);
            ProjectPointRequest request{&search, &point, &t, &found};
            ASSERT_EQ(sendMessage(parabola.get(), CM_PROJECT_POINT, &request), 1);
            EXPECT_TRUE(isNear(found, at(x), 1e-3)) << "offset " << offset;
            EXPECT_NEAR(t, parameterOf(x), 1e-3);
        }
    }
    const Vec3 beyond{3, 9, 0};
    ProjectPointRequest request{&beyond, &beyond, &t, nullptr};
    EXPECT_EQ(sendMessage(parabola.get(), CM_PROJECT_POINT, &request), 1);
    EXPECT_EQ(t, 1);
}

// A NURB form alone, as another module may send, answers the point queries as the curve that it defines
// does, without a word of a Bezier form expected.
TEST_P(Queries, ANurbFormAloneAnswersAsItsCurveDoes) {
    const Nurb nurb = uniformNurb(
        4, {{-2, 4, 0}, {-4.0 / 3, 4.0 / 3, 0}, {0, -4.0 / 3, 0}, {4.0 / 3, 4.0 / 3, 0}, {2, 4, 0}});
    const Spline lone = nurb.makeLone();
    ASSERT_TRUE(lone);
    standin::reports().internalErrors.clear();
    const auto answers = [&](SplineRec* curve) {
        std::vector<double> all;
        const Vec3 point = at(0.7) + normalAt(0.7) * 0.2, search = at(0.75);
        double s = -1;
        Vec3 foot{};
        ProjectPointRequest projection{&search, &point, &s, &foot};
        all.insert(all.end(), {double(sendMessage(curve, CM_PROJECT_POINT, &projection)), s, foot.x, foot.y});
        const Vec3 pick = worldToScreen(at(-0.4) - normalAt(-0.4) * (5.0 / 80));
        double squared = 0;
        HitTestRequest hit{pick.data(), 0.01, &squared, &s};
        all.insert(all.end(), {double(sendMessage(curve, CM_HIT_TEST, &hit)), s, squared});
        const Vec3 from{0, -1, 0}, near = at(0.8) + Vec3{0.02, 0, 7};
        TangentFromPointRequest tangent{&near, &from, &s, &foot};
        all.insert(all.end(),
                   {double(sendMessage(curve, CM_TANGENT_FROM_POINT, &tangent)), s, foot.x, foot.y});
        return all;
    };
    const std::vector<double> expected = answers(parabola.get());
    EXPECT_EQ(expected[0], 1);
    EXPECT_NEAR(expected[2], 0.7, 1e-3);
    EXPECT_EQ(answers(lone.get()), expected);
    EXPECT_THAT(standin::reports().internalErrors, testing::IsEmpty());

    // Without memory for the Bezier form, a projection finds nothing once the user has been told.
    const Vec3 point = at(0.7);
    double s = -1;
    int answer = 0;
    long alertsBefore = 0;
    ProjectPointRequest projection{&point, &point, &s, nullptr};
    withEachAllocationFailing(
        {.restore = [&] { alertsBefore = standin::memoryAlertCount(); },
         .operation = [&] { answer = sendMessage(lone.get(), CM_PROJECT_POINT, &projection); },
         .check =
             [&] {
                 if (answer == 1) {
                     EXPECT_NEAR(s, parameterOf(0.7), 1e-9);
                 } else {
                     EXPECT_EQ(answer, -1);
                     EXPECT_EQ(standin::memoryAlertCount() - alertsBefore, 1);
                 }
             }});
}

TEST_P(Queries, TheTangentFromAPointTouchesNearThePick) {
    // From a pick at |x| < 0.5 the line from `from` leaves the curve's end before it meets it again.
    const Vec3 from{0, -1, 0};
    for (const double x : {-1.2, -0.8, -0.45, 0.45, 0.8, 1.2}) {
        const Vec3 pick = at(x) + Vec3{0.02, 0, 7};
        TangentFromPointRequest request{&pick, &from, &t, &found};
        ASSERT_EQ(sendMessage(parabola.get(), CM_TANGENT_FROM_POINT, &request), 1) << x;
        EXPECT_TRUE(isNear(found, at(std::copysign(1.0, x)), 1e-6)) << x;
        EXPECT_NEAR(t, parameterOf(std::copysign(1.0, x)), 1e-6);
    }
}

TEST_P(Queries, TheTangentFromAPointOnTheCurveIsThereAndFromInsideThereIsNone) {
    const Vec3 pick = at(0.5), onCurve = at(0.52), inside{0, 2, 0}, away{9, 0, 0};
    TangentFromPointRequest request{&pick, &onCurve, &t, &found};
    ASSERT_EQ(sendMessage(parabola.get(), CM_TANGENT_FROM_POINT, &request), 1);
    EXPECT_TRUE(isNear(found, pick, 0.02));

    t = -1;
    request.from = &inside;
    EXPECT_EQ(sendMessage(parabola.get(), CM_TANGENT_FROM_POINT, &request), 0);
    request.pick = &away;
    EXPECT_EQ(sendMessage(parabola.get(), CM_TANGENT_FROM_POINT, &request), 0);
    EXPECT_EQ(t, -1);
}

// With each allocation from the host's heap refused in turn, the tangent, on the spline and on a curve whose
// crossings the host finds, is found, or the query fails (-1) after the user has been told once that memory
// ran out: never that there is no tangent. The shortage was that query's alone: the next, from inside the
// curve, finds none.
TEST_P(Queries, TheTangentFromAPointIsFoundOrFailsAfterOneAlertWithoutTheHostsMemory) {
    registerWrappedCurve();
    const Owned<> wrapped(wrapCurve(duplicate(parabola.get()).release()));
    const Vec3 from{0, -1, 0}, pick = at(0.8) + Vec3{0.02, 0, 7};
    for (ObjectHeader* curve : {static_cast<ObjectHeader*>(parabola.get()), wrapped.get()}) {
        SCOPED_TRACE(curve == wrapped.get() ? "wrapped" : "spline");
        long alertsBefore = 0;
        int answer = 0;
        withEachAllocationFailing({.restore =
                                       [&] {
                                           alertsBefore = standin::memoryAlertCount();
                                           found = {};
                                       },
                                   .operation =
                                       [&] {
                                           TangentFromPointRequest request{&pick, &from, nullptr, &found};
                                           answer = sendMessage(curve, CM_TANGENT_FROM_POINT, &request);
                                       },
                                   .check =
                                       [&] {
                                           if (answer == 1) {
                                               EXPECT_TRUE(isNear(found, at(1), 1e-6));
                                           } else {
                                               EXPECT_EQ(answer, -1);
                                               EXPECT_EQ(standin::memoryAlertCount() - alertsBefore, 1);
                                               const Vec3 inside{0, 2, 0};
                                               TangentFromPointRequest none{&pick, &inside, nullptr, &found};
                                               EXPECT_EQ(sendMessage(curve, CM_TANGENT_FROM_POINT, &none), 0);
                                           }
                                       }});
    }
}

TEST_P(Queries, TheTangentSquareToADirectionIsGivenInViewCoordinates) {
    const std::pair<Vec3, double> cases[] = {{{0, 1, 0}, 0}, {{0, -5000, 3}, 0}, {{-1, 1, 0}, 0.5}};
    for (const auto& [direction, x] : cases) {
        for (const double aside : {-0.3, 0.25}) {
            const Vec3 pick = at(x + aside) + Vec3{0, 0.03, 0};
            TangentPerpendicularRequest request{&direction, &pick, &t, &found};
            ASSERT_EQ(sendMessage(parabola.get(), CM_TANGENT_PERPENDICULAR, &request), 0) << direction;
            EXPECT_NEAR(t, parameterOf(x), 1e-6);
            EXPECT_TRUE(isNear(found, worldToScreen(at(x)), 1e-4));
        }
    }
    const Vec3 pick = at(0.3);
    for (const Vec3& direction : {Vec3{}, Vec3{0, 0, 1}, Vec3{1, 0, 0}}) {
        TangentPerpendicularRequest request{&direction, &pick, &t, &found};
        EXPECT_EQ(sendMessage(parabola.get(), CM_TANGENT_PERPENDICULAR, &request), -1) << direction;
    }
}

using OtherQueries = SplineTest;

// An L of two straight legs with a bend between them. A pick on the upright leg, a little above the bend,
// finds the tangent from a point up on the left to the bend: the line from there to the point found runs
// along the curve.
TEST_F(OtherQueries, TheTangentFromAPickOnAStraightLegIsFoundOnTheBendBeyondIt) {
    const Spline bend =
        uniformNurb(4, {{0, 6, 0}, {0, 4, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}}).make();
    const Vec3 from{-1, 5, 0}, pick = evaluate(bend, 0.22);
    double t = -1;
    Vec3 found{};
    TangentFromPointRequest request{&pick, &from, &t, &found};
    ASSERT_EQ(sendMessage(bend.get(), CM_TANGENT_FROM_POINT, &request), 1) << standin::reports().debugLog;
    constexpr double h = 1e-6;
    const Vec3 along = evaluate(bend, t + h) - evaluate(bend, t - h);
    EXPECT_NEAR(crossXY(unit(found - from), unit(along)), 0, 1e-6);
    EXPECT_TRUE(isNear(found, evaluate(bend, t), 1e-9));
    EXPECT_GT(std::min(found.x, found.y), 0.01) << t;
}

// A wave with two crests of one height: the line across the first crest, just below it, meets the second too,
// and the tangent square to the upright is found on the crest that was picked.
TEST_F(OtherQueries, TheTangentSquareToADirectionIsOnThePickedCrest) {
    const Spline crests =
        uniformNurb(4, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, -2, 0}, {4, 0, 0}, {5, 2, 0}, {6, 0, 0}}).make();
    double crest = 0; // the highest sample of the first half
    for (double t = 0; t < 0.5; t += 1e-4)
        if (evaluate(crests, t).y > evaluate(crests, crest).y) crest = t;
    const Vec3 upright{0, 1, 0};
    for (const double beside : {crest - 0.04, crest + 0.04}) {
        const Vec3 pick = evaluate(crests, beside) - Vec3{0, 0.02, 0};
        double t = -1;
        Vec3 found{};
        TangentPerpendicularRequest request{&upright, &pick, &t, &found};
        ASSERT_EQ(sendMessage(crests.get(), CM_TANGENT_PERPENDICULAR, &request), 0) << beside;
        constexpr double h = 1e-6;
        const Vec3 along = evaluate(crests, t + h) - evaluate(crests, t - h);
        EXPECT_NEAR(along.y / along.x, 0, 1e-6) << beside;
        EXPECT_NEAR(t, crest, 1e-3) << beside;
    }
}

TEST_F(OtherQueries, APickInATurnedViewIsAsNearAsTheNearestOfManySamples) {
    useAwkwardView();
    std::mt19937 random(8);
    for (const int order : {2, 3, 4, 6}) {
        const Spline curve = randomNurb(random, order, order % 2).make();
        std::vector<Vec3> image;
        for (int i = 0; i <= 4000; ++i) image.push_back(worldToScreen(evaluate(curve, i / 4000.0)));
        for (Vec3& point : image) point.z = 0;
        for (int i = 100; i < 4000; i += 300) {
            const Vec3 pick = image[i] + Vec3{4, -3, 0};
            double squared = 0;
            HitTestRequest request{pick.data(), 0.01, &squared};
            ASSERT_EQ(sendMessage(curve.get(), CM_HIT_TEST, &request), 0);
            EXPECT_NEAR(std::sqrt(squared), distanceToPolyline(pick, image), 0.05) << order << ' ' << i;
        }
    }
}

// With the point itself as the search point, the projection is the nearest point of the curve, also where
// Newton's method on its own would leap across a corner or beyond the centre of curvature to another foot.
TEST_F(OtherQueries, TheProjectionOfThePickedPointIsTheNearestPointOfTheCurve) {
    useAwkwardView();
    std::mt19937 random(3);
    const auto between = [&](double low, double high) {
        return low + (high - low) * (random() / 4294967296.0);
    };
    for (const int order : {2, 3, 4, 5, 7}) {
        for (const bool rational : {false, true}) {
            for (int curves = 0; curves < 4; ++curves) {
                const Spline curve = randomNurb(random, order, rational).make();
                std::vector<Vec3> samples;
                for (int i = 0; i <= 4000; ++i) samples.push_back(evaluate(curve, i / 4000.0));
                for (int points = 0; points < 10; ++points) {
                    const Vec3 point{between(-5, 5), between(-5, 5), between(-5, 5)};
                    double nearest = 1e300;
                    for (const Vec3& sample : samples) nearest = std::min(nearest, distance(point, sample));
                    double t = -1;
                    Vec3 foot{};
                    ProjectPointRequest request{&point, &point, &t, &foot};
                    ASSERT_EQ(sendMessage(curve.get(), CM_PROJECT_POINT, &request), 1);
                    EXPECT_LT(distance(point, foot), nearest + 1e-3)
                        << order << ' ' << rational << ' ' << point;
                    EXPECT_TRUE(isNear(foot, evaluate(curve, t), 1e-9));
                }
            }
        }
    }
}

// The parabola of the fixture Queries, scaled.
Spline scaledParabola(double scale) {
    std::vector<Vec3> points{
        {-2, 4, 0}, {-4.0 / 3, 4.0 / 3, 0}, {0, -4.0 / 3, 0}, {4.0 / 3, 4.0 / 3, 0}, {2, 4, 0}};
    for (Vec3& point : points) point = point * scale;
    return uniformNurb(4, points).make();
}

// The search for the nearest point has no limit of distance: a search point as far from the curve, for the
// curve's size, as at ordinary numbers finds it at every scale that a spline may have, in a view that shows
// the curve and in one that is left at its usual zoom. At the largest scale the curve's derivatives lie
// beyond the doubles.
TEST_F(OtherQueries, AProjectionFindsTheFootAtEveryScale) {
    for (const double scale :
         {1e-300, 1e-200, 1e-150, 1e-20, 1e-3, 1.0, 7.0, 1e20, 1e150, 1e200, 1e300, 4e307}) {
        const auto at = [&](double x) { return Vec3{x, x * x, 0} * scale; };
        const Spline parabola = scaledParabola(scale);
        ASSERT_TRUE(parabola);
        for (const bool fitted : {true, false}) {
            ASSERT_TRUE(standin::setViewCentre(fitted ? at(0) : Vec3{}, fitted ? 200 / scale : 96));
            for (const double x : {-1.5, 0.7}) {
                const Vec3 point = at(x) + Vec3{-2 * x, 1, 0} * (0.1 * scale),
                           search = at(x) + Vec3{0, 0.5 * scale, 0};
                double t = -1;
                Vec3 foot{};
                ProjectPointRequest request{&search, &point, &t, &foot};
                ASSERT_EQ(sendMessage(parabola.get(), CM_PROJECT_POINT, &request), 1)
                    << scale << " at " << x << (fitted ? " fitted" : "");
                EXPECT_NEAR(foot.x / scale, x, 1e-4) << scale << (fitted ? " fitted" : "");
                EXPECT_NEAR(foot.y / scale, x * x, 1e-4) << scale << (fitted ? " fitted" : "");
                EXPECT_NEAR(t, (x + 2) / 4, 1e-4) << scale << (fitted ? " fitted" : "");
            }
        }
    }
}

// Newton's first step from a search point far from the foot overshoots beyond an end and stops there; it then
// goes back, also at scales where the derivative at the end lies beyond the doubles, to the foot near it.
TEST_F(OtherQueries, AProjectionThatOvershootsAnEndComesBackToTheFoot) {
    for (const double scale : {1.0, 1e20, 1e300, 4e307}) {
        const auto at = [&](double x) { return Vec3{x, x * x, 0} * scale; };
        const Spline parabola = scaledParabola(scale);
        ASSERT_TRUE(parabola);
        ASSERT_TRUE(standin::setViewCentre(at(0), 200 / scale));
        for (const double x : {-1.97, 1.97}) {
            const Vec3 point = at(x) + Vec3{-2 * x, 1, 0} * (0.01 * scale), search = at(x / 2);
            double t = -1;
            Vec3 foot{};
            ProjectPointRequest request{&search, &point, &t, &foot};
            ASSERT_EQ(sendMessage(parabola.get(), CM_PROJECT_POINT, &request), 1) << scale << " at " << x;
            EXPECT_NEAR(foot.x / scale, x, 1e-4) << scale << " at " << x;
            EXPECT_NEAR(t, (x + 2) / 4, 1e-4) << scale << " at " << x;
        }
    }
}

// However far a point lies from a curve, for the curve's size, it has a foot: on the side to which the curve
// bulges, where the curve's normal points to it; on the side round which it bends, beyond the centre of
// curvature, the end to which the distance falls from the search point. So it is at every scale, once the
// curve has been turned, scaled, stored and read again, whether the search point lies on the curve or is
// the point itself.
TEST_F(OtherQueries, AProjectionFindsTheFootOfAPointAtAnyDistance) {
    const Spline parabola = scaledParabola(1);
    const auto at = [](double x) { return Vec3{x, x * x, 0}; };
    for (const double scale : {1e-300, 1.0, 1e300}) {
        const Matrix4 turn =
            concatenate(rotationMatrix({1, 2, 3}, 0.4), scalingMatrix({scale, scale, scale}));
        SplineRec* slot = nullptr;
        ASSERT_EQ(sendMessage(parabola.get(), CM_TRANSFORM, &turn, &slot), 0);
        const Spline turned(slot);
        const Owned<> stored = objectFromBytes(storedBytes(turned.get()));
        ASSERT_TRUE(stored);
        for (const double reach : {1e3, 1e8, 1e12, 1e20, 1e100, 1e300}) {
            if (reach * scale > 1e306) continue;
            const struct {
                double x;
                Vec3 away;
                double t;
            } cases[] = {{-1.5, unit(Vec3{-3, -1, 0}), 0.125},
                         {0, Vec3{0, -1, 0}, 0.5},
                         {0.7, unit(Vec3{1.4, -1, 0}), 0.675},
                         {0, unit(Vec3{-1, 1, 0}), 0}};
            for (const auto& c : cases) {
                const Vec3 point = transformPoint(turn, at(c.x) + c.away * reach);
                for (const Vec3& search : {transformPoint(turn, at(c.x)), point}) {
                    double t = -1;
                    Vec3 foot{};
                    ProjectPointRequest request{&search, &point, &t, &foot};
                    ASSERT_EQ(sendMessage(stored.get(), CM_PROJECT_POINT, &request), 1)
                        << scale << ", " << reach << " from " << c.x;
                    EXPECT_NEAR(t, c.t, reach < 1e6 ? 1e-4 : 1e-7)
                        << scale << ", " << reach << " from " << c.x;
                    EXPECT_EQ(foot, evaluate(static_cast<const SplineRec*>(stored.get()), t));
                }
            }
        }
    }
}

// A point set off from a curve along its normal, away from its centre of curvature, has a foot where it was
// set off, at any distance. Newton's method and the bisection after it go on until the foot is as near to it
// as the dead zone of the parameter, whether the point lies close by or many sizes of the curve away; or
// they reach another foot, nearer still, of a curve that bends back. That no point of the curve near the
// foot is nearer, the samples of an evaluator of the test's own tell.
TEST_F(OtherQueries, AProjectionFindsTheFootToTheDeadZoneOfItsParameter) {
    std::mt19937 random(11);
    const Nurb curves[] = {
        uniformNurb(4,
                    {{-2, 4, 0}, {-4.0 / 3, 4.0 / 3, 0}, {0, -4.0 / 3, 0}, {4.0 / 3, 4.0 / 3, 0}, {2, 4, 0}}),
        wave(6, true), randomNurb(random, 5, true)};
    for (const Nurb& nurb : curves) {
        const Spline curve = nurb.make();
        for (const double reach : {0.01, 1.0, 100.0, 1e4}) {
            for (int k = 1; k < 10; ++k) {
                const double t0 = k / 10.0;
                const Vec3 tangent = nurb.at(t0, 1), bend = nurb.at(t0, 2);
                Vec3 normal = bend - tangent * (dot(bend, tangent) / lengthSquared(tangent));
                if (length(normal) < 1e-6 * length(bend)) normal = cross(tangent, {0.3, 0.2, 1});
                const Vec3 point = nurb.at(t0) - unit(normal) * reach, search = nurb.at(t0 + 0.02);
                double t = -1;
                Vec3 foot{};
                ProjectPointRequest request{&search, &point, &t, &foot};
                SCOPED_TRACE(testing::Message() << nurb.count() << " points, " << reach << " from " << t0);
                ASSERT_EQ(sendMessage(curve.get(), CM_PROJECT_POINT, &request), 1);
                const double margin = 1e-12 * std::max(reach, 1.0);
                if (std::abs(t - t0) > 1e-3) {
                    EXPECT_LT(distance(point, foot), distance(point, nurb.at(t0))) << t;
                } else {
                    EXPECT_NEAR(t, t0, 2e-8);
                }
                double nearestSample = std::numeric_limits<double>::infinity();
                for (int i = -200; i <= 200; ++i)
                    nearestSample = std::min(nearestSample,
                                             distance(point, nurb.at(std::clamp(t + i * 2.5e-4, 0.0, 1.0))));
                EXPECT_LE(distance(point, foot), nearestSample + margin) << t;
            }
        }
    }
}

// A spline along the x axis, from one end of the doubles to the other, passes through the window as a line
// through the origin: a pick a few pixels beside it, in a plain and a turned view, finds it that far away,
// and one beyond reach does not, once the curve has been scaled up to that size, stored and read again. At
// the smaller of the two sizes a copy of the curve in pixels still lies within the doubles, at the larger one
// not.
TEST_F(OtherQueries, APickBesideASplineAcrossTheDoublesFindsIt) {
    const Spline unitCurve = uniformNurb(4, {{-1, 0, 0}, {-0.2, 0, 0}, {0.5, 0, 0}, {1, 0, 0}}).make();
    for (const double size : {1e300, 1.5e308}) {
        const Matrix4 scale = scalingMatrix({size, size, size});
        SplineRec* slot = nullptr;
        ASSERT_EQ(sendMessage(unitCurve.get(), CM_TRANSFORM, &scale, &slot), 0);
        const Spline scaled(slot);
        const Owned<> curve = objectFromBytes(storedBytes(scaled.get()));
        ASSERT_TRUE(curve);
        for (const bool turned : {false, true}) {
            ASSERT_TRUE(standin::setViewDirection(turned ? Vec3{0.3, -0.4, 1} : Vec3{0, 0, 1}, {0.3, 1, 0}));
            ASSERT_TRUE(standin::setViewCentre({}, 60));
            const Vec3 origin = worldToScreen({}), slope = worldToScreen({1, 0, 0}) - origin;
            const Vec3 along = unit({slope.x, slope.y, 0}), beside{-along.y, along.x, 0};
            for (const double x : {0.0, -2.5}) {
                for (const double offset : {0.0, 3.0, -8.0, 20.0}) {
                    const Vec3 pick = origin + slope * x + beside * offset;
                    double squared = -1, t = -1;
                    HitTestRequest request{pick.data(), 0.01, &squared, &t};
                    const int hit = sendMessage(curve.get(), CM_HIT_TEST, &request);
                    SCOPED_TRACE(testing::Message()
                                 << size << (turned ? " turned" : "") << " at " << x << ", " << offset);
                    if (offset == 20) {
                        EXPECT_EQ(hit, 1);
                        continue;
                    }
                    ASSERT_EQ(hit, 0);
                    EXPECT_NEAR(std::sqrt(squared), std::abs(offset), 0.02);
                    EXPECT_NEAR(evaluate(static_cast<const SplineRec*>(curve.get()), t).x, x, 1e-14 * size);
                }
            }
        }
    }
}

// A spline smaller than the rounding of its pixel is found at that pixel, and so is one moved so deep along
// the view that its copy in view coordinates leaves the doubles in depth alone, once stored and read again.
TEST_F(OtherQueries, APickFindsASplineSmallerThanItsPixelOrBeyondTheDoublesInDepth) {
    const Spline curve = uniformNurb(4, {{-1, 0, 0}, {-0.2, 0, 0}, {0.5, 0, 0}, {1, 0, 0}}).make();
    const Matrix4 deeper = translationMatrix({0, 0, 1e308});
    SplineRec* slot = nullptr;
    ASSERT_EQ(sendMessage(curve.get(), CM_TRANSFORM, &deeper, &slot), 0);
    const Spline deep(slot);
    const struct {
        SplineRec* curve;
        double pixelsPerUnit, x;
    } cases[] = {{curve.get(), 1e-300, 0}, {deep.get(), 60, 0.3}};
    for (const auto& c : cases) {
        const Owned<> stored = objectFromBytes(storedBytes(c.curve));
        ASSERT_TRUE(stored);
        ASSERT_TRUE(standin::setViewCentre({}, c.pixelsPerUnit));
        for (const double offset : {0.0, 3.0, 20.0}) {
            const Vec3 pick = worldToScreen({c.x, 0, 0}) + Vec3{0, offset, 0};
            double squared = -1, t = -1;
            HitTestRequest request{pick.data(), 0.01, &squared, &t};
            const int hit = sendMessage(stored.get(), CM_HIT_TEST, &request);
            SCOPED_TRACE(testing::Message() << c.pixelsPerUnit << " pixels a unit, " << offset << " beside");
            EXPECT_EQ(hit, offset < 15 ? 0 : 1);
            if (hit == 0) {
                EXPECT_NEAR(std::sqrt(squared), offset, 0.02);
            }
        }
    }
}

// A cubic whose derivative vanishes halfway, where the curve turns back on itself in a cusp: a projection
// that starts there, from a search point at the cusp, goes on along a branch that comes nearer, to a foot
// that no sample of the test's own evaluator about it comes nearer than, at every size of the curve. A point
// above the cusp has its foot there.
TEST_F(OtherQueries, AProjectionLeavesACuspForAFootBesideIt) {
    const std::vector<Vec3> points{{-1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {1, 0, 0}};
    for (const double size : {1e-200, 1.0, 1e5, 1e200}) {
        std::vector<Vec3> scaled = points;
        for (Vec3& point : scaled) point = point * size;
        const Nurb nurb = uniformNurb(4, scaled);
        const Spline curve = nurb.make();
        const Vec3 cusp = nurb.at(0.5);
        ASSERT_TRUE(isNear(cusp, Vec3{0, 0.75, 0} * size, 1e-12 * size));
        const struct {
            Vec3 offset;
            bool atCusp;
        } cases[] = {{{0.3, 0.2, 0}, false},
                     {{-0.4, -0.5, 0.1}, false},
                     {{2, 0.4, 0}, false},
                     {{-0.25, 0.9, 0}, true}};
        for (const auto& [offset, atCusp] : cases) {
            const Vec3 point = offset * size;
            SCOPED_TRACE(testing::Message() << "size " << size << ", point " << offset.x << " " << offset.y);
            double t = -1;
            Vec3 foot{};
            ProjectPointRequest request{&cusp, &point, &t, &foot};
            ASSERT_EQ(sendMessage(curve.get(), CM_PROJECT_POINT, &request), 1);
            double nearest = std::numeric_limits<double>::infinity();
            for (int i = -1000; i <= 1000; ++i)
                nearest = std::min(nearest, distance(point, nurb.at(std::clamp(t + i * 5e-5, 0.0, 1.0))));
            EXPECT_LE(distance(point, foot), nearest + 1e-9 * size) << t;
            EXPECT_EQ(std::abs(t - 0.5) < 1e-6, atCusp) << t;
        }
    }
}

// Started where the distance is greatest on both sides at once, Newton's step is nought: the projection goes
// on to a nearer foot on either side. On the parabola y = x^2, from its vertex, towards points on its axis
// beyond the centre of curvature (the feet lie at x = ±sqrt(y - 1/2)); on a circle, from its seam, towards
// points on the diameter through it beyond the centre (the foot lies opposite). A point below the centre of
// curvature keeps its foot at the vertex.
TEST_F(OtherQueries, AProjectionStartedWhereTheDistanceIsGreatestLeavesIt) {
    const Spline parabola =
        uniformNurb(4,
                    {{-2, 4, 0}, {-4.0 / 3, 4.0 / 3, 0}, {0, -4.0 / 3, 0}, {4.0 / 3, 4.0 / 3, 0}, {2, 4, 0}})
            .make();
    const Spline round = circle(1).make();
    const Vec3 vertex{0, 0, 0}, seam{1, 0, 0};
    const struct {
        const Spline& curve;
        Vec3 start, point, foot; // for the parabola, either foot
    } cases[] = {{parabola, vertex, {0, 1, 0}, {std::sqrt(0.5), 0.5, 0}},
                 {parabola, vertex, {0, 0.6, 0}, {std::sqrt(0.1), 0.1, 0}},
                 {parabola, vertex, {0, 3, 0}, {std::sqrt(2.5), 2.5, 0}},
                 {parabola, vertex, {0, 0.4, 0}, vertex},
                 {round, seam, {-0.5, 0, 0}, {-1, 0, 0}},
                 {round, seam, {-3, 0, 0}, {-1, 0, 0}},
                 {round, seam, {0, 0, 0.5}, seam}};
    for (const auto& [curve, start, point, foot] : cases) {
        SCOPED_TRACE(testing::Message() << "point " << point);
        double t = -1;
        Vec3 found{};
        ProjectPointRequest request{&start, &point, &t, &found};
        ASSERT_EQ(sendMessage(curve.get(), CM_PROJECT_POINT, &request), 1);
        const Vec3 mirrored{-foot.x, foot.y, foot.z};
        EXPECT_TRUE(isNear(found, foot, 1e-6) || isNear(found, mirrored, 1e-6)) << found << ", t " << t;
    }
}

// A projection started near the seam of a closed curve walks across it to the nearest foot, from either side
// and whichever side the point lies on; on an open curve it stops at the end that it reaches.
TEST_F(OtherQueries, AProjectionStartedNearTheSeamOfAClosedCurveCrossesIt) {
    const Spline round = circle(1).make();
    const auto onCircle = [](double angle, double radius) {
        return Vec3{radius * std::cos(angle), radius * std::sin(angle), 0};
    };
    for (const double start : {-0.3, -0.05, -1e-3, -1e-7, 0.0, 1e-7, 1e-3, 0.05, 0.3}) {
        for (const double towards : {-1.2, -0.4, 0.4, 1.2}) {
            SCOPED_TRACE(testing::Message() << "from " << start << " towards " << towards);
            const Vec3 from = onCircle(start, 1), point = onCircle(towards, 3);
            double t = -1;
            Vec3 found{};
            ProjectPointRequest request{&from, &point, &t, &found};
            ASSERT_EQ(sendMessage(round.get(), CM_PROJECT_POINT, &request), 1);
            EXPECT_TRUE(isNear(found, onCircle(towards, 1), 1e-6)) << found;
            EXPECT_TRUE(t >= 0 && t < 1) << t;
            EXPECT_TRUE(isNear(evaluate(round, t), found, 1e-9)) << t;
        }
    }
    // Most of it, from near its start, for a point nearest to the part left out.
    const Spline open = partOf(round.get(), 0, 0.9);
    ASSERT_TRUE(open);
    const Vec3 from = onCircle(1e-3, 1), point = onCircle(-0.4, 3);
    double t = -1;
    Vec3 found{};
    ProjectPointRequest request{&from, &point, &t, &found};
    ASSERT_EQ(sendMessage(open.get(), CM_PROJECT_POINT, &request), 1);
    EXPECT_EQ(t, 0);
    EXPECT_TRUE(isNear(found, {1, 0, 0}, 1e-9)) << found;
}

// Closed curves whose seam is smooth, a corner, or a corner whose ends miss each other by less than the dead
// zone: a projection started on either side of the seam, or on it, answers a parameter within [0, 1), the
// curve's point there, and a foot as near as the nearest point of the curve, give or take what the dead zone
// of the parameter moves the curve at a corner.
TEST_F(OtherQueries, AProjectionAcrossTheSeamOfAClosedCurveAnswersThePointAtItsParameter) {
    const Nurb square = uniformNurb(2, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}});
    Nurb gapped = square;
    gapped.points.back() = {1, 5e-9, 0};
    const Nurb drop = uniformNurb(4, {{0, 0, 0}, {3, 2, 0}, {3, -2, 0}, {0, 0, 0}});
    const struct {
        const char* name;
        Nurb nurb;
        Vec3 point;
        double distance; // of the nearest point
    } cases[] = {{"circle", circle(1), {2, 0, 0}, 1},
                 {"circle", circle(1), {3, -1e-9, 0}, 2},
                 {"square", square, {2, 0, 0}, 1},
                 {"square", square, {2, 1e-7, 0}, std::hypot(1, 1e-7)},
                 {"square", square, {1.5, -0.2, 0}, std::hypot(0.5, 0.2)},
                 {"square", square, {1 + std::sqrt(0.5), std::sqrt(0.5), 0}, 1},
                 {"square", square, {1 + std::sqrt(0.5), -std::sqrt(0.5), 0}, 1},
                 {"gapped square", gapped, {2, 0, 0}, 1},
                 {"gapped square", gapped, {2, -1e-7, 0}, std::hypot(1, 1e-7)},
                 {"drop", drop, {-1, 0, 0}, 1},
                 {"drop", drop, {-1, 1e-7, 0}, std::hypot(1, 1e-7)}};
    for (const auto& c : cases) {
        const Spline curve = c.nurb.make();
        constexpr double kParameterDeadZone = 1e-8;
        const double cornerSlack = 2 * kParameterDeadZone * length(c.nurb.at(0, 1));
        for (const double start : {0.0, 1e-12, 1e-9, 1e-7, 1e-4, 0.02, 0.98, 1 - 1e-4, 1 - 1e-7, 1 - 1e-9}) {
            SCOPED_TRACE(testing::Message() << c.name << " towards " << c.point << " from " << start);
            const Vec3 from = c.nurb.at(start);
            double t = -1;
            Vec3 found{};
            ProjectPointRequest request{&from, &c.point, &t, &found};
            ASSERT_EQ(sendMessage(curve.get(), CM_PROJECT_POINT, &request), 1);
            EXPECT_TRUE(t >= 0 && t < 1) << t;
            EXPECT_EQ(found, evaluate(curve, t)) << t;
            EXPECT_NEAR(distance(found, c.point), c.distance, cornerSlack) << t;
        }
    }
}

TEST_F(OtherQueries, ACurveThatIsNoSplineIsIntersectedByTheHost) {
    registerWrappedCurve();
    const Owned<> round(wrapCurve(circle(1).make().release()));
    const Vec3 from{0, -2, 0}, pick{std::cos(0.3), -std::sin(0.3), 0};
    Vec3 found{};
    TangentFromPointRequest request{&pick, &from, nullptr, &found};
    ASSERT_EQ(sendMessage(round.get(), CM_TANGENT_FROM_POINT, &request), 1);
    EXPECT_TRUE(isNear(found, {std::sqrt(0.75), -0.5, 0}, 1e-6));
}

} // namespace
