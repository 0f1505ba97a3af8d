// Texts read without memory, each allocation of the program's own refused in turn.
#include "standin/orvane/console.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/streams.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

const ModuleSetUp setUp([] { ASSERT_TRUE(standin::loadModule("text")); });

class TextsWithoutMemory : public HostTest {
protected:
    static Bytes drawingBytes() { return standin::storeDrawing({}).value_or(Bytes{}); }

    // Runs the script on an empty drawing again and again, each time with a later allocation of the
    // program's own refused, until it gets all it asks for: `check` judges each outcome, and no block may be
    // left over once the drawing is emptied. One that fails says that there is not enough memory, after the
    // host's alert told once, and leaves the drawing empty.
    static void runWithEachAllocationRefused(const std::string& script,
                                             const std::function<void()>& checkWhatWasMade) {
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            const int blocks = standin::liveBlockCount();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            if (outcome) {
                EXPECT_THAT(standin::reports().alerts, testing::IsEmpty()) << "made after the alert";
                checkWhatWasMade();
            } else {
                EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
                EXPECT_EQ(resultOf("aAll aCount"), "0");
            }
            standin::reset();
            EXPECT_EQ(standin::liveBlockCount(), blocks) << "blocks were left over";
            if (!refused || testing::Test::HasFailure()) break;
        }
    }
};

// A text's styles are shared with those of equal contents once it is read, which takes memory where no text
// holds them yet. A load that runs out of memory there, or anywhere else, leaves nothing in the drawing and
// no block behind, after the host's alert told once; one that succeeds gives what a load with all memory
// gives.
TEST_F(TextsWithoutMemory, ALoadedTextIsWholeOrNothing) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string path = scratchFile("styles.orv"), load = "(" + path + ") aLoad";
    outputOf("/t [/string (ab\ncd)] aText def t aInsert t /size 17 aTextPutCharStyle "
             "t /leftIndent 2 aTextPutParaStyle t /leftMargin 3 aTextPutTextStyle (" +
             path + ") aSave");
    standin::reset();
    outputOf(load);
    const Bytes whole = drawingBytes();
    ASSERT_EQ(resultOf("aAll aCount"), "1");
    runWithEachAllocationRefused(load, [&] { EXPECT_EQ(drawingBytes(), whole); });
}

// A text made from attributes while memory runs out, in looking up or converting an attribute or anywhere
// else, is not made, and the word fails for memory; one that is made has every attribute.
TEST_F(TextsWithoutMemory, ATextMadeFromAttributesIsMadeWholeOrFailsForMemory) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    runWithEachAllocationRefused("[/origin [1 2] /width 3 /leftMargin 0.5 /string (ab)] aText aInsert", [] {
        EXPECT_EQ(resultOf("aAll 0 get dup /origin aGet exch dup /width aGet exch dup /leftMargin aGet exch "
                           "/string aGet"),
                  "[1 2 0] 3 0.5 (ab)");
    });
}

// A save draws its preview, and a drawing that runs out of memory paints part of it, or nothing, after the
// host's alert. Such a save fails for memory and writes no file; one that succeeds writes what a save with
// all memory writes, and tells nothing. A text is drawn with its frame and lines, a line with one stroke.
TEST_F(TextsWithoutMemory, ASaveWhosePreviewRunsShortWritesNothing) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string path = scratchFile("preview.orv"), save = "(" + path + ") aSave";
    const std::string make = "[/string (ab\ncd) /width 3] aText aInsert [0 0] [4 4] aLine aInsert";
    outputOf(make + " " + save);
    const standin::DrawingInfo whole = standin::readDrawingInfo(readFile(path.c_str()).value()).value();
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        outputOf(make);
        std::remove(path.c_str());
        standin::reports().alerts.clear();
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript(save, [](std::string_view) {});
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        const std::optional<Bytes> saved = readFile(path.c_str());
        if (outcome) {
            EXPECT_THAT(standin::reports().alerts, testing::IsEmpty()) << "saved after the alert";
            ASSERT_TRUE(saved);
            // As a save with all memory, at the time it was made.
            const std::int64_t savedAt = standin::readDrawingInfo(*saved).value().savedAt;
            EXPECT_TRUE(standin::storeDrawing({savedAt, whole.summary, whole.preview}) == *saved)
                << "saved otherwise";
        } else {
            EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            EXPECT_FALSE(saved) << "a file was written";
        }
        if (!refused || HasFailure()) break;
    }
}

