// Words run without memory, each allocation of the program's own refused in turn, in a chain on the same
// objects.
#include "common/matrix4.h"
#include "common/objects.h"
#include "common/operators.h"
#include "host/document.h"
#include "host/shapes.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/view/mouse.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/standin/follower.h"
#include "tests/standin/stick.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

int makeFollower(const Vec3& from, const Vec3& to, ObjectHeader** made) {
    *made = newFollower(from, to);
    return OP_OK;
}

int putLine() {
    hostAddObjectToDrawing(hostMakeLineObject({0, 3, 0}, {1, 3, 0}), 1);
    return OP_OK;
}

// As a module's word may: puts a new line into the drawing, runs a script, and puts in another, whatever the
// script answered.
int putRunPut() {
    putLine();
    hostExecScript("/ran true def");
    hostAddObjectToDrawing(hostMakeLineObject({0, 4, 0}, {1, 4, 0}), 1);
    return OP_OK;
}

// As a plug-in's word may: drags the object's second handle to the point, and cancels there.
int dragHandleAndCancel(ObjectHeader* object, const Vec3& to) {
    const std::vector<Vec3> handles = standin::handlesOf(object);
    if (handles.size() < 2 || !standin::selectHandle(object, 1)) return OP_FAILED;
    const Owned<ObjectList> list(hostMakeObjectList(object));
    standin::queueMouseMove(to);
    standin::queueCancel();
    hostStartDragObjects(handles[1], {400, 300}, 0, 0, list.get());
    return OP_OK;
}

const ModuleSetUp setUp([] {
    registerOperator<"QA{DDD}", dragHandleAndCancel>("wordsDragHandleAndCancel");
    registerOperator<"", putLine>("wordsPutLine");
    registerOperator<"", putRunPut>("wordsPutRunPut");
    registerOperator<"A{DDD}A{DDD}#Q", makeFollower>("wordsFollower");
    registerOperator<"A{DDD}A{DDD}#Q", makeStick>("wordsStick");
});

class WordsWithoutMemory : public HostTest {
protected:
    static Bytes drawingBytes() { return standin::storeDrawing({}).value_or(Bytes{}); }

    // Runs each step with each allocation refused in turn, after the drawing's script and the steps before it
    // ran whole: the step leaves the bytes that it leaves with all memory, or, failed for memory with the
    // host's alert told once, the bytes from before it. `check` then judges what it left, either way.
    static void expectEachStepWholeOrNothing(
        const std::string& drawing, std::span<const std::string> steps,
        const std::function<void()>& check = [] {}) {
        const auto runUpTo = [&](std::size_t count) {
            standin::reset();
            outputOf(drawing);
            for (std::size_t step = 0; step < count; ++step) outputOf(steps[step]);
        };
        for (std::size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE(steps[step]);
            runUpTo(step);
            const Bytes before = drawingBytes();
            runUpTo(step + 1);
            const Bytes whole = drawingBytes();
            ASSERT_FALSE(before == whole);
            for (long refusedAt = 0;; ++refusedAt) {
                SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
                runUpTo(step);
                standin::reports().alerts.clear();
                refuseAllocationAfter(refusedAt);
                const standin::Outcome outcome = standin::runScript(steps[step], [](std::string_view) {});
                refuseAllocationAfter(-1);
                const bool refused = wasAllocationRefused();
                outputOf("clear");
                // A new object whose id the host could not list is made all the same, with the alert.
                if (outcome) {
                    EXPECT_TRUE(drawingBytes() == whole);
                } else {
                    EXPECT_TRUE(drawingBytes() == before) << outcome.message;
                    EXPECT_THAT(outcome.message, testing::HasSubstr("not enough memory"));
                    EXPECT_THAT(standin::reports().alerts,
                                testing::ElementsAre("There is not enough memory."));
                }
                check();
                if (!refused || HasFailure()) break;
            }
        }
    }
};

// A stick that a follower follows, a clump whose member a second follower follows, and a line. Each step of
// the chain runs with each allocation refused in turn, after the steps before it ran whole. A step that
// succeeds leaves the bytes that it leaves with all memory; one that fails leaves the bytes from before it,
// after the host's alert told once, and says that there is not enough memory. Either way an undo then gives
// the bytes that it gives after the step, or without it.
void countBy(MessageArg counter, MessageArg step, MessageArg) {
    *counter.as<int>() += step.asInt();
    hostRegisterUndo(countBy, counter, -step.asInt(), 0);
}

