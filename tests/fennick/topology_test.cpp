// Trimming, sewing, intersection, and the B-rep's own operations.
#include "tests/fennick/kernel_test.h"

namespace workshop {
namespace {

// How near the curves where faces cross are traced, and how near the tests hold them to what is due.
constexpr double kIntersectionTolerance = 1e-5;

using UseCounts = std::map<int, int>; // how many edges have each number of uses

// The length of a B-rep's manifold edges, which are where faces cross, and how far their points stray from
// either of the two surfaces that meet there, each given by an equation that is zero on it.
struct CrossingEdges {
    double total = 0, worst = 0;
};

CrossingEdges crossingEdgesOf(const FkBrep& brep, const std::function<double(const Vec3&)>& onFirst,
                              const std::function<double(const Vec3&)>& onSecond) {
    CrossingEdges found;
    for (const FkEdge* edge : edgesOf(brep)) {
        if (!edge->IsManifold()) continue;
        found.total += lengthOf(edge->GetCurve());
        for (const Vec3& point : samplesOf(edge->GetCurve()))
            found.worst = std::max({found.worst, std::abs(onFirst(point)), std::abs(onSecond(point))});
    }
    return found;
}

// Holds a B-rep's crossing edges to the curve due: their length within `margin` of its length, and every
// point of them within the tolerance of both surfaces.
void expectCrossingEdges(const FkBrep& brep, const std::function<double(const Vec3&)>& onFirst,
                         const std::function<double(const Vec3&)>& onSecond, double length, double margin) {
    const auto [total, worst] = crossingEdgesOf(brep, onFirst, onSecond);
    EXPECT_NEAR(total, length, margin);
    EXPECT_LT(worst, kIntersectionTolerance);
}

class Topology : public KernelTest {
protected:
    // Inserts the curves where the two B-reps' faces cross, at the tolerance (the tests' own unless given)
    // and the usual angle.
    FkStatus intersect(FkBrep& first, FkBrep& second, double tolerance = kIntersectionTolerance) {
        return FkTopologyIntersector(context, first, second, tolerance, kUsualAngle).IntersectInsertRelate();
    }
};

UseCounts useCountsOf(const FkBrep& brep) {
    UseCounts counts;
    for (const FkEdge* edge : edgesOf(brep)) ++counts[edge->GetUseCount()];
    return counts;
}

TEST_F(Topology, SewingJoinsWhatMeetsAndNothingElse) {
    const Maker square = sheet(plane({}, {1, 0, 0}, {0, 1, 0}));
    const struct {
        const char* name;
        Maker maker;
        UseCounts before, after;
    } cases[] = {
        {"cube", box({}, {1, 1, 1}), {{1, 24}}, {{2, 12}}},
        {"cube without a lid", box({}, {1, 1, 1}, 5), {{1, 20}}, {{1, 4}, {2, 8}}},
        {"one circle against three arcs", cylinder(1, 2), {{1, 10}}, {{2, 9}}},
        {"poles and a seam", sphere(1), {{1, 2}}, {{2, 1}}},
        {"two seams", torus(3, 1), {{1, 4}}, {{2, 2}}},
        {"gap within the tolerance",
         both(square, moved(square, {1 + 8e-6, 0, 0})),
         {{1, 8}},
         {{1, 6}, {2, 1}}},
        {"gap above it", both(square, moved(square, {1 + 2e-5, 0, 0})), {{1, 8}}, {{1, 8}}},
        {"offset squares", both(square, moved(square, {1, 0.5, 0})), {{1, 8}}, {{1, 8}, {2, 1}}},
        {"same ends, another way",
         both(square, sheet(extruded(arc({0.5, 0, 0}, 0.5, 0.5, 1), {0, 0, 1}))),
         {{1, 8}},
         {{1, 8}}},
        {"crease",
         sheet(revolved(polyline({{1, 0, 0}, {2, 1, 0}, {1, 2, 0}}))),
         {{1, 6}, {2, 1}},
         {{1, 2}, {2, 3}}},
    };
    for (const auto& [name, maker, before, after] : cases) {
        FkBrep brep = make(maker);
        EXPECT_EQ(useCountsOf(brep), before) << name;
        sew(brep);
        EXPECT_EQ(useCountsOf(brep), after) << name;
        sew(brep);
        EXPECT_EQ(useCountsOf(FkBrep(brep)), after) << name;
    }
}

TEST_F(Topology, AnEdgeOnACurvedSurfaceIsFittedToTheTolerance) {
    const FkBrep brep = make(sheet(spherePatch(50), {{arc({0.4, 0.5, 0}, 0.3)}}));
    ASSERT_EQ(edgesOf(brep).size(), 1u);
    for (const Vec3& point : samplesOf(edgesOf(brep)[0]->GetCurve(), 997))
        ASSERT_NEAR(length(point), 50, 1e-5);
}

// The image of a face's loop keeps within the margins of the track that follows it, as dense samples of it
// show, on planes that the parameters span evenly: a quintic side that meets the chord from 0 to 1/5 at its
// middle and its first quarter and bulges between the middle and the end, and a weighted arc.
TEST_F(Topology, TheTrackOfAFacesLoopHoldsItsImageWithinItsMargins) {
    // 0.3 + 20 x (x - 1/20) (x - 1/10) (x - 1/5) (x - 1), whose parameter is x.
    std::array<double, 6> coefficients = withRoots(20, {0, 0.05, 0.1, 0.2, 1});
    coefficients[0] += 0.3;
    const Loop bulging{graphOf(coefficients), polyline({{1, 0.3, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.3, 0}})};
    const Loop round{arc({0.5, 0.5, 0}, 0.4)};
    for (const Patch& carrier : {plane({}, {1, 0, 0}, {0, 1, 0}), plane({1, 2, 3}, {2, 0, 1}, {0, 3, 0})}) {
        for (const Loop& loop : {bulging, round}) {
            const FkBrep brep = make(sheet(carrier, {loop}));
            EXPECT_LE(fennick::farthestStrayBeyondUseMargins(brep), 0) << loop.size() << " sides";
        }
    }
}

TEST_F(Topology, BadLoopsAddNothing) {
    const Patch flat = plane({}, {1, 0, 0}, {0, 1, 0});
    const auto withGap = [](double gap) {
        return Loop{polyline({{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.5, 0.8, 0}, {0.2, 0.2 + gap, 0}})};
    };
    FkBrep brep(context);
    EXPECT_EQ(trim(brep, flat, {}), FK_FAILURE);
    EXPECT_EQ(trim(brep, flat, {unitSquare(), withGap(2e-5)}), FK_FAILURE);
    EXPECT_EQ(trim(brep, flat, {polygon({{0, 0, 0}, {1, 1, 0}})}), FK_FAILURE);
    EXPECT_EQ(trim(brep, plane({}, {}, {}), {unitSquare()}), FK_FAILURE);
    EXPECT_EQ(brep.GetFaceCount() + edgesOf(brep).size(), 0u);
    EXPECT_EQ(trim(brep, flat, {unitSquare(), withGap(0.9e-5)}), FK_SUCCESS);
    EXPECT_NEAR(trianglesOf(brep, 0).area(), 1 - 0.18, 1e-5);
}

TEST_F(Topology, CopiesShareAttributesAndOutliveTheirSource) {
    auto source = std::unique_ptr<FkBrep>(new (context) FkBrep(make(box({}, {1, 2, 3}))));
    auto* color = new (context) FkVector3dAttribute(FK_COLOR_ATTRIBUTE, {1, 0, 0});
    FkTA<FkFace*> faces;
    source->GetFaces(faces);
    for (FkFace* face : faces) face->AddAttribute(color);
    FkBrep copy(*source);
    source.reset();

    copy.GetFaces(faces);
    for (const FkFace* face : faces) {
        EXPECT_EQ(face->FindAttribute(FK_COLOR_ATTRIBUTE), color);
        EXPECT_EQ(face->GetRegion(), copy.GetInfiniteRegion());
    }
    const Vec3 mirror{-2, 2, 2};
    ASSERT_EQ(copy.Transform({}, &mirror), FK_SUCCESS);
    EXPECT_NEAR(trianglesOf(copy, 0).volume(), 48, 1e-12);
}

TEST_F(Topology, TheBoundingBoxHoldsTheFacesClosely) {
    const auto sizeOf = [&](const Maker& maker) {
        FkExtent3d extent;
        EXPECT_EQ(make(maker).CalculateBoundingBox(extent), FK_SUCCESS);
        return extent.GetSize();
    };
    EXPECT_EQ(sizeOf([](FkBrep&) {}), Vec3{});
    EXPECT_LT(distance(sizeOf(drilledBlock(0.5)), {2, 2, 1}), 1e-12);
    const Vec3 ball = sizeOf(placed(sphere(1), frame({}, {1, 2, 3}, {0, 1, 0})));
    for (const int axis : {0, 1, 2}) EXPECT_NEAR(ball[axis], 2.04, 0.04);
}

TEST_F(Topology, CrossingFacesGetEdgesOnBothSurfaces) {
    using Equation = std::function<double(const Vec3&)>;
    const Equation onBall = [](const Vec3& p) { return length(p) - 2; };
    const Equation onTube = [](const Vec3& p) { return std::hypot(p.x, p.y) - 2; };
    const auto level = [](double z) { return sheet(plane({-3, -3, z}, {6, 0, 0}, {0, 6, 0})); };
    const auto atHeight = [](double z) { return Equation([=](const Vec3& p) { return p.z - z; }); };
    const auto alongX = [](double radius) {
        return placed(tube(radius, -4, 4), frame({}, {1, 0, 0}, {0, 1, 1}));
    };
    const auto aboutX = [](double r) {
        return Equation([=](const Vec3& p) { return std::hypot(p.y, p.z) - r; });
    };
    const Maker upright = placed(level(0), frame({}, {1, 1, 0}, {0, 0, 1}));
    const Maker turned = placed(level(0), frame({}, {0, 0, 1}, {0.3, 1, 0}));
    const Equation onTorus = [](const Vec3& p) { return std::hypot(std::hypot(p.x, p.y) - 1.5, p.z) - 1; };
    // z = a((x - c)^2 - d^2) over a unit square.
    const auto trough = [](double a, double c, double d) {
        const double z0 = a * (c * c - d * d), z1 = z0 - a * c, z2 = a * ((1 - c) * (1 - c) - d * d);
        return sheet(extruded(
            Spline{2, {0, 0, 0, 1, 1, 1}, {{0, 0, z0}, {0.5, 0, z1}, {1, 0, z2}}, {1, 1, 1}}, {0, 1, 0}));
    };
    const auto onTrough = [](double a, double c, double d) {
        return Equation([=](const Vec3& p) { return p.z - a * ((p.x - c) * (p.x - c) - d * d); });
    };
    const Maker pierced =
        sheet(plane({-3, -3, 0}, {6, 0, 0}, {0, 6, 0}), {unitSquare(), {arc({5 / 6., 0.5, 0}, 0.01)}});
    const struct {
        const char* name;
        Maker first, second;
        Equation onFirst, onSecond;
        double length;
    } cases[] = {
        {"plane through a sphere", sphere(2), level(1), onBall, atHeight(1), 2 * kPi * std::sqrt(3)},
        {"along the mesh's equator", sphere(2), level(0), onBall, atHeight(0), 4 * kPi},
        {"through the poles", sphere(2), upright, onBall, [](const Vec3& p) { return p.x + p.y; }, 4 * kPi},
        {"close by the poles", sphere(2), moved(upright, {0.01, 0, 0}), onBall,
         [](const Vec3& p) { return p.x + p.y - 0.01; }, 4 * kPi},
        {"a short way past the seam", tube(2, -1, 1), sheet(plane({0, -0.01, 0}, {3, 0, 0}, {0, 3, 0})),
         onTube, atHeight(0), kPi + 0.01},
        {"cap smaller than a facet", sphere(2), level(1.999), onBall, atHeight(1.999),
         2 * kPi * std::sqrt(0.003999)},
        {"cut by a small hole", sphere(2), pierced, onBall, atHeight(0), 4 * kPi - 8 * std::asin(0.015)},
        {"tangent", sphere(2), level(2), onBall, atHeight(2), 0},
        {"coincident", tube(2, 0, 2), tube(2, 1, 3), onTube, onTube, 0},
        {"apart", sphere(2), level(5), onBall, atHeight(5), 0},
        // The lengths are from quadrature of the closed-form curves.
        {"unequal cylinders", tube(2, -4, 4), alongX(1), onTube, aboutX(1), 12.78898},
        {"equal cylinders", tube(2, -4, 4), alongX(2), onTube, aboutX(2), 30.56158},
        // Nearly equal: where the cylinders all but touch, at (0, +-2, 0), the crossing's two branches pass
        // close by each other, and the surfaces meet there at a small angle.
        {"a cylinder a little narrower", tube(2, -4, 4), alongX(2 - 1e-3), onTube, aboutX(2 - 1e-3),
         30.25082},
        {"a cylinder a little wider", tube(2, -4, 4), alongX(2 + 1e-3), onTube, aboutX(2 + 1e-3), 30.26602},
        {"a cylinder very little narrower", tube(2, -4, 4), alongX(2 - 1e-5), onTube, aboutX(2 - 1e-5),
         30.53120},
        {"a cylinder very little wider", tube(2, -4, 4), alongX(2 + 1e-5), onTube, aboutX(2 + 1e-5),
         30.53135},
        {"two lines in one pair of facets", trough(0.2, 0.8, 0.1), turned, onTrough(0.2, 0.8, 0.1),
         atHeight(0), 2},
        {"two circles close together", torus(1.5, 1), level(0.999), onTorus, atHeight(0.999), 6 * kPi},
    };
    for (const auto& [name, first, second, onFirst, onSecond, expected] : cases) {
        SCOPED_TRACE(name);
        FkBrep a = make(first), b = make(second);
        const double areas[] = {trianglesOf(a, 1e-3).area(), trianglesOf(b, 1e-3).area()};
        ASSERT_EQ(intersect(a, b), FK_SUCCESS);
        for (const FkBrep* brep : {&a, &b}) {
            expectCrossingEdges(*brep, onFirst, onSecond, expected, 1e-3);
            EXPECT_NEAR(trianglesOf(*brep, 1e-3).area(), areas[brep == &b], 0.03);
        }
    }
}

// Far out, rounding in the coordinates reaches the tolerance, and where two faces meet is noise.
TEST_F(Topology, FacesTooFarOutForTheToleranceAreNotIntersected) {
    for (const auto& [offset, status] : {std::pair{1e6, FK_SUCCESS}, {1e9, FK_FAILURE}}) {
        const Vec3 place{offset, offset, 0};
        FkBrep flat = make(sheet(plane(place - Vec3{1, 1, 0}, {2, 0, 0}, {0, 2, 0})));
        FkBrep upright = make(sheet(plane(place - Vec3{1, 0, 1}, {2, 0, 0}, {0, 0, 2})));
        EXPECT_EQ(intersect(flat, upright), status) << offset;
        EXPECT_EQ(edgesOf(flat).size() > 4, status == FK_SUCCESS) << offset;
    }
}

// A tube whose angle runs over a short span of its parameter, beside its height over a span of 1: the shorter
// the span, the more the surface stretches a step in it. At 1e-12 the rounding of parameters of the height's
// size, so stretched, reaches the tolerance, and no curve in the parameters can follow the crossing. The
// refusal leaves both faces as they were: asked again, the intersection fails alike, and the plane then
// crosses an ordinary tube. Where it succeeds, each edge's curve in a face's parameters keeps to its curve in
// space as two fits of one curve do, within half the tolerance, however unequally the face stretches its two
// parameters.
TEST_F(Topology, FacesThatStretchTheirParametersPastTheToleranceAreNotIntersected) {
    for (const auto& [span, status] : {std::pair{1.0, FK_SUCCESS}, {1e-6, FK_SUCCESS}, {1e-12, FK_FAILURE}}) {
        Patch squeezed = revolved(polyline({{1, -1, 0}, {1, 1, 0}}));
        for (double& knot : squeezed.u.knots) knot *= span;
        FkBrep tube = make(sheet(squeezed, {polygon({{0, 0, 0}, {span, 0, 0}, {span, 1, 0}, {0, 1, 0}})}));
        FkBrep slanted = make(sheet(plane({-2, -2, -0.6}, {4, 0, 1.2}, {0, 4, 0})));
        const std::size_t edges[] = {edgesOf(tube).size(), edgesOf(slanted).size()};
        EXPECT_EQ(intersect(tube, slanted), status) << span;
        EXPECT_EQ(edgesOf(tube).size() > edges[0], status == FK_SUCCESS) << span;
        EXPECT_EQ(edgesOf(slanted).size() > edges[1], status == FK_SUCCESS) << span;
        if (status == FK_SUCCESS) {
            for (const FkBrep* brep : {&tube, &slanted})
                EXPECT_LT(fennick::farthestInnerEdgeStray(*brep), kIntersectionTolerance / 2) << span;
            continue;
        }
        EXPECT_EQ(intersect(tube, slanted), FK_FAILURE);
        EXPECT_EQ(edgesOf(tube).size(), edges[0]);
        EXPECT_EQ(edgesOf(slanted).size(), edges[1]);
        FkBrep ordinary = make(workshop::tube(1, -1, 1));
        ASSERT_EQ(intersect(ordinary, slanted), FK_SUCCESS);
        EXPECT_GT(edgesOf(slanted).size(), edges[1]);
    }
}

// How finely a face's parameters are spaced says nothing of how well the face can be followed: a flat square
// whose parameters span 1e-9 or 1e6 is as sound as one whose parameters span 1, at any size.
TEST_F(Topology, FacesWhoseParametersSpanLittleOrMuchAreIntersectedAlike) {
    for (const double size : {1.0, 1000.0}) {
        for (const double span : {1.0, 1e6, 1e-6, 1e-9}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", span " << span);
            Patch flat = plane({}, {size, 0, 0}, {0, size, 0});
            for (std::vector<double>* knots : {&flat.u.knots, &flat.v.knots})
                for (double& knot : *knots) knot *= span;
            FkBrep square =
                make(sheet(flat, {polygon({{0, 0, 0}, {span, 0, 0}, {span, span, 0}, {0, span, 0}})}));
            FkBrep slanted =
                make(sheet(plane({-size, 0.3 * size, -size}, {3 * size, 0, 0}, {0, 0.1 * size, 2 * size})));
            ASSERT_EQ(intersect(square, slanted), FK_SUCCESS);
            for (const FkBrep* brep : {&square, &slanted})
                expectCrossingEdges(
                    *brep, [&](const Vec3& point) { return point.z; },
                    [&](const Vec3& point) { return point.y - 0.35 * size; }, size, kIntersectionTolerance);
        }
    }
}

// A narrow bend crossed by a plane near its tip, where the two crossings run a few tolerances apart at
// parameters as near: two curves of one pair of faces that run that close are two, each made edges, since
// only within the tolerance are two places one.
TEST_F(Topology, CrossingsAFewTolerancesApartAreBothFound) {
    constexpr double radius = 1e-3;
    for (const double gap : {2.5e-5, 3e-5, 1e-4}) {
        SCOPED_TRACE(testing::Message() << "gap " << gap);
        const double x = std::sqrt(radius * radius - gap * gap / 4);
        FkBrep bend = make(sheet(extruded(arc({}, radius, -0.1, 0.1), {0, 0, 1})));
        FkBrep across = make(sheet(plane({x, -1, -1}, {0, 3, 0}, {0, 0, 3})));
        ASSERT_EQ(intersect(bend, across), FK_SUCCESS);
        for (const FkBrep* brep : {&bend, &across})
            expectCrossingEdges(
                *brep, [x](const Vec3& point) { return point.x - x; },
                [gap](const Vec3& point) { return std::abs(point.y) - gap / 2; }, 2, kIntersectionTolerance);
    }
}

// A plane crossing z = y^2 - x^3 along its cusp, whose two branches end where the surfaces touch at the
// origin. Near there the surfaces lie so nearly along one another that the traces stop apart, each some way
// short of the cusp or past it within the tolerance of both: a touch, not a crossing lost.
TEST_F(Topology, ACrossingThatEndsWhereTheSurfacesTouchIsFound) {
    // Bicubic over [-1, 1]^2: the blossoms of y^2 and x^3 at the Bezier points.
    const double at[] = {-1, -1 / 3.0, 1 / 3.0, 1}, squared[] = {1, -1 / 3.0, -1 / 3.0, 1},
                 cubed[] = {-1, 1, -1, 1};
    const Spline cubic{3, {0, 0, 0, 0, 1, 1, 1, 1}, std::vector<Vec3>(4), std::vector<double>(4, 1)};
    Patch cusp{cubic, cubic, {}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) cusp.net.insert(cusp.net.end(), {at[i], at[j], squared[j] - cubed[i], 1});
    FkBrep curved = make(sheet(cusp));
    FkBrep flat = make(sheet(plane({-3, -3, 0}, {6, 0, 0}, {0, 6, 0})));
    ASSERT_EQ(intersect(curved, flat), FK_SUCCESS);
    // Both branches, y = +-x^1.5 for x up to 1, and what the traces add or leave about the origin.
    for (const FkBrep* brep : {&curved, &flat})
        expectCrossingEdges(
            *brep, [](const Vec3& p) { return p.z - (p.y * p.y - p.x * p.x * p.x); },
            [](const Vec3& p) { return p.z; }, 16 / 27.0 * (std::pow(13 / 4.0, 1.5) - 1), 0.01);
}

// The cup z = y - x^2 - c over [-1, 1] x [0, 1] crossed by z = 0: the parabola y = x^2 + c touches the
// cup's side y = 0 at its foot when c is 0, and runs within the tolerance of it for c = +-1e-6. The crossing
// is one piece, whose middle lies on the side; it is no edge of the side for that. For c < 0 the parabola
// runs past the side for 2 sqrt(-c), where the side lies up to -c above the plane: on the cup, as far as it
// keeps within the tolerance of the side, it may be the side's own edge; on the plane it is whole while the
// side lies within the tolerance of the plane, and stops at the side where the faces lie farther apart.
// The surface through the cup's side y = 0 that each line from the side's point p to p + `to` at the
// side's point p + `from` sweeps: the cup itself over [low, high] for from (0, low, low) and to (0, high,
// high).
Patch fromCupSide(double c, const Vec3& from, const Vec3& to) {
    const Spline quadratic{2, {0, 0, 0, 1, 1, 1}, std::vector<Vec3>(3), std::vector<double>(3, 1)};
    const Spline linear{1, {0, 0, 1, 1}, std::vector<Vec3>(2), std::vector<double>(2, 1)};
    const double xs[] = {-1, 0, 1}, squared[] = {1, -1, 1}; // the Bezier points of x and x^2
    Patch patch{quadratic, linear, {}};
    for (int i = 0; i < 3; ++i)
        for (const Vec3& offset : {from, to}) {
            const Vec3 point = Vec3{xs[i], 0, -squared[i] - c} + offset;
            patch.net.insert(patch.net.end(), {point.x, point.y, point.z, 1});
        }
    return patch;
}

Patch cupOver(double c, double low, double high) { return fromCupSide(c, {0, low, low}, {0, high, high}); }

// The arc length of the parabola y = x^2 from its foot out to x.
double parabolaLengthTo(double x) { return x / 2 * std::sqrt(1 + 4 * x * x) + std::asinh(2 * x) / 4; }

// The length of the parabola y = x^2 + c over |x| <= 1, y <= 1.
double parabolaLength(double c) { return 2 * parabolaLengthTo(std::min(1.0, std::sqrt(1 - c))); }

// The patch scaled about the origin; its weights stay.
Patch scaledBy(Patch patch, double scale) {
    for (std::size_t i = 0; i < patch.net.size(); ++i)
        if (i % 4 != 3) patch.net[i] *= scale;
    return patch;
}

TEST_F(Topology, ACrossingThatTouchesAFacesBorderAtATangentIsFound) {
    for (const double c : {0.0, 1e-6, -1e-6, -4e-6, -9e-6, -2e-5})
        for (const bool cupFirst : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "c " << c << (cupFirst ? ", the cup first" : ", the plane first"));
            FkBrep curved = make(sheet(cupOver(c, 0, 1)));
            FkBrep flat = make(sheet(plane({-3, -3, 0}, {6, 0, 0}, {0, 6, 0})));
            const double areas[] = {trianglesOf(curved, 1e-3).area(), trianglesOf(flat, 1e-3).area()};
            FkBrep &first = cupFirst ? curved : flat, &second = cupFirst ? flat : curved;
            ASSERT_EQ(intersect(first, second), FK_SUCCESS);
            for (const FkBrep* brep : {&curved, &flat}) {
                const auto [total, worst] = crossingEdgesOf(
                    *brep, [c](const Vec3& p) { return p.z - (p.y - p.x * p.x - c); },
                    [](const Vec3& p) { return p.z; });
                const double whole = parabolaLength(c);
                if (brep == &curved && c < 0) {
                    EXPECT_LT(total, whole + 1e-5);
                    EXPECT_GT(total, whole - 2 * std::sqrt(kIntersectionTolerance - c) - 1e-5);
                } else if (c < -kIntersectionTolerance) {
                    // The side's middle lies farther than the tolerance above the plane: there they do not
                    // meet, whichever face is asked first.
                    EXPECT_NEAR(total, whole - 2 * std::sqrt(-c), 1e-5);
                } else {
                    EXPECT_NEAR(total, whole, 1e-5);
                }
                EXPECT_LT(worst, kIntersectionTolerance);
                EXPECT_LT(fennick::farthestInnerEdgeStray(*brep), kIntersectionTolerance);
                EXPECT_NEAR(trianglesOf(*brep, 1e-3).area(), areas[brep == &flat], 0.03);
            }
        }
}

