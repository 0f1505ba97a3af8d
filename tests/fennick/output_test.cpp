// The graphics layer and the polygon files.
#include "common/files.h"
#include "tests/fennick/kernel_test.h"
#include "tests/support/admesh.h"

#include <cstring>
#include <random>
#include <sstream>

namespace workshop {
namespace {

using fennick::GraphicsRecorder;
using fennick::Primitive;

// Adds up only the segments between listed points: a closed outline must repeat its first point to
// count in full.
double drawnLength(const GraphicsRecorder& recorder) {
    double total = 0;
    for (const Primitive& each : recorder.primitives)
        for (std::size_t i = 1; i < each.points.size(); ++i)
            total += distance(each.points[i - 1], each.points[i]);
    return total;
}

// Expects triangles: a primitive with fewer than three points throws. Areas are summed as vectors,
// so triangles that face opposite ways cancel.
Vec3 drawnArea(const GraphicsRecorder& recorder) {
    Vec3 total{};
    for (const Primitive& each : recorder.primitives)
        total += Triangles::areaOf({each.points.at(0), each.points.at(1), each.points.at(2)});
    return total;
}

using Graphics = KernelTest;

TEST_F(Graphics, AFaceDrawsItsLinesOrItsTrianglesInsideItsLoops) {
    const FkBrep brep =
        make(sheet(plane({}, {2, 0, 0}, {0, 2, 0}), {unitSquare(), {arc({0.5, 0.5, 0}, 0.2)}}));
    FkTA<FkFace*> faces;
    brep.GetFaces(faces);
    // No drawing call is handed the recorder, yet it receives their primitives, so it has to exist
    // before the first of them.
    GraphicsRecorder recorder;
    ASSERT_EQ(faces[0]->OutputGraphics(2, false, false, 0, 20, 1, 3, 0, 0), FK_SUCCESS);
    // One line one way and three the other, each 2 long. The hole spans 0.3 to 0.7 of the sheet,
    // so only the two middle lines cross it, and each loses its diameter of 0.8.
    EXPECT_NEAR(drawnLength(recorder), 4 * 2 - 2 * 0.8, 1e-9);

    // The lines must go first: they would spoil the sum of areas, which reads three points from
    // each primitive.
    recorder.primitives.clear();
    ASSERT_EQ(faces[0]->OutputGraphics(3, true, true, 1e-4, 20, 0, 0, 0, 0), FK_SUCCESS);
    // The sheet's sides span a normal along +z, but this call is expected to draw it facing -z.
    // Straight chords around the hole, of radius 0.4, call for the looser tolerance.
    EXPECT_NEAR(drawnArea(recorder).z, -(4 - kPi * 0.16), 1e-3);
    EXPECT_EQ(recorder.primitives.at(0).normals.at(0), (Vec3{0, 0, -1}));
}

TEST_F(Graphics, APolygonWithAHoleIsFilledAroundIt) {
    // The first four points are the outline and the last three the hole. Both run the same way
    // round, so the hole is told by its place in the counts, not by its direction: 9 - 0.5 = 8.5.
    const Vec3 points[] = {{0, 0, 0}, {0, 3, 0}, {0, 3, 3}, {0, 0, 3}, {0, 1, 1}, {0, 2, 1}, {0, 1, 2}};
    const unsigned long counts[] = {4, 3};
    GraphicsRecorder recorder;
    ASSERT_EQ(fkgfx_OutputHolyPolygon(2, counts, points, nullptr), FK_SUCCESS);
    EXPECT_LT(distance(drawnArea(recorder), {8.5, 0, 0}), 1e-12);
}

TEST_F(Graphics, VisibleCurvesGoIntoOneListOrToThePolylineProcedure) {
    FkBrep cube = make(box({}, {1, 1, 1}));
    // The test never deletes the attribute. The fixture's count of live blocks therefore also
    // checks that the brep releases it.
    cube.AddAttribute(new (context) FkVector3dAttribute(FK_COLOR_ATTRIBUTE, {0, 1, 0}));
    FkHCR removal(context, cube, frame({}, {1, 2, 3}, {0, 0, 1}).Invert(), 1e-5, kUsualAngle);
    ASSERT_EQ(removal.ComputeGlobalVisibility(), FK_SUCCESS);
    GraphicsRecorder recorder;
    FkDisplayList list = 0;
    ASSERT_EQ(removal.DrawVisibleCurves(FK_CURVE_PLAIN, 0, 0, list), FK_SUCCESS);
    // From this eye three faces of the cube show, with 9 of its 12 unit edges.
    EXPECT_NEAR(drawnLength(recorder), 9, 1e-9);
    EXPECT_EQ(recorder.listsClosed, 1);
    for (const Primitive& each : recorder.primitives)
        EXPECT_TRUE(each.list == list && each.style.color.y == 1);

    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    static long pointCount;
    fkgfx_SetDrawPolyLineCallBack([](double*, long count) { pointCount = count; });
    toKernel(arc({}, 1), 3).OutputGraphics({0, 0.5}, FK_CURVE_PLAIN, nullptr, 0, 5);
    fkgfx_SetDrawPolyLineCallBack(nullptr);
    // Half a circle at 5 degrees a step is 180 / 5 = 36 chords, so 37 points.
    EXPECT_EQ(pointCount, 37);
    // Still only the cube's nine edges: while a polyline procedure is set, the curve goes to it
    // instead of the recorder.
    EXPECT_EQ(recorder.primitives.size(), 9u);
}

class PolygonFiles : public KernelTest {
protected:
    // The result is ignored, since some tests never create the file.
    ~PolygonFiles() override { std::remove(path.c_str()); }