// A plug-in's way back that cannot be logged for want of memory: the host tells of it, once, and undo then
// reaches back past neither the change nor what came before, so that it never takes back part of what was
// done. Registered until the log must grow, with that growth refused.
TEST_F(WordsWithoutMemory, AWayBackThatCannotBeLoggedIsToldAndLetsTheHistoryGo) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    outputOf("[0 0] [1 0] aLine aInsert aStore");
    int counter = 0;
    standin::reports().alerts.clear();
    refuseAllocationAfter(0);
    while (!wasAllocationRefused() && counter < 1 << 20) countBy(&counter, 1, 0);
    refuseAllocationAfter(-1);
    ASSERT_TRUE(wasAllocationRefused());
    EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
    const int done = counter;
    standin::undo();
    EXPECT_EQ(counter, done);
    EXPECT_EQ(resultOf("aAll aCount"), "1");
    // What is done from then on is undone as ever.
    countBy(&counter, 5, 0);
    standin::undo();
    EXPECT_EQ(counter, done);
}

TEST_F(WordsWithoutMemory, EachWordIsWholeOrNothingAndSaysWhich) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    constexpr const char* kDrawing =
        "/s [0 0 0] [1 0 0] wordsStick def s aInsert "
        "/f [0 0 0] [1 0 0] wordsFollower def f aInsert f s aLinkPoints pop "
        "/c [[3 0 0] [4 0 0] wordsStick [3 2] [4 3] aLine] aClump def c aInsert "
        "/g [3 0 0] [4 0 0] wordsFollower def g aInsert g c aMembers 0 get aLinkPoints pop "
        "/l [0 5] [2 5] aLine def l aInsert aStore";
    const char* const steps[] = {
        "s [0 1] aTranslate",           "aStore aUndo",     "aRedo",        "c [1 0] aTranslate",
        "aStore [l c] /colorno 3 aSet", "aStore aUndo",     "aUndo",        "aRedo",
        "[s c l] [0 -2] aTranslate",    "aStore s aDelete", "aStore aUndo",
    };
    const auto runUpTo = [&](std::size_t count) {
        standin::reset();
        outputOf(kDrawing);
        for (std::size_t step = 0; step < count; ++step) outputOf(steps[step]);
    };
    const auto bytesThenUndone = [&](std::size_t count) {
        runUpTo(count);
        const Bytes after = drawingBytes();
        outcomeOf("aUndo");
        return std::pair(after, drawingBytes());
    };
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        SCOPED_TRACE(steps[step]);
        const auto [before, undoneBefore] = bytesThenUndone(step);
        const auto [whole, undoneWhole] = bytesThenUndone(step + 1);
        ASSERT_FALSE(before == whole);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            runUpTo(step);
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(steps[step], [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            const Bytes after = drawingBytes();
            if (outcome) {
                EXPECT_TRUE(after == whole);
                EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
            } else {
                EXPECT_TRUE(after == before) << outcome.message;
                EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            }
            outcomeOf("aUndo");
            EXPECT_TRUE(drawingBytes() == (outcome ? undoneWhole : undoneBefore))
                << "after an undo; the step " << (outcome ? "succeeded" : "failed: " + outcome.message);
            if (!refused || HasFailure()) break;
        }
    }
}

// A set on an object of the drawing with each allocation refused in turn: where the object's copy for undo,
// the copy of a member that the drawing holds too, or the list of a clump's members, cannot be made, the word
// fails for memory, told once, and the drawing is as it was; one that succeeds told of no shortage, and an
// undo takes it back.
TEST_F(WordsWithoutMemory, ASetOnAnObjectOfTheDrawingIsKeptForUndoOrRefused) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const char* const drawings[] = {
        "/l [0 5] [2 5] aLine def",
        "/l [[/string (ab)] aText] aClump def",
        "/l [[0 0] [1 0] aLine [[/string (ab)] aText] aClump] aClump def",
        "/l [[0 0] [1 0] aLine [[3 3] [4 4] aLine] aClump] aClump def l aMembers 1 get aMembers aInsert",
    };
    for (const std::string drawing : drawings) {
        SCOPED_TRACE(drawing);
        const auto start = [&] {
            standin::reset();
            outputOf(drawing + " l aInsert aStore");
            standin::reports().alerts.clear();
        };
        start();
        const Bytes before = drawingBytes();
        outputOf("l /colorno 3 aSet");
        const Bytes whole = drawingBytes();
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            start();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript("l /colorno 3 aSet", [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            if (outcome) {
                EXPECT_THAT(standin::reports().alerts, testing::IsEmpty()) << "set after the alert";
                EXPECT_TRUE(drawingBytes() == whole);
                outcomeOf("aUndo");
                EXPECT_TRUE(drawingBytes() == before) << "after an undo";
            } else {
                EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
                EXPECT_TRUE(drawingBytes() == before) << "the failed word left a change";
            }
            if (!refused || HasFailure()) break;
        }
    }
}

