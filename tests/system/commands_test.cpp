// The command-line program: its output streams, saving and converting drawings, exporting solids, listing
// modules, bad input.
#include "tests/illustrator_import/sample_files.h"
#include "tests/system/program.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

using testing::HasSubstr;
using Commands = ProgramTest;

// A unit cube, whose six faces are twelve triangles, and the wires that it was made of.
const std::string kCube =
    "/edge { aLine aInsert } def "
    "[0 1] { /z exch def [0 0 z] [1 0 z] edge [1 0 z] [1 1 z] edge [1 1 z] [0 1 z] edge [0 1 z] [0 0 z] edge "
    "} "
    "forall [[0 0] [1 0] [1 1] [0 1]] { aload pop /y exch def /x exch def [x y 0] [x y 1] edge } forall "
    "/wires aAll def wires [] aWireToVolume pop ";
const std::string kTwoLines = "[[0 0] [1 0] aLine [1 0] [1 1] aLine] ";
constexpr int kCubeTriangles = 12;

// The triangles of a binary stereolithography file, by its count and by its size; -1 when they differ.
int trianglesOfBinaryFile(const std::string& bytes) {
    constexpr std::size_t kHeadSize = 84, kTriangleSize = 50;
    if (bytes.size() < kHeadSize) return -1;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + kHeadSize - sizeof count, sizeof count);
    return bytes.size() == kHeadSize + count * kTriangleSize ? static_cast<int>(count) : -1;
}

int facetLinesOf(const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find("\n  facet\n"); at != std::string::npos;
         at = text.find("\n  facet\n", at + 1))
        ++count;
    return count;
}

TEST_F(Commands, ResultsAndAlertsGoToTheirOwnStreams) {
    const ProgramRun quiet = runScript("1 2 add =\r\n(careful) aAlert (detail) aTrace");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output, "3\n");
    EXPECT_THAT(quiet.errors, testing::AllOf(HasSubstr("careful"), testing::Not(HasSubstr("detail"))));
    EXPECT_THAT(run({"--trace", "script", fileWith("a b.ops", "(detail) aTrace")}).errors,
                HasSubstr("detail"));
}

// A script that ends while it names an object a transform replaced outside the drawing, a symbol's member
// or a fill's curve, leaves the program as cleanly as any other.
TEST_F(Commands, ARunEndsCleanlyHoldingWhatATransformReplaced) {
    const char* const scale = " c [1 0 0 0  0 3 0 0  0 0 1 0  0 0 0 1] aTransform aStore";
    for (const std::string made :
         {"/M [[0 1] [1 1] aLine [2 2] 1 aCircle] (s) [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aSymbol def M "
          "aInsert "
          "/c M aMembers 1 get def",
          "[[5 0] 1 aCircle] aFill aInsert /c aAll 0 get aMembers 0 get def aStore"}) {
        const ProgramRun ran = runScript(made + scale);
        EXPECT_EQ(ran.status, 0) << made << '\n' << ran.errors;
    }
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

// A drawing at the very end of the doubles has no sound view that shows it whole: convert says so, and
// converts it all the same; one just inside them is fitted.
TEST_F(Commands, ConvertSaysWhenNoViewShowsTheDrawing) {
    for (const auto& [place, fits] : {std::pair{"1.7976931348623157e308", false}, {"1.7e308", true}}) {
        const std::string drawing = scratchFile("far.orv"), converted = scratchFile("far-again.orv");
        const std::string corner = std::string("[") + place + " " + place + "]";
        ASSERT_EQ(runScript(corner + " " + corner + " aLine aInsert (" + drawing + ") aSave").status, 0);
        const ProgramRun run = this->run({"convert", drawing, converted});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors.find("no view shows the whole drawing") == std::string::npos, fits)
            << run.errors;
        EXPECT_EQ(this->run({"info", converted}).output, this->run({"info", drawing}).output);
    }
}

