// The host's words, which reach the loaded module by its ordinals.
#include "tests/solidmodel/fixture.h"

#include <filesystem>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace models {
namespace {

class HostCommands : public SolidTest {
protected:
    // Without OpenGL the word draws all the same, and then fails for want of a picture.
    std::vector<Primitive> shade(const std::string& style = "smooth") {
        const GraphicsRecorder recorder;
        const bool done(outcomeOf("aAll /" + style + " (" + scratchFile("view.png") + ") aShade"));
        EXPECT_EQ(done, resultOf("aCanShade") == "true");
        return recorder.primitives;
    }

    double lowestZ() {
        double z = 1e9;
        for (const Primitive& each : shade())
            for (const Vec3& point : each.points) z = std::min(z, point.z);
        return z;
    }
};

TEST_F(HostCommands, ACachedBrepLastsUntilItsObjectChanges) {
    const VolumeObject* volume = volumeOf(unitCube());
    const std::size_t before = fennick::tessellationCount();
    EXPECT_EQ(shade().size(), 12u);
    EXPECT_EQ(shade("edged").size(), 12u + 12 + 12);
    EXPECT_EQ(fennick::tessellationCount(), before + 1);
    EXPECT_NE(volume->cachedBrep, nullptr);
    EXPECT_EQ(static_cast<VolumeObject*>(duplicate(standin::drawingObjects()[0]).get())->cachedBrep, nullptr);

    outputOf("aStore aAll [0 0 5] aTranslate");
    EXPECT_EQ(lowestZ(), 5);
    outputOf("aUndo");
    EXPECT_EQ(lowestZ(), 0);
    outputOf("aAll aMembers 0 get /colorno " + std::to_string(kRedIndex) + " aSet");
    EXPECT_EQ(countOf(shade(), Shape::Polygon, kRed), 2);
    outputOf("/edge 0.5 aSetShading");
    EXPECT_GT(shade().size(), 12u);
}

TEST_F(HostCommands, EachStyleDrawsItsOwnShareOfACube) {
    volumeOf(unitCube());
    outputOf("/iso aSetView");
    // A wireframe is of unsewn faces, each with four edges and three parameter lines each way.
    const struct {
        const char* style;
        int polygons, lines;
    } cases[] = {{"flat", 12, 0}, {"outline", 12, 12}, {"visible", 0, 9}, {"wire", 0, 6 * (4 + 3 + 3)}};
    for (const auto& [style, polygons, lines] : cases) {
        const std::vector<Primitive> marks = shade(style);
        EXPECT_EQ(std::ranges::count(marks, Shape::Polygon, &Primitive::shape), polygons) << style;
        EXPECT_EQ(std::ranges::count(marks, Shape::Polyline, &Primitive::shape), lines) << style;
    }
    EXPECT_EQ(outcomeOf("aAll /glossy (view.png) aShade").status, ERR_RANGE);
}

TEST_F(HostCommands, AnInstanceFollowsItsSymbolAndShowsItsOwnColour) {
    SymbolInstance* instance = instanceOf({unitSheet()}, kIdentityMatrix, translationMatrix({0, 0, 1}));
    hostAddObjectToDrawing(colored(instance, kBlueIndex), 0);
    EXPECT_EQ(countOf(shade(), Shape::Polygon, kBlue), 2);
    transformed({instance->master}, translationMatrix({0, 0, 2}));
    EXPECT_EQ(lowestZ(), 3);

    const std::size_t blocks = fennick::liveBlockCount();
    const std::string shadeCopy = "aAll aDuplicate /smooth (" + scratchFile("copy.png") + ") aShade";
    outcomeOf(shadeCopy);
    EXPECT_EQ(fennick::liveBlockCount(), blocks) << "a destroyed object takes its B-rep with it";
}

TEST_F(HostCommands, HiddenCurvesComeAsSolidAndDashedSplines) {
    EXPECT_EQ(outcomeOf("aAll false aHiddenCurves").status, OP_NOTHING);
    volumeOf(unitCube());
    outputOf("/iso aSetView");
    EXPECT_EQ(resultOf("aAll false aHiddenCurves /h exch def /v exch def "
                       "v aCount v /linefontno aGet h aCount h /linefontno aGet"),
              "9 0 3 2");

    // A sheet through the cube cuts a square from it.
    hostAddObjectToDrawing(surface(plane({-1, -1, 0.5}, {3, 0, 0}, {0, 3, 0})), 0);
    outputOf("/total { [ 3 1 roll ] aList 0 exch { /length aGet add } forall round cvi } def");
    EXPECT_EQ(resultOf("aAll false aHiddenCurves total aAll true aHiddenCurves total"), "24 28");

    standin::requestUserBreakAfter(1);
    EXPECT_EQ(outcomeOf("aAll false aHiddenCurves").status, ERR_USER_BREAK);
}

TEST_F(HostCommands, ExportsGoByExtensionAndOptions) {
    volumeOf(unitCube());
    const auto exported = [&](const std::string& name) {
        outputOf("(" + scratchFile(name) + ") aExport");
        return std::string(textOf(readFile(scratchFile(name).c_str()).value()));
    };
    EXPECT_EQ(exported("cube.stl").size(), 84u + 12 * 50);
    EXPECT_THAT(exported("cube.slp"), HasSubstr("color"));
    outputOf("/aFacetOptions << /text true /scale 3 >> def");
    EXPECT_THAT(exported("cube.stl"), HasSubstr("vertex 3e+00 3e+00 3e+00"));
    EXPECT_EQ(outcomeOf("(" + scratchFile("missing/cube.stl") + ") aExport").status, ERR_FAILED);
}

// Each limit that the dictionary leaves out keeps its preset; limits that no mesh within the kernel's bounds
// can meet fail the export at once, and write nothing.
TEST_F(HostCommands, AnExportTakesEachLimitGivenAndRefusesOnesBeyondReach) {
    volumeOf(unitCube());
    const std::string path = scratchFile("cube.stl");
    const auto triangles = [&] { return (readFile(path.c_str()).value_or(Bytes()).size() - 84) / 50; };
    outputOf("/zkExportSettings << /maxEdge 0.5 >> def (" + path + ") aExport");
    EXPECT_EQ(triangles(), 6 * 18u);
    for (const char* edge : {"1e-4", "1e-9"}) {
        outputOf(std::string("/zkExportSettings << /maxAngle 20 360 div /maxAspect 0 /minEdge 0 /maxEdge ") +
                 edge + " /maxChord 0 >> def");
        const standin::Outcome refused = outcomeOf("(" + path + ") aExport");
        EXPECT_EQ(refused.status, ERR_FAILED) << edge;
        EXPECT_THAT(refused.message, HasSubstr("could not facet")) << edge;
        EXPECT_EQ(triangles(), 6 * 18u) << edge;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratchFile("")), {}), 1);
}