// The same cup with the body going on past the side y = 0, through a face sewn to it or not: the cup's
// surface, a wall down through the plane or one up away from it. Where the body crosses the plane beyond the
// side, the stretch of the parabola below the side lies on that face, and the plane gets its edge there
// once, from that face; where it rises away from the plane, the plane gets it from the way along the side,
// as where the cup ends there. The wall up meets the plane along y = 0 as far as the side lies below it.
// Where a single step passes over the stretch, at c from 0 to -1e-6, the surface going on gives the plane
// that edge twice (see the module's limits).
TEST_F(Topology, ACrossingAlongAFacesSideGivesTheOtherFaceOneEdgeWhereverTheBodyGoesOn) {
    // The stretch of the parabola below the side, |x| < sqrt(-c).
    const auto stretchOf = [](double c) { return 2 * std::sqrt(std::max(0.0, -c)); };
    struct Beyond {
        const char* name;
        Vec3 to;           // the face beyond sweeps the side's points p to p + to
        bool isWall;       // a plane y = 0, else the cup's own surface
        bool crossesUnder; // whether it crosses the plane along the stretch
    };
    const Beyond beyonds[] = {
        {"the cup's surface", {0, -0.5, -0.5}, false, true},
        {"a wall down", {0, 0, -0.5}, true, true},
        {"a wall up", {0, 0, 0.5}, true, false},
    };
    for (const Beyond& beyond : beyonds)
        for (const double c : {1e-6, -4e-6, -9e-6, -2e-5})
            for (const bool sewn : {true, false})
                for (const bool cupFirst : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << beyond.name << ", c " << c << (sewn ? ", sewn" : ", not sewn")
                                 << (cupFirst ? ", the cup first" : ", the plane first"));
                    FkBrep curved = make(both(sheet(cupOver(c, 0, 1)), sheet(fromCupSide(c, {}, beyond.to))));
                    if (sewn) sew(curved);
                    FkBrep flat = make(sheet(plane({-3, -3, 0}, {6, 0, 0}, {0, 6, 0})));
                    FkBrep &first = cupFirst ? curved : flat, &second = cupFirst ? flat : curved;
                    ASSERT_EQ(intersect(first, second), FK_SUCCESS);
                    // Along y = 0: the stretch, and for the wall up, out to where the wall's top passes the
                    // plane, at x^2 = 0.5 - c.
                    const double stretch = stretchOf(c),
                                 beyondCrossing =
                                     beyond.crossesUnder ? stretch : 2 * std::sqrt(0.5 - c) - stretch;
                    const bool alongSide = !beyond.crossesUnder && -c <= kIntersectionTolerance;
                    expectCrossingEdges(
                        flat,
                        [&](const Vec3& p) {
                            const double cup = p.z - (p.y - p.x * p.x - c);
                            return beyond.isWall ? std::min(std::abs(cup), std::abs(p.y)) : cup;
                        },
                        [](const Vec3& p) { return p.z; },
                        parabolaLength(c) - stretch + beyondCrossing + (alongSide ? stretch : 0),
                        2 * kIntersectionTolerance);
                    EXPECT_LT(fennick::farthestInnerEdgeStray(flat), kIntersectionTolerance);
                }
}

