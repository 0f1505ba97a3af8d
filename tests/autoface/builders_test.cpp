// Every face class, reached by a lone loop of its kinds of curves and checked against those curves.
#include "tests/autoface/engine.h"
#include "tests/support/geometry_checks.h"

#include <set>

using namespace wires;

namespace {

// How far `point` is from the wire. A spline must pass it at t; the other kinds may be paced differently.
double miss(const Wire& wire, double t, const Vec3& point) {
    // An unweighted spline is held to the pace of the face's border, so both are taken at the same
    // t; a rational one goes on to the search below.
    if (wire.kind == GC_NURBS_CURVE && wire.weights.empty()) return distance(point, wire.at(t));
    if (t == 0 || t == 1) return distance(point, wire.at(t));
    // Each step keeps 55% of the interval, so about 35 steps take it from 1 down to 1e-9. This
    // relies on the distance having a single low along the wire.
    double low = 0, high = 1;
    while (high - low > 1e-9) {
        const double a = low + 0.45 * (high - low), b = low + 0.55 * (high - low);
        distance(point, wire.at(a)) < distance(point, wire.at(b)) ? high = b : low = a;
    }
    return distance(point, wire.at(low));
}

// Each wire must carry one side, which runs the way its sense says.
void expectBoundedBy(const FaceResult& result, const EngineRun& run, const Wireframe& loop) {
    const Face face = faceOf(result);
    std::multiset<int> edges;
    for (int k = 0; k < result.outer.count; ++k) {
        const GcTrimCurve& side = *result.outer.curves[k];
        // A side without uses lies on no edge, so there is no wire to compare it with.
        if (!side.uses) continue;
        // The curve's place in edgeNurbs doubles as the index of its wire, so the edges must stand
        // in the order of the loop's wires.
        const int edge = static_cast<int>(std::ranges::find(run.model.edgeNurbs, side.uses->curve) -
                                          run.model.edgeNurbs.begin());
        edges.insert(edge);
        // The side maps t to (u, v) and the face maps that into space. With its sense set, a side
        // runs against the wire, so its point at 0.3 must meet the wire at 0.7.
        for (const double t : {0.0, 0.3, 1.0})
            EXPECT_LT(miss(loop.at(edge), side.sense ? 1 - t : t, face.at(wireOf(side).at(t))), 1e-6)
                << "side " << k << " at " << t;
    }
    std::multiset<int> listed(result.outer.edges, result.outer.edges + result.outer.count);
    // Erasing by value drops each GC_NO_EDGE entry at once, which leaves the edges that the sides
    // above should have led to, repeats included.
    listed.erase(GC_NO_EDGE);
    EXPECT_EQ(edges.size(), loop.size());
    EXPECT_EQ(listed, edges);
}

int senseOnFirstEdge(const EngineRun& run, int use) {
    return run.model.edgeNurbs[0]->uses->sides[use]->sense;
}

// Builds the loop's one face both ways round.
std::vector<Face> expectFaceBothWaysRound(EngineRun& run, const Wireframe& loop) {
    // The run has already built the face as its one single; this call builds it again, turned, and
    // so adds a second side to each edge.
    const FaceResult* turned = autoface::dispatchFaceSurface(run.model, autoface::GroupMode::Shell, true, 0);
    // The comma records the failure and still returns a list. Callers that measure the empty list
    // get a residual of 0, so the failure shows up here alone.
    if (run.built.singles.size() != 1 || !turned) return ADD_FAILURE() << "no surface", std::vector<Face>{};
    expectBoundedBy(*run.built.singles[0], run, loop);
    expectBoundedBy(*turned, run, loop);
    // Use 0 comes from the run's own build and use 1 from the turned one, so they must run along
    // the edge in opposite ways.
    EXPECT_NE(senseOnFirstEdge(run, 0), senseOnFirstEdge(run, 1));
    return {faceOf(*run.built.singles[0]), faceOf(*turned)};
}

// A curve from a to b that bows out; `variant` changes its sweep or its knots.
Wire bowed(char kind, const Vec3& a, const Vec3& b, const Vec3& out, int variant) {
    // The arc sweeps twice `angle` over the chord. With a half chord of 10 and an angle of 0.6,
    // the centre lies 10 / tan 0.6 = 14.6 below the chord and the radius is 10 / sin 0.6 = 17.7.
    const Vec3 half = (b - a) / 2;
    const Vec3 up = withLength(out - dot(out, unit(half)) * unit(half), length(half));
    const double angle = variant < 2 ? 0.6 : 1.2;
    const Vec3 centre = a + half - up / std::tan(angle);
    switch (kind) {
    case 'L': return line(a, b);
    case 'A': return arcBetween(centre, a, b);
    case 'E':
        // This is the arc squashed to half its height: at either end the cosine term cancels the
        // centre's offset from the chord, and the sine term gives plus or minus `half`, so it
        // still meets a and b.
        return ellipse(lerp(a + half, centre, 0.5), up / (2 * std::sin(angle)), half / std::sin(angle),
                       -angle, angle);
    default:
        // Five points with one inner knot make order 4. The knot moves with the variant, so
        // opposite splines of a loop differ in knots, such as 0.3 against 0.5.
        return bspline({a, a + 0.4 * half + 0.3 * up, a + half + 0.5 * up, b - 0.3 * half + 0.2 * up, b},
                       {0.3 + 0.1 * variant});
    }
}

// Side i runs from corner i to the next, and the last returns to corner 0. The tables hold four
// entries, so `kinds` may have at most four letters.
Wireframe skewLoop(const std::string& kinds) {
    const Vec3 corners[] = {{0, 0, 0}, {20, 1, 3}, {21, 18, -2}, {-1, 20, 4}};
    const Vec3 outs[] = {{0, -1, 2}, {1, 1, 2}, {-1, 1, 3}, {-2, 0, 1}};
    Wireframe loop;
    for (int i = 0; i < std::ssize(kinds); ++i)
        loop.push_back(bowed(kinds[i], corners[i], corners[(i + 1) % kinds.size()], outs[i], i));
    return loop;
}

TEST(Builders, EveryClassIsBoundedByItsOwnEdges) {
    const std::set<std::string> withoutBuilder{"AEE", "EAE", "EEA", "AEAE", "EAEA"};
    std::set<int> classes;
    for (int size = 2; size <= 4; ++size)
        for (int code = 0; code < 1 << 2 * size; ++code) {
            // Two bits of `code` pick each letter, lowest first: at size 2, code 6 gives 2 and
            // then 1, hence "EA".
            std::string kinds;
            for (int i = 0; i < size; ++i) kinds += "LAES"[code >> 2 * i & 3];
            // Two lines between the same corners coincide and enclose nothing; pairs of arcs are
            // met as lunes in the test of revolution.
            if (kinds == "LL" || kinds == "AA") continue;
            SCOPED_TRACE(kinds);
            Wireframe loop = skewLoop(kinds);
            // Turning the last wire breaks the head-to-tail order, so the engine has to find the
            // direction of each wire itself.
            if (code % 3 == 0) loop.back() = loop.back().reversed();
            EngineRun run(loop);
            ASSERT_EQ(run.status, 0);
            ASSERT_EQ(run.model.faces.size(), 1u);
            // The class is noted before the split below, so loops that get no surface count
            // towards the total too.
            classes.insert(run.model.faces[0].faceClass);
            if (withoutBuilder.contains(kinds))
                EXPECT_TRUE(run.built.singles.empty());
            else
                expectFaceBothWaysRound(run, loop);
        }
    EXPECT_EQ(classes.size(), 82u); // 101 to 184, less two arcs and the face with holes
}

// The loop that a meridian in the xz plane sweeps in a turn about z; a parallel shrunk to a pole is left out.
Wireframe sweptLoop(const Wire& meridian, double turns) {
    const auto parallel = [&](const Vec3& point) { return arc(point.z * kZ, point, kZ, turns); };
    // The wires run head to tail: out along the turned meridian, back along the parallel at its
    // end, down the first meridian and out along the parallel at its start. A meridian with both
    // ends on the axis leaves two wires.
    Wireframe loop{meridian.turnedAboutZ(2 * kPi * turns)};
    if (meridian.at(1).x > 1e-9) loop.push_back(parallel(meridian.at(1)).reversed());
    loop.push_back(meridian.reversed());
    if (meridian.at(0).x > 1e-9) loop.push_back(parallel(meridian.at(0)));
    return loop;
}

TEST(Builders, FacesOfRevolutionAreExact) {
    const auto onSphere = [](const Vec3& p) { return length(p) - 10; };
    const auto onTorus = [](double ring) {
        // The tube's radius is 10. A negative ring puts the circle's centre beyond the axis: the
        // lemon's ends at z = 8 fit, as hypot(6, 8) is 10.
        return [ring](const Vec3& p) { return std::hypot(std::hypot(p.x, p.y) - ring, p.z) - 10; };
    };
    // The radius at height z is z(30 - z) / 30, so 7.5 at z = 15, where the spline gore starts.
    const auto onSpindle = [](const Vec3& p) { return std::hypot(p.x, p.y) - p.z * (30 - p.z) / 30; };
    const struct {
        const char* name;
        Wire meridian;
        std::function<double(const Vec3&)> residual;
    } cases[] = {
        {"lune", arc({}, -10 * kZ, -kY, 0.5), onSphere},
        {"lemon", arcBetween(-6 * kX, -8 * kZ, 8 * kZ), onTorus(-6)},
        {"gore", arcBetween({}, {8, 0, -6}, 10 * kZ), onSphere},
        {"zone from the equator", arcBetween({}, 10 * kX, {6, 0, 8}), onSphere},
        {"piece of a torus", arc(30 * kX, 40 * kX, -kY, 0.4), onTorus(30)},
        {"spline lune", bspline({{0, 0, 0}, {10, 0, 10}, {10, 0, 20}, {0, 0, 30}}), onSpindle},
        {"spline gore", bspline({{7.5, 0, 15}, {7.5, 0, 20}, {5, 0, 25}, {0, 0, 30}}), onSpindle},
        {"spline zone", bspline({{4.8, 0, 6}, {10.2, 0, 15}, {4.8, 0, 24}}), onSpindle},
    };
    for (const auto& c : cases)
        for (unsigned seed = 0; seed < 8; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << ' ' << seed);
            Wireframe loop = shuffled(sweptLoop(c.meridian, seed % 2 ? 0.2 : 0.4), seed);
            // Two arcs bound a face in one direction only, which in a lone loop is that of the first.
            if (loop.size() == 2 && EngineRun(loop).model.faces.empty()) loop[0] = loop[0].reversed();
            EngineRun run(loop);
            ASSERT_EQ(run.model.faces.size(), 1u);
            EXPECT_LT(largestResidual(expectFaceBothWaysRound(run, loop), c.residual), 1e-8);
        }
}

