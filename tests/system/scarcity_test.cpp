// When memory or disk space runs out, the command fails and the drawing keeps what it had.
#include "tests/system/system_test.h"

#include <gmock/gmock.h>

namespace {

const std::string kSeeds = PROJECT_ROOT "/tests/fuzz/seeds/";

// A cone's wireframe.
constexpr const char* kWires = "[[0 0 0] 1 aCircle  [1 0 0] [0 0 2] aLine] aInsert ";

class OutOfMemory : public SystemTest {
protected:
    // Runs the change after the drawing with each allocation failing in turn; see the test below.
    void expectUnkeptChangeStands(const std::string& drawing, const std::string& change) {
        standin::reset();
        outputOf(drawing);
        const Bytes moved = storedDrawing();
        outputOf(change);
        const Bytes changed = storedDrawing();
        outputOf("aUndo aUndo");
        const Bytes first = storedDrawing();
        ASSERT_FALSE(moved == changed);
        standin::Outcome outcome;
        withEachAllocationFailing({
            .restore =
                [&] {
                    standin::reset();
                    outputOf(drawing);
                    standin::reports().alerts.clear();
                },
            .operation = [&] { outcome = outcomeOf(change); },
            .check =
                [&] {
                    const Bytes after = storedDrawing();
                    ASSERT_TRUE(after == (outcome ? changed : moved)) << outcome.message;
                    const bool told = !standin::reports().alerts.empty();
                    EXPECT_TRUE(outcome || told) << outcome.message;
                    if (!outcome) return;
                    // Each undo goes back to a state that the drawing held, or there is none to take.
                    const bool undone = outcomeOf("aUndo").status == 0;
                    EXPECT_TRUE(storedDrawing() == (undone ? moved : changed));
                    EXPECT_TRUE(undone || told);
                    if (undone && outcomeOf("aUndo").status == 0) {
                        EXPECT_TRUE(storedDrawing() == first);
                    }
                },
        });
    }

    // Runs the command on a drawing of two wires, with each allocation failing in turn.
    void expectSurvival(const std::string& command) {
        SCOPED_TRACE(command);
        std::vector<ObjectHeader*> wires;
        Bytes circle, line;
        standin::Outcome outcome;
        const bool gotAll = withEachAllocationFailing({
            .restore =
                [&] {
                    standin::reset();
                    outputOf(kWires);
                    wires = standin::drawingObjects();
                    circle = storedBytes(wires[0]);
                    line = storedBytes(wires[1]);
                },
            .operation = [&] { outcome = outcomeOf(command); },
            .check =
                [&] {
                    EXPECT_EQ(standin::unfinishedWork(), "");
                    EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());
                    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
                    ASSERT_THAT(objects, testing::IsSupersetOf(wires));
                    EXPECT_TRUE(storedBytes(wires[0]) == circle && storedBytes(wires[1]) == line);
                    EXPECT_TRUE(outcome || objects == wires) << "a failed command has added objects";
                    EXPECT_FALSE(storedDrawing().empty());
                },
        });
        if (!gotAll || HasFatalFailure()) return;
        EXPECT_TRUE(outcome) << outcome.message;
        EXPECT_GT(standin::drawingObjects().size(), wires.size());
    }
};

TEST_F(OutOfMemory, InAnImport) {
    for (const char* file : {"iges/dimension_notes.igs", "illustrator/drawing.ai", "illustrator/flate.pdf",
                             "bmp/runs.bmp", "wmf/placeable.wmf"})
        expectSurvival('(' + kSeeds + file + ") aImport");
}

TEST_F(OutOfMemory, InAnAutoFaceRun) { expectSurvival("aAll [] aWireToVolume"); }

TEST_F(OutOfMemory, InLoadingADrawing) { expectSurvival('(' + kEveryClass + ") aLoad"); }

