// Hidden-curve removal, against lengths worked out by hand and against rays cast at the implicit solids.
#include "tests/fennick/kernel_test.h"

#include <random>

namespace workshop {
namespace {

struct Curves {
    std::vector<FkBSplineCurve> visible, hidden;
};

Curves seenFrom(const FkBrep& brep, const Vec3& eye, const Vec3& up = {0, 0, 1}) {
    FkHCR removal(brep.GetContext(), brep, frame(eye * 9, eye, up).Invert(), 1e-4, kUsualAngle);
    EXPECT_EQ(removal.ComputeGlobalVisibility(), FK_SUCCESS);
    FkTA<const FkCurve*> visible, hidden;
    removal.GetVisibleCurves(visible, hidden);
    Curves curves;
    for (const FkCurve* curve : visible) curves.visible.push_back(static_cast<const FkBSplineCurve&>(*curve));
    for (const FkCurve* curve : hidden) curves.hidden.push_back(static_cast<const FkBSplineCurve&>(*curve));
    return curves;
}

double totalOf(const std::vector<FkBSplineCurve>& curves) {
    double total = 0;
    for (const FkCurve& curve : curves) total += lengthOf(curve);
    return total;
}

Spline reversed(Spline spline) {
    std::ranges::reverse(spline.points);
    std::ranges::reverse(spline.weights);
    std::ranges::reverse(spline.knots);
    for (double& knot : spline.knots) knot = 1 - knot;
    return spline;
}

using HiddenCurves = KernelTest;

TEST_F(HiddenCurves, VisibleAndHiddenLengths) {
    const Maker plate = sheet(plane({1, -1, 2}, {1, 0, 0}, {0, 3, 0}));
    const Maker bar = sheet(plane({}, {4, 0, 0}, {0, 1, 0}));
    const double slant = std::sqrt(10), behindCone = 2 * std::acos(1 / 3.);
    const struct {
        const char* name;
        Maker maker;
        Vec3 eye;
        double visible, hidden;
    } cases[] = {
        {"cube from a corner", box({}, {1, 1, 1}), {1, 1, 1}, 9, 3},
        {"cube from the front", box({}, {1, 1, 1}), {0, -1, 0}, 4, 8},
        {"plate in front of a bar", both(plate, bar), {0, 0, 1}, 16, 2},
        {"bar in front of a plate", both(plate, bar), {0, 0, -1}, 16, 2},
        {"bar through a plate",
         both(bar, sheet(plane({1, -5, -5}, {0, 11, 0}, {0, 0, 10}))),
         {1, 0, 1},
         42 + 7,
         3},
        {"sphere, seam in front", sphere(1), {1, 0, 0}, 3 * kPi, 0},
        {"sphere, seam behind", sphere(1), {-1, 0, 0}, 2 * kPi, kPi},
        {"sphere, seam on the silhouette", sphere(1), {0, 1, 0}, 2 * kPi, 0},
        {"sphere from a pole", sphere(1), {0, 0, 1}, 2.5 * kPi, kPi / 2},
        {"cylinder from above", cylinder(1, 2), {-1, 0.2, 1}, 3 * kPi + 4, kPi + 2},
        {"cylinder from the side", cylinder(1, 2), {-1, 0.2, 0}, 2 * kPi + 4, 2 * kPi + 2},
        {"cylinder, seam on the silhouette", cylinder(1, 2), {0, 1, 1}, 3 * kPi + 4, kPi},
        {"cylinder, seam just behind the silhouette", cylinder(1, 2), {-0.05, 1, 1}, 3 * kPi + 4, kPi + 2},
        {"cylinder along its axis", cylinder(1, 2), {0, 0, 1}, 2 * kPi, 2 * kPi + 2},
        {"cone", cone(1, 3), {-1, 0, 1}, 2 * slant + 2 * kPi - behindCone, slant + behindCone},
        {"torus along its axis", torus(2, 0.5), {0, 0, 1}, 8.5 * kPi, kPi / 2},
    };
    for (const auto& [name, maker, eye, visible, hidden] : cases) {
        const Curves curves = seenFrom(make(maker), eye);
        EXPECT_NEAR(totalOf(curves.visible), visible, 1e-4) << name;
        EXPECT_NEAR(totalOf(curves.hidden), hidden, 1e-4) << name;
    }
}

TEST_F(HiddenCurves, ASphereShowsItsGreatCircle) {
    const Vec3 centre{100, 20, 30}, eye = unit({-3, 1, 0.7});
    const Curves curves = seenFrom(make(moved(sphere(40), centre)), eye);
    double total = 0;
    for (const FkCurve& curve : curves.visible) {
        const std::vector<Vec3> points = samplesOf(curve, 211);
        if (std::abs(points[50].y - centre.y) < 1e-9) continue; // the seam
        total += lengthOf(curve);
        for (const Vec3& point : points)
            ASSERT_LT(std::hypot(distance(point, centre) - 40, dot(point - centre, eye)), 1e-5);
    }
    EXPECT_NEAR(total, 80 * kPi, 1e-4);
}

// Rounding in the corners of a patch that folds onto a line gives it normals that point anywhere. Only its
// edges are left to be seen.
TEST_F(HiddenCurves, ASurfaceFoldedOntoALineHasNoSilhouette) {
    const Spline side = polyline({{0, 0, 0}, {1, 0, 0}});
    const Patch folded{side, side, {0, 1, 0, 1, 0, 0, 1e-17, 1, 1e-17, 0, 0, 1, 1e-17, 1e-17, 0, 1}};
    const Curves curves = seenFrom(make(sheet(folded)), {1, 2, 3});
    EXPECT_LE(totalOf(curves.visible) + totalOf(curves.hidden), 2 + 1e-9);
}

// An edge that zigzags back and forth a hundred times within the tolerance has more corners there than can be
// seen apart; cutting each curve behind each of them would cost their square. The whole scene is refused, and
// the next is sorted.
TEST_F(HiddenCurves, AnEdgeCrumpledWithinTheToleranceIsRefused) {
    std::vector<Vec3> crumpled{{0, 0, 0}};
    for (int tooth = 0; tooth < 100; ++tooth)
        crumpled.insert(crumpled.end(), {{0.5 + 4e-7 * tooth, 2e-6, 0}, {0.5 + 4e-7 * tooth + 2e-7, 0, 0}});
    crumpled.push_back({1, 0, 0});
    const Loop outline{polyline(crumpled), polyline({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}})};
    const FkBrep brep = make(sheet(plane({}, {1, 0, 0}, {0, 1, 0}), {outline}));
    FkHCR removal(context, brep, frame({}, {1, 2, 3}, {0, 0, 1}).Invert(), 1e-4, kUsualAngle);
    EXPECT_EQ(removal.ComputeGlobalVisibility(), FK_FAILURE);
    FkTA<const FkCurve*> visible, hidden;
    removal.GetVisibleCurves(visible, hidden);
    EXPECT_TRUE(visible.empty() && hidden.empty());
    EXPECT_NEAR(totalOf(seenFrom(make(box({}, {1, 1, 1})), {1, 1, 1}).visible), 9, 1e-4);
}

// Curves that lie exactly one behind another in the view: a strip folded back and forth seen along the stack
// of its folds, where only the front fold shows, and a grid of cylinders seen along their axes, where only
// the front layer's rims show and each seam is seen end on behind its rim. Each chord is searched against the
// few places in the view that its neighbours cover, however deep the stack behind them, and never against the
// facets of its own face.
TEST_F(HiddenCurves, CurvesStackedInDepthAreSortedAtACostLinearInTheirNumber) {
    constexpr int kFolds = 400;
    const Maker folds = [&](FkBrep& brep) {
        for (int i = 0; i < kFolds; ++i)
            sheet(plane({0, double(i % 2), 0.1 * i}, {1, 0, 0}, {0, i % 2 ? -1.0 : 1.0, 0.1}))(brep);
    };
    const double side = std::hypot(1, 0.1);
    constexpr int kRows = 2, kLayers = 10, kCylinders = kRows * kRows * kLayers;
    constexpr double kRadius = 0.3, kHeight = 0.5;
    const Maker grid = [&](FkBrep& brep) {
        for (int i = 0; i < kCylinders; ++i)
            moved(cylinder(kRadius, kHeight),
                  {double(i % kRows), double(i / kRows % kRows), double(i / (kRows * kRows))})(brep);
    };
    const double rim = 2 * kPi * kRadius;
    const struct {
        const char* name;
        Maker maker;
        double visible, hidden;
    } cases[] = {
        {"folds", folds, 2 + 2 * side, kFolds - 1 + 2 * (kFolds - 1) * side},
        {"cylinders", grid, kRows * kRows * rim,
         (2 * kCylinders - kRows * kRows) * rim + kCylinders * kHeight},
    };
    // Each chord's box in the view meets those of its neighbours and of a few curves that cross it.
    constexpr std::size_t kSearchesPerChord = 8;
    for (const auto& [name, maker, visible, hidden] : cases) {
        const Curves curves = seenFrom(make(maker), {0, 0, 1}, {0, 1, 0});
        EXPECT_NEAR(totalOf(curves.visible), visible, 1e-4) << name;
        EXPECT_NEAR(totalOf(curves.hidden), hidden, 1e-4) << name;
        const fennick::HiddenCurveSearches searches = fennick::lastHiddenCurveSearches();
        EXPECT_LE(searches.crossings, kSearchesPerChord * searches.chords) << name;
        EXPECT_LE(searches.piercings, kSearchesPerChord * searches.chords) << name;
    }
}

// Two edges that pass through the same five points in the view part between them: a parabola, and a quintic
// that winds about it, crossing it at even steps along its first quarter. One sheet lies beneath the parabola
// and another above the quintic, and a strip behind both shows through the gap where the quintic rises above
// the parabola, whichever of the two edges is nearer.
TEST_F(HiddenCurves, EdgesThatMeetInTheViewOnlyAtTheirSamplesAreSearchedApart) {
    // 0.3 + 0.32 x (1/4 - x), and that plus 1.6 x (x - 1/16) (x - 1/8) (x - 3/16) (x - 1/4).
    const std::array<double, 6> parabola{0.3, 0.08, -0.32, 0, 0, 0};
    std::array<double, 6> winding = parabola;
    const std::array<double, 6> wave{0, 1.6 * 3 / 8192, -1.6 * 25 / 2048, 1.6 * 35 / 256, -1.6 * 5 / 8, 1.6};
    for (int i = 0; i < 6; ++i) winding[i] += wave[i];
    const auto gap = [](double x) {
        return 1.6 * x * (x - 1 / 16.) * (x - 1 / 8.) * (x - 3 / 16.) * (x - 1 / 4.);
    };
    const Spline below = graphOf(parabola), above = graphOf(winding);
    constexpr double kSize = 1000;
    const auto square = [&](double z) { return plane({0, 0, z}, {kSize, 0, 0}, {0, kSize, 0}); };
    // Beneath the parabola, and above the quintic at either depth.
    const Maker lower = sheet(
        square(2), {{polyline({{0, 0.3, 0}, {0, 0, 0}, {1, 0, 0}, below.points.back()}), reversed(below)}});
    const Maker strip =
        sheet(square(-1), {polygon({{0.03, 0.2, 0}, {0.035, 0.2, 0}, {0.035, 0.4, 0}, {0.03, 0.4, 0}})});
    const double shown = kSize * (gap(0.03) + gap(0.035)), stripLength = 2 * 200 + 2 * 5;
    for (const double depth : {1, 3}) {
        const Maker upper = sheet(
            square(depth), {{above, polyline({above.points.back(), {1, 1, 0}, {0, 1, 0}, {0, 0.3, 0}})}});
        const Curves curves = seenFrom(make(both(strip, both(lower, upper))), {0, 0, 1}, {0, 1, 0});
        std::array<double, 2> ofStrip{};
        for (const bool hidden : {false, true})
            for (const FkCurve& curve : hidden ? curves.hidden : curves.visible)
                if (samplesOf(curve, 2)[1].z < 0) ofStrip[hidden] += lengthOf(curve);
        EXPECT_NEAR(ofStrip[false], shown, 1e-6) << depth;
        EXPECT_NEAR(ofStrip[true], stripLength - shown, 1e-6) << depth;
    }
}

// A curve of degree 5 may bulge between the samples that tell how far a cubic strays from a chord, and turn
// there twice. A sheet lies above the graph of 0.3 + 20 x (x - 1/16) (x - 1/8) (x - 1/4) (x - 1), whose chord
// from 0 to 1/4 runs along y = 0.3 through its samples there, and whose piece rises 1.5e-3 above the chord
// between 1/8 and 1/4; a strip's edge runs through that bulge. With the graph's sheet behind, the strip hides
// the graph where it rises above the edge; with it in front, it hides the edge but where the graph rises
// above it: as dense samples of the graph tell.
TEST_F(HiddenCurves, ACrossingInABulgeBetweenTheSamplesOfAChordIsFound) {
    std::array<double, 6> bulging = withRoots(20, {0, 1 / 16., 1 / 8., 1 / 4., 1});
    bulging[0] += 0.3;
    const auto height = [&](double x) {
        double y = 0;
        for (int i = 5; i >= 0; --i) y = y * x + bulging[i];
        return y;
    };
    const Spline graph = graphOf(bulging);
    constexpr double kSize = 1000, kEdge = 0.30075, kLeft = 0.13, kRight = 0.245;
    const auto square = [&](double z) { return plane({0, 0, z}, {kSize, 0, 0}, {0, kSize, 0}); };
    constexpr int kSamples = 1 << 20;
    double graphAbove = 0, edgeBelow = 0; // along the graph, and along the edge
    for (int i = 0; i < kSamples; ++i) {
        const double x0 = std::lerp(kLeft, kRight, double(i) / kSamples);
        const double x1 = std::lerp(kLeft, kRight, double(i + 1) / kSamples);
        if (height((x0 + x1) / 2) <= kEdge) continue;
        graphAbove += kSize * std::hypot(x1 - x0, height(x1) - height(x0));
        edgeBelow += kSize * (x1 - x0);
    }
    ASSERT_GT(edgeBelow, 0.1 * kSize * (kRight - kLeft));
    ASSERT_LT(edgeBelow, 0.9 * kSize * (kRight - kLeft));

    for (const bool graphInFront : {false, true}) {
        const double graphDepth = graphInFront ? 1 : -1;
        const Maker aboveGraph =
            sheet(square(graphDepth),
                  {{graph, polyline({graph.points.back(), {1, 1, 0}, {0, 1, 0}, {0, 0.3, 0}})}});
        const double top = graphInFront ? kEdge : 0.9, bottom = graphInFront ? 0.2 : kEdge;
        const Maker strip =
            sheet(square(-graphDepth),
                  {polygon({{kLeft, bottom, 0}, {kRight, bottom, 0}, {kRight, top, 0}, {kLeft, top, 0}})});
        const Curves curves = seenFrom(make(both(aboveGraph, strip)), {0, 0, 1}, {0, 1, 0});
        double hiddenBehind = 0;
        for (const FkCurve& curve : curves.hidden)
            if (const Vec3 middle = samplesOf(curve, 2)[1];
                middle.z < 0 && (!graphInFront || std::abs(middle.y - kSize * kEdge) < 1e-6))
                hiddenBehind += lengthOf(curve);
        EXPECT_NEAR(hiddenBehind, graphInFront ? kSize * (kRight - kLeft) - edgeBelow : graphAbove, 1e-3)
            << (graphInFront ? "graph in front" : "graph behind");
    }
}

// Far out, rounding in the coordinates reaches the tolerance, and what lies in front is noise.
TEST_F(HiddenCurves, ASolidTooFarOutForTheToleranceIsRefused) {
    for (const auto& [offset, status] : {std::pair{1e6, FK_SUCCESS}, {1e10, FK_FAILURE}}) {
        const FkBrep cube = make(moved(box({}, {1, 1, 1}), {offset, offset, offset}));
        FkHCR removal(context, cube, frame({}, {1, 1, 1}, {0, 0, 1}).Invert(), 1e-4, kUsualAngle);
        EXPECT_EQ(removal.ComputeGlobalVisibility(), status) << offset;
        FkTA<const FkCurve*> visible, hidden;
        removal.GetVisibleCurves(visible, hidden);
        EXPECT_EQ(visible.size() + hidden.size(), status == FK_SUCCESS ? 12u : 0u) << offset;
    }
}

// The solids overlap, so curves also vanish by piercing; the torus has cusps and hides itself.
TEST_F(HiddenCurves, EveryPieceAgreesWithRaysCastAtTheSolids) {
    const Vec3 ballAt{1.9, 0.6, 0.5}, blockAt{-1.4, -1.2, -0.3};
    const FkBrep scene =
        make(both(torus(2, 0.6), both(moved(sphere(0.9), ballAt), moved(drilledBlock(0.6), blockAt))));
    const auto depthInside = [&](const Vec3& p) {
        const Vec3 q = p - blockAt;
        return std::max(
            {0.6 - std::hypot(std::hypot(p.x, p.y) - 2, p.z), 0.9 - distance(p, ballAt),
             std::min({1 - std::abs(q.x), 1 - std::abs(q.y), q.z, 1 - q.z, std::hypot(q.x, q.y) - 0.6})});
    };
    std::mt19937 random(3);
    const auto coordinate = [&] { return double(random()) / random.max() - 0.5; };
    for (int round = 0; round < 6; ++round) {
        const Vec3 eye = unit({coordinate(), coordinate(), coordinate()});
        // How deep the ray gets into a solid; it moves on by less than the distance to the nearest.
        const auto deepest = [&](const Vec3& from) {
            double most = -HUGE_VAL;
            for (double along = 0.01; along < 8 && most < 0.01;) {
                const double depth = depthInside(from + eye * along);
                most = std::max(most, depth);
                along += std::max(-depth, 0.003);
            }
            return most;
        };
        const Curves curves = seenFrom(scene, eye);
        for (const bool hidden : {false, true}) {
            for (const FkCurve& curve : hidden ? curves.hidden : curves.visible) {
                const std::vector<Vec3> points = samplesOf(curve, 15);
                for (std::size_t i = 1; i + 1 < points.size(); ++i)
                    ASSERT_LT(deepest(points[i]) * (hidden ? -1 : 1), hidden ? 0.01 : 1e-4)
                        << "round " << round << (hidden ? ", hidden" : ", visible");
            }
        }
    }
}

TEST_F(HiddenCurves, ACancelLeavesNoCurves) {
    static std::vector<int> reports;
    const FkBrep cube = make(box({}, {1, 1, 1}));
    FkHCR removal(context, cube, {}, 1e-4, kUsualAngle);
    ASSERT_EQ(removal.ComputeGlobalVisibility(), FK_SUCCESS);
    fq_SetThermometerCallBack([](int percent) { return int(reports.emplace_back(percent) > 70); });
    EXPECT_EQ(removal.ComputeGlobalVisibility(), FK_FAILURE);
    fq_SetThermometerCallBack(nullptr);

    EXPECT_TRUE(std::ranges::is_sorted(reports));
    EXPECT_LT(reports.back(), 100);
    FkTA<const FkCurve*> visible, hidden;
    removal.GetVisibleCurves(visible, hidden);
    EXPECT_TRUE(visible.empty() && hidden.empty());
}

} // namespace
} // namespace workshop
