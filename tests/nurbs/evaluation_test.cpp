// Points and derivatives, against closed forms, finite differences and the recursive definition.
#include "nurbs/curve_evaluation.h"
#include "nurbs/power_basis.h"
#include "nurbs/sampling.h"
#include "nurbs/surface_evaluation.h"
#include "tests/nurbs/fixtures.h"
#include "tests/support/geometry_checks.h"

#include <random>

namespace nurbs {
namespace {

using namespace fixtures;

// Knots repeat up to order - 1 times.
CurveData randomCurve(std::mt19937& random, int order, bool clamped) {
    // The result lies in [low, high), in steps of a thousandth of the range: between(0.3, 3) with
    // a remainder of 500 gives 1.65. The output of mt19937 is fixed by the standard, so a seed
    // determines the curves.
    const auto between = [&](double low, double high) {
        return low + (high - low) * (random() % 1000) / 1000;
    };
    CurveData data{order, {}, {}};
    for (int i = 0; i < 3 * order; ++i) {
        // Positive weights keep the denominator of the rational curve above zero. The point is
        // multiplied by its weight first, because control points are held in homogeneous form.
        const double w = between(0.3, 3);
        data.points.push_back(weighted(Vec3{between(-1, 1), between(-1, 1), between(-1, 1)} * w, w));
    }
    // Adds a run of 1 to order - 1 equal knots per value; at order 2 the remainder is 0, so the
    // knots stay single. The last run may overshoot 4 * order, the number that 3 * order points
    // need, and the resize cuts it back.
    for (double knot = -2; std::ssize(data.knots) < 4 * order; knot += between(0.2, 1))
        data.knots.insert(data.knots.end(), 1 + random() % (order - 1), knot);
    data.knots.resize(4 * order);
    if (clamped) {
        // Clamping keeps the domain, which runs from knots[order - 1] to knots[3 * order], and
        // changes only knots outside it. Both fills take a reference into the range they
        // overwrite, but that element is the last one written, so its value holds until then.
        std::fill_n(data.knots.begin(), order, data.knots[order - 1]);
        std::fill_n(data.knots.rbegin(), order, data.knots[3 * order]);
    }
    return data;
}

// Compares three routes at one t with the recursive definition. Two of them write to the same work
// area, curve.dbr, so the first result has to be checked before the second route runs. A failed
// ASSERT leaves only this function, and the caller goes on.
void expectEvaluatorsAgree(NurbsCurve& curve, double t) {
    int span = 0;
    ASSERT_EQ(nwGetIs(kTol, t, &span, &curve), 0);
    // At order 2 the homogeneous curve is piecewise linear, so min(2 - 1, 2) stops at the first
    // derivative; higher orders go up to the second.
    const int highest = std::min(curve.mord - 1, 2);
    const auto expectWorkArea = [&] {
        for (int n = 0; n <= highest; ++n)
            EXPECT_TRUE(isNear(curve.dbr->cpnt[n], byRecursion(curve, t, n), 1e-8));
    };
    // nwCalVc is not given t, so it depends on the basis that nwSetBf has just left in the curve.
    // The two must stay in this order and use the same span.
    ASSERT_EQ(nwSetBf(kTol, t, span, &curve), 0);
    ASSERT_EQ(nwCalVc(kTol, span, highest, &curve), 0);
    expectWorkArea();
    // Wipes the first route's results, which would otherwise let nwDbrVc pass without writing
    // anything.
    std::fill_n(curve.dbr->cpnt, curve.mord, Vec3{});
    ASSERT_EQ(nwDbrVc(kTol, t, span, highest, &curve), 0);
    expectWorkArea();

    Vec3 point, first;
    // This route takes no span and has to locate t itself.
    ASSERT_EQ(nwCvVect(&curve, t, CURVE_DERIVATIVE, &point, &first), 0);
    EXPECT_TRUE(isNear(point, byRecursion(curve, t), 1e-10));
    EXPECT_TRUE(isNear(first, byRecursion(curve, t, 1), 1e-8));
}

// The orders 2 to 7 repeat every six rounds. Rounds 0 to 5 and 18 to 23 are unclamped and the
// others clamped, so each order is tried twice with free ends and four times with clamped ones.
TEST(CurveEvaluation, AllFourEvaluatorsAgreeWithTheDefinition) {
    std::mt19937 random(7);
    for (int round = 0; round < 36; ++round) {
        SCOPED_TRACE(round);
        const CurveData data = randomCurve(random, 2 + round % 6, round / 6 % 3 != 0);
        const OwnedCurve curve = makeCurve(data);
        // Has to come before the sample count is checked, since that reads nseg from curve->cvp.
        ASSERT_EQ(nwStPlcv(curve.get()), 0);
        SpanList* list = nullptr;
        ASSERT_EQ(vsSampleCurve(&kTol, data.order, data.count(), curve->knot, curve->cpnt, &list, 3), 0);
        const OwnedSamples samples(list);
        ASSERT_EQ(samples->count, curve->cvp->nseg);

        for (const SpanNode* span = samples->first; span; span = span->next) {
            // Stops before a span's last sample, the one without a successor. The end of the
            // domain is therefore checked separately after the loops.
            for (const SamplePoint* sample = span->points->first; sample->next; sample = sample->next) {
                EXPECT_TRUE(isNear(sample->position, byRecursion(*curve, sample->t), 1e-12));
                expectEvaluatorsAgree(*curve, sample->t);
            }
        }
        expectEvaluatorsAgree(*curve, curve->knots().end());
    }
}

TEST(CurveEvaluation, ACircleIsRoundAndItsNormalPointsToTheCentre) {
    const OwnedCurve circle = makeCurve(arc(4));
    ASSERT_EQ(nwStPlcv(circle.get()), 0);
    // A second call on the same curve is refused with 11, and the cvp of the first remains usable
    // for nwCvPVec below.
    EXPECT_EQ(nwStPlcv(circle.get()), 11);
    // The values run from 0.013 to 0.993 and miss the joints at 0.25, 0.5 and 0.75 by far more
    // than 1e-6, so the differences below stay inside the domain and within one quarter.
    for (double t = 0.013; t < 1; t += 0.07) {
        Vec3 point, tangent, normal, before, after;
        ASSERT_EQ(nwGtPtVc(kTol, CURVE_NORMAL, t, circle.get(), &point, &tangent, &normal), 0);
        // A central difference: the two points lie 2e-6 apart in t, hence the divisor below. It
        // makes the expected tangent the derivative by t, not a unit vector.
        nwGtPtVc(kTol, CURVE_POINT, t - 1e-6, circle.get(), &before);
        nwGtPtVc(kTol, CURVE_POINT, t + 1e-6, circle.get(), &after);
        EXPECT_NEAR(length(point), 1, 1e-12);
        EXPECT_TRUE(isNear(tangent, (after - before) / 2e-6, 1e-7));
        // At radius 1 the unit normal, the curvature vector and the vector to the centre are all
        // -point, so this check does not tell them apart.
        EXPECT_TRUE(isNear(normal, -point, 1e-12));
        // Asks cvp for the normal alone; null is accepted for the point and the tangent.
        ASSERT_EQ(nwCvPVec(circle->cvp, t, CURVE_NORMAL, nullptr, nullptr, &normal), 0);
        EXPECT_TRUE(isNear(normal, -point, 1e-12));
    }
}

TEST(CurveEvaluation, TheEndBelongsToTheLastSpanThatIsNotEmpty) {
    // The knots give span 1 the range [0, 1] and leave span 2 empty at [1, 1]. At t = 1 the answer
    // must come from span 1, which ends at the second point; the third, (9, 9, 9), must not show.
    const OwnedCurve curve = makeCurve({2, {{0, 0, 0, 1}, {2, 0, 0, 1}, {9, 9, 9, 1}}, {0, 0, 1, 1, 1}});
    Vec3 point, tangent;
    ASSERT_EQ(nwGtPtVc(kTol, CURVE_DERIVATIVE, 1, curve.get(), &point, &tangent), 0);
    EXPECT_EQ(point, (Vec3{2, 0, 0}));
    EXPECT_EQ(tangent, (Vec3{2, 0, 0}));
}

TEST(CurveEvaluation, RefusesWhatLiesOutsideTheCurve) {
    const OwnedCurve curve = makeCurve(line({}, {2, 0, 0}));
    // The start has a margin: half of underflowTol below 0 is accepted, twice that is refused. NaN
    // fails comparisons, so the range check must be phrased to reject it as well.
    const double zero = kTol.underflowTol;
    // The normal starts as ones so that the zero expected on a straight line has to be written by
    // the call.
    Vec3 point, tangent, normal{1, 1, 1};
    EXPECT_EQ(nwGtPtVc(kTol, CURVE_NORMAL, -0.5 * zero, curve.get(), &point, &tangent, &normal), 0);
    EXPECT_EQ(normal, Vec3{});
    for (const double t : {-2 * zero, 1.1, std::nan("")})
        EXPECT_EQ(nwGtPtVc(kTol, CURVE_POINT, t, curve.get(), &point), 4);
    // With order 2 and two points, span 1 is the only one and 1 the highest derivative. The first
    // call fails on derivative 2, the second on span 2.
    EXPECT_EQ(nwDbrVc(kTol, 0.5, 1, 2, curve.get()), 2);
    EXPECT_EQ(nwDbrVc(kTol, 0.5, 2, 1, curve.get()), 3);
    EXPECT_EQ(nwDrvBf(kTol, 1, 2, curve.get()), 4);
    EXPECT_EQ(nwCalVc(kTol, 1, 2, curve.get()), 3);
    ASSERT_EQ(nwStPlcv(curve.get()), 0);
    EXPECT_EQ(nwCvPVec(curve->cvp, 1 + 1e-9, CURVE_POINT, &point), 5);
    // nwCvPVec reports the missing normal of a straight line as 8, where nwGtPtVc succeeds and
    // gives zero.
    EXPECT_EQ(nwCvPVec(curve->cvp, 0.5, CURVE_NORMAL, &point, &tangent, &normal), 8);
    EXPECT_EQ(tangent, (Vec3{2, 0, 0}));
}

// Compares the partial derivatives with finite differences, and gives the point.
Vec3 checkedPoint(NurbsSurface* surface, double u, double v) {
    // EXPECT rather than ASSERT here and below, because ASSERT needs a function that returns void.
    const auto at = [&](double s, double t) {
        Vec3 point;
        EXPECT_EQ(nfGtPtVc(kTol, SURFACE_POINT, s, t, surface, &point), 0);
        return point;
    };
    // Callers must keep u and v at least this far from the borders and from joints, or the
    // differences leave the surface or mix two spans.
    constexpr double h = 1e-6;
    Vec3 point, du, dv, tangent;
    EXPECT_EQ(nfGtPtVc(kTol, SURFACE_DU_DV, u, v, surface, &point, &du, &dv), 0);
    EXPECT_TRUE(isNear(du, (at(u + h, v) - at(u - h, v)) / (2 * h), 1e-7));
    EXPECT_TRUE(isNear(dv, (at(u, v + h) - at(u, v - h)) / (2 * h), 1e-7));
    // The direction (3, -4) has length 5 and is scaled to (0.6, -0.8) before it is applied to du
    // and dv. The tangent itself is not made a unit vector.
    EXPECT_EQ(nfGtPtVn(kTol, SECTION_TANGENT, u, v, 3, -4, surface, nullptr, &tangent), 0);
    EXPECT_TRUE(isNear(tangent, du * 0.6 - dv * 0.8, 1e-12));
    return point;
}

TEST(SurfaceEvaluation, CylinderAndSphereMeetTheirEquations) {
    const OwnedSurface tube = cylinder(4), ball = sphere(4);
    for (double u = 0.02; u < 1; u += 0.13) {
        for (double v = 0.03; v < 1; v += 0.17) {
            const Vec3 onTube = checkedPoint(tube.get(), u, v);
            EXPECT_NEAR(std::hypot(onTube.x, onTube.y), 1, 1e-12);
            EXPECT_NEAR(onTube.z, v, 1e-12);
            const Vec3 onBall = checkedPoint(ball.get(), u, v);
            EXPECT_NEAR(length(onBall), 1, 1e-12);

            // The direction changes with the position and is not zero, as u is at least 0.02. On a
            // unit sphere the answer is the vector to the centre whatever the direction.
            Vec3 toCentre;
            ASSERT_EQ(
                nfGtPtVn(kTol, SECTION_CURVATURE, u, v, u, 0.5 - v, ball.get(), nullptr, nullptr, &toCentre),
                0);
            EXPECT_TRUE(isNear(toCentre, -onBall, 1e-10));
        }
    }
}

TEST(SurfaceEvaluation, FlatDirectionsPolesAndBadArguments) {
    const OwnedSurface tube = cylinder(1), ball = sphere(4);
    Vec3 point, curvature;
    // Along a ruling the radius is infinite. The answer is instead a vector of length 1 /
    // underflowTol along the normal du x dv, here (1, 0, 0), which the scaling below brings back
    // to length 1.
    ASSERT_EQ(nfGtPtVn(kTol, SECTION_CURVATURE, 0, 0.5, 0, 1, tube.get(), &point, nullptr, &curvature), 0);
    EXPECT_TRUE(isNear(curvature * kTol.underflowTol, {1, 0, 0}));
    ASSERT_EQ(nfGtPtVc(kTol, SURFACE_POINT, 0.3, 0, ball.get(), &point), 0);
    EXPECT_TRUE(isNear(point, {0, 0, -1}, 1e-15));

    // A zero direction is refused even though only the point is asked for.
    EXPECT_EQ(nfGtPtVn(kTol, SECTION_POINT, 0.5, 0.5, 0, 0, tube.get(), &point), 3);
    EXPECT_EQ(nfGtPtVc(kTol, SURFACE_POINT, 0.5, 1.001, tube.get(), &point), 4);
    EXPECT_EQ(nfCalVc(kTol, 2, 1, 0, 2, tube.get()), 4);
    // The other weights keep the denominator at (0.5, 0.5) above zero, so code 5 comes from the
    // single zero weight. This spoils the tube, so it has to stay last.
    tube->cpnt[0].w = 0;
    EXPECT_EQ(nfGtPtVc(kTol, SURFACE_POINT, 0.5, 0.5, tube.get(), &point), 5);
}

// As `revolve`, or with u along the profile and v round the axis.
OwnedSurface revolved(const CurveData& profile, bool profileInU) {
    if (!profileInU) return revolve(profile, 4);
    const CurveData round = arc(4);
    // The u index runs fastest in a net, so the profile is the inner loop here. The height p.y is
    // multiplied by r.w so that dividing by r.w * p.w gives back the profile's own height.
    std::vector<WeightedPoint> net;
    for (const WeightedPoint& r : round.points)
        for (const WeightedPoint& p : profile.points)
            net.push_back(weighted(Vec3{r.x * p.x, r.y * p.x, r.w * p.y}, r.w * p.w));
    OwnedSurface surface;
    nfStNURB(profile.order, round.order, profile.count(), round.count(), net.data(), profile.knots.data(),
             round.knots.data(), surface.out());
    return surface;
}

// A pole is evaluated a hair inside the surface. The profile runs up to or from a pole at either end of its
// range, in either parameter: at 0 a hair can be told from nothing, at 1 it is a step of the last digit, and
// the sphere's pole at 1 is the end of its second span. On the unit sphere the curvature points to the
// centre; on a cone a ruling is straight, so its curvature is the flat answer along the normal that the rest
// of the ruling has. The tangent along the profile is that of the rest of it too.
TEST(SurfaceEvaluation, APoleAtEitherEndOfEitherParameterIsEvaluatedBesideIt) {
    // Turns the half circle so that it starts at (0, -1), passes (1, 0) and ends at (0, 1): x, the
    // radius, is then zero at both ends.
    CurveData meridian = arc(2);
    for (WeightedPoint& p : meridian.points) p = {p.y, -p.x, 0, p.w};
    // Cones as large as this leave the apex fast enough that a hair from it has a normal.
    CurveData toApex = line({100, 0, 0}, {0, 100, 0});
    // Moves the range from [0, 1] to [-1, 0], which puts the apex at the end of the range and at
    // parameter 0.
    for (double& knot : toApex.knots) knot -= 1;
    const CurveData fromApex = line({0, 100, 0}, {100, 0, 0});
    const CurveData toFarApex = line({100, 0, 0}, {0, 100, 0});
    const struct {
        // A reference, so the profiles above must outlive the table.
        const CurveData& profile;
        double pole, inside;
        Vec3 point;
        bool isSphere;
    } cases[] = {{meridian, 0, 0.01, {0, 0, -1}, true},
                 {fromApex, 0, 0.01, {0, 0, 100}, false},
                 {toApex, 0, -0.01, {0, 0, 100}, false},
                 {meridian, 1, 0.99, {0, 0, 1}, true},
                 {toFarApex, 1, 0.99, {0, 0, 100}, false}};
    for (const bool profileInU : {false, true}) {
        for (const auto& c : cases) {
            const OwnedSurface surface = revolved(c.profile, profileInU);
            for (const double around : {0.1, 0.45, 0.8}) {
                // Maps a place along the profile and one around the axis to (u, v), with the
                // direction along the profile.
                const auto section = [&](double along, Vec3& point, Vec3& tangent, Vec3& curvature) {
                    const double u = profileInU ? along : around, v = profileInU ? around : along;
                    const double du = profileInU ? 1 : 0, dv = 1 - du;
                    return nfGtPtVn(kTol, SECTION_CURVATURE, u, v, du, dv, surface.get(), &point, &tangent,
                                    &curvature);
                };
                // The inside value and the sphere flag together tell the five cases apart.
                const std::string where = std::to_string(profileInU) + ' ' + std::to_string(c.inside) + ' ' +
                                          std::to_string(c.isSphere) + ' ' + std::to_string(around);
                Vec3 point, tangent, curvature, nearPoint, nearTangent, nearCurvature;
                ASSERT_EQ(section(c.pole, point, tangent, curvature), 0) << where;
                ASSERT_EQ(section(c.inside, nearPoint, nearTangent, nearCurvature), 0) << where;
                EXPECT_TRUE(isNear(point, c.point, 1e-12)) << where;
                // At its pole the meridian turns by about 4 * 0.707 = 2.83 radians per unit of
                // parameter, so 0.01 further in the tangent has turned by some 0.028, within 0.05.
                // A ruling does not turn.
                EXPECT_TRUE(isNear(unit(tangent), unit(nearTangent), c.isSphere ? 0.05 : 1e-9)) << where;
                if (c.isSphere)
                    EXPECT_TRUE(isNear(curvature, -point, 1e-6)) << where;
                else // so near the apex the normal is only roughly that of the ruling, but on its side
                    EXPECT_GT(dot(curvature, nearCurvature), 0) << where;
            }
        }
    }
}

OwnedSurface bilinear(const std::array<Vec3, 4>& corners) {
    std::vector<WeightedPoint> net;
    // Corners are given with u running fastest: (0, 0), (1, 0), (0, 1), (1, 1).
    for (const Vec3& corner : corners) net.push_back(weighted(corner, 1));
    OwnedSurface surface;
    nfStNURB(2, 2, 2, 2, net.data(), evenKnots(2, 2).data(), evenKnots(2, 2).data(), surface.out());
    return surface;
}

// On the saddle (u, v, u v) the normal curvature at the origin in the direction (du, dv) is
// 2 du dv / (du² + dv²), and the radius its inverse; on a sphere of radius 2 the radius is 2 in every
// direction. A plane with a corner drawn together to a point has the plane's normal there as well.
TEST(SurfaceEvaluation, TheCurvatureVectorIsTheSignedRadiusAlongTheNormal) {
    const OwnedSurface saddle = bilinear({Vec3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}});
    // For (2, 1) the curvature is 2 * 2 * 1 / (4 + 1) = 0.8 and the radius 1.25; for (1, -1) it is
    // -1, so the vector points against the normal.
    const std::pair<Vec3, double> directions[] = {{{1, 1, 0}, 1}, {{2, 1, 0}, 1.25}, {{1, -1, 0}, -1}};
    for (const auto& [direction, radius] : directions) {
        Vec3 point, curvature;
        ASSERT_EQ(nfGtPtVn(kTol, SECTION_CURVATURE, 0, 0, direction.x, direction.y, saddle.get(), &point,
                           nullptr, &curvature),
                  0);
        EXPECT_TRUE(isNear(curvature, {0, 0, radius}, 1e-12)) << direction;
    }

