// Meshes: closed, true to their limits, and right in volume.
#include "tests/fennick/kernel_test.h"

#include <random>

namespace workshop {
namespace {

using Tessellation = KernelTest;

TEST_F(Tessellation, SolidsOfLooseFacesAreWatertightAndApproachTheirVolume) {
    const Loop window{arc({0.4, 0.55, 0}, 0.2)};
    Patch rounded = spherePatch(1);
    for (std::size_t i = 0; i < rounded.net.size(); ++i) rounded.net[i] += 1.5e-6 * std::sin(double(i * i));
    const Spline octagon = polyline({{2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 0}, {2, 1, 0}});
    const struct {
        const char* name;
        Maker maker;
        double volume;
        int euler;
    } cases[] = {
        {"drilled block", drilledBlock(0.5), 4 - kPi / 4, 0},
        {"hole that nearly breaks out", drilledBlock(0.999), 4 - kPi * 0.999 * 0.999, 0},
        {"cylinder", cylinder(1, 2), 2 * kPi, 2},
        {"needle", cylinder(0.5, 400), 100 * kPi, 2},
        {"cone", cone(1, 3), kPi, 2},
        {"sphere", sphere(1), 4 * kPi / 3, 2},
        {"sphere with its points rounded", sheet(rounded), 4 * kPi / 3, 2},
        {"torus", torus(2, 0.5), kPi * kPi, 0},
        {"hemispheres with different seams",
         both(sheet(revolved(arc({}, 1, 0, 0.25))), sheet(revolved(arc({}, 1, 0, -0.25), 0.2, 1.2))),
         4 * kPi / 3, 2},
        {"sphere with a patch let in",
         both(sheet(spherePatch(1), {unitSquare(), window}), sheet(spherePatch(1), {window})), 4 * kPi / 3,
         2},
        {"thin ring",
         both(both(tube(1, 0, 1), tube(0.99, 0, 1)),
              both(sheet(revolved(polyline({{0.99, 0, 0}, {1, 0, 0}}))),
                   sheet(revolved(polyline({{0.99, 1, 0}, {1, 1, 0}}))))),
         kPi * (1 - 0.99 * 0.99), 0},
        {"one creased face", sheet(revolved(polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 0}}))),
         4 * kPi / 3, 2},
        {"creases both ways",
         sheet(product(octagon, polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                       [](Vec3 ring, Vec3 at) { return ring * at.x + Vec3{1 - at.x, 1 - at.x, at.y}; })),
         2, 2},
    };
    for (const auto& [name, maker, volume, euler] : cases) {
        const FkBrep brep = make(placed(maker, frame({3, -2, 1}, {1, 2, 3}, {0, 1, 0})));
        for (const double chord : {0.0, 0.02, 0.002}) {
            SCOPED_TRACE(std::string(name) + ", chord " + std::to_string(chord));
            const Triangles mesh = trianglesOf(brep, chord, 0);
            EXPECT_EQ(mesh.topology().unpairedSides, 0);
            EXPECT_EQ(mesh.topology().euler, euler);
            if (chord == 0) continue;
            EXPECT_NEAR(mesh.volume(), volume, chord * mesh.area());
            int askew = 0;
            for (std::size_t i = 0; i < mesh.corners.size(); ++i)
                for (const Vec3& normal : mesh.normals[i])
                    askew += dot(normal, unit(Triangles::areaOf(mesh.corners[i]))) < 0.7;
            EXPECT_EQ(askew, 0);
        }
    }
}

