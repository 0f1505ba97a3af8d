// The exports, from curve objects to surface objects.
#include "host/curves.h"
#include "nurbs/nurbs.h"
#include "tests/autoface/host_fixture.h"
#include "tests/autoface/solids.h"

using namespace wires;

namespace {

// Puts wireframes through the conversion to surface objects and checks what comes out against
// known measures: volume, area, face count, trimming loops and leftover curves. A Conversion holds
// the error, surface groups and curve groups of one run, and most tests start from a list made by
// listOf. Two tests work a level lower: one runs the face stage and the conversion stage itself to
// spoil a face between them, the other reads the curve records. Both end by emptying the work
// memory.
class SolidObjects : public Autoface, public testing::WithParamInterface<Solid> {};

// Each trimming loop is a chain: every curve starts where the one before it ends.
testing::AssertionResult loopsChain(const std::vector<Face>& faces) {
    // Compares control points, so a curve needs some, and its first and last must be its ends, as
    // on a clamped spline. The modulo closes the loop: of four curves, curve 3 is held against
    // curve (3 + 1) % 4 = 0.
    for (size_t f = 0; f < faces.size(); ++f)
        for (const Wireframe& loop : faces[f].loops)
            for (size_t i = 0; i < loop.size(); ++i) {
                const Vec3& end = loop[i].points.back();
                const Vec3& next = loop[(i + 1) % loop.size()].points.front();
                if (distance(end, next) > 1e-9)
                    return testing::AssertionFailure() << "in face " << f << ", curve " << i << " ends at "
                                                       << end << " and the next starts at " << next;
            }
    return testing::AssertionSuccess();
}

TEST_P(SolidObjects, HaveTheirClosedFormMeasuresAndConsumeEveryCurve) {
    const Solid& solid = GetParam();
    // Scrambled order and directions show that the result does not hang on how the wires were
    // listed; the fixed seed keeps a failure repeatable.
    const Conversion made(listOf(shuffled(solid.wires, 99)).get());
    ASSERT_EQ(made.error, 0);
    ASSERT_EQ(made.surfaces.size(), 1u);
    const std::vector<Face> faces = facesIn(made.surfaces[0].get());
    EXPECT_EQ(faces.size(), solid.faceCount);
    EXPECT_TRUE(loopsChain(faces));
    // The quotient makes the tolerance relative: a volume of 1000 may be off by 0.001.
    EXPECT_NEAR(measure(faces).volume / solid.volume, 1, 1e-6);
    EXPECT_TRUE(solid.area == 0 || std::abs(measure(faces).area / solid.area - 1) < 1e-6);
    EXPECT_TRUE(!solid.residual || largestResidual(faces, solid.residual) < 1e-8);
    EXPECT_EQ(membersOf(made.curves[0].get()).size(), std::ssize(solid.wires));
    EXPECT_TRUE(standin::drawingObjects().empty());
    EXPECT_EQ(resultOf("aNumWarnPt"), "0");
}

// The test names come from operator<<, so the solids' names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Solids, SolidObjects, testing::ValuesIn(solids()),
                         testing::PrintToStringParamName());

TEST_F(Autoface, APlateHasTwoFacesWithTwoHolesEachAndTheDisplayLinesThatWereSet) {
    outputOf("7 aDefaultUVlinesSet");
    const Conversion made(listOf(plateWithTwoHoles()).get());
    // Set back before the checks, so the 7 expected below must have been stored in the surfaces
    // during the conversion.
    outputOf("4 aDefaultUVlinesSet");
    int trimmed = 0;
    for (ObjectHeader* object : membersOf(made.surfaces.at(0).get())) {
        const auto& surface = static_cast<SkeldaObject&>(*object);
        EXPECT_EQ(surface.uLines, 7);
        EXPECT_EQ(surface.isRational(), !surface.isTrimmed());
        // Just the top and the bottom of the plate have holes; of their four loops, the outer one
        // is expected at index 1.
        if (surface.loopCount != 4) continue;
        ++trimmed;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(surface.loops[i].isOuter(), i == 1);
    }
    EXPECT_EQ(trimmed, 2);
}

// A conic counts as a full circle of radius |x| in a level plane, so tilted circles, ellipses and
// partial arcs do not fit here. On a line the foot is clamped to the segment: from (0, 0, 0) to
// (10, 0, 0), the point (12, 3, 0) gives 120 / 100, cut to 1, and so the end (10, 0, 0).
double distanceToNearest(const Wireframe& all, const Vec3& point) {
    double nearest = INFINITY;
    for (const Wire& wire : all) {
        const Vec3 along = wire.at(1) - wire.at(0);
        const Vec3 inPlane = point - wire.centre - dot(point - wire.centre, kZ) * kZ;
        const Vec3 foot =
            wire.isConic()
                ? wire.centre + withLength(inPlane, length(wire.x))
                : wire.at(std::clamp(dot(point - wire.at(0), along) / lengthSquared(along), 0.0, 1.0));
        nearest = std::min(nearest, distance(point, foot));
    }
    return nearest;
}

TEST_F(Autoface, TheBoundaryCurvesOfFlatFacesAreTheInputEdges) {
    const std::vector<Solid> all = solids();
    // The order of solids() matters: the first six must have edges that distanceToNearest can
    // measure, which are lines and level circles.
    for (const Solid& solid : std::span(all).first(6)) {
        const Conversion made(listOf(solid.wires).get());
        for (ObjectHeader* surface : membersOf(made.surfaces.at(0).get())) {
            if (faceOf(surface).loops.empty()) continue;
            ObjectHeader* chain = nullptr;
            int count = 0;
            ASSERT_EQ(GQCreate3DCurves(surface, &chain, &count), GQ_OK) << solid;
            EXPECT_EQ(count, std::ssize(faceOf(surface).loops[0])) << solid;
            while (chain) {
                // The chain moves on to the next curve before this one is owned, and so disposed
                // of at the end of the pass.
                const Owned<> curve(std::exchange(chain, chain->next));
                for (const double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
                    Vec3 point;
                    hostEvalCurvePoint(curve.get(), t, point);
                    EXPECT_LT(distanceToNearest(solid.wires, point), 0.005) << solid;
                }
            }
        }
    }
}