// The cup, over [-1, 1] x [-0.5, 1] and scaled, crossing a box whose top z = 0 it meets along the parabola
// y = x^2 + c and whose front y = 0 along z = -x^2 - c, both out to the box's sides x = +-0.8. For c < 0 both
// run outside the box for |x| < sqrt(-c), where the box's edge between them lies up to -c below the cup:
// within the tolerance, the cup gets its edge along the box's edge there once, though the way along the
// side of either face gives it; beyond it, none. At every size and tolerance the box stays watertight.
TEST_F(Topology, ACrossingPastABoxsEdgeGivesTheOtherFaceOneEdgeAlongItAndLeavesTheBoxWatertight) {
    for (const double size : {1e-3, 1e6})
        for (const double share : {1e-3, 1e-5}) // the tolerance, as a share of the size
            for (const double c : {-0.4 * share, -0.9 * share, -2 * share})
                for (const bool boxFirst : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << "size " << size << ", tolerance " << share << " of it, c " << c
                                 << (boxFirst ? ", the box first" : ", the cup first"));
                    const double tolerance = share * size;
                    FkBrep block = make(box(Vec3{-0.8, 0, -2} * size, Vec3{1.6, 1.5, 2} * size));
                    block.SetTolerance(tolerance);
                    sew(block);
                    FkBrep cup = make(sheet(scaledBy(cupOver(c, -0.5, 1), size)));
                    cup.SetTolerance(tolerance);
                    FkBrep &first = boxFirst ? block : cup, &second = boxFirst ? cup : block;
                    ASSERT_EQ(intersect(first, second, tolerance), FK_SUCCESS);
                    // The two parabolas beyond the stretch, the stretch along the edge if the faces meet
                    // there, and the lines on the sides x = +-0.8, from the front up to the top.
                    const double foot = std::sqrt(-c);
                    const double length =
                        size * (4 * (parabolaLengthTo(0.8) - parabolaLengthTo(foot)) +
                                (-c <= share ? 2 * foot : 0) + 2 * std::sqrt(2.0) * (0.64 + c));
                    const auto [total, worst] = crossingEdgesOf(
                        cup,
                        [&](const Vec3& p) {
                            return std::min(
                                {std::abs(p.z), std::abs(p.y), std::abs(std::abs(p.x) - 0.8 * size)});
                        },
                        [&](const Vec3& p) { return p.z - (p.y - p.x * p.x / size - c * size); });
                    EXPECT_NEAR(total, length, 2 * tolerance);
                    EXPECT_LT(worst, tolerance);
                    EXPECT_LT(fennick::farthestInnerEdgeStray(cup), tolerance);
                    EXPECT_EQ(trianglesOf(block, 1e-3 * size).topology().unpairedSides, 0);
                }
}