// Containers that hold what the drawing holds too otherwise than in a clump's chain (a fill its boundary, an
// instance its symbol), a name of a clump's member that a transform replaces, and a clump of the drawing
// within another that holds a spline, which moves on its own, through changes, undo and redo, each step with
// each allocation refused in turn: whole or nothing, as above, and the name names what the drawing holds in
// its place either way.
TEST_F(WordsWithoutMemory, WhatContainersShareWithTheDrawingIsWholeOrNothing) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    constexpr const char* kDrawing =
        "/K [[[0 0] 1 aCircle [3 3] [4 4] aLine] aClump] aClump def K aInsert "
        "/m K aMembers 0 get aMembers 0 get def "
        "/f [[0 0] [4 0] aLine [4 0] [4 4] aLine [4 4] [0 4] aLine [0 4] [0 0] aLine] aFill def f aInsert "
        "f aMembers aInsert "
        "/M [[0 1] [1 1] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol def M aInsert "
        "/i M [1 0 0 2 0 1 0 0 0 0 1 0 0 0 0 1] aInstance def i aInsert "
        "/J [[[0 6] [3 7] aLine aToSpline] aClump [4 6] [5 8] aLine] aClump def J aInsert "
        "J aMembers 0 get aInsert aStore";
    const std::string steps[] = {
        "K [2 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
        "aStore m [0 1] aTranslate",
        "aStore aUndo",
        "f [1 1] aTranslate",
        "M [1 0] aTranslate",
        "aStore aUndo",
        "aRedo",
        "aUndo",
        "f [0 3] aTranslate",
        "M [0 2] aTranslate",
        "aStore J [1 0] aTranslate",
        "aStore aUndo",
        "aRedo",
    };
    expectEachStepWholeOrNothing(kDrawing, steps,
                                 [] { EXPECT_EQ(resultOf("m K aMembers 0 get aMembers 0 get eq"), "true"); });
}

// A set that makes a layer, its undo and redo, and the set made again, each with each allocation refused in
// turn: the layer comes and goes with its step or not at all, and the drawing with its layers is as the step
// left it or as it was, with the shortage told once.
TEST_F(WordsWithoutMemory, ALayerThatASetMakesComesAndGoesWholeOrNotAtAll) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    constexpr const char* kDrawing = "/l [0 0] [1 1] aLine def l aInsert /m [0 2] [1 3] aLine def m aInsert "
                                     "/c [[0 4] [1 5] aLine] aClump def c aInsert aStore";
    const std::string steps[] = {
        "l /layer (New) aSet",
        "aStore aUndo",
        "aRedo",
        "aStore aUndo",
        "[m c] [/layer (New) /colorno 5] aApply",
        "aStore aUndo",
        "aRedo",
    };
    // With all memory, the layer is there after the sets and the redos, and gone after the undos.
    outputOf(kDrawing);
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        outputOf(steps[step]);
        EXPECT_EQ(resultOf("aLayers"), step % 2 == 0 ? "[(0) (New)]" : "[(0)]") << steps[step];
    }
    expectEachStepWholeOrNothing(kDrawing, steps);
}