TEST_F(Tessellation, EachLimitIsMet) {
    const FkBrep ball = make(sheet(spherePatch(1), {unitSquare(), {arc({0.4, 0.55, 0}, 0.2)}}));
    const auto worst = [](const Triangles& mesh, const std::function<double(Vec3, Vec3, Vec3)>& measure) {
        double most = 0;
        for (const auto& [a, b, c] : mesh.corners)
            most = std::max({most, measure(a, b, c), measure(b, c, a), measure(c, a, b)});
        return most;
    };
    const auto sag = [](Vec3 a, Vec3 b, Vec3 c) {
        return 1 - std::min(length(a + b) / 2, length(a + b + c) / 3);
    };
    const auto side = [](Vec3 a, Vec3 b, Vec3) { return distance(a, b); };
    const auto degrees = [](Vec3 a, Vec3 b, Vec3) { return std::acos(dot(unit(a), unit(b))) * 180 / kPi; };
    EXPECT_NEAR(worst(trianglesOf(ball, 0.004, 0), sag), 0.003, 0.00101);
    EXPECT_NEAR(worst(trianglesOf(ball, 0, 0, 0.2), side), 0.15, 0.05);
    EXPECT_NEAR(worst(trianglesOf(ball, 0, 12), degrees), 12, 1.5);
    EXPECT_LE(worst(trianglesOf(make(box({}, {3, 1, 1})), 0, 0, 0.4), side), 0.4);

    // Without a limit on their shape, triangles run the length of a tube.
    const FkBrep pipe = make(tube(1, 0, 30));
    EXPECT_LE(trianglesOf(pipe, 0, 20).corners.size(), 2 * 19u);
    EXPECT_LE(worst(trianglesOf(pipe, 0, 20, 0, 4), side), 4.2 * 2 * kPi / 18);
}

// A limit that the most segments of an edge or nodes of a face cannot meet is a failure, not a mesh that
// breaks it nor one without end.
TEST_F(Tessellation, LimitsBeyondTheBoundsAreRefused) {
    const FkBrep cube = make(box({}, {1, 1, 1}));
    // Far from the origin, where the products of the outline's points are rounded to far more than the face's
    // area: summed from the origin, a face's vector area was the rounding's, and a face well within its nodes
    // could be refused as too large for them.
    FkBrep farCube(context);
    farCube.SetTolerance(1e-3);
    box({7.3e8, -7.3e8 * 1.37, 7.3e8 * 0.71}, {1, 1, 1})(farCube);
    const FkBrep ball = make(sphere(1));
    const struct {
        const char* name;
        const FkBrep& brep;
        int segments;
        std::size_t nodes;
        double chord, edge;
        bool met;
    } cases[] = {
        {"edges within their segments", cube, 50, 1 << 18, 0, 0.05, true},
        {"edges beyond their segments", cube, 50, 1 << 18, 0, 0.01, false},
        {"faces within their nodes", cube, 0, 200, 0, 0.2, true},
        {"faces beyond their nodes", cube, 0, 200, 0, 0.05, false},
        {"faces far out within their nodes", farCube, 0, 200, 0, 0.2, true},
        {"faces far out beyond their nodes", farCube, 0, 1 << 18, 0, 1e-4, false},
        {"sag within the nodes", ball, 0, 2000, 0.02, 0, true},
        {"sag beyond the nodes", ball, 0, 2000, 1e-4, 0, false},
    };
    for (const auto& [name, brep, segments, nodes, chord, edge, met] : cases) {
        SCOPED_TRACE(name);
        const fennick::FaceNodeBound bound(nodes);
        FkTess tess(context, {0, chord, 20, edge, 1e-5, segments}, {chord, 20, edge, 0, 0.001, 0});
        const FkStatus expected = met ? FK_SUCCESS : FK_FAILURE;
        EXPECT_EQ(tess.DoTessellation(brep), expected);
        Triangles triangles;
        EXPECT_EQ(tess.OutputPolygons(triangles), expected);
        if (!met) continue;
        EXPECT_EQ(triangles.topology().unpairedSides, 0);
        double longest = 0;
        for (const auto& [a, b, c] : triangles.corners)
            longest = std::max({longest, distance(a, b), distance(b, c), distance(c, a)});
        EXPECT_LE(longest, edge > 0 ? edge * 1.01 : HUGE_VAL);
    }
}

