// Making, colouring, merging and deleting B-reps.
#include "standin/orvane/modules.h"
#include "tests/solidmodel/fixture.h"

namespace models {
namespace {

// Being at namespace scope, this is constructed during static initialisation, so the loader is
// handed over before any test body runs.
const ModuleSetUp setUp([] {
    standin::loadModule("Quorlin");
    standin::loadModule("volume");
});

using solidmodel::colorOf, solidmodel::facesOf;
using workshop::edgesOf, workshop::samplesOf, workshop::trianglesOf;

using Breps = SolidTest;

// A missing B-rep gives -1, which no real area can equal, so a failed make shows up as a failed
// comparison and not as a null dereference.
double areaOf(const Brep& brep) { return brep ? trianglesOf(*brep, 1e-5).area() : -1; }

TEST_F(Breps, TheContextIsSharedAndMakersNeedIt) {
    EXPECT_EQ(qwInitMemPool(), qwInitMemPool());
    // With the context gone, both ways of making a B-rep must come back empty, and the two
    // failures account for the two internal errors counted below.
    qwExitMemPool();
    EXPECT_EQ(qwMakeBrep(), nullptr);
    EXPECT_FALSE(brepOf(unitSheet()));
    EXPECT_EQ(takeInternalErrors().size(), 2u);

    // The context has to be started again before anything more can be made; the rest of the test
    // shows that a restart after an exit gives a working one.
    ASSERT_NE(qwInitMemPool(), nullptr);
    FkBrep* brep = qwMakeBrep();
    EXPECT_EQ(brep->GetTolerance(), 1e-5);
    EXPECT_EQ(qwConvertCurvesToAnalytics(brep), 0);
    qwDeleteBrep(brep);
}

// Runs the entry points on an object of another class and on null. The curve lives on the stack,
// so a delete that went by the pointer alone would free memory that is not on the heap.
TEST_F(Breps, WhatIsNoBrepIsReportedAndLeftAlone) {
    FkBSplineCurve curve(3);
    for (FkObject* object : {static_cast<FkObject*>(&curve), static_cast<FkObject*>(nullptr)}) {
        // The sevens are a marker: a call that wrote even a zero vector on failure would change
        // them.
        Vec3 size{7, 7, 7};
        qwDeleteBrep(object);
        qwGetDiagonalVector(object, size);
        EXPECT_EQ(size, (Vec3{7, 7, 7}));
        EXPECT_EQ(draw(object, DISPLAY_EDGES), 1);
        EXPECT_EQ(qwConvertCurvesToAnalytics(object), 0);
        // Four calls give three errors, so one of them turns the object down without reporting it.
        EXPECT_THAT(fennick::takeErrors(), ElementsAre(1001, 1001, 1001));
    }
}

TEST_F(Breps, AColourIsSetOnceAndThenChanged) {
    const Brep brep(qwMakeBrep());
    const Held object(colored(unitSheet(), kWhiteIndex));
    EXPECT_EQ(qwSetColorFromGObject(nullptr, brep.get()), 1);
    EXPECT_EQ(qwSetColorFromGObject(object.get(), nullptr), 1);
    ASSERT_EQ(qwSetColorFromGObject(object.get(), brep.get()), 0);
    EXPECT_EQ(colorOf(*brep), kWhite);

    // The address of the attribute is kept to prove that the second colouring alters the existing
    // attribute in place; a replaced or added one would be found at another address or leave the
    // old colour.
    const FkAttribute* attribute = brep->FindAttribute(100);
    qwSetColorFromGObject(colored(object.get(), kBlueIndex), brep.get());
    EXPECT_EQ(brep->FindAttribute(100), attribute);
    EXPECT_EQ(colorOf(*brep), kBlue);
}

TEST_F(Breps, EachClassHasItsCacheRecolouredAndDropped) {
    const Held sheet(unitSheet());
    const Held clump(clumpOf({unitSheet()}));
    const Held instance(instanceOf({unitSheet()}, kIdentityMatrix, kIdentityMatrix));
    VolumeObject* volume = volumeOf({unitSheet()});
    // Pairs each object with the address of its own cache field, so that one loop body can check
    // four classes that have no common cache member to go through.
    const std::pair<ObjectHeader*, void**> slots[] = {{sheet.get(), &sheet->cachedBrep},
                                                      {volume, &volume->cachedBrep},
                                                      {clump.get(), &clump->cachedBrep},
                                                      {instance.get(), &instance->cachedBrep}};
    // The master gets a B-rep of its own, which nothing below touches directly; it must go when
    // the instance's cache is dropped.
    instance->master->cachedBrep = qwMakeBrep();
    for (const auto& [object, slot] : slots) {
        // Ownership passes to the object's cache through release(); the raw pointer stays valid
        // until the call with kDeleteBrep and must not be followed after that.
        FkBrep* brep = brepOf(unitSheet()).release();
        *slot = brep;
        // The first shaded drawing makes the tessellation, so the count read next is a baseline
        // that a mere redraw does not raise.
        drawn(brep, DISPLAY_SHADED);
        const std::size_t tessellations = fennick::tessellationCount();

        qwChangeColorOfCachedBrep(colored(object, kRedIndex));
        EXPECT_EQ(colorOf(*brep), kRed);
        EXPECT_EQ(countOf(drawn(brep, DISPLAY_SHADED), Shape::Polygon, kRed), 2);
        // An unchanged count together with red polygons shows that recolouring reaches the drawing
        // without tessellating again.
        EXPECT_EQ(fennick::tessellationCount(), tessellations);

        // With this flag alone the B-rep stays in its slot and loses just its tessellation, which
        // is why the next drawing adds exactly one to the count.
        qwDeleteBrepOrTessOfObject(object, kDeleteTessellation);
        ASSERT_EQ(*slot, brep);
        drawn(brep, DISPLAY_SHADED);
        EXPECT_EQ(fennick::tessellationCount(), tessellations + 1);

        qwDeleteBrepOrTessOfObject(object, kDeleteBrep | kDeleteTessellation);
        EXPECT_EQ(*slot, nullptr);
    }
    EXPECT_EQ(instance->master->cachedBrep, nullptr);

    // A line has no cached B-rep, and both calls must accept it and return 0.
    const Held other(line({}, {1, 0, 0}));
    EXPECT_EQ(qwChangeColorOfCachedBrep(other.get()), 0);
    EXPECT_EQ(qwDeleteBrepOrTessOfObject(other.get(), kDeleteBrep), 0);
}

TEST_F(Breps, TheLoopTableDecidesTheFace) {
    // Builds a sheet with a large triangle (area 0.5) and a small one inside it (area 0.02), then
    // overwrites the outer flag of every loop. The polygons sit at indices 1 and 2, since index 0
    // is a loop the sheet has besides those passed in.
    const auto withOuterLoops = [](std::initializer_list<int> outer) {
        SkeldaObject* sheet = unitSheet({polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                         polygon({{0.1, 0.1, 0}, {0.3, 0.1, 0}, {0.1, 0.3, 0}})});
        for (int i = 0; i < sheet->loopCount; ++i) sheet->loops[i].setOuter(std::ranges::count(outer, i));
        return brepOf(sheet);
    };
    // The large triangle bounds the face and the small one is a hole: 0.5 - 0.02 = 0.48.
    EXPECT_NEAR(areaOf(withOuterLoops({1})), 0.48, 1e-12);
    // With no loop marked outer, the trimming is ignored and the whole unit square remains,
    // without a message.
    EXPECT_NEAR(areaOf(withOuterLoops({})), 1, 1e-12);
    EXPECT_EQ(takeDebugLog(), "");
    // Two outer loops are ambiguous, so no B-rep is made at all and the reason goes to the debug
    // log.
    EXPECT_FALSE(withOuterLoops({1, 2}));
    EXPECT_EQ(takeDebugLog(), "More than one outer loop\n");

    // These two lines meet at (0.4, 0.2) but never return to (0.2, 0.2). The open loop is dropped
    // and the area stays 1; closed by a third side it would have taken away 0.02.
    const Objects openHole{line({0.2, 0.2, 0}, {0.4, 0.2, 0}), line({0.4, 0.2, 0}, {0.4, 0.4, 0})};
    EXPECT_NEAR(areaOf(brepOf(unitSheet({unitSquare(), openHole}))), 1, 1e-12);
    EXPECT_FALSE(brepOf(brokenSheet()));
    // The three corners lie on one line, so the outer loop encloses nothing and there is no face
    // to make.
    EXPECT_FALSE(brepOf(unitSheet({polygon({{0, 0, 0}, {0.5, 0.5, 0}, {1, 1, 0}})})));
}

TEST_F(Breps, ACreaseBecomesAnEdgeAndTheFaceKeepsItsColour) {
    // The profile turns a right angle at (1, 0, 0), so the extruded surface is continuous there
    // but its tangent is not. It has to be split at that place.
    const Patch folded = workshop::extruded(polyline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}), {0, 1, 0});
    const Brep brep = brepOf(colored(surface(folded), kBlueIndex));
    EXPECT_EQ(takeDebugLog(), "Continuity < C1\n");
    // One manifold edge means that the two halves still share the crease; separate halves would
    // give 0.
    EXPECT_EQ(std::ranges::count_if(edgesOf(*brep), &FkEdge::IsManifold), 1);
    for (const FkFace* face : facesOf(*brep)) EXPECT_EQ(colorOf(*face), kBlue);
}