// A plug-in puts a line into the drawing with each allocation refused in turn, outside any word and within
// a word that puts in two, or two and a dimension, as the drawing's slots and its undo log grow. Nothing is
// thrown out of the host: a line is in the drawing, where undo takes out what the call or the word put in and
// redo puts it back, or the host's alert is told once and the drawing is as it was.
TEST_F(WordsWithoutMemory, AnObjectIsPutIntoTheDrawingForUndoOrLeftOutAndTold) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const struct {
        const char* name;
        std::function<bool(ObjectHeader*)> put;
        const char* countWhenIn;
    } puts[] = {
        {"by the call",
         [](ObjectHeader* line) {
             hostAddObjectToDrawing(line, 1);
             return standin::isInDrawing(line);
         },
         "2"},
        {"by a word",
         [](ObjectHeader*) { return bool(standin::runScript("[a b] aInsert", [](std::string_view) {})); },
         "3"},
        {"by a word, with a plug-in's object",
         [](ObjectHeader*) { return bool(standin::runScript("[a d b] aInsert", [](std::string_view) {})); },
         "4"},
    };
    for (const auto& [name, put, countWhenIn] : puts) {
        SCOPED_TRACE(name);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf(
                "/d [/dimtype 1 /pt0 [0 3] /pt1 [1 3]] false 0 aLMeztor def [0 0] [1 0] aLine aInsert aStore "
                "/a [0 1] [1 1] aLine def /b [0 2] [1 2] aLine def");
            const Bytes before = drawingBytes();
            const Held<> line(hostMakeLineObject({0, 1, 0}, {1, 1, 0}));
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            bool isIn = false;
            EXPECT_NO_THROW(isIn = put(line.get()));
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            if (isIn) {
                EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
                EXPECT_EQ(resultOf("aAll aCount"), countWhenIn);
                const Bytes added = drawingBytes();
                outputOf("aStore aUndo");
                EXPECT_TRUE(drawingBytes() == before);
                outputOf("aRedo");
                EXPECT_TRUE(drawingBytes() == added);
            } else {
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
                EXPECT_TRUE(drawingBytes() == before);
                outputOf("aStore aUndo");
                EXPECT_EQ(resultOf("aAll aCount"), "0");
            }
            if (!refused || HasFailure()) break;
        }
    }
}

// A word that goes on after a script it ran, with each allocation refused in turn: where the drawing could
// not take the first line, what the word does after the script is undone too, and the word fails. Either the
// word put in both lines, as undo shows, or it failed with the host's alert and left the drawing as it was,
// or as it had settled it before the script, with the first line.
TEST_F(WordsWithoutMemory, AWordThatGoesOnAfterAScriptItRanIsWholeOrFails) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const auto start = [] {
        standin::reset();
        outputOf("[0 0] [1 0] aLine aInsert aStore");
    };
    start();
    const Bytes before = drawingBytes();
    outputOf("wordsPutLine");
    const Bytes settled = drawingBytes();
    start();
    outputOf("wordsPutRunPut");
    const Bytes whole = drawingBytes();
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        start();
        standin::reports().alerts.clear();
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript("wordsPutRunPut", [](std::string_view) {});
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        outputOf("clear");
        if (outcome) {
            EXPECT_TRUE(drawingBytes() == whole);
            outputOf("aStore aUndo");
            EXPECT_EQ(resultOf("aAll aCount"), "1");
        } else {
            EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            const Bytes after = drawingBytes();
            EXPECT_TRUE(after == before || after == settled);
            outputOf("aStore aUndo");
            EXPECT_EQ(resultOf("aAll aCount"), after == before ? "0" : "1");
        }
        if (!refused || HasFailure()) break;
    }
}

// A deleted line that a script still names, put into the drawing again by its name and moved, or moved
// while it is out, with each allocation refused in turn: the word succeeds or fails after the host's alert,
// told once, and either way undoing the steps that undo still holds gives back the line where it was made,
// never where the word took it. Where memory ran out for the history's copy of a line moved while out, undo
// no longer reaches back past the move.
TEST_F(WordsWithoutMemory, WhatTheHistoryTookStaysAsItWasWhateverIsDoneToItsName) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    for (const char* word : {"e aInsert e [0 5] aTranslate", "e [0 5] aTranslate"}) {
        SCOPED_TRACE(word);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf("/e [0 0] [1 0] aLine def e aInsert aStore e aDelete aStore");
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(word, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            if (!outcome) {
                EXPECT_FALSE(outcome.message.empty());
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            }
            outputOf("clear aStore");
            while (outcomeOf("aUndo")) {
                const std::string count = resultOf("aAll aCount");
                if (count != "0") {
                    EXPECT_EQ(resultOf("aAll 0 get aBounds"), "[[0 0 0] [1 0 0]]");
                }
            }
            if (!refused || HasFailure()) break;
        }
    }
}