TEST_F(Tessellation, TrianglesKeepOutOfAHole) {
    const FkBrep brep =
        make(sheet(plane({}, {1, 0, 0}, {0, 1, 0}), {unitSquare(), {arc({0.5, 0.5, 0}, 0.3)}}));
    const Triangles mesh = trianglesOf(brep, 1e-3);
    EXPECT_NEAR(mesh.area(), 1 - kPi * 0.09, 1e-3 * 2 * kPi * 0.3);
    for (const auto& [a, b, c] : mesh.corners)
        for (const Vec3& point : {midpoint(a, b), midpoint(b, c), midpoint(c, a)})
            EXPECT_GE(distance(point, {0.5, 0.5, 0}), 0.3 - 1e-3);
}

// The intersection and the hidden curves look for a face about its coarse facets, each give or take its
// margin. On a plane the face is its facets exactly, but where a side follows a curved edge, whose chord cuts
// the curve off: there the margin must reach the arc, and a facet that meets the edge only at a corner needs
// none, however far the sides beside it sag.
TEST_F(Tessellation, ASearchFacetHasTheMarginOfItsOwnSides) {
    constexpr double kRadius = 0.5;
    const FkBrep brep = make(drilledBlock(kRadius));
    const auto onHole = [&](const Vec3& corner) {
        return std::abs(std::hypot(corner.x, corner.y) - kRadius) < 1e-9;
    };
    int touching = 0;
    for (const auto& [corners, margin] : fennick::searchFacetsOf(brep)) {
        if (!std::ranges::all_of(corners, [&](const Vec3& corner) { return corner.z == corners[0].z; }))
            continue; // on the tube
        double sagitta = 0;
        for (int i = 0; i < 3; ++i) {
            const Vec3 &from = corners[i], &to = corners[(i + 1) % 3];
            if (onHole(from) && onHole(to))
                sagitta = std::max(sagitta, kRadius - std::hypot(from.x + to.x, from.y + to.y) / 2);
        }
        touching += sagitta == 0 && std::ranges::any_of(corners, onHole);
        if (sagitta > 0)
            EXPECT_GE(margin, sagitta);
        else
            EXPECT_EQ(margin, 0);
    }
    EXPECT_GT(touching, 0);
}

// A hole cuts the corner off a wedge, so that its straight side crosses the chord of the wedge's arc and the
// meshing splits the chord there. A facet with a side on a piece of the chord must still reach the arc.
TEST_F(Tessellation, ASearchFacetBesideAPieceOfAnEdgeReachesTheEdge) {
    const Patch flat = plane({}, {1, 0, 0}, {0, 1, 0});
    const Spline rim = arc({}, 1, 0, 1 / 18.);
    const Loop wedge{polyline({{}, rim.points.front()}), rim, polyline({rim.points.back(), {}})};
    const std::vector<fennick::SearchFacet> facets = fennick::searchFacetsOf(
        make(sheet(flat, {wedge, polygon({{0.8, -0.1, 0}, {1.3, 0.4, 0}, {1.3, -0.1, 0}})})));
    // The ends of the arc's chords: the hole takes the first.
    std::vector<Vec3> ends{rim.points.front()};
    for (const auto& facet : facets)
        for (const Vec3& corner : facet.corners)
            if (std::abs(length(corner) - 1) < 1e-9) ends.push_back(corner);
    std::ranges::sort(ends, {}, [](const Vec3& p) { return std::atan2(p.y, p.x); });
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    const auto onChord = [&](const Vec3& p, const Vec3& a, const Vec3& b) {
        return std::abs(distance(a, p) + distance(p, b) - distance(a, b)) < 1e-12;
    };
    int pieces = 0;
    for (const auto& [corners, margin] : facets)
        for (int i = 0; i < 3; ++i) {
            const Vec3 &from = corners[i], &to = corners[(i + 1) % 3];
            for (std::size_t j = 0; j + 1 < ends.size(); ++j) {
                const Vec3 &a = ends[j], &b = ends[j + 1];
                if (!onChord(from, a, b) || !onChord(to, a, b)) continue;
                pieces += std::pair{from, to} != std::pair{a, b} && std::pair{from, to} != std::pair{b, a};
                EXPECT_GE(margin, 1 - length(midpoint(from, to)));
            }
        }
    EXPECT_GT(pieces, 0);
}