// The same box and cup where the cup's side lies farther than the tolerance above the box's edge, so that
// the faces do not meet along it, and the crossings leave the top and the front past it at a sine of 2
// sqrt(-c) or less, below a thousandth: on both faces they run in from the box's sides to |x| = sqrt(-c),
// where the edge passes through the cup. A face's own fit crosses its border there no better than the fit's
// error over that sine, far more than the tolerance; both faces end their crossings at one point, and the box
// stays watertight. The box's edges and the crossings make its manifold edges.
TEST_F(Topology, AShallowCrossingPastABoxsEdgeEndsOnBothFacesWhereTheEdgeMeetsTheSheet) {
    struct Case {
        double size, share;          // the tolerance, as a share of the size
        std::vector<double> offsets; // c, in tolerances
    };
    const Case cases[] = {{1, 1e-7, {-1.2, -2, -20}}, {1e3, 1e-8, {-1.2, -2, -20}}, {1e5, 1e-10, {-1.2, -2}}};
    for (const auto& [size, share, offsets] : cases)
        for (const double offset : offsets)
            for (const bool boxFirst : {true, false}) {
                const double c = offset * share, tolerance = share * size;
                SCOPED_TRACE(testing::Message() << "size " << size << ", tolerance " << share << " of it, c "
                                                << c << (boxFirst ? ", the box first" : ", the cup first"));
                FkBrep block = make(box(Vec3{-0.8, 0, -2} * size, Vec3{1.6, 1.5, 2} * size));
                block.SetTolerance(tolerance);
                sew(block);
                FkBrep cup = make(sheet(scaledBy(cupOver(c, -0.5, 1), size)));
                cup.SetTolerance(tolerance);
                FkBrep &first = boxFirst ? block : cup, &second = boxFirst ? cup : block;
                ASSERT_EQ(intersect(first, second, tolerance), FK_SUCCESS);
                // The two parabolas out from |x| = sqrt(-c), and the lines on the sides x = +-0.8.
                const double length = size * (4 * (parabolaLengthTo(0.8) - parabolaLengthTo(std::sqrt(-c))) +
                                              2 * std::sqrt(2.0) * (0.64 + c));
                const auto onBox = [&](const Vec3& p) {
                    return std::min({std::abs(p.z), std::abs(p.y), std::abs(std::abs(p.x) - 0.8 * size)});
                };
                const auto onCup = [&](const Vec3& p) { return p.z - (p.y - p.x * p.x / size - c * size); };
                const auto [total, worst] = crossingEdgesOf(cup, onBox, onCup);
                EXPECT_NEAR(total, length, 2 * tolerance);
                EXPECT_LT(worst, tolerance);
                EXPECT_LT(fennick::farthestInnerEdgeStray(cup), tolerance);
                const double boxEdges = 4 * (1.6 + 1.5 + 2) * size;
                EXPECT_NEAR(crossingEdgesOf(block, onBox, onCup).total, boxEdges + length, 2 * tolerance);
                EXPECT_LT(fennick::farthestInnerEdgeStray(block), tolerance);
                EXPECT_EQ(trianglesOf(block, 1e-3 * size).topology().unpairedSides, 0);
            }
}