TEST(Builders, UnlikeMeridiansAreFittedAndUnlikeParallelsEndTheRun) {
    const Wire meridian = bspline({{5, 0, 0}, {9, 0, 5}, {9, 0, 10}, {6, 0, 15}});
    Wireframe loop = sweptLoop(meridian, 0.25);
    // Moving an inner point keeps the ends in place, so the loop stays closed while its meridians
    // are no longer turned copies of each other.
    loop[0].points[1].y += 2;
    {
        EngineRun run(loop);
        expectFaceBothWaysRound(run, loop);
    }
    // The upper parallel now turns 0.4 against 0.25 below, and the meridian's last point follows
    // it to keep the loop closed.
    loop[1] = arc(15 * kZ, meridian.at(1), kZ, 0.4).reversed();
    loop[0].points[3] = loop[1].at(0);
    EXPECT_EQ(EngineRun(loop).status, 31536);
}

TEST(Builders, FourSkewLinesGiveTheirHyperbolicParaboloid) {
    // Each corner satisfies z = xy, for instance 3 * -2 = -6, and so does the bilinear patch
    // between them, as x varies with u alone and y with v alone.
    const EngineRun run(polygon({{-1, -2, 2}, {3, -2, -6}, {3, 1, 3}, {-1, 1, -1}}));
    ASSERT_EQ(run.results().size(), 1u);
    EXPECT_LT(largestResidual(run.faces(), [](const Vec3& p) { return p.z - p.x * p.y; }), 1e-12);
}