TEST_F(Breps, AVolumeSkipsBadAndRemovedSurfaces) {
    VolumeObject* volume = colored(volumeOf(Objects{brokenSheet()} + unitCube()), kRedIndex);
    // The broken sheet comes first, so its successor is the first side of the cube. Six sides less
    // the removed one leave five of area 1 each.
    volume->firstMember->next->setFlag(OBJECT_REMOVED);
    const Brep brep = brepOf(volume, qwMakeBrepFromVolume);
    EXPECT_NEAR(areaOf(brep), 5, 1e-12);
    EXPECT_EQ(colorOf(*brep), kRed);

    VolumeObject* emptied = volumeOf({unitSheet()});
    emptied->firstMember->setFlag(OBJECT_REMOVED);
    FkBrep* made = nullptr;
    // A return of 1 does not mean that nothing was made: an empty B-rep is handed out as well, and
    // the caller has to free it, as the temporary Brep on the next line does.
    EXPECT_EQ(qwMakeBrepFromVolume(emptied, &made), 1);
    EXPECT_EQ(Brep(made)->GetFaceCount(), 0u);
}

TEST_F(Breps, AClumpGathersEveryKindOfMember) {
    const Objects members{unitSheet(),           line({}, {1, 0, 0}),
                          volumeOf(unitCube(2)), brokenSheet(),
                          clumpOf(unitCube(4)),  instanceOf({unitSheet()}, kIdentityMatrix, kIdentityMatrix)};
    EXPECT_EQ(brepOf(clumpOf(members), qwMakeBrepFromClump)->GetFaceCount(), 8u);
    EXPECT_FALSE(
        brepOf(static_cast<ClumpObject*>(hostNewObject(hostClassIdByName("clump"))), qwMakeBrepFromClump));
    // An instance created bare, with no symbol behind it, has no geometry to follow, and both
    // entry points must notice that.
    const Held masterless(static_cast<SymbolInstance*>(hostNewObject(hostClassIdByName("instanc2"))));
    EXPECT_FALSE(brepOf(masterless.get(), qwMakeBrepFromInstance));
    EXPECT_FALSE(brepOf(masterless.get(), qwMakeBrepFromSymbol));
}