// An object taken out of the drawing, put back and moved, all in one step, by a script and by a plug-in's own
// calls outside any word, with each allocation refused in turn, the program's and the host heap's: the move
// is made only once the history holds a copy of its own, so that undo, whatever was made of the step, gives
// back the object where it lay.
TEST_F(WordsWithoutMemory, AnObjectTakenOutAndPutBackInOneStepMovesOnlyOnceTheHistoryHasItsOwn) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const struct {
        const char* name;
        std::function<void(ObjectHeader*)> step;
    } ways[] = {
        {"by a word",
         [](ObjectHeader*) {
             standin::runScript("e aDelete e aInsert e [0 5] aTranslate", [](std::string_view) {});
         }},
        {"by a plug-in's calls",
         [](ObjectHeader* object) {
             hostDeleteObject(object, 1);
             hostAddObjectToDrawing(object, 1);
             hostTransformObject(object, translationMatrix({0, 5, 0}), nullptr, kNoFeedback);
         }},
    };
    const struct {
        const char* name;
        void (*refuseAfter)(long);
    } refusals[] = {{"the program's", refuseAllocationAfter},
                    {"the host heap's", standin::failAllocationAfter}};
    for (const char* made : {"[0 0] [1 0] aLine", "[/origin [0 0] /width 4 /string (Type in place)] aText"})
        for (const auto& [name, step] : ways)
            for (const auto& [whose, refuseAfter] : refusals) {
                SCOPED_TRACE(std::string(made) + " " + name + ", " + whose);
                for (long refusedAt = 0;; ++refusedAt) {
                    SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
                    standin::reset();
                    outputOf(std::string("/e ") + made + " def e aInsert aStore");
                    const std::string where = resultOf("e aBounds");
                    ObjectHeader* const object = standin::drawingObjects().at(0);
                    const long failedBefore = standin::failedAllocationCount();
                    wasAllocationRefused();
                    refuseAfter(refusedAt);
                    step(object);
                    refuseAfter(-1);
                    const bool refused =
                        wasAllocationRefused() || standin::failedAllocationCount() != failedBefore;
                    outputOf("clear aStore");
                    while (outcomeOf("aUndo"))
                        if (resultOf("aAll aCount") != "0") {
                            EXPECT_EQ(resultOf("aAll 0 get aBounds"), where);
                        }
                    if (!refused || HasFailure()) break;
                }
            }
}

// An undo and a redo of the move of an instance put back a copy of the instance, which shows its symbol's
// members as they were: what they allocate is the same however deep the symbol's instances of symbols go.
TEST_F(WordsWithoutMemory, AnUndoOfAnInstanceCostsTheSameAtAnyDepthOfItsSymbol) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const auto allocationsOfUndoAndRedo = [&](int depth) {
        std::string made =
            "/I [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def /m [[0 0] [1 1] aLine] (s) I aSymbol 0 get def ";
        for (int level = 0; level < depth; ++level)
            made += "/m [m I aInstance 0 get m I aInstance 0 get] (s) I aSymbol 0 get def ";
        made += "m I aInstance 0 get aInsert aStore aAll 0 get [1 0] aTranslate aStore";
        constexpr long kAtMost = 200;
        for (long allowed = 0; allowed < kAtMost; ++allowed) {
            standin::reset();
            outputOf(made);
            const std::string moved = resultOf("aAll 0 get aBounds");
            refuseAllocationAfter(allowed);
            const standin::Outcome undone = standin::runScript("aUndo aRedo", [](std::string_view) {});
            refuseAllocationAfter(-1);
            if (wasAllocationRefused()) continue;
            EXPECT_TRUE(undone) << undone.message;
            EXPECT_EQ(resultOf("aAll 0 get aBounds"), moved);
            return allowed;
        }
        return kAtMost;
    };
    EXPECT_EQ(allocationsOfUndoAndRedo(12), allocationsOfUndoAndRedo(1));
}