// The sheet x = (u - 1/2)², y = v folds onto itself along u = 1/2: each of its points off the fold lies at
// two parameters, mirrored. A loop across the fold passes each point of its edge's curve twice, and each use
// of the edge must take each point at the place that goes on from the one before: a point taken at its mirror
// puts the outline out of order (about the middle, where the mirror lies on the loop too) or outside it.
TEST_F(Tessellation, ALoopOnASurfaceThatFoldsOntoItselfIsCoveredWhole) {
    const Spline parabola{2, {0, 0, 0, 1, 1, 1}, {{0.25, 0, 0}, {-0.25, 0, 0}, {0.25, 0, 0}}, {1, 1, 1}};
    const Patch folded = product(parabola, polyline({{0, 0, 0}, {0, 1, 0}}), std::plus{});
    constexpr double kRadius = 0.3;
    for (const Vec3 centre : {Vec3{0.5, 0.5, 0}, Vec3{0.56, 0.5, 0}}) {
        const FkBrep brep = make(sheet(folded, {{arc(centre, kRadius)}}));
        // Near the fold the edge runs almost straight in space, so that its chords there cut off a little of
        // the loop in the parameters.
        for (const double chord : {1e-3, 1e-4}) {
            SCOPED_TRACE(testing::Message() << "about " << centre.x << ", chord " << chord);
            const Triangles mesh = trianglesOf(brep, chord, 0);
            double covered = 0, farthest = 0;
            for (const auto& corners : mesh.parameters) {
                covered += std::abs(Triangles::areaOf(corners).z);
                for (const Vec3& uv : corners) farthest = std::max(farthest, distance(uv, centre));
            }
            EXPECT_NEAR(covered, kPi * kRadius * kRadius, 0.02 * kPi * kRadius * kRadius);
            EXPECT_LE(farthest, kRadius + 1e-9);
        }
    }
}

// Whether the triangle, of any turn but not flat, holds the point.
bool covers(const std::array<Vec3, 3>& triangle, const Vec3& point) {
    int left = 0;
    for (int i = 0; i < 3; ++i) left += Triangles::areaOf({triangle[i], triangle[(i + 1) % 3], point}).z > 0;
    return left % 3 == 0 && std::abs(Triangles::areaOf(triangle).z) > 1e-12;
}

// Corners on a small lattice make loops that touch, overlap, cross and run through each other's corners.
TEST_F(Tessellation, TangledLoopsCoverWhatTheyWindRound) {
    std::mt19937 random(7);
    const auto corner = [&] { return Vec3{double(random() % 7), double(random() % 7), 0} / 6; };
    for (int round = 0; round < 300; ++round) {
        std::vector<Loop> loops{unitSquare()};
        std::vector<std::array<Vec3, 3>> holes(1 + round % 4);
        for (auto& hole : holes) {
            hole = {corner(), corner(), corner()};
            loops.push_back(polygon({hole.begin(), hole.end()}));
        }
        const Triangles mesh =
            trianglesOf(make(sheet(plane({}, {1, 0, 0}, {0, 1, 0}), loops)), 0, 0, round % 2 * 0.4);
        for (int probe = 0; probe < 20; ++probe) {
            const Vec3 point = Vec3{double(random()), double(random()), 0} / random.max();
            const auto coversPoint = [&](const auto& triangle) { return covers(triangle, point); };
            ASSERT_EQ(std::ranges::count_if(mesh.corners, coversPoint),
                      std::ranges::none_of(holes, coversPoint))
                << "round " << round;
        }
    }
}

