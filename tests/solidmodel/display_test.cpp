// What the display types put into their lists.
#include "solidmodel/shading.h"
#include "tests/solidmodel/fixture.h"

namespace models {
namespace {

using Display = SolidTest;

// Adds up the segments of the polylines. The shape test sits in the loop condition, so other
// shapes add nothing, and starting at 1 makes a polyline of fewer than two points count as zero.
double lineLength(const std::vector<Primitive>& primitives) {
    double total = 0;
    for (const Primitive& each : primitives)
        for (std::size_t i = 1; each.shape == Shape::Polyline && i < each.points.size(); ++i)
            total += distance(each.points[i - 1], each.points[i]);
    return total;
}

// Counts the polylines of one colour in the diagnostic display. The recorder is made before the
// draw so that it catches it, and a new one for each call keeps one count out of the next.
int diagnosticEdges(FkBrep* brep, const Color& color) {
    GraphicsRecorder recorder;
    FkDisplayList list = 0;
    EXPECT_EQ(qwDrawBrep(brep, DISPLAY_DIAGNOSTIC, 0, 0, 0, 0, 0, 0, 0, &list), 0);
    EXPECT_EQ(list, 1u);
    return countOf(recorder.primitives, Shape::Polyline, color);
}

TEST_F(Display, FreeEdgesAreRedUntilTheyAreSewn) {
    // Unsewn, six faces bring four edges apiece: 6 * 4 = 24 free ones. Sewn, neighbours share
    // them, which leaves 12. Without one side the box has a rim of 4 free edges and 8 shared ones,
    // and 4 + 2 * 8 gives the 20 sides of five faces.
    const struct {
        int sides, flags, red, black;
    } cases[] = {{6, 0, 24, 0}, {6, kSewResult, 0, 12}, {5, kSewResult, 4, 8}};
    for (const auto& [sides, flags, red, black] : cases) {
        const Brep brep = merged(unitCube(sides), flags);
        EXPECT_EQ(diagnosticEdges(brep.get(), kRed), red);
        EXPECT_EQ(diagnosticEdges(brep.get(), kBlack), black);
    }
    // The extra square covers x from 0 to 1 and y from -1 to 0 at z = 0, so it meets the cube
    // along one bottom edge. That edge then has three faces and is the blue one. The square's
    // other three sides are free, and they touch four vertices, the red points.
    const Brep withFin = merged(unitCube() + Objects{surface(plane({}, {1, 0, 0}, {0, -1, 0}))});
    EXPECT_EQ(diagnosticEdges(withFin.get(), kBlue), 1);
    EXPECT_EQ(countOf(drawn(withFin.get(), DISPLAY_DIAGNOSTIC), Shape::Point, kRed), 4);
}

TEST_F(Display, EachTypeDrawsItsOwnElements) {
    const Brep sheet = brepOf(colored(unitSheet(), kBlueIndex));
    // Type 3 stands here twice: with 0x100 as its filled argument, the two blue polygons become
    // two blue polylines. Type 8 is expected to draw nothing at all.
    const struct {
        int type, filled;
        int blackLines, blackPoints, blueLines, bluePolygons;
    } cases[] = {
        {1, 1, 4, 4, 0, 0},     {2, 1, 4, 4, 2, 0}, {3, 1, 0, 0, 0, 2},
        {3, 0x100, 0, 0, 2, 0}, {4, 1, 0, 0, 0, 2}, {5, 1, 4, 12, 0, 0},
        {6, 1, 4, 12, 2, 0},    {8, 1, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 2},
    };
    for (const auto& [type, filled, blackLines, blackPoints, blueLines, bluePolygons] : cases) {
        SCOPED_TRACE(type);
        const std::vector<Primitive> all = drawn(sheet.get(), type, filled);
        EXPECT_EQ(countOf(all, Shape::Polyline, kBlack), blackLines);
        EXPECT_EQ(countOf(all, Shape::Point, kBlack), blackPoints);
        EXPECT_EQ(countOf(all, Shape::Polyline, kBlue), blueLines);
        EXPECT_EQ(countOf(all, Shape::Polygon, kBlue), bluePolygons);
        // The four counts must make up the whole list, so a primitive of another shape or colour,
        // or one that leaves its colour to the host, fails the row.
        EXPECT_EQ(std::ssize(all), blackLines + blackPoints + blueLines + bluePolygons);
    }
}

TEST_F(Display, BlackIsFilledInGreyAndAColouredBrepsLinesAreLeftToTheHost) {
    const Brep volume = brepOf(volumeOf({unitSheet()}), qwMakeBrepFromVolume);
    EXPECT_EQ(countOf(drawn(volume.get(), DISPLAY_SMOOTH_FACETS), Shape::Polygon, kGrey), 2);
    // Tested on the style itself, because countOf passes over primitives that inherit their
    // colour.
    EXPECT_TRUE(drawn(volume.get(), DISPLAY_EDGES).at(0).style.inheritsColor);
    qwSetShadedMode(1, 1, 0);
    EXPECT_EQ(countOf(drawn(volume.get(), DISPLAY_SHADED, 1), Shape::Polygon, kGrey), 2);
    // Differs from the line above in the filled argument alone: 1 turns black into grey, 0 leaves
    // it black.
    EXPECT_EQ(countOf(drawn(volume.get(), DISPLAY_SHADED, 0), Shape::Polygon, kBlack), 2);
}

TEST_F(Display, ShadingTakesNormalsFromTheSurfaceOrFromEachFacet) {
    const Brep ball = brepOf(sphere(2));
    for (const Primitive& each : drawn(ball.get(), DISPLAY_SHADED)) {
        ASSERT_TRUE(each.style.lit && each.style.smooth);
        // On a sphere of radius 2 about the origin, the outward unit normal at a point is the
        // point divided by 2.
        ASSERT_TRUE(isNear(each.normals[1], each.points[1] / 2, 1e-4));
    }
    // The second mode shades flat: the three normals of a triangle must equal the direction of its
    // own area vector, and no longer that of the sphere.
    qwSetShadedMode(1, 1, 0);
    for (const Primitive& each : drawn(ball.get(), DISPLAY_SHADED)) {
        const Vec3 normal = unit(Triangles::areaOf({each.points[0], each.points[1], each.points[2]}));
        ASSERT_FALSE(each.style.smooth);
        for (const Vec3& given : each.normals) ASSERT_TRUE(isNear(given, normal));
    }
}

TEST_F(Display, AFailedTessellationIsKeptAndKeepsFailing) {
    const Brep sheet = brepOf(unitSheet());
    const std::size_t before = fennick::tessellationCount();
    const GraphicsRecorder recorder;
    // A negative chord makes the tessellation fail. Setting it back to 0 below does not help this
    // B-rep, since the failure is kept with it: three draws fail, but the kernel is asked to
    // tessellate just once.
    standin::shadingSettings().chord = -1;
    EXPECT_EQ(draw(sheet.get(), DISPLAY_SHADED), 1);
    EXPECT_EQ(draw(sheet.get(), DISPLAY_FLAT_FACETS), 1);
    standin::shadingSettings().chord = 0;
    EXPECT_EQ(draw(sheet.get(), DISPLAY_SHADED), 1);
    EXPECT_EQ(fennick::tessellationCount(), before + 1);
    // A draw that fails must still close the list it opened.
    EXPECT_EQ(recorder.listsClosed, 3);
}

TEST_F(Display, AnOutlineIsBlackOverWhiteAndFollowsTheEye) {
    qwSetShadedMode(0, 0, 1);
    standin::shadingSettings().angle = 5;
    const Brep ball = brepOf(colored(sphere(3), kRedIndex));
    // The eye is 5 from the centre of a sphere of radius 3. Seen in parallel, the silhouette is a
    // great circle of radius 3. In perspective it lies in the plane 9 / 5 = 1.8 from the centre,
    // so its radius is sqrt(9 - 3.24) = 2.4.
    for (const auto& [perspective, radius] : {std::pair{0, 3.0}, {1, 2.4}}) {
        qwSetHiddenCurve(0, 0, {0, 3, 4}, {0, 3, 4}, {1, 0, 0}, 1, perspective);
        const std::vector<Primitive> all = drawn(ball.get(), DISPLAY_SHADED);
        EXPECT_EQ(countOf(all, Shape::Polygon, kWhite) + countOf(all, Shape::Polyline, kBlack),
                  std::ssize(all));
        EXPECT_NEAR(lineLength(all), 2 * kPi * radius + kPi * 3, 0.03) << "the silhouette and the seam";
        for (const Primitive& each : all) {
            // The seam is a half circle in the plane y = 0, of length 3 * pi. It does not lie in
            // the plane of the silhouette, so its segments are left out of the check below.
            const bool onSeam = std::abs(each.points[0].y) < 1e-9;
            if (each.shape != Shape::Polyline || onSeam) continue;
            ASSERT_NEAR(dot(each.points[0], {0, 0.6, 0.8}), perspective ? 1.8 : 0, 0.02);
        }
    }
}

TEST_F(Display, OutlineWidthsAreWholeDotsWithALeastValue) {
    qwSetShadedMode(0, 0, 1);
    const Brep sheet = brepOf(unitSheet());
    // Widths follow 96 dots to the inch, rounded down: 0.5 mm is 1.9 dots and gives 1, and 1 mm is
    // 3.8 and gives 3. The least is 1 on screen and 2 in print. The 9 stands in the width that
    // does not apply and would give 34 dots if it were taken.
    const struct {
        bool printing;
        double screenMillimetres, printMillimetres, dots;
    } cases[] = {
        {false, 0.5, 9, 1}, {false, 0, 9, 1}, {false, 25.4, 9, 96}, {true, 9, 0.1, 2}, {true, 9, 1, 3}};
    for (const auto& [printing, screen, print, dots] : cases) {
        standin::setPrinting(printing);
        qwSetHLRGL(screen, print, 1, 1);
        EXPECT_EQ(drawn(sheet.get(), DISPLAY_SHADED).back().style.lineWidth, dots);
    }
}

TEST_F(Display, HiddenLineModeDrawsVisibleCurvesAndNoPolyBrep) {
    const Brep block = merged(box({}, {1, 2, 4}));
    FkPolyBrep* converted = nullptr;
    ASSERT_EQ(Brep_to_PolyBrep_Conversion(*qwInitMemPool(), *block, 0, 30, 0, 0, false, false, converted),
              FK_SUCCESS);
    // The cached form is built from the converted one, which can then be deleted. It lives in the
    // kernel's pool and goes back through qwDeleteBrep at the end, or TearDown would report it.
    FkPolyBrep* polygons = new (*qwInitMemPool()) solidmodel::zkCachedPolyBrep(*converted);
    delete converted;
    EXPECT_EQ(countOf(drawn(polygons, DISPLAY_EDGES), Shape::Polygon, kBlack), 12);
    for (const FkObject* each : std::initializer_list<const FkObject*>{block.get(), polygons}) {
        Vec3 size{};
        qwGetDiagonalVector(each, size);
        EXPECT_TRUE(isNear(size, {1, 2, 4}));
    }

    EXPECT_EQ(qwSetHiddenCurve(3, 0, {}, {1, 1, 1}, {0, 0, 1}, 1, 0), 3);
    const std::vector<Primitive> curves = drawn(block.get(), DISPLAY_SHADED);
    // From (1, 1, 1) three faces show, with nine edges, three along each axis: 3 * (1 + 2 + 4) =
    // 21. The three hidden edges meet at the origin, so no drawn curve may touch that corner.
    EXPECT_NEAR(lineLength(curves), 3 * 7, 1e-6);
    for (const Primitive& each : curves) EXPECT_THAT(each.points, testing::Each(testing::Ne(Vec3{})));

    const GraphicsRecorder recorder;
    // In this mode a polygon B-rep is passed over without an error: the draw returns 0 and opens
    // no list.
    EXPECT_EQ(draw(polygons, DISPLAY_SHADED), 0);
    EXPECT_EQ(recorder.listsOpened, 0);
    qwDeleteBrep(polygons);
}

TEST_F(Display, PolygonsAndMeshesOfOtherKindsArePassedOnOrRefused) {
    const FkTA<Vec3> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, normals(4, {0, 0, 1});
    solidmodel::zkShadedPolygonOutput output;
    GraphicsRecorder recorder;
    EXPECT_EQ(output.OutputMesh({3, 4}, {0, 1, 3, 3, 2, 1, 0}, points, normals), FK_SUCCESS);
    EXPECT_THAT(recorder.primitives.at(1).points, ElementsAre(points[3], points[2], points[1], points[0]));
    // Three refusals: a face of two corners, a face that wants four indices where three are given,
    // and index 3 with just three normals.
    EXPECT_EQ(output.OutputMesh({2}, {0, 1}, points, normals), FK_FAILURE);
    EXPECT_EQ(output.OutputMesh({4}, {0, 1, 2}, points, normals), FK_FAILURE);
    EXPECT_EQ(output.OutputMesh({3}, {0, 1, 3}, points, FkTA<Vec3>(3)), FK_FAILURE);

    qwSetShadedMode(1, 1, 0); // a flat polygon needs a normal
    EXPECT_EQ(output.OutputPolygon(FK_TRIANGLE, 3, points.data(), nullptr, nullptr, nullptr), FK_SUCCESS);
    // Points 0, 1 and 2 lie on one line, so the triangle has no normal and nothing is drawn. It is
    // still counted below: two from the first mesh and this one make 3, and the refused meshes add
    // none.
    EXPECT_EQ(recorder.primitives.size(), 2u);
    EXPECT_EQ(output.polygons, 3);

    qwSetShadedMode(0, 0, 1);
    // The kind decides how the same four points are joined. The line looked at runs from point 0
    // to point 3 for the fan, and from point 1 to point 3 for the quadrangle.
    for (const auto& [kind, from] : {std::pair{FK_TRIANGLE_FAN, 0}, {FK_QUADRANGLE, 1}}) {
        recorder.primitives.clear();
        output.OutputPolygon(kind, 4, points.data(), nullptr, nullptr, nullptr);
        EXPECT_THAT(recorder.primitives.at(2).points, ElementsAre(points[from], points[3]));
    }
}

} // namespace
} // namespace models
