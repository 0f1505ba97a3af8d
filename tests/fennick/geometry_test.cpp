// Placements, curves and surfaces.
#include "tests/fennick/kernel_test.h"

namespace workshop {
namespace {

using Geometry = KernelTest;

Spline bezier(std::vector<Vec3> points) {
    std::vector<double> knots(points.size(), 0);
    knots.resize(2 * points.size(), 1);
    return {int(points.size()) - 1, knots, points, std::vector<double>(points.size(), 1)};
}

TEST_F(Geometry, APlacementTakesZFirstAndItsInverseUndoesIt) {
    const FkAxis2Placement placement = frame({1, 2, 3}, {2, 0, 0}, {5, 0, 5});
    EXPECT_LT(distance(placement.TransformPoint({1, 10, 100}), {101, 3, 13}), 1e-12);
    EXPECT_LT(distance(placement.Invert().TransformPoint({101, 3, 13}), {1, 10, 100}), 1e-12);

    FkAxis2Placement open;
    EXPECT_EQ(open.SetCanonical({}, {0, 1, 0}, {0, 3, 0}), FK_ZERO_VECTOR);
    EXPECT_DOUBLE_EQ(length(open.TransformPoint({2, 3, 6})), 7);

    Vec3 zero{};
    EXPECT_EQ(fkgu_Normalize(zero), FK_ZERO_VECTOR);
    EXPECT_EQ(fennick::takeErrors(), std::vector{1007});
}

TEST_F(Geometry, ARationalCircleIsExactForwardsAndBackwards) {
    FkBSplineCurve circle = toKernel(arc({1, 1, 0}, 2), 2);
    EXPECT_TRUE(circle.IsClosed({0, 1}, 0));
    EXPECT_NEAR(lengthOf(circle), 4 * kPi, 1e-7);
    double second[4];
    ASSERT_EQ(circle.GetControlPointsExpert(FK_POINTS_HOMOGENEOUS, 1, 1, 4, second), FK_SUCCESS);
    EXPECT_NEAR(second[0], 3 * std::sqrt(0.5), 1e-14);
    EXPECT_NEAR(second[2], std::sqrt(0.5), 1e-14);

    ASSERT_EQ(circle.ReverseParameterization({0.125, 0.5}), FK_SUCCESS);
    for (const Vec3& point : samplesOf(circle)) EXPECT_NEAR(distance(point, {1, 1, 0}), 2, 1e-13);
    Vec3 point, derivative;
    circle.Evaluate(0, point, derivative);
    EXPECT_LT(distance(point, {-1, 1, 0}) + distance(unit(derivative), {0, 1, 0}), 1e-13);
    circle.EvaluatePoint(1, point);
    EXPECT_NEAR(point.x, 1 + std::sqrt(2), 1e-13);
}

TEST_F(Geometry, AnUnclampedCurveKeepsItsShape) {
    const FkBSplineCurve curve =
        toKernel({2, {0, 1, 2, 3, 4, 5}, {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}}, {1, 1, 1}}, 3);
    const std::vector<Vec3> expected{{1, 2, 0}, {2, 3, 0}, {3, 2, 0}};
    EXPECT_EQ(samplesOf(curve, 2), expected);
}

TEST_F(Geometry, BadDataIsRefused) {
    const std::vector<double> good{0, 0, 1, 1, 1, 1};
    const struct {
        const char* fault;
        int degree;
        std::vector<double> knots, points;
    } cases[] = {
        {"too few knots", 2, {0, 0, 0, 1, 1}, good},
        {"no degree", 0, {0, 1, 2}, good},
        {"falling knots", 1, {0, 1, 0.5, 2}, good},
        {"no interval", 1, {1, 1, 1, 1}, good},
        {"knot not a number", 1, {0, 0, NAN, 1}, good},
        {"no weight", 1, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1}},
        {"infinite point", 1, {0, 0, 1, 1}, {0, 0, 1, HUGE_VAL, 1, 1}},
    };
    for (const auto& [fault, degree, knots, points] : cases)
        EXPECT_EQ(FkBSplineCurve(2).SetExpert(2, degree, 5, 0, int(knots.size()), knots.data(),
                                              FK_POINTS_HOMOGENEOUS, 3, points.data()),
                  FK_FAILURE)
            << fault;
}