// z = x y^2 over [-1, 1]^2 crossed by z = -c: two branches x = -c / y^2, for |y| from sqrt(c) to 1, each of
// which turns sharply where it nears y = 0 and runs off along it. There the surfaces meet at a sine of
// sqrt(3) (2 c^2)^(1/3) at least, and lie within c of one another across the gap between the branches; the
// curve where they meet stays as well defined, and its edges as long as the curve.
TEST_F(Topology, ShallowCrossingsAreFoundWithTheirLength) {
    // The same surface as a patch of the least degrees and as a bicubic one, from the Bezier points of x and
    // y and the blossoms of y^2.
    const Spline linear{1, {0, 0, 1, 1}, std::vector<Vec3>(2), std::vector<double>(2, 1)},
        quadratic{2, {0, 0, 0, 1, 1, 1}, std::vector<Vec3>(3), std::vector<double>(3, 1)},
        cubic{3, {0, 0, 0, 0, 1, 1, 1, 1}, std::vector<Vec3>(4), std::vector<double>(4, 1)};
    using Values = std::vector<double>;
    const auto saddleOf = [](const Spline& across, const Spline& along, const Values& xs, const Values& ys,
                             const Values& squared) {
        Patch saddle{across, along, {}};
        for (const double x : xs)
            for (std::size_t j = 0; j < ys.size(); ++j)
                saddle.net.insert(saddle.net.end(), {x, ys[j], x * squared[j], 1});
        return saddle;
    };
    const double third = 1 / 3.0;
    const Patch saddles[] = {
        saddleOf(linear, quadratic, {-1, 1}, {-1, 0, 1}, {1, -1, 1}),
        saddleOf(cubic, cubic, {-1, -third, third, 1}, {-1, -third, third, 1}, {1, -third, -third, 1}),
    };
    // The length of one branch, by Simpson's rule in log y, where the curve's bend is spread evenly.
    const auto branchLength = [](double c) {
        constexpr int kSteps = 20000;
        const double from = std::log(std::sqrt(c)), step = -from / kSteps;
        const auto speed = [c](double s) {
            const double y = std::exp(s);
            return y * std::hypot(1.0, 2 * c / (y * y * y));
        };
        double sum = speed(from) + speed(0);
        for (int i = 1; i < kSteps; ++i) sum += (i % 2 ? 4 : 2) * speed(from + i * step);
        return sum * step / 3;
    };
    const auto offsetFor = [](double leastSine) {
        return std::pow(leastSine / std::sqrt(3) / std::cbrt(2), 1.5);
    };
    for (const Patch& saddle : saddles) {
        for (const double c : {offsetFor(1e-2), offsetFor(1e-3), 1e-6, offsetFor(1e-4), offsetFor(1e-5)}) {
            SCOPED_TRACE(testing::Message() << "degree " << saddle.u.degree << ", c " << c);
            FkBrep curved = make(sheet(saddle));
            FkBrep flat = make(sheet(plane({-3, -3, -c}, {6, 0, 0}, {0, 6, 0})));
            ASSERT_EQ(intersect(curved, flat), FK_SUCCESS);
            for (const FkBrep* brep : {&curved, &flat})
                expectCrossingEdges(
                    *brep, [](const Vec3& p) { return p.z - p.x * p.y * p.y; },
                    [c](const Vec3& p) { return p.z + c; }, 2 * branchLength(c), kIntersectionTolerance);
        }
    }
}