TEST(Builders, TwistedAndRationalSplinesStayTheBordersOfTheirPatch) {
    Wireframe loop = skewLoop("SSSS");
    for (Wire& wire : loop) wire.points[2] += Vec3{1, 1, -2};
    loop[1].weights = {2, 1, 1.5, 1, 0.5};
    EngineRun run(loop);
    expectFaceBothWaysRound(run, loop);
}

// The interior has linear precision: in a flat frame of evenly paced sides, the net is the even grid.
TEST(Builders, TheInteriorOfAGeneralPatchFollowsItsBorders) {
    const auto side = [](const Vec3& a, const Vec3& b, double bow) {
        std::vector<Vec3> points;
        // These ninths are the averages of three successive inner knots for order 4 with knots at
        // 1/3 and 2/3, which makes the side run at an even pace.
        for (const double t : {0.0, 1.0, 3.0, 6.0, 8.0, 9.0})
            points.push_back(lerp(a, b, t / 9) + (t > 0 && t < 9) * bow * kZ);
        return bspline(points, {1 / 3.0, 2 / 3.0});
    };
    const Vec3 a{0, 0, 0}, b{90, 0, 0}, c{90, 90, 0}, d{0, 90, 0};
    const EngineRun run({side(a, b, 0.01), side(b, c, 0), side(c, d, 0.01), side(d, a, 0)});
    const Face face = run.faces().at(0);
    // The tolerance is a tenth of the bow, so a centre left flat at z = 0 would fail.
    EXPECT_TRUE(isNear(face.at(0.5, 0.5), {45, 45, 0.01}, 1e-3));
    EXPECT_NEAR(measure({face}).area, 8100, 0.01);
}