TEST_F(Breps, NestedInstancesApplyTheSymbolsMatrixBeforeTheirOwn) {
    // Looks for each wanted corner among the three found ones in any order, because a
    // triangulation may start at any corner of the triangle.
    const auto expectCorners = [](const Brep& brep, const std::array<Vec3, 3>& expected) {
        const Triangles triangles = trianglesOf(*brep, 0);
        ASSERT_EQ(triangles.corners.size(), 1u);
        for (const Vec3& corner : expected)
            EXPECT_TRUE(std::ranges::any_of(
                triangles.corners[0], [&](const Vec3& found) { return distance(found, corner) < 1e-9; }));
    };
    // Moved by 1 in x and turned a quarter about z; then doubled and moved by (10, 20, 30).
    const Held inner(instanceOf({unitSheet({polygon({{0, 0, 0}, {1, 0, 0}, {0, 0.5, 0}})})},
                                translationMatrix({1, 0, 0}), rotationMatrix({0, 0, 1}, 0.25)));
    const Held outer(instanceOf({inner.get()}, scalingMatrix({2, 2, 2}), translationMatrix({10, 20, 30})));
    // Traced for the corner (1, 0, 0): moved to (2, 0, 0), turned to (0, 2, 0), doubled to (0, 4,
    // 0) and moved to (10, 24, 30). Turning before moving would give another place.
    expectCorners(brepOf(outer.get(), qwMakeBrepFromInstance), {{{10, 22, 30}, {10, 24, 30}, {9, 22, 30}}});
    // Starting from the symbol leaves out both matrices of the outer instance, but the nested
    // instance inside the symbol still applies its own two.
    expectCorners(brepOf(outer.get(), qwMakeBrepFromSymbol), {{{0, 1, 0}, {0, 2, 0}, {-0.5, 1, 0}}});
    expectCorners(brepOf(inner.get(), qwMakeBrepFromSymbol), {{{0, 0, 0}, {1, 0, 0}, {0, 0.5, 0}}});
}

