// Splines to the kernel and back, curve arrays, and hidden curves.
#include "host/curves.h"
#include "solidmodel/splines.h"
#include "standin/fennick/inspection.h"
#include "standin/orvane/streams.h"
#include "tests/solidmodel/fixture.h"

#include <fstream>

namespace models {
namespace {

using namespace solidmodel;
using workshop::lengthOf, workshop::samplesOf;

using Curves = SolidTest;

TEST_F(Curves, SplinesSurviveTheRoundTripInSpaceAndLoseTheirZInThePlane) {
    // Unequal weights shift the points between the ends: at t = 0.5 this gives 0.8 of the first
    // pole and 0.2 of the second, (1.6, 2.8, 3.4), where equal weights give (2.5, 4, 4). A lost
    // weight is thus seen at the inner parameters.
    const Spline weightedLine{1, {0, 0, 1, 1}, {{1, 2, 3}, {4, 6, 5}}, {2, 0.5}};
    for (const Spline& given : {arc({1, 2, 3}, 2), polyline({{1, 2, 3}, {4, 6, 5}}), weightedLine,
                                polyline({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}})}) {
        for (const bool planar : {false, true}) {
            const Held spline(splineOf(given));
            CurveOwner curve;
            ASSERT_EQ((planar ? splineToKernel2D : splineToKernel3D)(*spline, curve), FK_SUCCESS);
            SplineRec* made = nullptr;
            ASSERT_EQ(kernelToSpline(*curve, made), FK_SUCCESS);
            const Held back(made);
            // Points are compared at equal parameters, so a conversion that kept the shape but
            // changed the speed along the curve would fail too.
            for (const double t : {0.0, 0.1, 0.45, 0.8, 1.0}) {
                Vec3 expected = pointAt(spline.get(), t), inKernel;
                // The planar conversion drops z for good: the spline that comes back lies in z = 0
                // as well, while x and y are unchanged.
                if (planar) expected.z = 0;
                curve->EvaluatePoint(t, inKernel);
                EXPECT_TRUE(isNear(inKernel, expected, 1e-12));
                EXPECT_TRUE(isNear(pointAt(back.get(), t), expected, 1e-12));
            }
        }
    }
}

TEST_F(Curves, WhatOneSideCannotHoldIsRefused) {
    const Held spline(splineOf(arc({}, 1)));
    // Declared after the spline and so destroyed before it: the sibling pointer is back in place
    // by the time the spline is freed.
    const ScopedValue<SplineRec*> withoutNurbForm(spline->sibling, nullptr);
    CurveOwner curve;
    EXPECT_EQ(splineToKernel3D(*spline, curve), FK_FAILURE);
    EXPECT_FALSE(curve);

    // One more than the host's highest order. The knots are kOrder zeros followed by kOrder ones,
    // a proper clamped single span, so the order is what gets refused, with a code of its own.
    constexpr int kOrder = kMaxSplineOrder + 1;
    Spline steep{kOrder - 1, std::vector(kOrder, 0.0), std::vector(kOrder, Vec3{}), std::vector(kOrder, 1.0)};
    steep.knots.resize(2 * kOrder, 1.0);
    SplineRec* made = nullptr;
    EXPECT_EQ(kernelToSpline(workshop::toKernel(steep, 3), made), FK_NOTHING_MADE);
}

TEST_F(Curves, OnlyASplineThatCanDoWithALowerDegreeIsReduced) {
    const Held parabola(splineOf({2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 1}, {3, 0, 0}}, {1, 1, 1}}));
    // A true cubic: the third difference of its y poles is 0 - 3 * (-2) + 3 * 2 - 0 = 12, and it
    // would be 0 if degree 2 were enough.
    const Spline cubic{
        3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 0, 0}}, {1, 1, 1, 1}};
    // Of the three members just the last can be reduced, being a parabola raised to degree 3. The
    // cubic and the line must be missing from the result, not copied into it.
    const auto given = listOf({splineOf(cubic), line({}, {1, 0, 0}), SplineElevateOrder(parabola.get())});
    for (const int byShape : {0, 1}) {
        ObjectList* made = nullptr;
        ASSERT_EQ(qwDegreeReduction(given.get(), 1e-6, byShape, &made), 0);
        const Held reduced(made);
        ASSERT_EQ(membersOf(made).size(), 1);
        ObjectHeader* spline = membersOf(made).front();
        // Order is degree plus one, so 3 means that the parabola is back at degree 2.
        EXPECT_EQ(SplineGetOrder(static_cast<SplineRec*>(spline)), 3);
        for (const double t : {0.0, 0.3, 1.0})
            EXPECT_TRUE(isNear(pointAt(spline, t), pointAt(parabola.get(), t)));
    }
}

// Global because the drawing callback is a plain function pointer, and a lambda converted to one
// cannot capture anything.
std::vector<Vec3> polylinePoints;

