// The scripts in examples/ keep working.
#include "tests/system/program.h"

namespace {

const std::filesystem::path kExamples = PROJECT_ROOT "/examples";

class ExamplesTest : public ProgramTest {};

TEST_F(ExamplesTest, TheBoxComesBackFromItsFile) {
    const ProgramRun result = run({"script", (kExamples / "box.ops").generic_string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "[[1 1 0] [1 5 0] [-1 1 0] [-1 5 0]]\n");
}

TEST_F(ExamplesTest, TheWireframeBecomesOneClosedVolume) {
    const ProgramRun result = run({"script", (kExamples / "autoface.ops").generic_string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "faces: 16\nopen ends: 0\n");
}

TEST_F(ExamplesTest, TheSplinesAreDrawnEditedAndJoined) {
    const ProgramRun result = run({"script", (kExamples / "spline.ops").generic_string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("now [-5 -3 0]\nlength of the half circle: 9.42"), std::string::npos)
        << result.output;
    EXPECT_TRUE(result.output.ends_with("splines in the drawing: 3\n")) << result.output;
}

} // namespace