// A drag of a handle cancelled with each allocation refused in turn, of a plug-in's object that another
// follows, of a line and of a clump's member: the drawing is as it was, whether the word succeeds or, after
// the alert told once, fails for want of memory.
TEST_F(WordsWithoutMemory, ACancelledDragOfAHandleLeavesTheDrawingAsItWas) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const struct {
        const char* made;
        const char* dragged;
    } cases[] = {
        {"/d [0 0 0] [1 0 0] wordsStick def d aInsert /f [0 0 0] [1 0 0] wordsFollower def f aInsert "
         "f d aLinkPoints pop",
         "d"},
        {"/d [0 0] [1 0] aLine def d aInsert", "d"},
        {"/c [[0 0 0] [1 0 0] wordsStick [0 1] [1 1] aLine] aClump def c aInsert", "c aMembers 0 get"},
    };
    for (const auto& [made, dragged] : cases) {
        SCOPED_TRACE(made);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf(std::string(made) + " aStore");
            const Bytes before = drawingBytes();
            const std::string script = std::string(dragged) + " [1 5 0] wordsDragHandleAndCancel";
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            EXPECT_TRUE(drawingBytes() == before) << outcome.message;
            // A keep for undo that runs short lets the word go on, after the alert, with no undo past it.
            EXPECT_THAT(
                standin::reports().alerts,
                testing::AnyOf(testing::IsEmpty(), testing::ElementsAre("There is not enough memory.")));
            if (!outcome) {
                EXPECT_TRUE(refused);
                EXPECT_THAT(outcome.message, testing::HasSubstr("not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            }
            if (!refused || HasFailure()) break;
        }
    }
}

// An instance that cannot show its symbol's edited member, and another that can, used with each allocation
// refused in turn: a use of the first fails for its member, without the memory alert, or for memory, with the
// alert told once (or for its member, where the shortage came after); a use of the second succeeds, or fails
// for memory alone. A plug-in's list of the first's
// members is null either way, with the alert told once or not at all.
TEST_F(WordsWithoutMemory, AnInstanceThatCannotShowItsSymbolTellsWhyOrOfALackOfMemoryOnce) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    constexpr const char* kWhy = "a \"instanc2\" cannot be stored";
    const std::string path = scratchFile("instance.orv");
    const std::string uses[] = {
        "far aBounds",  "far aHandles", "far 0 aSelectHandle", "far aExplode",  "far aInsert",
        "aAll aBounds", "near aBounds", "near aHandles",       "near aExplode", ""};
    for (const std::string& use : uses) {
        SCOPED_TRACE(use.empty() ? "hostGetMemberList" : use);
        const bool canShow = !use.starts_with("far");
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf("/s [[0 0] [1 0] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol 0 get def "
                     "/far s [5e36 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aInstance 0 get def far aInsert "
                     "/near s [1 0 0 0 0 1 0 3 0 0 1 0 0 0 0 1] aInstance 0 get def near aInsert");
            // Taken out of the drawing, which would refuse the edit, and still named by the script.
            ObjectHeader* const far = standin::drawingObjects().at(0);
            outputOf("[far] aDelete s aMembers /pt1 [1e300 0] aSet");
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            const Owned<ObjectList> members(use.empty() ? hostGetMemberList(far) : nullptr);
            const standin::Outcome outcome =
                use.empty() ? standin::Outcome{} : standin::runScript(use, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            const std::vector<std::string>& alerts = standin::reports().alerts;
            EXPECT_EQ(members, nullptr);
            if (!alerts.empty()) {
                EXPECT_TRUE(refused);
                EXPECT_THAT(alerts, testing::ElementsAre("There is not enough memory."));
                // A save that ran short after it met the instance fails for the instance.
                if (!use.empty() && !(!canShow && outcome.message.ends_with(kWhy))) {
                    EXPECT_FALSE(outcome);
                    EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                }
            } else if (!use.empty()) {
                EXPECT_EQ(bool(outcome), canShow) << outcome.message;
                // The reason itself may find no memory to be kept, and then says so.
                if (!canShow && !(refused && outcome.message.ends_with("since no memory"))) {
                    EXPECT_THAT(outcome.message, testing::HasSubstr(kWhy));
                }
            }
            if (!refused || HasFailure()) break;
        }
    }
}