// A flat square whose weights along one side crowd its parameters at one end, so that Newton's method may not
// settle there: where an upright face crosses it, the crossing is found whole, or the intersection fails and
// inserts none. The uprights: planes, nearly square to it, at several places, a bow whose crossing lies
// where the square's two facets meet, close enough to their common side that neither holds it with room for
// the bow's margin, and slanted planes whose crossings run from the square's uncrowded part into the crowded
// one: one across the facets' common side to the crowded part's border, where a seed settles but no trace
// steps, and one whose trace goes on, where the face's parameters may not follow it; and planes across the
// whole square (its diagonals, one 3e-5 beside a diagonal, one from the crowded part out), whose traces stop
// where the weights crowd the parameters too much to be followed: half a crossing is no answer.
TEST_F(Topology, ACrossingWhereAFaceCrowdsItsParametersIsFoundWholeOrFails) {
    struct Upright {
        Patch patch;
        std::function<double(double)> xAt; // where it crosses z = 0, at y
        double yTo = 1;                    // where it leaves the square
    };
    std::vector<Upright> uprights;
    for (const double x : {0.5, 0.9, 0.99})
        uprights.push_back(
            {plane({x, -1, -1}, {0, 3, 0}, {0.001, 0, 2}), [x](double) { return x + 0.0005; }});
    const Spline bow{2, {0, 0, 0, 1, 1, 1}, {{0.3, -1, -1}, {0.9, 0.5, -1}, {0.3, 2, -1}}, {1, 1, 1}};
    uprights.push_back({extruded(bow, {0, 0, 2}), [](double y) {
                            const double t = (y + 1) / 3;
                            return 0.3 * (1 - t) * (1 - t) + 1.8 * t * (1 - t) + 0.3 * t * t;
                        }});
    uprights.push_back(
        {plane({-0.5, -0.5, -1}, {2, 2, 0}, {0.3, -0.3, 2}), [](double y) { return y + 0.3; }, 0.7});
    uprights.push_back(
        {plane({-0.15, -1, -1}, {1.5, 3, 0}, {0, 0, 2}), [](double y) { return 0.35 + 0.5 * y; }});
    uprights.push_back(
        {plane({1.15, -1, -1}, {-1.5, 3, 0}, {0, 0, 2}), [](double y) { return 0.65 - 0.5 * y; }});
    for (const double offset : {0.0, 3e-5})
        uprights.push_back({plane({offset - 1, -1, -1}, {3, 3, 0}, {0, 0, 2}),
                            [offset](double y) { return y + offset; }, 1 - offset});
    uprights.push_back({plane({2, -1, -1}, {-3, 3, 0}, {0, 0, 2}), [](double y) { return 1 - y; }});
    for (const double weight : {1e-4, 1e-8, 1e-12, 1e-16, 1e-20}) {
        for (std::size_t which = 0; which < uprights.size(); ++which) {
            const auto& [patch, xAt, yTo] = uprights[which];
            SCOPED_TRACE(testing::Message() << "weight " << weight << ", upright " << which);
            const Spline crowded{2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}}, {1, 1, weight}};
            FkBrep flat = make(sheet(extruded(crowded, {0, 1, 0})));
            FkBrep upright = make(sheet(patch));
            const std::size_t edges[] = {edgesOf(flat).size(), edgesOf(upright).size()};
            const FkStatus status = intersect(flat, upright);
            if (weight == 1e-4) {
                EXPECT_EQ(status, FK_SUCCESS);
            }
            if (status != FK_SUCCESS) {
                EXPECT_EQ(edgesOf(flat).size(), edges[0]);
                EXPECT_EQ(edgesOf(upright).size(), edges[1]);
                continue;
            }
            double expected = 0;
            for (int i = 1; i <= 1000; ++i)
                expected += std::hypot(xAt(yTo * i / 1000.0) - xAt(yTo * (i - 1) / 1000.0), yTo / 1000.0);
            for (const FkBrep* brep : {&flat, &upright})
                expectCrossingEdges(
                    *brep, [&](const Vec3& point) { return point.z; },
                    [&](const Vec3& point) { return point.x - xAt(point.y); }, expected,
                    kIntersectionTolerance);
        }
    }
}

