// The command-line program: its output streams, saving and converting drawings, listing modules, bad input.
#include "tests/illustrator_import/sample_files.h"
#include "tests/system/program.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using Commands = ProgramTest;

TEST_F(Commands, ResultsAndAlertsGoToTheirOwnStreams) {
    const ProgramRun quiet = runScript("1 2 add =\r\n(careful) aAlert (detail) aTrace");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output, "3\n");
    EXPECT_THAT(quiet.errors, testing::AllOf(HasSubstr("careful"), testing::Not(HasSubstr("detail"))));
    EXPECT_THAT(run({"--trace", "script", fileWith("a b.ops", "(detail) aTrace")}).errors,
                HasSubstr("detail"));
}

TEST_F(Commands, ADrawingSurvivesSaveAndConvert) {
    const std::string first = scratchFile("first.orv");
    const std::string second = scratchFile("second.ORV");
    const ProgramRun made = runScript("[0 0] [3 4 5] aLine dup aInsert aStore "
                                      "aDuplicate dup [-1 0 0] aTranslate aInsert aStore "
                                      "aAll aDelete aStore aUndo (" +
                                      first + ") aSave");
    ASSERT_EQ(made.status, 0) << made.errors;
    ASSERT_EQ(run({"convert", first, second, "--view", "iso", "--size", "200x100"}).status, 0);
    EXPECT_EQ(run({"info", second}).output, "line 2\nbounds -1 0 0 3 4 5\n");
}

TEST_F(Commands, ConvertWritesIllustratorFilesAndReadsThemAndPdf) {
    const std::string drawing = scratchFile("drawn.orv"), written = scratchFile("written.ai");
    ASSERT_EQ(runScript("[1 2] [3 5] aLine aInsert (" + drawing + ") aSave").status, 0);
    const ProgramRun exported = run({"convert", drawing, written});
    ASSERT_EQ(exported.status, 0) << exported.errors;
    for (const std::string& path : {written, fileWith("renamed.eps", contentOf(written)),
                                    fileWith("page.pdf", pdfPage("72 144 m 216 360 l S"))})
        EXPECT_EQ(run({"info", path}).output, "line 1\nbounds 1 2 0 3 5 0\n") << path;

    const ProgramRun refused = run({"convert", fileWith("short.pdf", "%PDF-1.4\n"), drawing});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.errors, HasSubstr("cannot find trailer"));
}

TEST_F(Commands, ListShowsWhatIsLoaded) {
    const ProgramRun listed = run({"list"});
    EXPECT_EQ(listed.status, 0) << listed.errors;
    for (const char* line : {"module Nebrix\n", "class rectangl\n", "\naNebrixCreate O#Q\n"})
        EXPECT_THAT(listed.output, HasSubstr(line));
}

TEST_F(Commands, BadInputGivesAMessageAndAStatus) {
    const std::tuple<std::vector<std::string>, int, const char*> cases[] = {
        {{}, 2, "usage:"},
        {{"draw"}, 2, "unknown command draw"},
        {{"convert", "a.orv"}, 2, "wrong number of operands"},
        {{"list", "--size", "0x5"}, 2, "--size takes"},
        {{"list", "--view"}, 2, "--view takes"},
        {{"script", scratchFile("missing.ops")}, 1, "missing.ops: cannot be read"},
        {{"script", fileWith("bad.ops", "1\n(a) add")}, 1, "bad.ops: line 2: add: expected a number"},
        {{"script", fileWith("save.ops", '(' + scratchFile("no/such.orv") + ") aSave")}, 1, "such.orv"},
        {{"info", fileWith("damaged.orv", "not a drawing")}, 1, "damaged.orv"},
    };
    for (const auto& [arguments, status, message] : cases) {
        const ProgramRun refused = run(arguments);
        EXPECT_EQ(refused.status, status) << message;
        EXPECT_THAT(refused.errors, HasSubstr(message));
        EXPECT_EQ(refused.output, "");
    }
}

} // namespace