    // The writer is a temporary of the caller and still alive when the file is read back, so
    // OutputPolygons itself must have put everything on disk.
    std::string written(const FkBrep& brep, FkPolygonOutputCallback&& writer) {
        FkTess tess = tessellator(context, 1e-3, 20);
        EXPECT_EQ(tess.DoTessellation(brep), FK_SUCCESS);
        EXPECT_EQ(tess.OutputPolygons(writer), FK_SUCCESS);
        return std::string(textOf(readFile(path.c_str()).value()));
    }

    // The three numbers after each occurrence of the word.
    static std::vector<Vec3> triplesAfter(const std::string& keyword, const std::string& text) {
        std::istringstream words(text);
        std::vector<Vec3> triples;
        // Floats, so that text rounds to the very values that the binary file stores and the two
        // can be compared exactly. A triple that cannot be read ends the search.
        float x, y, z;
        for (std::string word; words >> word;)
            if (word == keyword && words >> x >> y >> z) triples.push_back({x, y, z});
        return triples;
    }

    // The random number keeps tests that run at the same time from sharing a file.
    const std::string path = testing::TempDir() + "fennick" + std::to_string(std::random_device()()) + ".stl";
};

TEST_F(PolygonFiles, TextAndBinaryHoldTheSameTriangles) {
    const FkBrep brep = make(cone(1, 3));
    int count = 0;
    const std::vector<Vec3> corners =
        triplesAfter("vertex", written(brep, FkPolygonSLAOutput(path.c_str(), FK_FILE_TEXT, true, &count)));
    ASSERT_EQ(corners.size(), 3u * count);
    const std::string binary = written(brep, FkPolygonSLAOutput(path.c_str(), FK_FILE_BINARY, true, nullptr));
    // An 80-byte header and a 4-byte count, then 50 bytes a triangle: the normal in 12, three
    // corners in 36, and 2 more.
    ASSERT_EQ(binary.size(), 84u + 50 * count);
    EXPECT_EQ(std::memcmp(&binary[80], &count, 4), 0);
    for (int i = 0; i < 3 * count; ++i) {
        float values[3];
        // Corner 4 is the second of the second triangle: 84 + 50 + 12 + 12 = byte 158.
        std::memcpy(values, &binary[84 + i / 3 * 50 + 12 + i % 3 * 12], sizeof values);
        ASSERT_EQ((Vec3{values[0], values[1], values[2]}), corners[i]);
    }
}

TEST_F(PolygonFiles, SlpHasASolidForEachColourAndTheSurfacesNormals) {
    const FkBrep brep = make(both(sphere(1), sphere(2)));
    FkTA<FkFace*> faces;
    brep.GetFaces(faces);
    faces[1]->AddAttribute(new (context) FkVector3dAttribute(FK_COLOR_ATTRIBUTE, {1, 0.5, 0}));
    const std::string text =
        written(brep, FkPolygonSLPOutput(path.c_str(), FK_OUTPUT_TRIANGLES, FK_SLP_SMOOTH, nullptr));
    // The first face has no colour of its own and gets the default grey.
    EXPECT_EQ(triplesAfter("color", text), (std::vector<Vec3>{{0.7f, 0.7f, 0.7f}, {1, 0.5, 0}}));
    const std::vector<Vec3> corners = triplesAfter("vertex", text), normals = triplesAfter("normal", text);
    ASSERT_EQ(corners.size(), normals.size());
    // Both spheres are centred on the origin, so the outward normal is the corner's own direction,
    // whatever the radius.
    for (std::size_t i = 0; i < corners.size(); ++i) ASSERT_LT(distance(unit(corners[i]), normals[i]), 1e-4);
}

TEST_F(PolygonFiles, AFileThatCannotBeWrittenIsAFailure) {
    FkTess tess = tessellator(context, 0, 20);
    // With an empty brep there are no triangles to write, so the failure has to come from opening
    // the file.
    ASSERT_EQ(tess.DoTessellation(FkBrep(context)), FK_SUCCESS);
    FkPolygonSLAOutput writer((path + "/missing/part.stl").c_str(), FK_FILE_TEXT, true, nullptr);
    EXPECT_EQ(tess.OutputPolygons(writer), FK_FAILURE);
}

#ifndef _WIN32
TEST_F(PolygonFiles, AFullDiskIsAFailure) {
    FkTess tess = tessellator(context, 0, 20);
    ASSERT_EQ(tess.DoTessellation(make(box({}, {1, 1, 1}))), FK_SUCCESS);
    // This device opens normally but refuses all data. So short a file may sit in a buffer until
    // it is flushed or closed, so errors there count too.
    FkPolygonSLAOutput writer("/dev/full", FK_FILE_TEXT, true, nullptr);
    EXPECT_EQ(tess.OutputPolygons(writer), FK_FAILURE);
}

TEST_F(PolygonFiles, AdmeshFindsNothingToRepair) {
    // By formula: the block is 2 x 2 x 1 less a hole of radius 0.5, and the torus is 2 pi^2 x 2 x
    // 0.5^2 = pi^2. Flat facets miss a little of a curved solid, hence the relative tolerance.
    const std::pair<Maker, double> solids[] = {{drilledBlock(0.5), 4 - kPi / 4},
                                               {cylinder(1, 2), 2 * kPi},
                                               {cone(1, 3), kPi},
                                               {sphere(1), 4 * kPi / 3},
                                               {torus(2, 0.5), kPi * kPi}};
    for (const auto& [maker, volume] : solids) {
        for (const FkFileType type : {FK_FILE_TEXT, FK_FILE_BINARY}) {
            // Only the file matters here; each round replaces the one before.
            written(make(maker), FkPolygonSLAOutput(path.c_str(), type, true, nullptr));
            EXPECT_NEAR(volumeByAdmesh(path), volume, 0.003 * volume);
        }
    }
}
#endif

} // namespace
} // namespace workshop