// The same square trimmed to the triangle below its parameters' other diagonal: the trace of the square's own
// diagonal stops in the crowded part, outside the face, so what lies on the face is the whole crossing, and
// it is found, up to where the triangle's side u + v = 1 meets x = y, at u = (√5 - 1) / 2.
TEST_F(Topology, ACrossingThatStopsOutsideAFaceIsFoundWhereItLiesOnIt) {
    for (const double weight : {1e-16, 1e-20}) {
        SCOPED_TRACE(testing::Message() << "weight " << weight);
        const Spline crowded{2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}}, {1, 1, weight}};
        const double u = (std::sqrt(5.0) - 1) / 2, xEnd = u / (1 + u); // the weight adds nothing there
        FkBrep flat = make(sheet(extruded(crowded, {0, 1, 0}), {polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})}));
        FkBrep diagonal = make(sheet(plane({-1, -1, -1}, {3, 3, 0}, {0, 0, 2})));
        ASSERT_EQ(intersect(flat, diagonal), FK_SUCCESS);
        expectCrossingEdges(
            flat, [](const Vec3& point) { return point.z; },
            [](const Vec3& point) { return point.x - point.y; }, std::sqrt(2) * xEnd, kIntersectionTolerance);
    }
}

TEST_F(Topology, IntersectedSolidsStayWatertight) {
    FkBrep block = make(drilledBlock(0.5)), ball = make(moved(sphere(0.8), {0.7, 0.5, 0.9}));
    sew(block);
    ASSERT_EQ(intersect(block, ball), FK_SUCCESS);
    EXPECT_GT(edgesOf(ball).size(), 5u);
    for (const FkBrep* brep : {&block, &ball}) EXPECT_EQ(trianglesOf(*brep, 0).topology().unpairedSides, 0);
}

} // namespace
} // namespace workshop
