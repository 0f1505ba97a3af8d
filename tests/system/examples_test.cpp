// The scripts in examples/ keep working.
#include "tests/support/admesh.h"
#include "tests/system/program.h"

namespace {

// PROJECT_ROOT is a string literal that joins this one at compile time. It has to be an absolute
// path, since runInScratchFolder changes the current folder before the path is used.
const std::filesystem::path kExamples = PROJECT_ROOT "/examples";

class ExamplesTest : public ProgramTest {
protected:
    // For a script that names files by relative paths.
    ProgramRun runInScratchFolder(const char* script) {
        // The old folder is captured here, before the change below, and set again however the
        // function is left. The current folder belongs to the whole process, so later tests would
        // otherwise start in the scratch folder.
        const ScopeExit goBack(
            [before = std::filesystem::current_path()] { std::filesystem::current_path(before); });
        // Only the parent of this path is used: the script itself is read from examples/, and what
        // it names by relative paths is looked up in the scratch folder.
        std::filesystem::current_path(std::filesystem::path(scratchFile(script)).parent_path());
        return run({"script", (kExamples / script).generic_string()});
    }
};

TEST_F(ExamplesTest, TheBoxComesBackFromItsFile) {
    const ProgramRun result = run({"script", (kExamples / "box.ops").generic_string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    // Made from its length first, the box has its width a quarter turn clockwise from its length.
    EXPECT_EQ(result.output, "[[1 1 0] [1 5 0] [3 1 0] [3 5 0]]\n");
}

TEST_F(ExamplesTest, TheBracketIsImportedWithItsDimensionsAndNotes) {
    const ProgramRun result = run({"info", (kExamples / "bracket.igs").generic_string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    // The line end closes each count, so that "clump 4" is not found in "clump 40".
    for (const char* count : {"lmeztor 8\n", "textEd 17\n", "clump 4\n"})
        EXPECT_NE(result.output.find(count), std::string::npos) << result.output;
}

TEST_F(ExamplesTest, ThePlateIsDimensioned) {
    const ProgramRun result = runInScratchFolder("dimensions.ops");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "3.5\n6.02 - 5.99\n3\n3.61\nD1\nR1\n1.571\n");
}

TEST_F(ExamplesTest, TheWireframeBecomesOneClosedVolume) {
    const ProgramRun result = run({"script", (kExamples / "autoface.ops").generic_string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "faces: 16\nopen ends: 0\n");
}

TEST_F(ExamplesTest, TheWireframeBecomesASolidWithPicturesAndAPrintableFile) {
    const ProgramRun result = runInScratchFolder("solid.ops");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(contentOf(scratchFile("solid-hidden-lines.png")).starts_with("\x89PNG"));
#ifndef _WIN32
    // Both sums leave out pi, which the check multiplies in. Bored: 1458 + 2888 + 1000 = 5346.
    const double bored = 4 * 4.5 * 4.5 * 18 + 19 * 19 * 8 + 10 * 10 * 10;
    // A cone's frustum, h / 3 * (R * R + R * r + r * r), with h = 16, R = 16 and r = 11: about
    // 2949.3. The 16.0 keeps the division from being one of integers. The solid expected is then
    // 151200 - 2396.7 * pi, about 143671, and the tolerance of 30 is some 0.02 % of it.
    const double boss = 16.0 / 3 * (16 * 16 + 16 * 11 + 11 * 11);
    EXPECT_NEAR(volumeByAdmesh(scratchFile("solid.stl")), 120 * 70 * 18 + std::numbers::pi * (boss - bored),
                30);
#endif
}

TEST_F(ExamplesTest, TheScanIsTracedInEveryMode) {
    // The folder has to be there before the picture is written into it; the script runs in the
    // scratch folder, where a relative path does not reach the picture in examples/.
    std::filesystem::create_directory(scratchFile("examples"));
    fileWith("examples/trace.bmp", contentOf((kExamples / "trace.bmp").string()));
    const ProgramRun result = runInScratchFolder("trace.ops");
    ASSERT_EQ(result.status, 0) << result.errors;
    // Only the first and the last line of the output are pinned; on failure the whole output is
    // shown.
    EXPECT_TRUE(result.output.starts_with("splines in mode 0: 103\n")) << result.output;
    EXPECT_TRUE(result.output.ends_with("splines in mode 4: 14\n")) << result.output;
    EXPECT_TRUE(contentOf(scratchFile("trace.png")).starts_with("\x89PNG"));
}

TEST_F(ExamplesTest, TheSplinesAreDrawnEditedAndJoined) {
    const ProgramRun result = run({"script", (kExamples / "spline.ops").generic_string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    // 9.42 is 3 * pi, the half circle of radius 3, cut after two decimals: no line end follows it
    // here, so further digits may.
    EXPECT_NE(result.output.find("now [-5 -3 0]\nlength of the half circle: 9.42"), std::string::npos)
        << result.output;
    EXPECT_TRUE(result.output.ends_with("splines in the drawing: 3\n")) << result.output;
}

TEST_F(ExamplesTest, TheTextsAreSavedAndDrawn) {
    const ProgramRun result = runInScratchFolder("text.ops");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Type in place\n");
    EXPECT_TRUE(contentOf(scratchFile("text.png")).starts_with("\x89PNG"));
    // A second run reads the saved drawing, so the texts are counted from the file and not from
    // the session that made them.
    const ProgramRun saved = run({"info", scratchFile("text.orv")});
    EXPECT_NE(saved.output.find("textEd 6\n"), std::string::npos) << saved.output << saved.errors;
}

TEST_F(ExamplesTest, ThePlateFollowsItsDimensions) {
    const ProgramRun result = run({"script", (kExamples / "solve.ops").generic_string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "top right corner: [12 5 0]\ncentre of the hole: [9 2 0]\nits radius: 1.5\n");
}

} // namespace