TEST_F(Autoface, WhatNoFaceUsesIsCopiedIntoTheDrawingUnlessTheRunFails) {
    const Wireframe speck{line({50, 0, 0}, {50.015, 0, 0})};
    EXPECT_EQ(Conversion(listOf({}).get()).error, 1);
    EXPECT_EQ(Conversion(listOf(speck).get()).error, 11);
    // Both runs above failed, so not even the speck was copied.
    EXPECT_EQ(countInDrawing("line"), 0);

    const Conversion none(listOf({line({}, kX)}).get());
    EXPECT_EQ(none.error, 0);
    EXPECT_TRUE(none.surfaces.empty());
    EXPECT_EQ(resultOf("aNumWarnPt"), "2");

    const Conversion some(
        listOf(speck + box({}, {5, 5, 5}) + Wireframe{circle({20, 0, 9}, 2), line(-kX, -kY)}).get());
    ASSERT_EQ(some.surfaces.size(), 2u);
    EXPECT_EQ(membersOf(some.curves[0].get()).size(), 12);
    EXPECT_NEAR(measure(facesIn(some.surfaces[1].get())).area, 4 * kPi, 1e-6);
    // The drawing adds up over the runs: one line from the run before, then the speck and the
    // loose line from this one.
    EXPECT_EQ(countInDrawing("line"), 3);
}

// Whether the surface module refuses the face's surface or the spline module one of its trim curves, only
// that face is dropped: the run neither fails nor takes it for a lack of memory.
TEST_F(Autoface, ARefusedSingleFaceTakesNoEntryAndLeavesItsCurves) {
    void (*const damages[])(FaceResult&) = {
        [](FaceResult& face) { face.surface->x[0] = NAN; },
        [](FaceResult& face) { face.outer.curves[0]->u[0] = NAN; },
        [](FaceResult& face) { face.outer.curves[0]->knots[0] = INFINITY; },
    };
    for (const auto& damage : damages) {
        const Held<ObjectList> list = listOf({circle({}, 1), circle(5 * kX, 1), circle(10 * kX, 1)});
        FaceResult** faces = nullptr;
        int count = 0, error = -1;
        makeVolumeFaceBlock(list.get(), nullptr, nullptr, &faces, &count, &error);
        ASSERT_EQ(count, 3);
        // The damages write through the surface and the first outer curve, so both must be there.
        ASSERT_TRUE(faces[1]->trimmed && faces[1]->outer.count > 0);
        damage(*faces[1]);
        // A copy, because the conversion sets the entries of the curves it uses to null. Both
        // calls of membersOf must view the same storage for the pair of iterators to be valid.
        std::vector<ObjectHeader*> curves(membersOf(list.get()).begin(), membersOf(list.get()).end());
        ObjectList **surfaceGroups = nullptr, **curveGroups = nullptr;
        EXPECT_EQ(convertGCtoTsm(nullptr, 0, faces, 3, 3, curves.data(), &surfaceGroups, &curveGroups), 0)
            << &damage - damages;
        // The groups close up: faces 0 and 2 fill entries 0 and 1, and entry 2 stays null.
        EXPECT_TRUE(surfaceGroups[1] && !surfaceGroups[2]) << &damage - damages;
        EXPECT_TRUE(!curves[0] && curves[1] && !curves[2]) << &damage - damages;
        for (ObjectList** lists : {surfaceGroups, curveGroups}) {
            std::for_each_n(lists, 3, dispose);
            freeBlock(lists);
        }
        wfFreAll();
    }
}

TEST_F(Autoface, CurveRecordsHoldSweepsAndPlainControlPoints) {
    const Held<ObjectList> list =
        listOf({arc(kZ, {2, 0, 1}, -kZ, 0.75), circle({}, 3),
                bspline({{}, {1, 2, 3}, {4, 0, 0}}, {}, {1, 0.5, 1}), ellipse({}, 2 * kX, kY)});
    GcRecord** records = nullptr;
    int count = 0, error = -1;
    makeCurveBlock(list.get(), &records, &count, &error);
    ASSERT_EQ(count, 4);
    const auto& threeQuarters = static_cast<GcArc&>(*records[0]);
    EXPECT_NEAR(threeQuarters.endAngle, 270, 1e-9);
    // The normal -z turns the arc clockwise seen from above: -z cross x is -y.
    EXPECT_TRUE(isNear(threeQuarters.secondAxis, -kY));
    EXPECT_EQ(static_cast<GcArc*>(records[1])->endAngle, 360);
    // The plain y of (1, 2, 3), not the 2 * 0.5 = 1 that objectOf hands to the host for the weight
    // 0.5.
    EXPECT_DOUBLE_EQ(static_cast<GcNurbsCurve*>(records[2])->y[1], 2);
    EXPECT_EQ(records[3]->kind, GC_NURBS_CURVE);
    EXPECT_EQ(zqqktogc(list.get()), nullptr);

    EXPECT_EQ(wfFree(records), 0);
    // A block already freed is reported with 1 rather than freed again.
    EXPECT_EQ(wfFree(records), 1);
    EXPECT_EQ(wfAloc(0), nullptr);
    wfFreAll();
}

} // namespace
