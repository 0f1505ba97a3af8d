// From curves to faces: vertices, planes, shells, single faces and nesting.
#include "autoface/core/lookup_tables.h"
#include "tests/autoface/engine.h"
#include "tests/autoface/solids.h"

#include <gtest/gtest.h>
#include <set>

using namespace wires;

namespace {

// In a closed shell two faces meet at an edge and run along it in opposite directions. A side
// without a record of uses is passed over.
void expectTwoOppositeUses(const GcTrimCurve& side) {
    if (!side.uses) return;
    ASSERT_EQ(side.uses->count, 2);
    EXPECT_NE(side.uses->sides[0]->sense, side.uses->sides[1]->sense);
}

class Shell : public testing::TestWithParam<Solid> {};

// Seed 0 takes the curves as the catalogue lists them, and each later seed shuffles them. The
// whole shell must come out as one group.
TEST_P(Shell, IsClosedAndFacesOutwardInAnyOrderOfItsCurves) {
    const Solid& solid = GetParam();
    for (unsigned seed = 0; seed < solid.orders; ++seed) {
        SCOPED_TRACE(seed);
        const EngineRun run(seed == 0 ? solid.wires : shuffled(solid.wires, seed));
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.built.groups.size(), 1u);
        ASSERT_EQ(run.results().size(), solid.faceCount);
        // The ratio makes the tolerance relative, so a volume of 1e21 is held to the same standard
        // as one of 36. A shell turned inside out gives -1.
        EXPECT_NEAR(measure(run.faces()).volume / solid.volume, 1, 1e-6);
        for (const FaceResult* face : run.results()) {
            // Holes are walked as well as the outer loop, since the edges of a hole also join two
            // faces.
            std::vector<FaceLoop> loops{face->outer};
            loops.insert(loops.end(), face->holes().begin(), face->holes().end());
            for (const FaceLoop& loop : loops)
                for (int k = 0; k < loop.count; ++k) expectTwoOppositeUses(*loop.curves[k]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Solids, Shell, testing::ValuesIn(solids()), testing::PrintToStringParamName());

// Each edge of the shared square splits a side of the stack into two faces of one plane. Whether the square
// also comes out as a face of its own depends on the order of the curves; the solid does not.
TEST(Network, CubesStackedOnTheirSharedSquareAreOneSolid) {
    // The upper prism stands on the top of the box, at z = 10.
    const Wireframe stacked =
        box({}, {10, 10, 10}) + prism(polygon({10 * kZ, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}), 10);
    for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        const EngineRun run(seed == 0 ? stacked : shuffled(stacked, seed));
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.built.groups.size(), 1u);
        // Two cubes of 1000. The shared square counted in one direction only would shift this by
        // 10 * 100 / 3, about 333.
        EXPECT_NEAR(measure(run.faces()).volume, 2000, 1e-6);
    }
}

TEST(Network, FindsTheGroupsAndFacesOfOpenAndOddWireframes) {
    // Also used with a circle inside it and with a diagonal across it.
    const Wireframe square = polygon({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}});
    const Wireframe ell =
        prism(polygon({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}}), 1);
    // A scan line through the middle of the arrowhead meets its tip and its notch, and then the part.
    const Wireframe arrowhead = prism(polygon({{0, 50, 0}, {100, 0, 0}, {60, 50, 0}, {100, 100, 0}}), 10);
    // It starts and ends at (10, 0, 20), where the line of the tube case arrives.
    const Wire twisted =
        bspline({{10, 0, 20}, {10, 20, 30}, {-20, 0, 10}, {10, -20, 25}, {10, 0, 20}}, {0.5});
    // The faces are counted over the whole run, in groups or not: a lone triangle is one face and
    // no group, while the rectangle with a diagonal gives both triangles and the rectangle. The
    // two gaps, 0.009 and 0.011, lie on either side of the tolerance. The last status is narrowed
    // to sixteen bits: 130136 - 131072 = -936.
    const struct {
        const char* name;
        Wireframe wires;
        int status;
        size_t groups, faces;
    } cases[] = {
        {"nothing", {}, 11, 0, 0},
        {"one line", {line({}, kX)}, 0, 0, 0},
        {"triangle", polygon({{}, kX, kY}), 0, 0, 1},
        {"gap within the tolerance", {line({}, kX), line(kX, kY), line(kY, 0.009 * kY)}, 0, 0, 1},
        {"gap beyond the tolerance", {line({}, kX), line(kX, kY), line(kY, 0.011 * kY)}, 0, 0, 0},
        {"collinear triangle", polygon({{}, kX, 2 * kX}), 0, 0, 0},
        {"lone circle", {circle({}, 5)}, 0, 0, 1},
        {"circle with a line in its plane", {circle({}, 5), line(5 * kX, 9 * kX)}, 0, 0, 1},
        {"outline round a circle", square + Wireframe{circle({20, 20, 0}, 5)}, 0, 0, 2},
        {"rectangle with a diagonal", square + Wireframe{line({}, {40, 40, 0})}, 0, 1, 3},
        {"cube with a dangling line", box({}, {5, 5, 5}) + Wireframe{line({}, {-3, -4, -5})}, 0, 1, 6},
        {"part beside the arms of an L", ell + box({2, 5, 0}, {1, 1, 1}), 0, 2, 14},
        {"part in the notch of an arrowhead", arrowhead + box({75, 45, 0}, {10, 10, 10}), 0, 2, 12},
        {"parts that overlap", box({}, {4, 4, 4}) + box({1, 1, 0}, {4, 4, 5}), 25, 0, 0},
        {"torus", {circle({}, 25), arc(20 * kX, 25 * kX, kY, 1)}, 0, 1, 0},
        {"closed spline in no plane", {twisted}, 0, 0, 0},
        {"tube to a rim in no plane", {circle({}, 10), line(10 * kX, {10, 0, 20}), twisted}, 122, 0, 0},
        {"beyond counting", polygon({{}, 1e14 * kX, 1e14 * kY}), static_cast<int16_t>(130136), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineRun run(c.wires);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.built.groups.size(), c.groups);
        EXPECT_EQ(run.results().size(), c.faces);
    }
}