// Holes on a lattice of twelfths whose sides cross where others pass, and meet the square's sides. Each
// crossing, once snapped to the mesh's grid, lies beside the sides that pass there: one on which no point lay
// in the round before, and which that round left whole, must be searched again for it all the same.
TEST_F(Tessellation, ACrossingBesideASideLeftWholeIsMeshedWhereTheLoopsWind) {
    const int corners[][3][2] = {{{5, 7}, {0, 0}, {11, 8}},
                                 {{2, 9}, {8, 7}, {8, 2}},
                                 {{10, 3}, {8, 8}, {4, 6}},
                                 {{9, 3}, {12, 4}, {4, 4}}};
    std::vector<Loop> loops{unitSquare()};
    std::vector<std::array<Vec3, 3>> holes;
    for (const auto& hole : corners) {
        std::array<Vec3, 3>& triangle = holes.emplace_back();
        for (int i = 0; i < 3; ++i) triangle[i] = Vec3{double(hole[i][0]), double(hole[i][1]), 0} / 12;
        loops.push_back(polygon({triangle.begin(), triangle.end()}));
    }
    const Triangles mesh = trianglesOf(make(sheet(plane({}, {1, 0, 0}, {0, 1, 0}), loops)), 0, 0, 0.4);
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            const Vec3 point{(i + 0.37) / 60, (j + 0.61) / 60, 0};
            const auto coversPoint = [&](const auto& triangle) { return covers(triangle, point); };
            ASSERT_EQ(std::ranges::count_if(mesh.corners, coversPoint),
                      std::ranges::none_of(holes, coversPoint))
                << point.x << " " << point.y;
        }
}

// Near its middle each point lies in the boxes of hundreds of the spikes' sides.
TEST_F(Tessellation, AStarOfManySpikesIsMeshed) {
    constexpr int kSpikes = 600;
    const Vec3 centre{0.5, 0.5, 0};
    std::vector<Vec3> star;
    double area = 0;
    for (int i = 0; i <= 2 * kSpikes; ++i) {
        const double angle = kPi * i / kSpikes, radius = i % 2 ? 0.01 : 0.45;
        star.push_back(centre + Vec3{std::cos(angle), std::sin(angle), 0} * radius);
        if (i > 0) area += Triangles::areaOf({centre, star[i - 1], star[i]}).z;
    }
    const Triangles mesh =
        trianglesOf(make(sheet(plane({}, {1, 0, 0}, {0, 1, 0}), {unitSquare(), {polyline(star)}})), 0);
    EXPECT_NEAR(mesh.area(), 1 - area, 1e-9);
}

// A point of an edge is shared by the faces that use it, each of which finds where it lies among its own
// parameters. On a sphere about the origin every normal points along its corner, so a point placed at the
// wrong place of its pcurve shows in the normal sent with it.
TEST_F(Tessellation, EachPointOfAnEdgeHasTheNormalOfWhereItLies) {
    std::vector<Vec3> wave;
    for (int i = 0; i <= 400; ++i) {
        const double angle = 2 * kPi * i / 400, radius = 0.3 + 0.05 * std::sin(37 * angle);
        wave.push_back(Vec3{0.5, 0.5, 0} + Vec3{std::cos(angle), std::sin(angle), 0} * radius);
    }
    const Loop window{arc({0.4, 0.55, 0}, 0.2)};
    const struct {
        const char* name;
        Maker maker;
    } cases[] = {
        {"a wave of many pieces", sheet(spherePatch(1), {unitSquare(), {polyline(wave)}})},
        {"a patch let in",
         both(sheet(spherePatch(1), {unitSquare(), window}), sheet(spherePatch(1), {window}))},
        {"holes that nearly touch",
         sheet(spherePatch(1), {unitSquare(), {arc({0.3, 0.5, 0}, 0.15)}, {arc({0.6001, 0.5, 0}, 0.15)}})},
        {"a hole that nearly touches the border",
         sheet(spherePatch(1), {unitSquare(), {arc({0.5, 0.2001, 0}, 0.2)}})},
    };
    for (const auto& [name, maker] : cases) {
        const FkBrep brep = make(maker);
        for (const double chord : {0.01, 1e-3}) {
            SCOPED_TRACE(std::string(name) + ", chord " + std::to_string(chord));
            const Triangles mesh = trianglesOf(brep, chord, 0);
            ASSERT_FALSE(mesh.corners.empty());
            double worst = 0;
            for (std::size_t i = 0; i < mesh.corners.size(); ++i)
                for (int corner = 0; corner < 3; ++corner)
                    worst = std::max(
                        worst, length(cross(unit(mesh.normals[i][corner]), unit(mesh.corners[i][corner]))));
            EXPECT_LT(worst, 1e-4);
        }
    }
}