// An edit of a symbol that only a script holds, by a name of its member, at two depths of symbols, with its
// undo and redo, each with each allocation refused in turn: the symbol is kept as the edit begins, or the
// edit is not made, and the drawing that shows it is as the step left it or as it was, with the shortage
// told once.
TEST_F(WordsWithoutMemory, AnEditOfASymbolOutsideTheDrawingIsKeptForUndoOrNotMade) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    constexpr const char* kDrawing =
        "/one [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def /l [0 0] [1 0] aLine 0 get def "
        "/c [0 0] 1 aCircle 0 get def /s [l c] (p) one aSymbol def "
        "/t [s [1 0 0 3 0 1 0 0 0 0 1 0 0 0 0 1] aInstance] (q) one aSymbol def "
        "s [1 0 0 0 0 1 0 5 0 0 1 0 0 0 0 1] aInstance aInsert t one aInstance aInsert aStore";
    const std::string steps[] = {
        "c [1 0] aTranslate",        "aStore aUndo", "aRedo", "l /pt1 [2 2] aSet",
        "aStore c [0 1] aTranslate", "aStore aUndo", "aUndo", "aRedo",
    };
    expectEachStepWholeOrNothing(kDrawing, steps);

    // An edit made is one that undo takes back, whichever allocation was refused.
    for (const char* edit : {"c [1 0] aTranslate", "l /pt1 [2 2] aSet"}) {
        SCOPED_TRACE(edit);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf(kDrawing);
            const Bytes before = drawingBytes();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(edit, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            if (outcome) {
                EXPECT_FALSE(drawingBytes() == before);
                outputOf("aStore aUndo");
            }
            EXPECT_TRUE(drawingBytes() == before) << outcome.message;
            if (!refused || HasFailure()) break;
        }
    }
}

// A word undone whole gives what it puts back the selection of the object it replaces, whole or by its
// handles. The selection is no part of the drawing: where memory runs short for noting it, the word is undone
// whole all the same and only the selection is lost. So a word refused far from the origin, with each
// allocation refused in turn, is undone whole as often with its line selected as with nothing selected.
TEST_F(WordsWithoutMemory, NotingTheSelectionKeepsNoWordFromBeingUndoneWhole) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const auto timesNotUndone = [&](const std::string& selecting) {
        SCOPED_TRACE(selecting);
        int notUndone = 0;
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf("/o [2e154 0] [3e154 1e154] aLine def o aInsert aStore " + selecting);
            const Bytes before = drawingBytes();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome =
                standin::runScript("o o aHandles 1 get [-4.77 0 0] aDrag", [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            outputOf("clear");
            EXPECT_FALSE(outcome);
            notUndone += outcome.message.find("not enough memory to undo it") != std::string::npos;
            if (!refused || HasFailure()) break;
        }
        return notUndone;
    };
    const int unselected = timesNotUndone("");
    EXPECT_EQ(timesNotUndone("[o] true aSelect"), unselected);
    EXPECT_EQ(timesNotUndone("o 1 aSelectHandle"), unselected);
}

// Undo and redo give what they put back the selection that they find, whole or by the handles. Where memory
// runs short for that, only the selection is lost: with each allocation refused in turn, the revert is made
// whole, giving the bytes that it gives with all memory, or fails for memory with the drawing as it was.
TEST_F(WordsWithoutMemory, NotingTheSelectionKeepsNoUndoOrRedoFromBeingMade) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string made =
        "/o [0 0] [3 1] aLine def o aInsert aStore o 1 aSelectHandle o [1 0] aTranslate aStore ";
    for (const char* revert : {"aUndo", "aRedo"}) {
        SCOPED_TRACE(revert);
        const std::string before = std::string(revert) == "aRedo" ? made + "aUndo " : made;
        standin::reset();
        outputOf(before + revert);
        const Bytes reverted = drawingBytes();
        long refusedAt = 0;
        for (;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf(before);
            const Bytes unreverted = drawingBytes();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(revert, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            if (outcome) {
                EXPECT_TRUE(drawingBytes() == reverted) << "reverted otherwise";
            } else {
                EXPECT_THAT(outcome.message, testing::HasSubstr("not enough memory"));
                EXPECT_TRUE(drawingBytes() == unreverted) << "reverted in part";
            }
            if (!refused || HasFailure()) break;
        }
        EXPECT_GT(refusedAt, 0) << "no allocation was refused";
    }
}

} // namespace