// A set over a text, a line and a clump with each allocation failing in turn, the text's copy for undo
// among them: the word sets all or none, says which, and a lack of memory is shown once. An undo then takes
// back what it set.
TEST_F(OutOfMemory, ASetTellsOfALackOfMemoryOnceAndSetsAllOrNone) {
    constexpr const char* kDrawing = "[/string (abc) /width 3] aText aInsert [0 0] [1 0] aLine aInsert "
                                     "[[0 1] [1 1] aLine] aClump aInsert aStore";
    Bytes before, set;
    standin::reset();
    outputOf(kDrawing);
    before = storedDrawing();
    outputOf("aAll /colorno 3 aSet");
    set = storedDrawing();
    ASSERT_FALSE(before == set);
    standin::Outcome outcome;
    withEachAllocationFailing({
        .restore =
            [&] {
                standin::reset();
                outputOf(kDrawing);
                standin::reports().alerts.clear();
            },
        .operation = [&] { outcome = outcomeOf("aAll /colorno 3 aSet"); },
        .check =
            [&] {
                const std::vector<std::string>& alerts = standin::reports().alerts;
                if (outcome) {
                    EXPECT_TRUE(storedDrawing() == set);
                    outputOf("aUndo");
                    EXPECT_TRUE(storedDrawing() == before) << "after an undo";
                } else {
                    EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                    EXPECT_TRUE(storedDrawing() == before);
                }
                EXPECT_LE(std::ranges::count(alerts, "There is not enough memory."), 1) << outcome.message;
            },
    });
}

// A plug-in that changes a box within hostBeginObjectChange and hostUpdateObject goes on with its change
// whether or not the box could be kept for undo, with each allocation failing in turn, after a move of a
// line. The change stands, and where the box could not be kept, undo no longer reaches back past it: an undo
// never leaves the drawing as no step of it ever was, the line moved back and the box changed. A box in a
// clump is kept as the clump, which follows its member's change unkept rather than fail the word.
TEST_F(OutOfMemory, AChangeThatCouldNotBeKeptForUndoStandsWithoutTheHistoryBeforeIt) {
    struct Case {
        const char* box;
        const char* change;
    };
    for (const auto& [box, change] : {
             Case{"[/length 4 /width 2] aNebrixCreate", "aAll 0 get 6 aBxSetLength"},
             Case{"[[/length 4 /width 2] aNebrixCreate [7 7] [8 8] aLine] aClump",
                  "aAll 0 get aMembers 0 get 6 aBxSetLength"},
         }) {
        SCOPED_TRACE(change);
        expectUnkeptChangeStands(std::string(box) + " aInsert /l [0 5] [1 5] aLine def l aInsert "
                                                    "aStore l [0 1] aTranslate aStore",
                                 change);
    }
}

class NoRoom : public SystemTest {
protected:
    struct Writer {
        const char* extension;
        const char* words; // take the path
    };

    static constexpr Writer kWriters[] = {
        {".orv", "aSave"},
        {".ai", "aExport"},
        {".stl", "aExport"},
        {".slp", "aExport"},
        {".png", "aSnapshot"},
        {".txt", "note 0 0 aTextSetSel 0 aTextExport"},
#ifdef _WIN32
        {".png", "aExport"},
        {".bmp", "aExport"},
        {".wmf", "aExport"},
        {".emf", "aExport"},
        {".bmp", "0 aAll aBmpExport"},
        {".bmp", "0 aAll 40 30 aBmpExportWH"},
        {".wmf", "0 aAll aPavroExport"},
#endif
    };

    // Each writer must succeed with an ordinary path, and fail with the one that `badPath` makes of it.
    void expectFailures(const std::function<std::string(const std::string&)>& badPath) {
        outputOf(std::string(kWires) + "aAll [] aWireToVolume pop  /note [/string (note)] aText def "
                                       "note aInsert  80 60 aViewSize aFitView");
        int number = 0;
        for (const auto& [extension, words] : kWriters) {
            SCOPED_TRACE(std::string(extension) + ' ' + words);
            const std::string path = scratchFile(std::to_string(++number) + extension);
            outputOf('(' + path + ") " + words);
            EXPECT_TRUE(std::filesystem::remove(path));
            EXPECT_FALSE(outcomeOf('(' + badPath(path) + ") " + words));
            EXPECT_EQ(standin::unfinishedWork(), "");
        }
    }
};

// A folder in the file's place stops even the administrator, whom permissions do not.
TEST_F(NoRoom, AFileThatCannotBeMadeIsAFailure) {
    expectFailures([](const std::string& path) {
        std::filesystem::create_directory(path);
        return path;
    });
}

#ifndef _WIN32
TEST_F(NoRoom, AFullDiskIsAFailure) {
    expectFailures([](const std::string& path) {
        std::filesystem::create_symlink("/dev/full", path);
        return path;
    });
}
#endif

} // namespace