    // Radius 2 separates the radius from the curvature, 0.5, which a unit sphere cannot do.
    const OwnedSurface ball = sphere(4, 2);
    for (const auto& [u, v] : {std::pair{0.3, 0.4}, {0.7, 0.8}}) {
        Vec3 point, curvature;
        ASSERT_EQ(nfGtPtVn(kTol, SECTION_CURVATURE, u, v, 1, 2, ball.get(), &point, nullptr, &curvature), 0);
        EXPECT_TRUE(isNear(curvature, -point, 1e-9));
        EXPECT_NEAR(length(point), 2, 1e-12);
    }

    // Large enough that a hair from the point has a normal.
    const OwnedSurface fan = bilinear({Vec3{0, 0, 0}, {0, 0, 0}, {0, 100, 0}, {100, 100, 0}});
    Vec3 point, curvature;
    // The fan is (100 u v, 100 v, 0), so du vanishes at v = 0 and du x dv gives no normal there.
    // Just inside, the product points along +z. unit removes the great length of a flat answer.
    ASSERT_EQ(nfGtPtVn(kTol, SECTION_CURVATURE, 0.5, 0, 0, 1, fan.get(), &point, nullptr, &curvature), 0);
    EXPECT_TRUE(isNear(unit(curvature), {0, 0, 1}, 1e-9));
}

TEST(Sampling, AHeavyConicGetsMoreSamplesThatStayOnIt) {
    // With factor 4 the steps are 1, 5 and 30 times the factor: a weight below 1 does not reduce
    // them, and they do not grow in proportion to a very large one.
    for (const auto& [weight, steps] : {std::pair{0.5, 4}, {5.0, 20}, {5000.0, 120}}) {
        const OwnedCurve conic =
            makeCurve({3, {{0, 0, 0, 1}, {weight, weight, 0, weight}, {2, 0, 0, 1}}, evenKnots(3, 3)});
        SpanList* list = nullptr;
        ASSERT_EQ(vsSampleCurve(&kTol, 3, 3, conic->knot, conic->cpnt, &list, 4), 0);
        const OwnedSamples samples(list);
        EXPECT_EQ(samples->first->points->count, steps + 1);
        const SamplePoint& sample = *samples->first->points->last->previous;
        EXPECT_TRUE(isNear(sample.position, byRecursion(*conic, sample.t), 1e-12));
        // Sampling must leave the caller's control points as they were.
        EXPECT_EQ(conic->cpnt[1].w, weight);
    }
}

TEST(Sampling, RefusesBadSizesAndFreesLongChains) {
    const CurveData data = line({}, {1, 0, 0});
    // The arrays hold only two points and four knots, so the larger sizes must be refused before
    // anything is read. The list is released after refusals too.
    const auto sample = [&](int order, int count, int factor) {
        SpanList* list = nullptr;
        const int code =
            vsSampleCurve(&kTol, order, count, data.knots.data(), data.points.data(), &list, factor);
        vsFreeSamples(list);
        return code;
    };
    // Twelve points would suffice for order 12, so the order itself is refused. The next two calls
    // have fewer points than the order, and a factor of zero.
    EXPECT_EQ(sample(12, 12, 4), 27);
    EXPECT_EQ(sample(4, 2, 4), 27);
    EXPECT_EQ(sample(2, 2, 0), 27);
    // Freeing a chain this long with one nested call per sample could exhaust the stack.
    EXPECT_EQ(sample(2, 2, 300000), 0);
}

} // namespace
} // namespace nurbs