struct Lines final : FkPolygonOutputCallback {
    double total = 0;
    int calls = 0;
    FkStatus answer = FK_SUCCESS;

    FkStatus OutputPolygon(FkPolygonKind, int, const Vec3* points, const Vec3*, const Vec3*,
                           const FkBSplineSurface*) override {
        total += distance(points[0], points[1]);
        ++calls;
        return answer;
    }
};

TEST_F(Tessellation, TheOutlineIsTheEdgesAndTheSilhouettes) {
    FkTess tess = tessellator(context, 1e-3, 20);
    ASSERT_EQ(tess.DoTessellation(make(both(sphere(1), box({5, 0, 0}, {1, 1, 1})))), FK_SUCCESS);
    Lines parallel, perspective;
    parallel.SetViewDirection({1, 2, 3});
    perspective.SetEyePoint({0, 2, 0});
    for (Lines* lines : {&parallel, &perspective}) {
        lines->SetOutputType(FK_OUTPUT_OUTLINE);
        EXPECT_EQ(tess.OutputPolygons(*lines), FK_SUCCESS);
    }
    EXPECT_NEAR(parallel.total, 12 + kPi + 2 * kPi, 0.02);
    EXPECT_NEAR(perspective.total, 12 + kPi + kPi * std::sqrt(3), 0.02);
}

TEST_F(Tessellation, FailuresAreAnsweredEveryTime) {
    const FkBrep cube = make(box({}, {1, 1, 1}));
    Lines output;
    FkTess bad = tessellator(context, -1, 20);
    EXPECT_EQ(bad.DoTessellation(cube), FK_FAILURE);
    EXPECT_EQ(bad.OutputPolygons(output), FK_FAILURE);

    FkTess good = tessellator(context, 0, 20);
    ASSERT_EQ(good.DoTessellation(cube), FK_SUCCESS);
    output.answer = FK_ZERO_VECTOR;
    EXPECT_EQ(good.OutputPolygons(output), FK_ZERO_VECTOR);
    EXPECT_EQ(output.calls, 12);
}

// Rounding there exceeds the tolerance, so where a point lies in the surface's parameters is noise.
TEST_F(Tessellation, AFaceTooFarOutForTheToleranceIsRefusedAndTheRestSent) {
    for (const double offset : {1e3, 1e12}) {
        SCOPED_TRACE(offset);
        const FkBrep brep = make(both(box({}, {1, 1, 1}, 1), moved(sphere(1), {offset, 0, 0})));
        FkTess tess = tessellator(context, 1e-3, 20);
        const FkStatus expected = offset < 1e6 ? FK_SUCCESS : FK_FAILURE;
        EXPECT_EQ(tess.DoTessellation(brep), expected);
        Triangles triangles;
        EXPECT_EQ(tess.OutputPolygons(triangles), expected);
        const auto onSphere = [&](const std::array<Vec3, 3>& corners) { return corners[0].x > 2; };
        EXPECT_EQ(std::ranges::count_if(triangles.corners, onSphere) > 0, expected == FK_SUCCESS);
        EXPECT_EQ(std::ranges::count_if(triangles.corners, std::not_fn(onSphere)), 2);
    }
}

TEST_F(Tessellation, APolyBrepHasTheSameTriangles) {
    FkPolyBrep* made = nullptr;
    ASSERT_EQ(
        Brep_to_PolyBrep_Conversion(context, make(box({}, {1, 1, 1})), 0, 30, 10, 0, false, false, made),
        FK_SUCCESS);
    const FkPolyBrep copy(*made);
    delete made;
    FkTA<const FkPolyFace*> faces;
    copy.GetPolyFaces(faces);
    EXPECT_EQ(faces.size(), 12u);
    for (const FkPolyFace* face : faces)
        EXPECT_NEAR(dot(face->GetNormal(true, true), face->GetLoops()[0][0] - Vec3{0.5, 0.5, 0.5}), 0.5,
                    1e-12);
}

} // namespace
} // namespace workshop