TEST_F(Breps, MergingUsesUpItsInputsAndReportsEachPair) {
    std::vector<FkBrep*> parts;
    for (ObjectHeader* side : unitCube(4))
        parts.push_back(brepOf(static_cast<SkeldaObject*>(side)).release());
    Progress progress{};
    // The vector points straight into the storage of parts, so parts must not grow while it is in
    // use; the merge also writes its nulls back through these pointers.
    BrepVector all{nullptr, parts.data(), parts.data() + 4}, none{};
    EXPECT_EQ(qwMakeOneBrepFromSeveral(&progress, &none, kSewResult), nullptr);
    const Brep brep(qwMakeOneBrepFromSeveral(&progress, &all, kSewAndIntersectInputs));
    EXPECT_EQ(brep->GetFaceCount(), 4u);
    // Without kSewResult, neighbouring sides keep their own copy of a common border: 4 faces with
    // 4 edges each.
    EXPECT_EQ(edgesOf(*brep).size(), 16u) << "faces that only touch gain no edge";
    EXPECT_THAT(parts, testing::Each(nullptr));
    // Four inputs form 6 pairs, and each finished pair adds a sixth of 100, rounded: 17, 33, 50
    // and so on after the opening 0.
    EXPECT_THAT(standin::reports().progress, ElementsAre(0, 17, 33, 50, 67, 83, 100));
    EXPECT_THAT(takeDebugLog(), HasSubstr("Intersecting"));

    // A single input is not even sewn: its seam stays open.
    const auto isSewn = [](const Brep& single) {
        return std::ranges::any_of(edgesOf(*single), &FkEdge::IsManifold);
    };
    EXPECT_FALSE(isSewn(merged({tube(1, 0, 1)}, kSewAndIntersectInputs)));
    // The disc lies away from the tube, so the manifold edge can come only from the tube's own
    // seam; a second input is enough to have it closed.
    EXPECT_TRUE(isSewn(merged({tube(1, 0, 1), disc(1, 5)}, kSewAndIntersectInputs)));
}

// The length of the edges that lie wholly where `holds`.
double lengthOfEdges(const FkBrep& brep, const std::function<bool(const Vec3&)>& holds) {
    double total = 0;
    // An edge counts in full or not at all: one sample off the wanted place excludes it, so an
    // edge that merely crosses the place adds nothing.
    for (const FkEdge* edge : edgesOf(brep))
        if (std::ranges::all_of(samplesOf(edge->GetCurve()), holds))
            total += workshop::lengthOf(edge->GetCurve());
    return total;
}