// The draft is a file of the export's own: another of any name beside the target stays, and a failed export
// leaves the target as it was.
TEST_F(HostCommands, AnExportTouchesNoFileButItsTarget) {
    volumeOf(unitCube());
    const std::string path = scratchFile("cube.stl");
    const std::vector<std::string> others = {path + ".part", path + ".1.draft", path + ".draft"};
    for (const std::string& other : others) ASSERT_TRUE(writeFile(other.c_str(), bytesOf("other")));
    outputOf("(" + path + ") aExport");
    EXPECT_EQ(readFile(path.c_str()).value_or(Bytes()).size(), 84u + 12 * 50);
    // Rounded to single precision, the corners of a cube this small and this far out all meet.
    outputOf("aAll [1e-4 0 0 1e4 0 1e-4 0 1e4 0 0 1e-4 1e4 0 0 0 1] aTransform");
    EXPECT_EQ(outcomeOf("(" + path + ") aExport").status, ERR_FAILED);
    EXPECT_EQ(readFile(path.c_str()).value_or(Bytes()).size(), 84u + 12 * 50);
    for (const std::string& other : others)
        EXPECT_EQ(textOf(readFile(other.c_str()).value_or(Bytes())), "other") << other;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratchFile("")), {}), 4);
}

#ifndef _WIN32
// A pipe is opened once, by the writer: a reader at its other end gets the whole file from its first open.
// A binary file cannot go there, since its count of triangles is written last, at its start.
TEST_F(HostCommands, AnExportToAPipeReachesItsReader) {
    volumeOf(unitCube());
    outputOf("/aFacetOptions << /text true >> def");
    for (const char* name : {"cube.stl", "cube.slp"}) {
        const std::string pipe = scratchFile(name);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::optional<Bytes> first;
        std::thread reader([&] {
            first = readFile(pipe.c_str());
            // An export that opened the pipe before its writer did would wait for ever for a second reader.
            if (first && first->empty()) static_cast<void>(readFile(pipe.c_str()));
        });
        outputOf("(" + pipe + ") aExport");
        reader.join();
        ASSERT_TRUE(first);
        const std::string_view text = textOf(*first);
        std::size_t loops = 0;
        for (std::size_t at = text.find("endloop"); at != text.npos; at = text.find("endloop", at + 1))
            ++loops;
        EXPECT_EQ(loops, 12u) << name;
    }
    outputOf("/aFacetOptions << /text false >> def");
    const standin::Outcome binary = outcomeOf("(" + scratchFile("cube.stl") + ") aExport");
    EXPECT_EQ(binary.status, ERR_FAILED);
    EXPECT_THAT(binary.message, HasSubstr("cannot go to a pipe"));
}
#endif

} // namespace
} // namespace models