// The program's window gives the view under which a drawing is loaded; a drawing saved from the same view, or
// just made, is saved again with the same bytes once loaded, but for the time of saving. The angular
// dimension's box, once drawn under the top view, differs in its last bit from the box that it had before.
TEST_F(Commands, ADrawingLoadedIsSavedAgainWithTheSameBytes) {
    const char* const drawings[] = {
        "[/origin [0 0] /width 3 /string (Type in place)] aText aInsert",
        "/C [0 0] 1 aCircle def C aInsert "
        "/O0 [[-2.15 -2.26] [0 0] aLine [1.12 4.29] [0 0] aLine] [/rottext 3] aAMeztor def O0 aInsert "
        "aStore aUndo aRedo C [-4 4.84] aTranslate /top aSetView C [4.21 1.59] aTranslate "
        "O0 [0 0 1 0 0 1 0 0 1 0 0 0 0 0 0 1] aTransform O0 0 get 0 aSelectHandle "
        "O0 0 get dup aHandles 0 get [-1.16 -3.2] aDrag pop O0 0 get false aSelect /top aSetView "
        "aStore aUndo aRedo aStore aUndo aRedo O0 [2.55 0.761] aTranslate",
    };
    constexpr std::size_t kAfterTimeOfSaving = 16;
    const std::string first = scratchFile("first.orv"), again = scratchFile("again.orv");
    for (const char* drawing : drawings) {
        SCOPED_TRACE(drawing);
        ASSERT_EQ(runScript(std::string(drawing) + " (" + first + ") aSave").status, 0);
        ASSERT_EQ(runScript("(" + first + ") aLoad (" + again + ") aSave").status, 0);
        EXPECT_EQ(contentOf(again).substr(kAfterTimeOfSaving), contentOf(first).substr(kAfterTimeOfSaving));
    }
}