// At a pole, opposite meridians are in line but for rounding.
TEST(Network, ATiltedSphereIsNotBegunBetweenOppositeMeridians) {
    // Fifteen tilts, from 0.1 to 2.9, so that the rounding at the poles differs from one to the
    // next.
    for (double tilt = 0.1; tilt < 3; tilt += 0.2) {
        const Vec3 axis{0.3 * std::sin(tilt), std::sin(tilt), std::cos(tilt)};
        const Vec3 first = unit(cross(axis, {1, 2, 3})), second = unit(cross(axis, first));
        Wireframe meridians;
        // Four half circles a quarter turn apart, all from one pole to the other.
        for (const Vec3& normal : {first, second, -first, -second})
            meridians.push_back(arc({}, withLength(axis, 10), normal, 0.5));
        const EngineRun run(shuffled(meridians, 1));
        // The absolute value accepts a sphere that faces either way; a radius of 10 gives about
        // 4188.79.
        EXPECT_NEAR(std::abs(measure(run.faces()).volume), 4000 * kPi / 3, 0.01) << tilt;
    }
}

// The edges of a seed corner other than its own tell the inside, where a tip is sharp or a curve bulges out
// beyond the largest vertex. A seed corner need be no face's corner: a diagonal may meet a top edge there.
TEST(Network, TurnedShellsFaceOutward) {
    // A fixed seed, so a failing turn can be repeated.
    std::mt19937 random(7);
    std::normal_distribution<double> normal;
    for (const Solid& solid : solids()) {
        if (!std::set<std::string>{"Tetrahedron", "HalfCylinder", "CylinderOfTwoHalves", "SphereOctant",
                                   "TriangularPrismWithTwoSplitSides", "SmallSegmentPrismWithASplitSide",
                                   "LargeSegmentPrismWithASplitSide"}
                 .contains(solid.name))
            continue;
        for (int turn = 0; turn < 20; ++turn) {
            const Vec3 x = unit({normal(random), normal(random), normal(random)});
            // With z = cross(x, y) the three axes are at right angles and right-handed, so the map
            // is a pure rotation. A mirror image would turn the arcs and the sign of the volume
            // round.
            const Vec3 y = unit(cross(x, {normal(random), normal(random), normal(random)})), z = cross(x, y);
            Wireframe turned;
            // The turn is also the seed of the shuffle, so the direction and the order of the
            // curves vary together.
            for (const Wire& wire : shuffled(solid.wires, turn))
                turned.push_back(wire.mapped([&](const Vec3& p) { return p.x * x + p.y * y + p.z * z; }));
            EXPECT_NEAR(measure(EngineRun(turned).faces()).volume / solid.volume, 1, 1e-6)
                << solid.name << ' ' << turn;
        }
    }
}

TEST(Network, AStraightSplineDoesNotLendItsPlaneToLaterCurves) {
    // Any plane through the x axis contains this spline, so it settles none. It ends 40 clear of
    // the cylinder, whose volume of 2000 pi must come out as if the spline were absent.
    const Wire straight = bspline({{50, 0, 0}, {51, 0, 0}, {52, 0, 0}, {53, 0, 0}});
    const EngineRun run(Wireframe{straight} + cylinder({}, 10, 20));
    EXPECT_NEAR(measure(run.faces()).volume, 2000 * kPi, 1e-2);
}

TEST(Network, SmallArcsFarApartShareAPlaneDespiteRounding) {
    // The answer is the plane's number, counted from 1, and negative where the normal given is
    // opposite to the stored one.
    autoface::PlaneTable planes({});
    EXPECT_EQ(planes.findOrAdd({{0, 0, 0}, unit({1e-4, 0, 1})}), 1);
    // The first normal leans by 1e-4, so at x = 1000 this point is 0.1 off the first plane and
    // still counts as on it. The next point is 0.6 off and gets a plane of its own.
    EXPECT_EQ(planes.findOrAdd({{1000, 0, 0}, -kZ}), -1);
    EXPECT_EQ(planes.findOrAdd({{1000, 0, 0.5}, kZ}), 2);
}

TEST(Network, JoinedGridsAreSearchedWithoutTryingEveryTrail) {
    const EngineRun run(joinedGrids(12));
    ASSERT_EQ(run.status, 0);
    int cells = 0;
    // Faces of another area are left out of the count, so only the unit cells of 10 by 10 are
    // numbered: 288 of them.
    for (const Face& face : run.faces()) cells += std::abs(measure({face}).area - 100) < 1e-3;
    EXPECT_EQ(cells, 2 * 12 * 12);
}

TEST(Network, MoreThanAThousandPartsStayApart) {
    Wireframe all;
    // Unit cubes at every second unit, with a gap of 1 between neighbours.
    for (double i = 0; i < 1002; ++i) all = std::move(all) + box({2 * i, 0, 0}, {1, 1, 1});
    const EngineRun run(all);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.results().size(), 6 * 1002u);
}

} // namespace
