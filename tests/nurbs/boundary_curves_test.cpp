// From surface objects to spline objects, in the host.
#include "host/curves.h"
#include "host/shapes.h"
#include "nurbs/boundary_errors.h"
#include "nurbs/trimmed_surface.h"
#include "spline/spline.h"
#include "standin/orvane/modules.h"
#include "tests/nurbs/fixtures.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

namespace nurbs {
namespace {

using namespace fixtures;

// Checks that the trim curves of a surface, drawn in its u and v parameters, become splines in
// space that lie on the surface. The helpers build loops of host curves and a surface object
// trimmed by them. The fixture then selects the object, runs the operator and samples the splines
// found in the drawing. Drawing and selection are shared state, so a test that converts more than
// once has to reset or select again. The last tests skip the operator and inspect the error codes
// and the trimmed-surface record directly.
const ModuleSetUp setUp([] { standin::loadModule("Brelith"); });

constexpr double kRadius = 10;

using Loop = std::vector<ObjectHeader*>;

// Coordinates go to MakeSpline just as they are stored, already multiplied by the weight: (2.7,
// 1.5, 0) with weight 3 stands for (0.9, 0.5).
ObjectHeader* splineOf(const CurveData& data) {
    std::vector<double> columns[4];
    for (const WeightedPoint& p : data.points) {
        columns[0].push_back(p.x);
        columns[1].push_back(p.y);
        columns[2].push_back(p.z);
        columns[3].push_back(p.w);
    }
    return MakeSpline(data.order, data.count(), 0, columns[0].data(), columns[1].data(), columns[2].data(),
                      columns[3].data(), data.knots.data());
}

// The modulo joins the last corner to the first, so n corners give n lines and a closed loop.
Loop polygon(const std::vector<Vec3>& corners) {
    Loop lines;
    for (std::size_t i = 0; i < corners.size(); ++i)
        lines.push_back(hostMakeLineObject(corners[i], corners[(i + 1) % corners.size()]));
    return lines;
}

// A surface object with the given outer loop and holes, whose curves are used up.
Owned<SkeldaObject> surfaceObject(const OwnedSurface& s, std::vector<Loop> loops = {}) {
    std::vector<Vec3> points;
    std::vector<double> weights;
    // v runs fastest in the arrays handed over, though the source keeps its rows by v: point (i,
    // j) lands at i * vcpnt + j.
    for (int i = 0; i < s->ucpnt; ++i) {
        for (int j = 0; j < s->vcpnt; ++j) {
            points.push_back(s->row(j)[i].xyz());
            weights.push_back(s->row(j)[i].w);
        }
    }
    SkeldaObject* made = nullptr;
    skeldaCreateSurface(s->uord, s->vord, s->ucpnt, s->vcpnt, points.data(), weights.data(), s->uknot,
                        s->vknot, 4, 4, &made);
    // Slot 0 stays empty and the outer loop takes slot 1. An arch and a triangular hole give the
    // counts 0, 4, 3.
    std::vector<ObjectHeader* const*> arrays{nullptr};
    std::vector<int> counts{0};
    for (const Loop& loop : loops) {
        arrays.push_back(loop.data());
        counts.push_back(std::ssize(loop));
    }
    if (!loops.empty()) skeldaSetTrimLoops(made, arrays.data(), counts.data(), std::ssize(counts));
    // Only the vector was copied, not the curves, so a Loop that the caller still holds must not
    // be used again.
    for (Loop& loop : loops)
        for (ObjectHeader*& curve : loop) release(curve);
    return Owned<SkeldaObject>(made);
}

// Three lines, and `top` from (0.9, 0.5) to (0.1, 0.5).
Loop arch(ObjectHeader* top) {
    // The lines go down the left side, along v = 0 and up the right side. `top` must therefore run
    // from right to left, or the loop does not close.
    return {hostMakeLineObject({0.1, 0.5, 0}, {0.1, 0, 0}), hostMakeLineObject({0.1, 0, 0}, {0.9, 0, 0}),
            hostMakeLineObject({0.9, 0, 0}, {0.9, 0.5, 0}), top};
}

Loop roundArch() { return arch(hostMakeArcObject({0.9, 0.5, 0}, {0.5, 0.5, 0}, {0.1, 0.5, 0}, {0, 0, 1})); }

// Height is ignored, so this tests against an endless cylinder around the z axis. The surface must
// be built with kRadius for the result to be near 0.
double offCylinder(const Vec3& p) { return std::hypot(p.x, p.y) - kRadius; }
double offSphere(const Vec3& p) { return length(p) - kRadius; }

class BoundaryCurves : public HostTest {
protected:
    // The object is released into the drawing's keeping, not destroyed, so a raw pointer taken
    // beforehand can still be used afterwards.
    static void select(Owned<SkeldaObject> surface) {
        hostAddObjectToDrawing(surface.get(), 0);
        standin::selectObject(surface.release(), true);
    }

