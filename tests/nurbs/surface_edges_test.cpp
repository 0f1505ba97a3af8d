// The sides of a surface, and the fit of a curve to an edge in its parameter plane.
#include "nurbs/boundary_errors.h"
#include "nurbs/surface_edges.h"
#include "nurbs/surface_evaluation.h"
#include "nurbs/tolerances.h"
#include "tests/nurbs/fixtures.h"
#include "tests/support/geometry_checks.h"

namespace nurbs {
namespace {

using namespace fixtures;

// Clamps the parameters to 0..1 before evaluating, so that an edge a little outside is compared
// with the side it belongs to. It suits only surfaces whose parameters run over that range.
Vec3 pointAt(NurbsSurface& surface, const Vec3& uv) {
    Vec3 point;
    EXPECT_EQ(nfGtPtVc(kTol, SURFACE_POINT, std::clamp(uv.x, 0.0, 1.0), std::clamp(uv.y, 0.0, 1.0), &surface,
                       &point),
              0);
    return point;
}

// The tolerances belong to the library as a whole, so they are set before each test here and do
// not depend on what ran earlier.
class SurfaceEdges : public testing::Test {
    void SetUp() override { nfSetTol(kTol, kFitTolerance); }
};

TEST_F(SurfaceEdges, FollowTheSidesInSpaceAndInTheParameterPlane) {
    // Start and end of the sides in the parameter plane, in the order of the side codes. The codes
    // begin at 1, hence the index side - 1 below.
    const Vec3 ends[][2] = {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}};
    for (const int quarters : {1, 4}) { // open, then closed at a seam
        const OwnedSurface surface = cylinder(quarters, 3);
        for (int side = EDGE_U_MIN; side <= EDGE_V_MAX; ++side) {
            SCOPED_TRACE(testing::Message() << quarters << " quarters, side " << side);
            const auto& [from, to] = ends[side - 1];
            OwnedCurve edge, uv;
            // Starts at 1 so that the expected 0 must have been written by the call. The test of
            // the poles starts from 0 for the same reason.
            int pole = 1;
            ASSERT_EQ(nfEdgeCv(surface.get(), side, edge.out(), &pole), 0);
            EXPECT_EQ(pole, 0);
            ASSERT_EQ(uvUVEdge(surface.get(), edge.get(), side, uv.out()), 0);
            for (const double t : {0.0, 0.37, 1.0}) {
                // The side curve must run at the surface's own pace: at 0.37 it is where the
                // surface is at 0.37 of the way along that side.
                EXPECT_TRUE(isNear(byRecursion(*edge, t), pointAt(*surface, lerp(from, to, t))));
                EXPECT_TRUE(isNear(byRecursion(*uv, t), lerp(from, to, t)));
            }

            // Reversing the control points turns the edge round. Polynomial pieces kept in cvp
            // would still describe the old direction, so they are freed before the edge is used
            // again.
            std::reverse(edge->cpnt, edge->cpnt + edge->ncpnt);
            nwFreCvP(&edge->cvp);
            ASSERT_EQ(uvUVEdge(surface.get(), edge.get(), side, uv.out()), 0);
            // The line in the parameter plane follows the edge's direction, not the side's, so a
            // quarter of the way along is now counted from the other end.
            EXPECT_TRUE(isNear(byRecursion(*uv, 0.25), lerp(to, from, 0.25)));
        }
    }
}

TEST_F(SurfaceEdges, PolesAreFoundAndHaveNoLine) {
    const OwnedSurface ball = sphere(2);
    int flags[4];
    // The flags come in the order u start, u end, v start, v end. On the sphere both v sides
    // shrink to a point.
    ASSERT_EQ(nfCkDgNf(kTol, ball.get(), &flags[0], &flags[1], &flags[2], &flags[3]), 0);
    EXPECT_EQ(std::vector(flags, flags + 4), (std::vector{0, 0, 1, 1}));
    ASSERT_EQ(nfStPolF(kTol, ball.get()), 0);
    EXPECT_EQ(ball->upole, 0);
    EXPECT_EQ(ball->vpole, POLE_AT_START | POLE_AT_END);
    // The pole flags are already set, and a second call reports that with 2.
    EXPECT_EQ(nfStPolF(kTol, ball.get()), 2);

    OwnedCurve edge, uv;
    int pole = 0;
    ASSERT_EQ(nfEdgeCv(ball.get(), EDGE_V_MAX, edge.out(), &pole), 0);
    EXPECT_EQ(pole, 1);
    // A side that is one point in space gives no direction to follow, so no line can be laid along
    // it in the parameter plane.
    EXPECT_EQ(uvUVEdge(ball.get(), edge.get(), EDGE_V_MAX, uv.out()), 21);
    // This line starts at a pole of the unit sphere but leaves the surface, so it is refused with
    // another code.
    EXPECT_EQ(uvUVEdge(ball.get(), makeCurve(line({0, 0, 1}, {5, 5, 5})).get(), EDGE_U_MIN, uv.out()), 10);
}

TEST(EdgeFit, FollowsTheEdgeFromEndToEnd) {
    // Order 2 joins the points by straight pieces, and even knots give every piece the same share
    // of the parameter, however long it is.
    const auto polyline = [](std::vector<WeightedPoint> points) {
        const int count = static_cast<int>(points.size());
        return CurveData{2, std::move(points), evenKnots(2, count)};
    };
    CurveData loop = arc(4);
    // Scales the circle by 0.4 and moves its centre to (0.5, 0.5), inside the parameter square.
    // The shift is multiplied by w because x and y are stored already multiplied by the weight.
    for (WeightedPoint& p : loop.points) p = {0.4 * p.x + 0.5 * p.w, 0.4 * p.y + 0.5 * p.w, 0, p.w};
    // In the case of the end weights, {.3, .3, 0, 3} is the point (0.1, 0.1) with weight 3, and
    // {.4, .1, 0, .5} is (0.8, 0.2). In the pole cases the first two pieces have no length in
    // space, and the last leaves along a meridian.
    const struct {
        const char* name;
        OwnedSurface surface;
        CurveData uv;
    } cases[] = {
        {"uneven knots", cylinder(1, 10),
         polyline({{0, 0, 0, 1}, {.1, .1, 0, 1}, {.2, .2, 0, 1}, {1, 1, 0, 1}})},
        {"end weights",
         cylinder(2, 10),
         {3, {{.3, .3, 0, 3}, {.5, .9, 0, 1}, {.4, .1, 0, .5}}, evenKnots(3, 3)}},
        {"just outside", cylinder(2, 10), line({-0.0009, 0, 0}, {1, 1.0009, 0})},
        {"closed side", cylinder(4, 10), line({0, 0, 0}, {1, 0, 0})},
        {"closed loop", sphere(3, 10), loop},
        {"other range", sphere(3, 10), {2, line({}, {1, 0.7, 0}).points, {2, 2, 5, 5}}},
        {"partly a pole", sphere(2, 10),
         polyline({{0, 1, 0, 1}, {.2, 1, 0, 1}, {.4, 1, 0, 1}, {.4, .2, 0, 1}})},
        {"partly the other pole", sphere(2, 10),
         polyline({{0, 0, 0, 1}, {.2, 0, 0, 1}, {.4, 0, 0, 1}, {.4, .8, 0, 1}})},
        {"150 spans", wavySurface(150), windingEdge(150)},
        {"one span, many waves", wavySurface(80), line({0, 0, 0}, {1, 1, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnedCurve uv = makeCurve(c.uv);
        OwnedCurve fitted;
        ASSERT_EQ(fitEdgeCurve(*c.surface, *uv, fitted.out()), 0);
        // Maps 0..1 onto the knot range of the edge, since the fitted curve runs over 0..1
        // whatever the edge does. With knots from 2 to 5, s = 0.5 is the parameter 3.5.
        const auto exact = [&](double s) {
            return pointAt(*c.surface,
                           byRecursion(*uv, std::lerp(uv->knots().start(), uv->knots().end(), s)));
        };
        EXPECT_TRUE(isNear(byRecursion(*fitted, 0), exact(0)));
        EXPECT_TRUE(isNear(byRecursion(*fitted, 1), exact(1)));
        std::vector<Vec3> along;
        // The fit may run along the edge at another speed, so points are not compared at equal
        // parameters: 77 exact points are measured against a polyline of 4001 points on the fit.
        for (int i = 0; i <= 4000; ++i) along.push_back(byRecursion(*fitted, i / 4000.0));
        for (double s = 0; s < 1; s += 0.0131) EXPECT_LT(distanceToPolyline(exact(s), along), 0.01) << s;
    }
}

TEST(EdgeFit, AStraightEdgeAndAPoleAreLines) {
    // The whole edge lies on v = 1, which is a single point of the sphere, so the fit is a line
    // whose two points coincide.
    const CurveData pole{2, {{0, 1, 0, 1}, {0.3, 1, 0, 1}, {1, 1, 0, 1}}, evenKnots(2, 3)};
    OwnedCurve fitted;
    ASSERT_EQ(fitEdgeCurve(*sphere(4), *makeCurve(pole), fitted.out()), 0);
    EXPECT_EQ(fitted->ncpnt, 2);
    EXPECT_TRUE(isNear(byRecursion(*fitted, 0.5), {0, 0, 1}));
    // At constant u a cylinder is straight, so two control points are enough here as well.
    ASSERT_EQ(fitEdgeCurve(*cylinder(1), *makeCurve(line({0.5, 0, 0}, {0.5, 1, 0})), fitted.out()), 0);
    EXPECT_EQ(fitted->ncpnt, 2);
}

// A surface's parameters may run over any range: an end of an edge that moves leaves and reaches it along the
// edge, and one that runs along a pole still has no direction of its own, however long the range is.
TEST(EdgeFit, KeepsTheDirectionsOfItsEndsWhateverTheParameterRange) {
    // Multiplying the knots stretches the parameter range and leaves the shape alone. An edge on
    // the surface must have its u and v multiplied by the same number.
    const auto withRange = [](OwnedSurface surface, double range) {
        for (int i = 0; i < surface->uKnots().size(); ++i) surface->uknot[i] *= range;
        for (int i = 0; i < surface->vKnots().size(); ++i) surface->vknot[i] *= range;
        return surface;
    };
    // The first derivative divided by its length, so the speed, which changes with the range, does
    // not enter the comparison.
    const auto direction = [](const NurbsCurve& curve, double t) {
        const Vec3 tangent = byRecursion(curve, t, 1);
        return tangent / length(tangent);
    };
    for (const double range : {1.0, 1e3, 1e4}) {
        SCOPED_TRACE(range);
        // A quarter of a circle of radius 1, at half the height of the cylinder, from (1, 0) to (0, 1).
        const OwnedCurve round = makeCurve(line({0, 0.5 * range, 0}, {range, 0.5 * range, 0}));
        OwnedCurve fitted;
        ASSERT_EQ(fitEdgeCurve(*withRange(cylinder(1), range), *round, fitted.out()), 0);
        // At (1, 0) the quarter circle heads along +y, and at (0, 1) along -x.
        EXPECT_TRUE(isNear(direction(*fitted, 0), {0, 1, 0}, 1e-6));
        EXPECT_TRUE(isNear(direction(*fitted, 1), {-1, 0, 0}, 1e-6));

        // Along the north pole of a sphere of radius 10, then down a meridian.
        const OwnedSurface ball = withRange(sphere(2, 10), range);
        // For a range of 1e4 the points are (0, 10000), (4000, 10000) and (4000, 2000).
        const OwnedCurve fromPole =
            makeCurve({2,
                       {{0, range, 0, 1}, {0.4 * range, range, 0, 1}, {0.4 * range, 0.2 * range, 0, 1}},
                       evenKnots(2, 3)});
        ASSERT_EQ(fitEdgeCurve(*ball, *fromPole, fitted.out()), 0);
        std::vector<Vec3> along;
        for (int i = 0; i <= 4000; ++i) along.push_back(byRecursion(*fitted, i / 4000.0));
        for (double s = 0; s <= 1; s += 0.0131) {
            Vec3 exact;
            const Vec3 uv = byRecursion(*fromPole, s);
            // Evaluated directly and not through pointAt, whose clamping to 0..1 would move these
            // parameters.
            ASSERT_EQ(nfGtPtVc(kTol, SURFACE_POINT, uv.x, uv.y, ball.get(), &exact), 0);
            EXPECT_LT(distanceToPolyline(exact, along), 0.01) << s;
        }
    }
}

TEST(EdgeFit, SaysWhereItFailed) {
    const CurveData across = line({0, 0, 0}, {1, 1, 0});
    OwnedSurface infinite = wavySurface(20);
    infinite->cpnt[11].z = INFINITY;
    // The first edge ends at u = 1.01, too far outside, and the second has no length and so no
    // direction at its start. The third has its ends on the surface, but v = 6t(1 - t) reaches 1.5
    // halfway. The last has a knot range of only 0.0005.
    const struct {
        OwnedSurface surface;
        CurveData uv;
        int result;
        Site site;
    } cases[] = {
        {cylinder(1), line({0, 0, 0}, {1.01, 1, 0}), GQ_EVALUATION_FAILED, Site::EdgeEndVector},
        {cylinder(1), line({0.5, 0.5, 0}, {0.5, 0.5, 0}), GQ_EVALUATION_FAILED, Site::EdgeStartVector},
        {cylinder(1),
         {3, {{0, 0, 0, 1}, {.5, 3, 0, 1}, {1, 0, 0, 1}}, evenKnots(3, 3)},
         GQ_STEP_FAILED,
         Site::CheckSample},
        {std::move(infinite), across, GQ_STEP_FAILED, Site::CheckSample},
        {cylinder(1), {2, across.points, {0, 0, 0.0005, 0.0005}}, GQ_DEGENERATE, Site::EdgeSampling},
    };
    for (const auto& c : cases) {
        OwnedCurve fitted;
        EXPECT_EQ(fitEdgeCurve(*c.surface, *makeCurve(c.uv), fitted.out()), c.result);
        // The place of the failure is kept in a global, so it is read straight after the call,
        // before another fit can change it.
        EXPECT_EQ(gqErrorLine, static_cast<int>(c.site));
        EXPECT_FALSE(fitted);
    }
}

} // namespace
} // namespace nurbs