TEST_F(Curves, AnArrayDrawsAndConvertsItsBSplines) {
    FkContext& context = *qwInitMemPool();
    auto* array = new (context) CurveArray{new (context) FkLine(3, {}, {9, 9, 9}, {0, 1}),
                                           new (context) FkBSplineCurve(workshop::toKernel(arc({}, 2), 3))};
    // The points arrive as one flat run of doubles, three to a point, hence the step of 3 * i;
    // count is the number of points, not of doubles.
    qwSetDrawPolyLineCallBack([](double* points, long count) {
        for (long i = 0; i < count; ++i) polylinePoints.push_back(toVec3(points + 3 * i));
    });
    // The result is 2, the size of the array, although the line sends no points.
    EXPECT_EQ(qwDrawCurveArray(array), 2);
    // Takes the callback out again, so that later drawing does not go on filling the global
    // vector.
    qwSetDrawPolyLineCallBack(nullptr);
    EXPECT_GT(polylinePoints.size(), 360u / 5);
    // Every point is 2 from the origin, whereas the line runs from 0 to beyond 15, so none of its
    // points got in. The exchange leaves the global empty for a repeated run.
    for (const Vec3& point : std::exchange(polylinePoints, {})) EXPECT_NEAR(length(point), 2, 1e-12);

    const Held splines(qwCurveArrayToGlist(array, 5, 3, 2));
    ASSERT_EQ(membersOf(splines.get()).size(), 1);
    // 0x43 is 64 + 3: the argument 2 shifted left by five bits, plus the argument 3.
    EXPECT_EQ(membersOf(splines.get()).front()->pen, 0x43);
    EXPECT_EQ(membersOf(splines.get()).front()->color, 5);
    EXPECT_EQ(qwCurveArrayToGlist(nullptr, 0, 0, 0), nullptr);

    // Clearing empties the array but keeps it usable; deleting also sets the caller's pointer to
    // null, which is why the address is passed.
    qwDeleteOrClearCurveArray(&array, kClearArray);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(qwGetSizeOfCurveArray(array), 0);
    qwDeleteOrClearCurveArray(&array, kDeleteArray);
    EXPECT_EQ(array, nullptr);
}

// Keeps one pair of arrays for a whole test, so that several views can be computed into the same
// two arrays, one after another.
class HiddenCurves : public SolidTest {
protected:
    void TearDown() override {
        // The arrays go first, while what the base fixture set up is still there.
        qwDeleteOrClearCurveArray(&visible, kDeleteArray);
        qwDeleteOrClearCurveArray(&hidden, kDeleteArray);
        SolidTest::TearDown();
    }

    // The merged B-rep is a temporary that dies at the end of the call, so the curves must not
    // depend on it. A failed ASSERT here leaves just this helper, not the calling test.
    void look(const Objects& surfaces, const Vec3& from, const Vec3& up = {0, 0, 1}) {
        ASSERT_TRUE(standin::setViewDirection(from, up));
        EXPECT_EQ(qwHCRBrep(hostGetCurrentView(), merged(surfaces).get(), &visible, &hidden), 1);
    }

    static double totalLength(const CurveArray* curves) {
        double total = 0;
        for (const FkCurve* curve : *curves) total += lengthOf(*curve);
        return total;
    }

    // Null at the start: the first view has to create both arrays, and later ones reuse them.
    CurveArray *visible = nullptr, *hidden = nullptr;
};

TEST_F(HiddenCurves, ACubeHidesTheThreeEdgesAtItsFarCorner) {
    // The far corner has 0 where the view direction is positive and 1 where it is negative: (-1,
    // 2, -3) gives (1, 0, 1).
    for (const auto& [from, farCorner] :
         {std::pair{Vec3{1, 1, 1}, Vec3{0, 0, 0}}, {{-1, 2, -3}, {1, 0, 1}}}) {
        look(unitCube(), from); // the second time into the same arrays
        // Of 12 edges of length 1, the three at the far corner are hidden and 9 remain. Were the
        // arrays not emptied between views, the second round would find 18 and 6.
        EXPECT_NEAR(totalLength(visible), 9, 1e-6);
        EXPECT_NEAR(totalLength(hidden), 3, 1e-6);
        for (const FkCurve* curve : *hidden) {
            const std::vector<Vec3> ends = samplesOf(*curve, 1);
            EXPECT_TRUE(isNear(ends[0], farCorner) || isNear(ends[1], farCorner));
        }
    }
    EXPECT_THAT(takeDebugLog(), HasSubstr("Removing hidden curves"));
    EXPECT_EQ(standin::reports().progress.back(), 100);
}

TEST_F(HiddenCurves, ASphereShowsItsGreatCircle) {
    // Made a unit vector so that the dot product below is a distance from the plane through the
    // centre, comparable with 2e-4.
    const Vec3 from = unit(Vec3{1, 2, 0.5});
    look({sphere(3)}, from);
    double silhouette = 0;
    for (const FkCurve* curve : *visible)
        if (std::ranges::all_of(samplesOf(*curve), [&](const Vec3& point) {
                return std::abs(dot(point, from)) < 2e-4 && std::abs(length(point) - 3) < 2e-4;
            }))
            silhouette += lengthOf(*curve);
    EXPECT_NEAR(silhouette, 2 * kPi * 3, 1e-3);
    // The seam is half a great circle, 3 * pi long. It is partly visible and partly hidden, so it
    // can be accounted for only in the sum of both arrays.
    EXPECT_NEAR(totalLength(visible) + totalLength(hidden), silhouette + kPi * 3, 1e-3) << "and the seam";
}