// A set or an apply that fails leaves the objects as they were, and what follows them: a dimension linked to
// a line, then moved off it, stays where it was moved, and goes through undo, redo, a move of its line,
// saving and loading as a twin that never tried the word.
TEST_F(Commands, AFailedSetLeavesADimensionMovedOffItsLineWhereItWas) {
    const std::string drawing =
        "/e [0 0] [4 0] aLine def e aInsert "
        "[/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor dup aInsert "
        "e aLinkPoints pop aStore /e { aAll 0 get } def /d { aAll 1 get } def "
        "d [0 3] aTranslate aStore ";
    const std::string steps = " d aBounds == aUndo d aBounds == aRedo d aBounds == e [1 0] aTranslate "
                              "d aBounds == aUndo ";
    const std::string saved = scratchFile("tried.orv"), again = scratchFile("again.orv");
    constexpr std::size_t kAfterTimeOfSaving = 16;
    const auto runWith = [&](const std::string& word) {
        const ProgramRun made = runScript(drawing + word + steps + "(" + saved + ") aSave");
        EXPECT_EQ(made.status, 0) << made.errors;
        return std::pair{made.output, contentOf(saved).substr(kAfterTimeOfSaving)};
    };
    const auto untried = runWith("");
    const char* const failing[] = {
        "e /colorno 300 aSet",                      // out of range
        "d /textsize 2e12 aSet",                    // beyond what its text takes
        "e /width 1 aSet",                          // no such attribute
        "[e d] /dimoffset (far) aSet",              // of the wrong type, by the one that has it
        "[d e] [/colorno 2 /lineweight -1] aApply", // taken by each, then refused
    };
    for (const char* word : failing) {
        SCOPED_TRACE(word);
        const auto [output, bytes] = runWith(std::string("{") + word + "} stopped = ");
        EXPECT_EQ(output, "true\n" + untried.first);
        EXPECT_TRUE(bytes == untried.second);
        ASSERT_EQ(runScript("(" + saved + ") aLoad (" + again + ") aSave").status, 0);
        EXPECT_TRUE(contentOf(again).substr(kAfterTimeOfSaving) == bytes);
    }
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

// A dimension this far out tells the user that its layout gave up ("Bad vect"); the export that lays it out
// is done all the same, and Ghostscript reads what it wrote.
TEST_F(Commands, AnAlertPostedOnTheWayDoesNotFailAnExport) {
    const std::string written = scratchFile("far.ai");
    const ProgramRun exported =
        runScript("/s 1e12 def [/dimtype 2 /pt0 [s s] /pt1 [s 2 mul s 0.5 mul] /dimoffset s 0.3 mul] true 3 "
                  "aLMeztor aInsert (" +
                  written + ") aExport");
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_THAT(exported.errors, HasSubstr("Bad vect"));
#ifndef _WIN32
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + written + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
#endif
}

TEST_F(Commands, ASolidExportWritesTrianglesOrSaysWhyItWroteNone) {
    const char* const nothing = "nothing in the drawing has a surface or a solid";
    const struct {
        const char* name;
        std::string script;
        const char* message; // none when the export is done
    } drawings[] = {
        {"empty", "", nothing},
        {"lines", kTwoLines + "aInsert", nothing},
        {"clump", kTwoLines + "aClump aInsert", nothing},
        {"solid", kCube + "wires aDelete", nullptr},
        {"mixed", kCube + kTwoLines + "aClump aInsert", nullptr},
        {"clumped", kCube + "wires aDelete aAll aClump aAll aDelete aInsert", nullptr},
    };
    std::map<std::string, std::string> solidFiles;
    for (const auto& [name, script, message] : drawings) {
        const std::string drawing = scratchFile(std::string(name) + ".orv");
        ASSERT_EQ(runScript(script + " (" + drawing + ") aSave").status, 0) << name;
        for (const std::string extension : {".stl", ".slp"}) {
            SCOPED_TRACE(name + extension);
            const std::string file = fileWith(name + extension, "earlier");
            const ProgramRun exported = run({"convert", drawing, file});
            if (message) {
                EXPECT_EQ(exported.status, 1);
                EXPECT_THAT(exported.errors, HasSubstr(file + ": export: " + message));
                EXPECT_EQ(contentOf(file), "earlier");
            } else {
                EXPECT_EQ(exported.status, 0) << exported.errors;
                const std::string written = contentOf(file);
                EXPECT_EQ(extension == ".stl" ? trianglesOfBinaryFile(written) : facetLinesOf(written),
                          kCubeTriangles);
                // Lines beside a solid add nothing to its file, nor a clump around it.
                const auto [first, isFirst] = solidFiles.try_emplace(extension, written);
                EXPECT_EQ(written, first->second);
            }
            EXPECT_FALSE(std::filesystem::exists(file + ".part"));
        }
    }
}

TEST_F(Commands, AnExportOfSolidsThatGiveNoTriangleFailsWithTheReason) {
    const std::string far = scratchFile("far.stl");
    const struct {
        std::string words;
        std::string path;
        const char* message;
    } cases[] = {
        // Rounded to single precision, the corners of a cube this small and this far out all meet.
        {"aAll [1e-4 0 0 1e4 0 1e-4 0 1e4 0 0 1e-4 1e4 0 0 0 1] aTransform aExport", far,
         "no triangle is left once the corners are rounded"},
        {"/aFacetOptions << /scale 1e-30 >> def aExport", scratchFile("small.slp"),
         "(status 1001): look for a surface whose boundary does not close, limits in zkExportSettings that "
         "cannot be "
         "met, a scale of 1e-30 that does not suit them or a full disk"},
        {"aExport", scratchFile("no/such/folder.stl"), "cannot write"},
        {"aExportSelected", far, "nothing selected has a surface or a solid"},
    };
    for (const auto& [words, path, message] : cases) {
        SCOPED_TRACE(words);
        const ProgramRun exported = runScript(kCube + '(' + path + ") " + words);
        EXPECT_EQ(exported.status, 1);
        EXPECT_THAT(exported.errors, HasSubstr(path + ": export: "));
        EXPECT_THAT(exported.errors, HasSubstr(message));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
}

#ifndef _WIN32
// A link to a file stays a link, to the new file once it is whole, and to the file as it was after a failure.
TEST_F(Commands, ExportingAndSavingThroughALinkReplaceTheFileItNames) {
    namespace fs = std::filesystem;
    const struct {
        const char* extension;
        std::string words;
        bool done;
    } cases[] = {
        {".stl", "aExport", true},
        {".slp", "/aFacetOptions << /scale 1e-30 >> def aExport", false},
        {".stl", "aAll [1e-4 0 0 1e4 0 1e-4 0 1e4 0 0 1e-4 1e4 0 0 0 1] aTransform aExport", false},
        {".orv", "aSave", true},
    };
    for (const auto& [extension, words, done] : cases) {
        SCOPED_TRACE(words);
        const std::string target = fileWith(std::string("target") + extension, "earlier");
        const std::string link = scratchFile(std::string("link") + extension);
        fs::remove(link);
        fs::create_symlink(target, link);
        const ProgramRun written = runScript(kCube + '(' + link + ") " + words);
        EXPECT_EQ(written.status, done ? 0 : 1) << written.errors;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(contentOf(target) == "earlier", !done);
        EXPECT_FALSE(fs::exists(link + ".part"));
        EXPECT_FALSE(fs::exists(target + ".part"));
    }
}
#endif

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