TEST_F(Geometry, APolylineSplitsAtItsCornersIntoLines) {
    const FkBSplineCurve bent = toKernel(polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 3, 0}}), 2);
    Vec3 start, direction;
    EXPECT_FALSE(bent.IsLine(10, 1e-6, start, direction));
    EXPECT_FALSE(toKernel(polyline({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}}), 2)
                     .IsLine(10, 1e-6, start, direction));

    FkTA<FkBSplineCurve*> pieces;
    ASSERT_EQ(bent.SubdivideAtDiscontinuity(context, FK_C1, pieces), FK_SUCCESS);
    ASSERT_EQ(pieces.size(), 2u);
    pieces[1]->EvaluatePoint(0.5, start);
    EXPECT_LT(distance(start, {2, 1.5, 0}), 1e-14);
    for (const FkBSplineCurve* curve : {&bent, static_cast<const FkBSplineCurve*>(pieces[0])}) {
        FkCurve* simplest = nullptr;
        ASSERT_EQ(curve->CreateAnalyticCurve(context, {0, 1}, simplest), FK_SUCCESS);
        EXPECT_EQ(simplest->GetType(), curve == &bent ? FK_TYPE_BSPLINE_CURVE : FK_TYPE_LINE);
        delete simplest;
    }
    for (const FkBSplineCurve* piece : pieces) delete piece;
}

TEST_F(Geometry, DegreeReductionUndoesARaiseAndKeepsToItsTolerance) {
    // Two parabolas, each raised to a cubic.
    const Spline raised{3,
                        {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
                        {{0, 0, 0}, {2, 4, 0}, {4, 4, 0}, {6, 0, 0}, {6, 0, 2}, {7, 0, 3}, {9, 0, 3}},
                        std::vector<double>(7, 1)};
    FkBSplineCurve curve = toKernel(raised, 3);
    ASSERT_EQ(curve.DegreeReduction(1e-9, false), FK_SUCCESS);
    ASSERT_EQ(curve.GetNumberControlPoints(), 5);
    Vec3 points[5];
    curve.GetControlPointsExpert(FK_POINTS_PLAIN, 0, 4, 3, points[0].data());
    EXPECT_LT(distance(points[1], {3, 6, 0}) + distance(points[3], {6, 0, 3}), 1e-12);

    FkBSplineCurve wave = toKernel(bezier({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}}), 3);
    EXPECT_EQ(wave.DegreeReduction(0.2, true), FK_FAILURE);
    EXPECT_EQ(wave.GetDegree(), 3);
    EXPECT_EQ(wave.DegreeReduction(0.3, true), FK_SUCCESS);

    FkBSplineCurve unevenLine = toKernel(bezier({{0, 0, 0}, {0.1, 0, 0}, {1, 0, 0}}), 3);
    EXPECT_EQ(unevenLine.DegreeReduction(1e-6, false), FK_FAILURE);
    EXPECT_EQ(unevenLine.DegreeReduction(1e-6, true), FK_SUCCESS);
    EXPECT_EQ(unevenLine.DegreeReduction(1, true), FK_FAILURE);
}

TEST_F(Geometry, ASurfaceKnowsItsDerivativesAndItsContinuity) {
    const FkBSplineSurface ball = toKernel(spherePatch(2));
    Vec3 point, du, dv, ahead, unused;
    ball.Evaluate(0.3, 0.6, point, du, dv);
    ball.Evaluate(0.3 + 1e-7, 0.6 + 2e-7, ahead, unused, unused);
    EXPECT_NEAR(length(point), 2, 1e-14);
    EXPECT_LT(distance((ahead - point) / 1e-7, du + 2 * dv), 1e-4);

    const auto continuityOf = [](const Patch& patch, double uMax = 1) {
        return fksurf_GetSurfaceCache(toKernel(patch)).GetSurfaceContinuity({{0, uMax}, {0, 1}});
    };
    const Patch folded = extruded(polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {0, 0, 1});
    EXPECT_EQ(continuityOf(spherePatch(2)), FK_C1);
    EXPECT_EQ(continuityOf(extruded(polyline({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}), {0, 0, 1})), FK_G1);
    EXPECT_EQ(continuityOf(folded), FK_C0);
    EXPECT_EQ(continuityOf(folded, 0.5), FK_C1);
}