TEST_F(HiddenCurves, APlateCutsABarBehindIt) {
    // Seen along (1, 0, 2), the plate at z = 2 covers the strip in z = 0 from x = 2 to 4.
    look({surface(plane({0, 0, 0}, {10, 0, 0}, {0, 1, 0})), surface(plane({3, -1, 2}, {2, 0, 0}, {0, 3, 0}))},
         {1, 0, 2}, {0, 1, 0});
    // The plate reaches past the bar on both sides in y, so it covers a stretch of each long edge
    // and neither of the short ones: two hidden pieces.
    ASSERT_EQ(qwGetSizeOfCurveArray(hidden), 2);
    for (const FkCurve* curve : *hidden) {
        const std::vector<Vec3> ends = samplesOf(*curve, 1);
        EXPECT_NEAR(std::min(ends[0].x, ends[1].x), 2, 1e-4);
        EXPECT_NEAR(std::max(ends[0].x, ends[1].x), 4, 1e-4);
    }
    // Cutting must lose no length: the bar's outline is 2 * (10 + 1) and the plate's 2 * (2 + 3).
    EXPECT_NEAR(totalLength(visible) + totalLength(hidden), 22 + 10, 1e-6);
}

// A stored volume, one of whose faces collapses onto a line over a quarter of its domain: the rest of that
// face folds onto the line along its border, where its normal turns over. Seen from opposite sides a solid
// shows the same edges and silhouettes, only hidden otherwise, so that the pieces of each view add up alike.
TEST_F(HiddenCurves, ASolidFoldedOntoALineShowsTheSameCurvesFromEitherSide) {
    std::ifstream file(PROJECT_ROOT "/tests/fuzz/seeds/solid/face_folded_onto_a_line.bin", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    ObjectHeader* object = nullptr;
    ASSERT_FALSE(
        standin::readStream(bytes, [&](ObjectStream* stream) { return hostReadObject(stream, &object); }));
    const Held held(object);
    std::vector<FkBrep*> parts;
    // The address from emplace_back is good just for this one call, since the next growth may move
    // the elements. The pointers for the merge are therefore taken after the loop.
    for (ObjectHeader* member = objectAs<VolumeObject>(object, "volume")->firstMember; member;
         member = member->next)
        ASSERT_EQ(qwMakeBrepTrimmed(static_cast<SkeldaObject*>(member), &parts.emplace_back()), 0);
    BrepVector vector{nullptr, parts.data(), parts.data() + parts.size()};
    Progress progress{};
    const Brep folded(qwMakeOneBrepFromSeveral(&progress, &vector, kSewAndIntersectInputs | kSewResult));
    ASSERT_NE(folded, nullptr);

    std::vector<double> totals;
    for (const Vec3& from : {Vec3{1, 2, 3}, Vec3{-1, -2, -3}}) {
        ASSERT_TRUE(standin::setViewDirection(from, {0, 0, 1}));
        EXPECT_EQ(qwHCRBrep(hostGetCurrentView(), folded.get(), &visible, &hidden), 1);
        // The folded face's facets crowd about the curves that lie on it, which never pierce it.
        const fennick::HiddenCurveSearches searches = fennick::lastHiddenCurveSearches();
        // Bounds the work and not the result: the number of piercing searches may grow with the
        // number of chords, but not with chords times facets.
        EXPECT_LE(searches.piercings, 8 * searches.chords);
        EXPECT_THAT(*visible, Not(IsEmpty()));
        EXPECT_THAT(*hidden, Not(IsEmpty()));
        totals.push_back(totalLength(visible) + totalLength(hidden));
    }
    EXPECT_NEAR(totals[0], totals[1], 1e-4) << "the tolerance";
}

TEST_F(HiddenCurves, NothingLeaksWhenTheHostHasNoMemoryForTheSplines) {
    // The view is computed before memory runs short, so the arrays are complete and the failures
    // fall on turning straight and curved pieces into splines.
    look({unitSheet(), sphere(1)}, {1, 1, 1});
    withEachAllocationFailing([&] { const Held splines(qwCurveArrayToGlist(visible, 0, 0, 0)); });
}

TEST_F(HiddenCurves, ACancelLeavesBothArraysEmpty) {
    // Fills the arrays first; otherwise their being empty at the end would not show that a
    // cancelled run also throws away earlier results.
    look(unitCube(), {1, 1, 1});
    standin::requestUserBreakAfter(1);
    // look() expects a return of 1 here too, so the return value does not tell a cancelled run
    // from a finished one.
    look(unitCube(), {1, 1, 1});
    EXPECT_THAT(*visible, IsEmpty());
    EXPECT_THAT(*hidden, IsEmpty());
}

} // namespace
} // namespace models