// A box made without a width is fitted to its widest paragraph, in the maker and in an import into a new
// box. Where memory runs out for the measure, the word fails for memory with nothing made, rather than
// leaving the box at the width that it started with. An import may still succeed after a shortage told only
// in drawing the box, so the drawing alone is judged where the word succeeds.
TEST_F(TextsWithoutMemory, ABoxFittedToItsTextIsMadeWholeOrFailsForMemory) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string path = scratchFile("import.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("one\ntwo three\n", file);
    std::fclose(file);
    for (const std::string& script : {std::string("[/origin [1 2] /string (one\ntwo three)] aText aInsert"),
                                      "(" + path + ") 0 aTextImport pop"}) {
        SCOPED_TRACE(script);
        standin::reset();
        outputOf(script);
        const Bytes whole = drawingBytes();
        ASSERT_EQ(resultOf("aAll 0 get /width aGet 7 lt"), "true");
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            const int blocks = standin::liveBlockCount();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            if (outcome) {
                EXPECT_TRUE(drawingBytes() == whole) << "made after the alert";
            } else {
                EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
                EXPECT_EQ(resultOf("aAll aCount"), "0");
            }
            standin::reset();
            EXPECT_EQ(standin::liveBlockCount(), blocks) << "blocks were left over";
            if (!refused || HasFailure()) break;
        }
    }
}

// A change of a text fits its box's height as part of the change. One that runs out of memory anywhere, in
// the fit too, fails for memory, told once, and leaves the drawing as it was; one that succeeds leaves what
// it leaves with all memory. Chained on the same text: each word is tried after those before it.
TEST_F(TextsWithoutMemory, AChangeThatRunsOutOfMemoryIsWholeOrNothing) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    // Each word after what selects in the text for it, with all memory.
    const struct {
        const char *selection, *word;
    } words[] = {
        {"", "t /width 1.5 aSet"},
        {"", "t /leftMargin 0.25 aSet"},
        {"", "t /size 20 aTextPutCharStyle"},
        {"", "t /align 2 aTextPutParaStyle"},
        {"[t] 0 0 aTextSetSel aTextAllSel", "(one two three four five six) aTextIns"},
        {"[t] 0 0 aTextSetSel aTextAllSel", "aTextDel"},
        {"[t] 0 0 aTextSetSel", "(seven eight\\rnine ten) aTextIns"},
        {"", "t /height 0.5 aSet"},
        {"t 3 aSelectHandle /corner t aHandles 3 get def", "t corner [0.3 0 0] aDrag pop"},
    };
    std::string before = "/t [/width 4 /string (ab cd ef gh)] aText def t aInsert aStore";
    const auto drawingAfter = [&](const std::string& script) {
        standin::reset();
        outputOf(script);
        return drawingBytes();
    };
    for (const auto& [selection, word] : words) {
        SCOPED_TRACE(word);
        const std::string selected = before + " " + selection;
        const Bytes whole = drawingAfter(selected + " " + word);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            const Bytes unchanged = drawingAfter(selected + " aStore");
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(word, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            if (outcome) {
                EXPECT_TRUE(drawingBytes() == whole) << "the word succeeded with less than its change";
                outcomeOf("aUndo");
                EXPECT_TRUE(drawingBytes() == unchanged) << "the word was not undone";
            } else {
                EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
                EXPECT_TRUE(drawingBytes() == unchanged) << "the failed word left a change";
            }
            if (!refused || testing::Test::HasFailure()) break;
        }
        before = selected + " " + word + " aTextClrSel";
    }
    const Bytes stored = drawingAfter(before);
    restoreAnew(stored);
    EXPECT_TRUE(drawingBytes() == stored);
}

// A pick in the texts that runs out of memory, by a click or selecting all, fails for memory, told once, and
// ends the text selection, so that typing reaches no text edited part way; one that succeeds, where only its
// drawing may have run short, leaves typing to go where it goes with all memory. Two texts, the second
// picked after the first.
TEST_F(TextsWithoutMemory, APickThatRunsOutOfMemoryEndsTheTextSelection) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string drawing = "/t [/width 6 /string (ab)] aText def t aInsert "
                                "/u [/width 6 /string (cd) /origin [0 -5 0]] aText def u aInsert aStore ";
    const struct {
        const char *before, *pick;
    } picks[] = {{"", "[t u] 0 0 aTextSetSel"},
                 {"", "[t u] 0 0 aTextDblSel"},
                 {"[t u] 0 0 aTextSetSel", "aTextAllSel"}};
    const std::string typed = "(x) aTextIns t /string aGet u /string aGet";
    for (const auto& [before, pick] : picks) {
        SCOPED_TRACE(pick);
        standin::reset();
        outputOf(drawing + before + " " + pick);
        const std::string whole = resultOf(typed);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf(drawing + before);
            standin::reports() = {};
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(pick, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            if (outcome) {
                EXPECT_EQ(resultOf(typed), whole);
            } else {
                EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
                EXPECT_EQ(resultOf("aTextCur"), "false") << "the text selection stayed";
            }
            if (!refused || testing::Test::HasFailure()) break;
        }
    }
}

} // namespace