double distanceToSegment(const Vec3& point, const Vec3& from, const Vec3& to) {
    const double along = std::clamp(dot(point - from, to - from) / lengthSquared(to - from), 0.0, 1.0);
    return distance(point, from + (to - from) * along);
}

// Without weights.
FkBSplineCurve plainKernel(const Spline& spline) {
    std::vector<double> values;
    for (const Vec3& p : spline.points) values.insert(values.end(), {p.x, p.y, p.z});
    FkBSplineCurve plain(3);
    EXPECT_EQ(plain.SetExpert(3, spline.degree, FK_CURVE_FORM_UNSPECIFIED, FK_END_KNOTS_GIVEN,
                              int(spline.knots.size()), spline.knots.data(), FK_POINTS_PLAIN, 3,
                              values.data()),
              FK_SUCCESS);
    return plain;
}

// 0.3 + 20 x (x - 1/16) (x - 1/8) (x - 1/4) (x - 1): 1.5e-3 above the chord from 0 to 1/4 near 0.19.
Spline bulgingQuintic() {
    std::array<double, 6> coefficients = withRoots(20, {0, 1 / 16., 1 / 8., 1 / 4., 1});
    coefficients[0] += 0.3;
    return graphOf(coefficients);
}

// A chord's margin holds its piece of the curve, as dense samples of it show: a quintic whose piece agrees
// with the chord at its middle and first quarter and bulges between them and the end, a rational cubic whose
// weights pull it to one side, and curves that two samples tell, given with weights, or without: a cubic, a
// cubic that strays most near three quarters of its first chord, on the far side from its first quarter, and
// a quadratic and a cubic that lie on a line and run back past a chord's end.
TEST_F(Geometry, EveryChordOfACurvesTrackHoldsItsPieceWithinItsMargin) {
    const Spline cubic{3,
                       {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                       {{0, 0, 0}, {1, 2, 0}, {2, -2, 1}, {3, 0, 0}, {4, 1, 0}},
                       std::vector<double>(5, 1)};
    const struct {
        const char* name;
        Spline curve;
        bool weighted;
    } cases[] = {
        {"bulging quintic", bulgingQuintic(), true},
        {"pulled cubic",
         {3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, -2, 1}, {3, 0, 0}}, {1, 0.05, 40, 1}},
         true},
        {"cubic", cubic, true},
        {"circle", arc({1, 1, 0}, 2), true},
        {"cubic", cubic, false},
        {"late-swinging cubic",
         bezier({{0, 0, 0}, {2 / 3., -0.88 / 4.5, 0}, {4 / 3., 4.48 / 4.5, 0}, {2, -2.4, 0}}), false},
        {"quadratic folded on a line", bezier({{0, 0, 0}, {1.5, 0, 0}, {1, 0, 0}}), false},
        {"cubic folded on a line", bezier({{0, 0, 0}, {22 / 3., 0, 0}, {-92 / 3., 0, 0}, {78, 0, 0}}), false},
    };
    for (const auto& [name, spline, weighted] : cases) {
        const FkBSplineCurve curve = weighted ? toKernel(spline, 3) : plainKernel(spline);
        for (const bool split : {false, true}) {
            for (const fennick::TrackChord& chord : fennick::trackChordsOf(curve, split)) {
                double farthest = 0;
                for (int i = 1; i < 256; ++i) {
                    Vec3 point;
                    curve.EvaluatePoint(std::lerp(chord.start, chord.end, i / 256.0), point);
                    farthest = std::max(farthest, distanceToSegment(point, chord.from, chord.to));
                }
                EXPECT_LE(farthest, chord.margin)
                    << name << (weighted ? " with weights" : "") << (split ? " split" : "") << " from "
                    << chord.start << " to " << chord.end;
            }
        }
    }
}