TEST_F(Breps, CrossingSurfacesGetEdgesOnBoth) {
    constexpr int kFlags = kSewAndIntersectInputs | kSewResult;
    const auto near = [](double value, double wanted) { return std::abs(value - wanted) < 2e-5; };
    // The plane z = 0.6 cuts the unit sphere in a circle of radius sqrt(1 - 0.36) = 0.8, well
    // inside the 4 by 4 sheet.
    const auto cutSphere = [] {
        return Objects{sphere(1), surface(plane({-2, -2, 0.6}, {4, 0, 0}, {0, 4, 0}))};
    };
    const auto onCircle = [&](const Vec3& p) { return near(p.z, 0.6) && near(std::hypot(p.x, p.y), 0.8); };
    EXPECT_NEAR(lengthOfEdges(*merged(cutSphere(), kFlags), onCircle), 2 * kPi * 0.8, 1e-4);
    // Unsewn, each surface keeps an edge of its own there.
    EXPECT_NEAR(lengthOfEdges(*merged(cutSphere(), kSewAndIntersectInputs), onCircle), 2 * 2 * kPi * 0.8,
                1e-4);

    const auto crossing = [] {
        return Objects{tube(1, -2, 2)} + transformed({tube(0.5, -2, 2)}, rotationMatrix({1, 0, 0}, 0.25));
    };
    const auto anywhere = [](const Vec3&) { return true; };
    const Brep pipes = merged(crossing(), kFlags);
    // Borders and seams occur in both totals and cancel out, even where the cut splits them, so
    // the difference is the length of the new edges.
    const double added = lengthOfEdges(*pipes, anywhere) - lengthOfEdges(*merged(crossing()), anywhere);
    // The thin pipe enters and leaves the thick one in two closed curves, each longer than the
    // thin pipe's own circumference of 2 * pi * 0.5.
    EXPECT_GT(added, 2 * kPi);
    // Edges lying on both cylinders at once must make up the whole added length, so no new edge
    // strays from the intersection.
    EXPECT_NEAR(lengthOfEdges(*pipes,
                              [&](const Vec3& p) {
                                  return near(std::hypot(p.x, p.y), 1) && near(std::hypot(p.x, p.z), 0.5);
                              }),
                added, 1e-6);
}

TEST_F(Breps, ThePolyBrepTrialTellsOfCurvedAndDoubledLoops) {
    const auto straight = [] {
        return Objects{splineOf(polyline({{0, 0, 0}, {1, 0, 0}})), splineOf(polyline({{1, 0, 0}, {0, 1, 0}})),
                       splineOf(polyline({{0, 1, 0}, {0, 0, 0}}))};
    };
    EXPECT_EQ(qwTestPBrep(volumeOf({unitSheet({straight()}), unitSheet({{circle(0.5)}})})), 0);
    EXPECT_EQ(takeDebugLog(), "");
    // A curved loop leads to a message, but the result remains 0; just the log tells the two cases
    // apart.
    EXPECT_EQ(qwTestPBrep(volumeOf({disc(1, 0)})), 0);
    EXPECT_EQ(takeDebugLog(), "BSpline is not a line!!\n");

    SkeldaObject* doubled = unitSheet({straight()});
    // The loop passed in is at index 1 and already marked outer, so marking index 0 as well makes
    // two. This time the call returns 1.
    doubled->loops[0].setOuter(true);
    EXPECT_EQ(qwTestPBrep(volumeOf({doubled})), 1);
    EXPECT_EQ(takeDebugLog(), "More than one outer loop\nMore than one outer loop\n");
}

TEST_F(Breps, NothingLeaksWhenTheHostRunsOutOfMemory) {
    // Built before allocations begin to fail, so that the failures strike the conversion itself;
    // the nesting takes it through instance, clump, and sheets with curved and inner loops.
    const Held instance(instanceOf({clumpOf({disc(1, 0), unitSheet({unitSquare(), {circle(0.2)}})})},
                                   kIdentityMatrix, translationMatrix({1, 0, 0})));
    withEachAllocationFailing([&] { brepOf(instance.get(), qwMakeBrepFromInstance); });
}

} // namespace
} // namespace models