TEST(Builders, CurvesThatCannotBeMatchedGiveNoSurfaceOrEndTheRun) {
    const auto withSpline = [](const char* kinds, const std::vector<double>& innerKnots) {
        Wireframe loop = skewLoop(kinds);
        // The same five points give order 5 without inner knots and order 3 with two, while the
        // other splines keep order 4.
        loop[0] = bspline(loop[0].points, innerKnots);
        return loop;
    };
    // The cast keeps the low 16 bits of the last status: 21111136 less 322 * 65536 is 8544.
    const struct {
        const char* name;
        Wireframe wires;
        int status;
    } cases[] = {
        {"orders 5 and 4, ruled", withSpline("SLSL", {}), 0},
        {"orders 5 and 4, general", withSpline("SSSS", {}), 0},
        {"order 3 with simple knots", withSpline("SLSL", {0.3, 0.6}), static_cast<int16_t>(21111136)},
    };
    for (const auto& c : cases) {
        const EngineRun run(c.wires);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_TRUE(run.results().empty()) << c.name;
    }
}

TEST(Builders, AnEdgeTakesMoreSidesThanItHasRoomForAtFirst) {
    EngineRun run(skewLoop("LLLL"));
    for (int i = 0; i < 4; ++i)
        autoface::dispatchFaceSurface(run.model, autoface::GroupMode::Shell, false, 0);
    // The run's own build adds one side and the four calls add one each, hence five. The first
    // must survive the growth, and the last must point back to this same record.
    const GcEdgeUses& uses = *run.model.edgeNurbs[0]->uses;
    ASSERT_EQ(uses.count, 5);
    EXPECT_EQ(uses.sides[0]->surface, run.built.singles[0]->surface);
    EXPECT_EQ(uses.sides[4]->uses, &uses);
}

} // namespace