// Split at the extremes of u and v, every chord of a track runs one way in each, as dense samples show: a
// quintic that bulges twice within a chord, and curves with weights along which v stays put, whose Bezier
// control points the blossoms round. Those split no chord.
TEST_F(Geometry, ATracksChordsSplitAtTheExtremesRunOneWayAndStayWholeWhereTheCoordinateStaysPut) {
    const struct {
        const char* name;
        Spline curve;
        bool staysPut;
    } cases[] = {
        {"bulging quintic", bulgingQuintic(), false},
        {"level quintic with weights",
         {5,
          {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
          {{0, 1 / 3., 0},
           {0.1, 1 / 3., 0},
           {0.3, 1 / 3., 0},
           {0.6, 1 / 3., 0},
           {0.7, 1 / 3., 0},
           {1, 1 / 3., 0}},
          {1, 0.7, 1.9, 0.3, 1.3, 1}},
         true},
        {"level cubic of two spans with weights",
         {3,
          {0, 0, 0, 0, 0.4, 1, 1, 1, 1},
          {{0, 0.7, 0}, {0.2, 0.7, 0}, {0.5, 0.7, 0}, {0.9, 0.7, 0}, {1.3, 0.7, 0}},
          {1, 1.7, 0.2, 0.9, 1}},
         true},
    };
    for (const auto& [name, spline, staysPut] : cases) {
        const FkBSplineCurve curve = toKernel(spline, 2);
        const std::vector<fennick::TrackChord> split = fennick::trackChordsOf(curve, true);
        if (staysPut) {
            EXPECT_EQ(split.size(), fennick::trackChordsOf(curve).size()) << name;
        }
        for (const fennick::TrackChord& chord : split) {
            std::array<int, 2> ways{};
            Vec3 previous = chord.from;
            for (int i = 1; i <= 256; ++i) {
                Vec3 point;
                curve.EvaluatePoint(std::lerp(chord.start, chord.end, i / 256.0), point);
                for (int axis = 0; axis < 2; ++axis) {
                    const double step = point[axis] - previous[axis];
                    if (std::abs(step) <= 1e-12) continue;
                    const int way = step > 0 ? 1 : -1;
                    EXPECT_NE(ways[axis], -way)
                        << name << " turns in " << axis << " between " << chord.start << " and " << chord.end;
                    ways[axis] = way;
                }
                previous = point;
            }
        }
    }
}

// Where a search along the chords starts square to the curve at a maximum of distance, it leaves it: a graph
// with a bump at 3/8, the middle of a chord, between two hollows, and points below the bump, each nearer to
// the hollows' sides than to the bump.
TEST_F(Geometry, ASearchAlongTheChordsLeavesAMaximumOfDistance) {
    // 20 (x - 3/8)^2 ((x - 3/8)^2 - 0.02), whose chord from 1/4 to 1/2 is a chord of the track.
    const double side = std::sqrt(0.02);
    const FkBSplineCurve curve =
        toKernel(graphOf(withRoots(20, {0.375, 0.375, 0.375 - side, 0.375 + side})), 3);
    for (const double below : {1.5, 2.0, 3.0}) {
        const Vec3 point{0.375, -below, 0};
        double nearest = HUGE_VAL;
        for (int i = 0; i <= 100000; ++i) {
            Vec3 sample;
            curve.EvaluatePoint(i / 100000.0, sample);
            nearest = std::min(nearest, distance(sample, point));
        }
        ASSERT_LT(nearest, below - 1e-5);
        Vec3 found;
        curve.EvaluatePoint(fennick::closestOnTrack(curve, point), found);
        EXPECT_LE(distance(found, point), nearest + 1e-12) << below;
    }
}

} // namespace
} // namespace workshop