    // The drawing holds the surface too, hence the filter. It keeps the drawing's order, on which
    // the check of neighbouring ends depends.
    static Loop splinesInDrawing() {
        Loop splines = standin::drawingObjects();
        std::erase_if(splines, [](ObjectHeader* object) { return !hostIsObjectOfClass(object, "spline"); });
        return splines;
    }

    static void expectClosedLoopOn(double (*offSurface)(const Vec3&)) {
        const Loop splines = splinesInDrawing();
        ASSERT_EQ(splines.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(splines[i]->color, 5);
            // The end of each spline must meet the start of the next, and spline 3 must meet
            // spline 0. This also covers t = 1, which the sampling below leaves out.
            EXPECT_TRUE(isNear(pointAt(splines[i], 1), pointAt(splines[(i + 1) % 4], 0)));
            for (double t = 0; t < 1; t += 0.003)
                ASSERT_NEAR(offSurface(pointAt(splines[i], t)), 0, 0.01) << i << ' ' << t;
        }
    }

    static void convert(Owned<SkeldaObject> surface, double (*offSurface)(const Vec3&)) {
        // Taken before the move empties `surface`; it is needed to see that the operator has
        // cleared the selection.
        ObjectHeader* selected = surface.get();
        select(std::move(surface));
        ASSERT_EQ(resultOf("aGQCreate3DCurveTest"), "");
        EXPECT_FALSE(selected->hasFlag(OBJECT_SELECTED));
        expectClosedLoopOn(offSurface);
    }
};

TEST_F(BoundaryCurves, FollowLinesAndAnArcButNoHoleAndSurviveTheFile) {
    // These three lines must add nothing: the check wants exactly four splines, the number of
    // edges in the arch.
    const Loop hole = polygon({{0.4, 0.4, 0}, {0.6, 0.4, 0}, {0.5, 0.6, 0}});
    convert(surfaceObject(cylinder(3, kRadius), {roundArch(), hole}), offCylinder);

    // Stored before the undo, so the bytes still contain the splines. One undo must remove all
    // four, and after the reset only the file can bring them back.
    const std::optional<Bytes> file = standin::storeDrawing({});
    ASSERT_TRUE(file);
    ASSERT_TRUE(standin::undo());
    EXPECT_TRUE(splinesInDrawing().empty());
    standin::reset();
    ASSERT_EQ(standin::restoreDrawing(*file), std::nullopt);
    expectClosedLoopOn(offCylinder);
}

TEST_F(BoundaryCurves, FollowACurveWithUnevenKnots) {
    // The steps in u are 0.08, 0.08 and 0.64, so the last span is eight times as long as the first
    // although the path is straight.
    const CurveData top{
        2, {{.9, .5, 0, 1}, {.82, .5, 0, 1}, {.74, .5, 0, 1}, {.1, .5, 0, 1}}, evenKnots(2, 4)};
    convert(surfaceObject(cylinder(3, kRadius), {arch(splineOf(top))}), offCylinder);
}

TEST_F(BoundaryCurves, FollowACurveWithHeavyEnds) {
    // Divided by their weights 3, 1 and 2, the points are (0.9, 0.5), (0.5, 1) and (0.2 / 2, 1 /
    // 2) = (0.1, 0.5), so the ends still fit the arch.
    const CurveData top{3, {{2.7, 1.5, 0, 3}, {.5, 1, 0, 1}, {.2, 1, 0, 2}}, evenKnots(3, 3)};
    convert(surfaceObject(cylinder(3, kRadius), {arch(splineOf(top))}), offCylinder);
}

TEST_F(BoundaryCurves, PassOverAPole) {
    convert(surfaceObject(sphere(2, kRadius), {roundArch()}), offSphere);
}

TEST_F(BoundaryCurves, StopAtAnUntrimmedOrFailingSurfaceAndKeepWhatWasMade) {
    for (const bool trimmed : {false, true}) {
        // Without this the second pass would also count the four splines of the first.
        standin::reset();
        select(surfaceObject(cylinder(3, kRadius), {roundArch()}));
        std::vector<Loop> loops;
        if (trimmed)
            loops = {polygon({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}})}; // the second edge leaves the surface
        select(surfaceObject(sphere(1), loops));
        // Sound by itself, but selected after the surface that stops the run, so it must give no
        // splines. The four expected ones all come from the cylinder.
        select(surfaceObject(sphere(1), {roundArch()}));
        ASSERT_EQ(resultOf("aGQCreate3DCurveTest"), "");
        expectClosedLoopOn(offCylinder);
    }
}

TEST_F(BoundaryCurves, LeaveNothingBehindWhenMemoryRunsOut) {
    Owned<SkeldaObject> surface = surfaceObject(cylinder(1), {roundArch()});
    ObjectHeader* selected = surface.get();
    select(std::move(surface));
    withEachAllocationFailing([&] {
        // A run can clear the selection, so the surface is selected anew each time. Whether the
        // operator succeeds is left open here.
        standin::selectObject(selected, true);
        outcomeOf("aGQCreate3DCurveTest");
    });
    EXPECT_GE(splinesInDrawing().size(), 4u);
}

TEST_F(BoundaryCurves, RefuseDamagedSurfaces) {
    // Each case spoils one thing, so the site is unambiguous. Loop 1 is the arch and loop 0 the
    // empty slot before it: clearing the first flag leaves no outer loop, setting the second makes
    // an outer loop without curves.
    const struct {
        void (*damage)(SkeldaObject&);
        int result;
        Site site;
    } cases[] = {
        {[](SkeldaObject& s) { s.uOrder = 26; }, GQ_STEP_FAILED, Site::SurfaceRecord},
        {[](SkeldaObject& s) { s.vCount = -1; }, GQ_STEP_FAILED, Site::SurfaceRecord},
        {[](SkeldaObject& s) { s.vCount = 1 << 30; }, GQ_STEP_FAILED, Site::SurfaceRecord},
        {[](SkeldaObject& s) { s.rows[1].weights[1] = 0; }, GQ_DEGENERATE, Site::SurfaceWeight},
        {[](SkeldaObject& s) { s.loops[1].setOuter(false); }, GQ_DEGENERATE, Site::SurfaceNoLoop},
        {[](SkeldaObject& s) { s.loops[0].setOuter(true); }, GQ_STEP_FAILED, Site::SurfaceUVLoop},
    };
    for (const auto& c : cases) {
        const auto surface = surfaceObject(cylinder(1), {roundArch()});
        c.damage(*surface);
        OwnedTrimmedSurface record;
        EXPECT_EQ(gqMakeTrimmedSurface(*surface, record.out()), c.result);
        EXPECT_EQ(gqErrorLine, static_cast<int>(c.site));
        ObjectHeader* chain = nullptr;
        int count = 0;
        // The outer call reports GQ_STEP_FAILED even where the inner step said GQ_DEGENERATE.
        EXPECT_EQ(GQCreate3DCurves(surface.get(), &chain, &count), GQ_STEP_FAILED);
    }
}

TEST_F(BoundaryCurves, ModelCurvesAreMatchedFromTheLastEdgeBack) {
    const auto surface = surfaceObject(cylinder(1), {roundArch()});
    // One model curve for four edges: it must go to edge 3, the arc, and leave edge 2 without one.
    surface->loops[1].modelCurves = retain(splineOf(line({1, 2, 3}, {4, 5, 6})));
    OwnedTrimmedSurface record;
    ASSERT_EQ(gqMakeTrimmedSurface(*surface, record.out()), GQ_OK);
    // The empty slot is not carried over, so the object's loop 1 is loop 0 of the record.
    const TrimEdge* edges = record->loops[0].edges;
    EXPECT_EQ(edges[2].curve, nullptr);
    ASSERT_NE(edges[3].curve, nullptr);
    EXPECT_TRUE(isNear(byRecursion(*edges[3].curve, 0), {1, 2, 3}));
    EXPECT_EQ(edges[3].uvcurve->rational, 1);
}

TEST_F(BoundaryCurves, AnUntrimmedSurfaceHasTheLoopOfItsSides) {
    const auto surface = surfaceObject(sphere(1, kRadius));
    OwnedTrimmedSurface record;
    ASSERT_EQ(gqMakeTrimmedSurface(*surface, record.out()), GQ_OK);
    ASSERT_EQ(record->loops[0].nedge, 4);
    EXPECT_EQ(record->surface->vpole, POLE_AT_START | POLE_AT_END);

    // The sides come in the order left, bottom, right, top. On a sphere both v sides shrink to a
    // pole, and GQCreate3DEdge refuses those two.
    const struct {
        int side, mark, pole;
    } expected[] = {{EDGE_U_MIN, 1, 0}, {EDGE_V_MIN, 0, 1}, {EDGE_U_MAX, 0, 0}, {EDGE_V_MAX, 1, 1}};
    OwnedCurve curve;
    for (int i = 0; i < 4; ++i) {
        const TrimEdge& edge = record->loops[0].edges[i];
        EXPECT_EQ(std::tuple(edge.edgeFlag, edge.mark, edge.pole),
                  std::tuple(expected[i].side, expected[i].mark, expected[i].pole));
        EXPECT_EQ(GQCreate3DEdge(record.get(), 0, i, curve.out()), edge.pole ? GQ_BAD_ARGUMENT : GQ_OK);
        if (!curve) continue;
        EXPECT_TRUE(isNear(byRecursion(*curve, 0.5), byRecursion(*edge.curve, 0.5), 0.05));
    }
    // The record has one loop of four edges, so these indices lie just outside either end.
    for (const auto& [loop, edge] : {std::pair{1, 0}, {-1, 0}, {0, 4}, {0, -1}})
        EXPECT_EQ(GQCreate3DEdge(record.get(), loop, edge, curve.out()), GQ_BAD_ARGUMENT);
}

} // namespace
} // namespace nurbs
