// The net under each operation: a word or an import that leaves an object of the drawing that cannot be
// stored, or has no finite box, is undone whole, and undo and redo of the steps around it go on as before.
#include "common/operators.h"
#include "host/points.h"
#include "host/shapes.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/translators.h"
#include "tests/standin/follower.h"
#include "tests/standin/stick.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ADDRESS_SANITIZER 1
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace {

using testing::HasSubstr;

// A change that no check of its own guards: it scales the far end of a stick from the near one.
int stretch(ObjectHeader* object, double factor) {
    auto* stick = static_cast<Stick*>(object);
    hostBeginObjectChange(stick, 1);
    stick->ends[1] = stick->ends[0] + (stick->ends[1] - stick->ends[0]) * factor;
    return OP_OK;
}

// The test format holds the length of one stick along x, as text, which may overflow when it is read.
int importStick(const char* path, int length, int, ObjectList** result) {
    const Bytes text = readFile(std::string(path, length).c_str()).value();
    GroupList list;
    hostAddToGroupList(newStick({}, {std::strtod(std::string(textOf(text)).c_str(), nullptr), 0, 0}));
    *result = list.release();
    return OP_OK;
}

// A change of a line that no check of its own guards: it takes its end where no number is.
int breakLine(ObjectHeader* object) {
    auto* line = static_cast<LineObject*>(object);
    hostBeginObjectChange(line, 1);
    hostSetPoint(line->end, {std::nan(""), 0, 0});
    return OP_OK;
}

// The same change of the line's arrowheads, which leaves its ends and box as they were, then a move that is
// sure by the box and that the line refuses.
int breakArrowsThenMove(ObjectHeader* object, const Vec3& shift) {
    auto* line = static_cast<LineObject*>(object);
    hostBeginObjectChange(line, 1);
    line->arrowFlags = 3;
    line->arrowSize = 1e308;
    hostTransformObject(object, translationMatrix(shift), nullptr, kNoFeedback);
    return OP_OK;
}

// A sure move of the line, then the same change in the same operation.
int moveAndBreakLine(ObjectHeader* object, const Vec3& shift) {
    if (hostTransformObject(object, translationMatrix(shift), nullptr, kNoFeedback) != 0) return OP_FAILED;
    return breakLine(object);
}

// A plug-in's move of an object, which only the host's transform decides.
int shiftDirectly(ObjectHeader* object, const Vec3& shift) {
    return hostTransformObject(object, translationMatrix(shift), nullptr, kNoFeedback) == 0 ? OP_OK
                                                                                            : OP_FAILED;
}

// Moves the object by the shift, then stretches the stick: the stretch may leave the operation to be undone
// after a move that is sound.
int moveAndStretch(ObjectHeader* object, const Vec3& shift, ObjectHeader* stick, double factor) {
    if (hostTransformObject(object, translationMatrix(shift), nullptr, kNoFeedback) != 0) return OP_FAILED;
    return stretch(stick, factor);
}

int makeFollower(const Vec3& from, const Vec3& to, ObjectHeader** made) {
    *made = newFollower(from, to);
    return OP_OK;
}

const ModuleSetUp setUp([] {
    registerOperator<"QR", stretch>("testStretch");
    registerOperator<"QA{DDD}QR", moveAndStretch>("testMoveAndStretch");
    registerOperator<"Q", breakLine>("testBreakLine");
    registerOperator<"QA{DDD}", moveAndBreakLine>("testMoveAndBreakLine");
    registerOperator<"QA{DDD}", breakArrowsThenMove>("testBreakArrowsThenMove");
    registerOperator<"QA{DDD}", shiftDirectly>("testShift");
    registerOperator<"A{DDD}A{DDD}#Q", makeFollower>("testFollower");
    registerOperator<"A{DDD}A{DDD}#Q", makeStick>("testStick");
    hostRegisterTranslator(",Sticks,*.stk,TEXT", importStick, TRANSLATOR_IMPORT);
});

class Net : public HostTest {
protected:
    // The far ends of the drawing's sticks, along x, oldest first.
    static std::string farEnds() { return resultOf("[aAll { aBounds 1 get 0 get } forall]"); }

    // A stick from 0 to 1, in the drawing as the first undo step.
    static void SetUpStick() { outputOf("/s [0 0 0] [1 0 0] testStick def s aInsert aStore"); }

    static Bytes drawingBytes() { return standin::storeDrawing({}).value_or(Bytes{}); }

    // After the words, the drawing's second object, which follows the first, lies where the first lies.
    static void expectFollowsAfter(const std::string& words) {
        outputOf(words);
        EXPECT_EQ(resultOf("aAll 1 get aBounds"), resultOf("aAll 0 get aBounds")) << words;
    }

    // The drawing, stored and read into an empty one, is stored again with the same bytes.
    static void expectStoredAgainAsItIs() {
        const Bytes stored = drawingBytes();
        standin::reset();
        ASSERT_FALSE(standin::restoreDrawing(stored));
        EXPECT_TRUE(drawingBytes() == stored);
    }

    static Bytes objectBytes(ObjectHeader* object) {
        return standin::writeStream([&](ObjectStream* stream) { return hostWriteObject(stream, object); })
            .value_or(Bytes{});
    }
};

TEST_F(Net, AWordThatLeavesNoFiniteBoxIsUndoneAndFails) {
    SetUpStick();
    const standin::Outcome outcome = outcomeOf("s 2 testStretch s 1e308 testStretch s 3 testStretch");
    EXPECT_FALSE(outcome);
    EXPECT_THAT(outcome.message,
                HasSubstr("testStretch: it was undone, since a \"stick\" has no finite box"));
    EXPECT_EQ(farEnds(), "[2]");

    // The word before it stays in the open step, which undo takes back whole.
    outputOf("aUndo");
    EXPECT_EQ(farEnds(), "[1]");
    outputOf("aRedo");
    EXPECT_EQ(farEnds(), "[2]");
    outputOf("aUndo aUndo");
    EXPECT_EQ(farEnds(), "[]");
}

// The same slot changes in words before and after the undone one, all in one step: its state from before the
// step stays the one that undo goes back to, and a change after the undone word is logged again.
// The host's own curves are tried by their one test, here after a sure move in the same step, and then in
// the same operation.
TEST_F(Net, AWordThatLeavesALineUnsoundIsUndone) {
    outputOf("[0 0] [1 1] aLine aInsert aStore aAll 0 get [1 0] aTranslate");
    for (const char* word : {"aAll 0 get [5 0 0] testMoveAndBreakLine", "aAll 0 get testBreakLine",
                             "aAll 0 get [5 0 0] testBreakArrowsThenMove"}) {
        EXPECT_THAT(outcomeOf(word).message,
                    HasSubstr("it was undone, since an object of class line has no valid shape"));
        EXPECT_EQ(resultOf("aAll 0 get aBounds"), "[[1 0 0] [2 1 0]]") << word;
    }
}

TEST_F(Net, TheUndoneWordLeavesTheStepsLogAsItWas) {
    // As after undo, the drawing holds the object as it was, which is a copy of it.
    outputOf("[0 0 0] [1000 0 0] testStick aInsert aStore /s { aAll 0 get } def");
    outputOf("/stretch { {testStretch} stopped pop } def");
    const struct {
        const char* script;
        const char* afterwards;
    } chains[] = {
        {"s 2 stretch s 1e306 stretch", "[2000]"},
        {"s 1e306 stretch s 5 stretch", "[5000]"},
        {"s 2 stretch s 1e306 stretch s 1e306 stretch s 3 stretch", "[6000]"},
    };
    for (const auto& [script, afterwards] : chains) {
        outputOf(script);
        EXPECT_EQ(farEnds(), afterwards) << script;
        outputOf("aUndo");
        EXPECT_EQ(farEnds(), "[1000]") << script;
        outputOf("aRedo");
        EXPECT_EQ(farEnds(), afterwards) << script;
        outputOf("aUndo aStore");
    }
    outputOf("aUndo");
    EXPECT_EQ(farEnds(), "[]");
}

TEST_F(Net, ALoopIsUndoneTurnByTurn) {
    outputOf("/s [0 0 0] [1e305 0 0] testStick def s aInsert aStore");
    const standin::Outcome outcome =
        outcomeOf("/turns 0 def 5 { s 10 testStretch /turns turns 1 add def } repeat");
    EXPECT_THAT(outcome.message, HasSubstr("testStretch: it was undone"));
    EXPECT_EQ(resultOf("turns"), "3");
    EXPECT_EQ(farEnds(), "[1e+308]");
    outputOf("aUndo");
    EXPECT_EQ(farEnds(), "[1e+305]");
}

TEST_F(Net, AnInsertionOfWhatCannotBeKeptIsUndone) {
    SetUpStick();
    outputOf("/far [0 0 0] [1e300 0 0] testStick def far 1e10 testStretch");
    EXPECT_THAT(outcomeOf("[s aDuplicate far] aInsert").message, HasSubstr("aInsert: it was undone"));
    EXPECT_EQ(farEnds(), "[1]");
    // Nothing of it is left to undo: undo takes back the step before it.
    outputOf("aUndo");
    EXPECT_EQ(farEnds(), "[]");
}

// A drag whose step the object refuses fails, and takes the object back to where the drag found it; the
// drags before and after it count.
TEST_F(Net, ADragThatTheObjectRefusesIsUndoneAndFails) {
    // As after undo, the drawing then holds a copy of the stick.
    SetUpStick();
    outputOf("/drag { aAll 0 get /s exch def s 1 aSelectHandle s s aHandles 1 get 3 -1 roll aDrag pop } def");
    outputOf("[2 0 0] drag");
    const standin::Outcome outcome = outcomeOf("[1e200 0 0] drag");
    EXPECT_THAT(outcome.message,
                HasSubstr("aDrag: it was undone, since a \"stick\" refused to move its handles"));
    EXPECT_EQ(farEnds(), "[2]");
    outputOf("[3 0 0] drag");
    EXPECT_EQ(farEnds(), "[3]");
    outputOf("aUndo");
    EXPECT_EQ(farEnds(), "[1]");
}

// Moves in one undo step that are sure to keep objects sound are not copied for the net, which makes the
// state from before the last one again when an operation is undone: it must be the same, byte for byte. A
// word that moves several objects keeps its matrix once for all of them, and each object is made again from
// its own moves among those of the step.
TEST_F(Net, AnUndoneOperationPutsBackWhatMovesInOneStepMade) {
    const struct {
        const char* drawing;
        std::vector<const char*> moves, undone;
    } cases[] = {
        {"[[0 0] [1 1] aLine [2 0] 1 aCircle [3 1] [1 1] [1 3] aArc [[0 0] 2 aCircle] aClump] aClump aInsert",
         {
             "aAll 0 get [0.5 0.25] aTranslate",
             "aAll 0 get [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
             // The arcs become ellipses.
             "aAll 0 get [2 0 0 1  0 3 0 0  0 0 1 0  0 0 0 1] aTransform",
             "aAll 0 get [0.1 0.2] aTranslate",
             "70 { aAll 0 get [0.01 0] aTranslate } repeat",
             "aAll 0 get [-3 0] aTranslate",
         },
         {"aAll 0 get"}},
        {"[0 0] [1 1] aLine aInsert [2 0] 1 aCircle aInsert [[3 1] [1 1] [1 3] aArc] aClump aInsert",
         {
             "[aAll 0 get aAll 1 get aAll 2 get] [0.5 0.25] aTranslate",
             "aAll 1 get [0.5 0.25] aTranslate",
             "[aAll 0 get aAll 2 get] [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
             "[aAll 2 get aAll 1 get aAll 0 get] [0.5 0.25] aTranslate",
             "aAll 0 get [-0.0 1] aTranslate",
             "[aAll 1 get aAll 2 get] [0 1] aTranslate",
         },
         {"aAll 0 get", "aAll 1 get", "aAll 2 get"}},
    };
    for (const auto& [drawing, moves, undone] : cases) {
        SCOPED_TRACE(drawing);
        standin::reset();
        outputOf(std::string(drawing) + " [0 0 0] [1e300 0 0] testStick aInsert aStore");
        const Bytes stored = drawingBytes();
        const std::string stick = "aAll " + std::to_string(undone.size()) + " get";
        Bytes last;
        for (const char* move : moves) {
            outputOf(move);
            last = drawingBytes();
            // What an undone word put back is a copy, so the objects are named by their places.
            for (const char* object : undone) {
                const standin::Outcome outcome =
                    outcomeOf(std::string(object) + " [7 7 0] " + stick + " 1e10 testMoveAndStretch");
                EXPECT_THAT(outcome.message, HasSubstr("it was undone")) << move;
                EXPECT_TRUE(drawingBytes() == last) << move << ", then " << object;
            }
        }
        outputOf("aUndo");
        EXPECT_TRUE(drawingBytes() == stored);
        outputOf("aRedo");
        EXPECT_TRUE(drawingBytes() == last);
        standin::reset();
        ASSERT_FALSE(standin::restoreDrawing(last));
        EXPECT_TRUE(drawingBytes() == last);
    }
}

// A linked dependant is kept before it first follows its links; an operation undone whole takes it back too,
// still linked.
TEST_F(Net, AnUndoneOperationPutsBackWhatFollowedItsLinks) {
    // The moves before the one that is undone, in the same undo step or not.
    const char* const moves[] = {"", "aAll 0 get [0.5 0] aTranslate aStore", "aAll 0 get [0.5 0] aTranslate"};
    for (const char* move : moves) {
        SCOPED_TRACE(move);
        standin::reset();
        outputOf("[0 0 0] [1 0 0] testStick aInsert [0 0 0] [1 0 0] testFollower aInsert "
                 "aAll 1 get aAll 0 get aLinkPoints pop [0 0 0] [1e300 0 0] testStick aInsert");
        outputOf(move);
        const Bytes before = objectBytes(standin::drawingObjects().at(1));
        const std::string box = resultOf("aAll 1 get aBounds");
        EXPECT_THAT(outcomeOf("aAll 0 get [0 2 0] aAll 2 get 1e10 testMoveAndStretch").message,
                    HasSubstr("it was undone"));
        EXPECT_TRUE(objectBytes(standin::drawingObjects().at(1)) == before);
        EXPECT_EQ(resultOf("aAll 1 get aBounds"), box);

        // It still follows the stick.
        expectFollowsAfter("aAll 0 get [0 1] aTranslate");
        expectStoredAgainAsItIs();
    }
}

// A handle made once a linked one is freed follows nothing until it is linked, and the source's other
// followers go on following it: a freed handle leaves its source's followers whole.
TEST_F(Net, AHandleMadeOnceALinkedOneIsFreedFollowsOnlyItsOwnLink) {
    outputOf("/s [0 0 0] [1 0 0] testStick def s aInsert "
             "/a [0 0 0] [1 0 0] testFollower def a s aLinkPoints pop "
             "/f [0 0 0] [1 0 0] testFollower def f s aLinkPoints pop "
             "/b [0 0 0] [1 0 0] testFollower def b s aLinkPoints pop");
    const int blocks = standin::liveBlockCount();
    outputOf("/f 0 def");
    ASSERT_LT(standin::liveBlockCount(), blocks) << "the follower was not freed";
    outputOf("/g [0 0 0] [1 0 0] testFollower def s [0 1] aTranslate");
    EXPECT_EQ(resultOf("[a b g] { aBounds } forall"),
              "[[0 1 0] [1 1 0]] [[0 1 0] [1 1 0]] [[0 0 0] [1 0 0]]");
    outputOf("g [0 1] aTranslate g s aLinkPoints pop s [0 1] aTranslate");
    EXPECT_EQ(resultOf("[a b g] { aBounds } forall"),
              "[[0 2 0] [1 2 0]] [[0 2 0] [1 2 0]] [[0 2 0] [1 2 0]]");
}

// A handle kept past its freeing is told as a freed heap block would be, however many handles are made
// meanwhile: reading it is reported, and freeing it again stops the host rather than free another handle.
TEST_F(Net, AFreedHandleIsHeldBackFromTheHandlesMadeNext) {
#if TEST_ADDRESS_SANITIZER
    PointHandle freed = hostNewPoint({1, 2, 3});
    ASSERT_NE(freed, nullptr);
    PointHandle const stale = freed;
    hostFreePoint(&freed);
    EXPECT_EQ(freed, nullptr);
    std::vector<PointHandle> made(2000);
    for (PointHandle& handle : made) handle = hostNewPoint({});
    EXPECT_THAT(made, testing::Not(testing::Contains(stale)));
    EXPECT_TRUE(__asan_address_is_poisoned(stale));
    PointHandle again = stale;
    EXPECT_DEATH(hostFreePoint(&again), "a point handle was freed twice");
    for (PointHandle& handle : made) hostFreePoint(&handle);
#else
    GTEST_SKIP() << "only the address sanitizer tells a freed handle";
#endif
}

// Undo and redo put back each object with the links to and from it, so that a dependant goes on following
// its source, and follows it back, whichever of the two the step moved.
TEST_F(Net, UndoAndRedoPutBackWhatIsLinked) {
    for (const char* moved : {"aAll 0 get", "aAll 1 get"}) {
        SCOPED_TRACE(moved);
        standin::reset();
        outputOf("[0 0 0] [1 0 0] testStick aInsert [0 0 0] [1 0 0] testFollower aInsert "
                 "aAll 1 get aAll 0 get aLinkPoints pop aStore");
        outputOf(std::string(moved) + " [0 1] aTranslate aStore");
        expectFollowsAfter("aUndo");
        expectFollowsAfter("aAll 0 get [0 2] aTranslate aStore");
        expectFollowsAfter("aUndo");
        expectFollowsAfter("aRedo");
        expectFollowsAfter("aUndo aRedo aAll 0 get [3 0] aTranslate");
        EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[3 2 0] [4 2 0]]");
        expectStoredAgainAsItIs();
    }
}

// A word that moves a source and what follows it, in either order, leaves the dependant on the source: it
// follows once both have moved, through undo and redo, and as stored. The source may lie in a clump that the
// word moves.
TEST_F(Net, AWordThatMovesASourceAndItsDependantLeavesThemLinked) {
    for (const char* source :
         {"/s [0 0 0] [1 0 0] testStick def s", "/s [0 0 0] [1 0 0] testStick def [s] aClump"}) {
        for (const char* listed : {"aAll", "[aAll 1 get aAll 0 get]"}) {
            SCOPED_TRACE(std::string(source) + ", " + listed);
            standin::reset();
            outputOf(std::string(source) +
                     " aInsert [0 0 0] [1 0 0] testFollower aInsert aAll 1 get s aLinkPoints pop aStore");
            expectFollowsAfter(std::string(listed) + " [0 1] aTranslate");
            expectFollowsAfter(std::string(listed) + " [2 0] aTranslate aStore");
            EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[2 1 0] [3 1 0]]");
            expectFollowsAfter("aUndo");
            expectFollowsAfter("aRedo");
            expectFollowsAfter("aAll 0 get [0 1] aTranslate");
            EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[2 2 0] [3 2 0]]");
            expectStoredAgainAsItIs();
        }
    }
    // Both within clumps: one clump, or one each.
    const struct {
        const char *drawing, *listed;
    } clumped[] = {
        {"[s f] aClump aInsert", "aAll"},
        {"[s] aClump aInsert [f] aClump aInsert", "aAll"},
        {"[s] aClump aInsert [f] aClump aInsert", "[aAll 1 get aAll 0 get]"},
    };
    for (const auto& [drawing, listed] : clumped) {
        SCOPED_TRACE(std::string(drawing) + ", " + listed);
        standin::reset();
        outputOf("/s [0 0 0] [1 0 0] testStick def /f [0 0 0] [1 0 0] testFollower def f s aLinkPoints pop " +
                 std::string(drawing) + " aStore");
        outputOf(std::string(listed) + " [0 1] aTranslate");
        EXPECT_EQ(resultOf("f aBounds"), "[[0 1 0] [1 1 0]]");
        EXPECT_EQ(resultOf("s aBounds"), "[[0 1 0] [1 1 0]]");
        EXPECT_EQ(resultOf("aAll aBounds"), "[[0 1 0] [1 1 0]]");
        outputOf("aUndo");
        EXPECT_EQ(resultOf("aAll aBounds"), "[[0 0 0] [1 0 0]]");
    }
    // Dragged whole, a clump holding both.
    standin::reset();
    outputOf("/s [0 0 0] [1 0 0] testStick def /f [0 0 0] [1 0 0] testFollower def f s aLinkPoints pop "
             "/g [s f] aClump def g aInsert g [0.5 0 0] [0.5 1 0] aDrag pop");
    EXPECT_EQ(resultOf("f aBounds"), "[[0 1 0] [1 1 0]]");
    EXPECT_EQ(resultOf("g aBounds"), "[[0 1 0] [1 1 0]]");
}

// A clump linked to a source follows it as its members do: the links are to the members' points, and each
// member follows, then the clump. So does a clump of a member linked before it was clumped, to a source that
// may lie in a clump of its own. Undo and the net put the clump back, and it goes on following.
TEST_F(Net, AClumpLinkedToASourceFollowsIt) {
    const std::string made = "/s [0 0 0] [1 0 0] testStick def /f [0 0 0] [1 0 0] testFollower def ";
    for (const std::string linked : {"s aInsert [f] aClump aInsert aAll 1 get s aLinkPoints",
                                     "f s aLinkPoints s aInsert [f] aClump aInsert",
                                     "f s aLinkPoints [s] aClump aInsert [f] aClump aInsert"}) {
        SCOPED_TRACE(linked);
        standin::reset();
        EXPECT_EQ(resultOf(made + linked), "2");
        outputOf("[0 0 0] [1e300 0 0] testStick aInsert aStore");
        expectFollowsAfter("aAll 0 get [0 1] aTranslate");
        EXPECT_EQ(resultOf("aAll 1 get aMembers 0 get aBounds"), "[[0 1 0] [1 1 0]]");
        expectFollowsAfter("aStore aUndo");
        EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[0 0 0] [1 0 0]]");
        expectFollowsAfter("aRedo");
        EXPECT_THAT(outcomeOf("aAll 0 get [0 2 0] aAll 2 get 1e10 testMoveAndStretch").message,
                    HasSubstr("it was undone"));
        EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[0 1 0] [1 1 0]]");
        expectFollowsAfter("aAll 0 get [1 0] aTranslate aStore");
        expectFollowsAfter("aUndo aUndo aRedo aUndo");
        EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[0 0 0] [1 0 0]]");
        expectStoredAgainAsItIs();
    }
}

// A member of a clump moved on its own, by a word or a plug-in, changes the clump: undo puts the clump back,
// and an operation undone whole by the net does too, however often they follow each other.
TEST_F(Net, AMemberMovedOnItsOwnIsUndoneWithItsClump) {
    for (const char* move : {"[0 1] aTranslate", "[0 1 0] testShift"}) {
        SCOPED_TRACE(move);
        standin::reset();
        outputOf("[[0 0 0] [1 0 0] testStick] aClump aInsert [0 0 0] [1e300 0 0] testStick aInsert aStore");
        const auto expectClumpAt = [&](const std::string& words, const char* box) {
            outputOf(words);
            EXPECT_EQ(resultOf("aAll 0 get aBounds"), box) << words;
        };
        const std::string member = "aAll 0 get aMembers 0 get ";
        expectClumpAt(member + move + " aStore", "[[0 1 0] [1 1 0]]");
        expectClumpAt("aUndo", "[[0 0 0] [1 0 0]]");
        expectClumpAt("aRedo", "[[0 1 0] [1 1 0]]");
        EXPECT_THAT(outcomeOf(member + "[0 2 0] aAll 1 get 1e10 testMoveAndStretch").message,
                    HasSubstr("it was undone"));
        expectClumpAt("", "[[0 1 0] [1 1 0]]");
        expectClumpAt(member + move + " " + member + move + " aStore", "[[0 3 0] [1 3 0]]");
        expectClumpAt("aUndo aUndo aRedo aUndo", "[[0 0 0] [1 0 0]]");
        expectStoredAgainAsItIs();
    }
}

// A plug-in that moves a clump holding a source and its dependant, in either order and at any depth, leaves
// the dependant on the source, through moves in a row, undo and redo, and as stored; so does a clump that is
// not in the drawing.
TEST_F(Net, APlugInThatMovesAClumpOfASourceAndItsDependantLeavesThemLinked) {
    for (const char* clump : {"[s f] aClump", "[f s] aClump", "[[s] aClump [[f] aClump] aClump] aClump",
                              "[[f] aClump s] aClump"}) {
        SCOPED_TRACE(clump);
        standin::reset();
        outputOf("/s [0 0 0] [1 0 0] testStick def /f [0 0 0] [1 0 0] testFollower def f s aLinkPoints pop " +
                 std::string(clump) + " aInsert aStore");
        const auto expectBox = [&](const std::string& words, const char* box) {
            outputOf(words);
            EXPECT_EQ(resultOf("aAll aBounds"), box) << words;
        };
        expectBox("aAll 0 get [0 1 0] testShift aStore", "[[0 1 0] [1 1 0]]");
        expectBox("aAll 0 get [2 0 0] testShift aStore", "[[2 1 0] [3 1 0]]");
        expectBox("aUndo", "[[0 1 0] [1 1 0]]");
        expectBox("aRedo", "[[2 1 0] [3 1 0]]");
        expectBox("aAll 0 get [0 1] aTranslate", "[[2 2 0] [3 2 0]]");
        expectBox("aAll 0 get [1 0 0] testShift aAll 0 get [1 0 0] testShift", "[[4 2 0] [5 2 0]]");
        expectStoredAgainAsItIs();
    }
    outputOf("/s [0 0 0] [1 0 0] testStick def /f [0 0 0] [1 0 0] testFollower def f s aLinkPoints pop "
             "/g [s f] aClump def g [0 1 0] testShift");
    EXPECT_EQ(resultOf("g aBounds"), "[[0 1 0] [1 1 0]]");
}

// Followers never form a ring, which would move each of its objects by its own move: a link that would close
// one is refused and leaves no trace, so that the drawing goes through every later step as a twin that never
// tried it does, stored and read again too, and what follows goes on following.
TEST_F(Net, ALinkThatWouldCloseARingIsRefusedAndLeavesNoTrace) {
    // The followers in the drawing, named by their places since undo puts back copies.
    constexpr const char* kNames = "/f { aAll 0 get } def /g { aAll 1 get } def /h { aAll 2 get } def ";
    const struct {
        const char* drawing;
        std::vector<const char*> refused;
    } cases[] = {
        // h follows g, which follows f.
        {"/a [0 0 0] [1 0 0] testFollower def /b a aDuplicate def /c a aDuplicate def [a b c] aInsert "
         "b a aLinkPoints pop c b aLinkPoints pop",
         {"f g", "f h", "g h", "f f"}},
        // The second is a clump of a follower of the first; the third follows that follower.
        {"/a [0 0 0] [1 0 0] testFollower def /b a aDuplicate 0 get def /c a aDuplicate def "
         "b a aLinkPoints pop c b aLinkPoints pop a aInsert [b] aClump aInsert c aInsert",
         {"f g", "f g aMembers 0 get", "f h", "g aMembers 0 get g", "g h"}},
    };
    const char* const steps[] = {
        "f [0 1] aTranslate", // which the second and the third follow
        "g [2 0] aTranslate",
        "f dup aHandles 1 get [3 3 0] aDrag pop",
        "h [0 -1] aTranslate aStore",
        "aUndo",
        "aRedo",
        "{f /width 1 aSet} stopped pop",
        "f [1 1] aTranslate",
    };
    // The bytes after each step, with the refused link tried first or not.
    const auto drawingsAfter = [&](const std::string& drawing, const char* refused) {
        standin::reset();
        outputOf(drawing + " aStore " + kNames);
        if (refused) {
            const Bytes before = drawingBytes();
            EXPECT_THAT(outcomeOf(std::string(refused) + " aLinkPoints").message,
                        HasSubstr("aLinkPoints: the links would close a ring"));
            EXPECT_TRUE(drawingBytes() == before);
        }
        std::vector<Bytes> drawings;
        for (const char* step : steps) {
            outputOf(step);
            drawings.push_back(drawingBytes());
        }
        EXPECT_EQ(resultOf("h aBounds"), resultOf("f aBounds"));
        expectStoredAgainAsItIs();
        return drawings;
    };
    for (const auto& [drawing, refused] : cases) {
        SCOPED_TRACE(drawing);
        const std::vector<Bytes> twin = drawingsAfter(drawing, nullptr);
        for (const char* link : refused) {
            SCOPED_TRACE(link);
            const std::vector<Bytes> tried = drawingsAfter(drawing, link);
            for (std::size_t step = 0; step < twin.size(); ++step)
                EXPECT_TRUE(tried[step] == twin[step]) << steps[step];
        }
    }
}

// A handle follows the key point that it lies on, however far out both lie: where a link's tolerance spans
// more than the source's key points lie apart, each end of a copy still follows its own end.
TEST_F(Net, EachLinkedHandleFollowsTheKeyPointItLiesOn) {
    const std::pair<std::string, std::string> depths[] = {
        {"0", "0"}, {"1e12", "1e+12"}, {"-1e300", "-1e+300"}};
    for (const auto& [z, shown] : depths) {
        SCOPED_TRACE(z);
        standin::reset();
        const std::string ends = "[0 0 " + z + "] [1 0 " + z + "] ";
        outputOf("/s " + ends + "testStick def s aInsert " + ends + "testFollower aInsert");
        EXPECT_EQ(resultOf("aAll 1 get s aLinkPoints"), "2");
        outputOf("aStore");
        expectFollowsAfter("s [0 1] aTranslate");
        EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[0 1 " + shown + "] [1 1 " + shown + "]]");
        expectFollowsAfter("s [2 0] aTranslate aStore");
        expectFollowsAfter("aUndo");
        expectFollowsAfter("aRedo");
        expectStoredAgainAsItIs();
    }
}

// Many followers of one source, more than are told apart by looking, each go on following it whichever of
// them undo, redo, a deletion and the net put back as copies, and a clump of many, linked through the clump,
// follows it member by member.
TEST_F(Net, ManyFollowersOfOneSourceEachFollowIt) {
    constexpr int kFollowers = 11;
    const auto expectAllFollow = [&](const std::string& words) {
        outputOf(words);
        const std::string stick = resultOf("aAll 0 get aBounds");
        for (int i = 1; i <= kFollowers; ++i)
            EXPECT_EQ(resultOf("aAll " + std::to_string(i) + " get aBounds"), stick) << words << ", " << i;
    };
    std::string followers;
    for (int i = 0; i < kFollowers; ++i)
        followers += "[0 0 0] [1 0 0] testFollower dup aInsert aAll 0 get aLinkPoints pop ";
    outputOf("[0 0 0] [1 0 0] testStick aInsert " + followers +
             "[0 0 0] [1e300 0 0] testStick aInsert aStore");
    expectAllFollow("aAll 0 get [0 1] aTranslate aStore");
    // Followers moved off it, and put back.
    outputOf("[aAll 3 get aAll 7 get aAll 10 get] [5 0] aTranslate aStore");
    EXPECT_EQ(resultOf("aAll 7 get aBounds"), "[[5 1 0] [6 1 0]]");
    expectAllFollow("aUndo");
    expectAllFollow("aAll 0 get [1 0] aTranslate aStore");
    expectAllFollow("aUndo aUndo");
    expectAllFollow("aRedo aRedo");
    EXPECT_THAT(outcomeOf("aAll 0 get [0 2 0] aAll " + std::to_string(kFollowers + 1) +
                          " get 1e10 testMoveAndStretch")
                    .message,
                HasSubstr("it was undone"));
    expectAllFollow("aAll 0 get dup aHandles 1 get [3 3 0] aDrag pop");
    // A deleted follower leaves the others following, and follows again once it is back.
    outputOf("aAll 5 get aDelete aStore");
    outputOf("aAll 0 get [0 -1] aTranslate");
    const std::string stick = resultOf("aAll 0 get aBounds");
    for (int i = 1; i < kFollowers; ++i)
        EXPECT_EQ(resultOf("aAll " + std::to_string(i) + " get aBounds"), stick);
    expectAllFollow("aUndo aUndo aAll 0 get [2 2] aTranslate");
    expectStoredAgainAsItIs();

    standin::reset();
    std::string members;
    for (int i = 0; i < kFollowers; ++i) members += "[0 0 0] [1 0 0] testFollower ";
    EXPECT_EQ(resultOf("/s [0 0 0] [1 0 0] testStick def s aInsert /c [" + members +
                       "] aClump def c aInsert c s aLinkPoints"),
              std::to_string(2 * kFollowers));
    outputOf("aStore s [0 1] aTranslate");
    for (int i = 0; i < kFollowers; ++i)
        EXPECT_EQ(resultOf("c aMembers " + std::to_string(i) + " get aBounds"), "[[0 1 0] [1 1 0]]") << i;
    EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[0 1 0] [1 1 0]]");
    outputOf("aUndo aRedo aAll 0 get [1 0] aTranslate");
    for (int i = 0; i < kFollowers; ++i)
        EXPECT_EQ(resultOf("aAll 1 get aMembers " + std::to_string(i) + " get aBounds"), "[[1 1 0] [2 1 0]]")
            << i;
}

// Followers linked to the key points of one clump of many sticks each follow their own stick, whichever
// changes the clump: a move, a turn, the drag of one member's end, undo and redo, and a member moved alone.
TEST_F(Net, FollowersOfAClumpsKeyPointsEachFollowTheirOwn) {
    constexpr int kSticks = 12;
    std::string sticks, followers;
    for (int i = 0; i < kSticks; ++i) {
        const std::string from = "[" + std::to_string(i) + " 0 0] ", to = "[" + std::to_string(i) + " 1 0] ";
        sticks += from + to + "testStick ";
        followers += from + to + "testFollower dup aInsert c aLinkPoints ";
    }
    std::string linked;
    for (int i = 0; i < kSticks; ++i) linked += "2 ";
    EXPECT_EQ(resultOf("/c [" + sticks + "] aClump def c aInsert " + followers),
              linked.substr(0, linked.size() - 1));
    outputOf("aStore");
    const auto expectEachFollows = [&](const std::string& words) {
        outputOf(words);
        for (int i = 0; i < kSticks; ++i)
            EXPECT_EQ(resultOf("aAll " + std::to_string(i + 1) + " get aBounds"),
                      resultOf("aAll 0 get aMembers " + std::to_string(i) + " get aBounds"))
                << words << ", " << i;
    };
    expectEachFollows("aAll 0 get [0.5 2] aTranslate aStore");
    expectEachFollows("aAll 0 get [0 1 0 0  -1 0 0 0  0 0 1 0  3 0 0 1] aTransform aStore");
    expectEachFollows("aAll 0 get dup aHandles 7 get [20 20 0] aDrag pop aStore");
    expectEachFollows("aUndo");
    expectEachFollows("aUndo aUndo");
    expectEachFollows("aRedo aRedo aRedo");
    expectEachFollows("aAll 0 get aMembers 5 get [0 -4] aTranslate");
    expectStoredAgainAsItIs();
}

// A set or an apply that fails, for whatever reason, leaves every object as it was, and what follows them: a
// follower moved off its source stays where it was moved. The drawing then goes through undo, redo, storing
// and reading as a twin that never tried the word does, or, where memory ran out and the word still
// succeeded, as a twin whose word had all the memory it asked for.
class FailedSet : public Net {
protected:
    // The drawing, with its bytes and the follower's box as they are before the word.
    void restore() {
        standin::reset();
        outputOf(kDrawing);
        before_ = drawingBytes();
        follower_ = resultOf("f aBounds");
    }

    // The bytes before the word, after it and after each step. A word that failed has left all as it was.
    std::vector<Bytes> afterwards(const standin::Outcome& outcome) {
        if (!outcome) {
            EXPECT_TRUE(drawingBytes() == before_) << outcome.message;
            EXPECT_EQ(resultOf("f aBounds"), follower_) << outcome.message;
        }
        std::vector<Bytes> drawings{before_, drawingBytes()};
        for (const char* step : kSteps) {
            outputOf(step);
            drawings.push_back(drawingBytes());
        }
        expectStoredAgainAsItIs();
        return drawings;
    }

    std::vector<Bytes> drawingsAfter(const char* word) {
        restore();
        return afterwards(word ? outcomeOf(word) : standin::Outcome{});
    }

    static void expectAlike(const std::vector<Bytes>& tried, const std::vector<Bytes>& twin) {
        for (std::size_t step = 1; step < twin.size(); ++step)
            EXPECT_TRUE(tried[step] == twin[step]) << (step == 1 ? "the word" : kSteps[step - 2]);
    }

    // The source, a line, and a follower linked to it and then moved off it in a step of its own.
    static constexpr const char* kDrawing =
        "[0 0] [1 0] aLine aInsert [0 0 0] [1 0 0] testFollower aInsert aAll 1 get aAll 0 get aLinkPoints "
        "pop "
        "aStore aAll 1 get [0 2] aTranslate aStore /e { aAll 0 get } def /f { aAll 1 get } def ";
    static constexpr const char* kSteps[] = {"aUndo", "aRedo", "e [1 0] aTranslate", "aUndo",
                                             "f [0 1] aTranslate aStore"};

private:
    Bytes before_;
    std::string follower_;
};

TEST_F(FailedSet, ARefusedSetOrApplyLeavesTheObjectsAndWhatFollowsThemAsTheyWere) {
    const std::vector<Bytes> untried = drawingsAfter(nullptr);
    const char* const refused[] = {
        "e /colorno 300 aSet",                   // out of range
        "e /colorno (red) aSet",                 // of the wrong type
        "e /width 1 aSet",                       // no such attribute
        "f /colorno 300 aSet",                   // of the follower
        "[f e] /lineweight -1 aSet",             // of both
        "[e f] /colorno 0.5 aSet",               //
        "e [/lineweight 2 /colorno 300] aApply", // the first pair is taken, the second refused
        "[e f] [/colorno 3 /lineweight -1] aApply",
    };
    for (const char* word : refused) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(outcomeOf(std::string(kDrawing) + word)) << "the word succeeded";
        expectAlike(drawingsAfter(word), untried);
    }
}

// A word that fails where one object refuses after others took it is undone whole, and the names that the
// script gave the objects still name those of the drawing: later words on the names change the drawing,
// through undo, redo and storing, as in a twin that never tried the word.
TEST_F(FailedSet, TheNamesOfTheObjectsStillNameTheDrawingsAfterTheWordFails) {
    const char* const steps[] = {"l [1 0] aTranslate",
                                 "g [0 1] aTranslate aStore",
                                 "aUndo",
                                 "aRedo",
                                 "[l g m] /colorno 5 aSet aStore",
                                 "aUndo",
                                 "l [/lineweight 2] aApply aStore"};
    const auto drawingsAfter = [&](const char* word) {
        restore();
        outputOf("/l aAll 0 get def /g aAll 1 get def /m [-1e308 0] [-1e308 1] aLine def m aInsert aStore");
        if (word) {
            EXPECT_FALSE(outcomeOf(word)) << "the word succeeded";
        }
        std::vector<Bytes> drawings;
        for (const char* step : steps) {
            outputOf(step);
            drawings.push_back(drawingBytes());
        }
        expectStoredAgainAsItIs();
        return drawings;
    };
    const std::vector<Bytes> untried = drawingsAfter(nullptr);
    const char* const failing[] = {
        "[l m] /pt0 [1e308 0] aSet",                // the line takes it, the far line refuses it
        "l [/lineweight 2 /colorno 300] aApply",    // the first pair is taken, the second refused
        "[l g] [/colorno 3 /lineweight -1] aApply", // taken by each, then refused
    };
    for (const char* word : failing) {
        SCOPED_TRACE(word);
        const std::vector<Bytes> tried = drawingsAfter(word);
        for (std::size_t step = 0; step < untried.size(); ++step)
            EXPECT_TRUE(tried[step] == untried[step]) << steps[step];
    }
}

TEST_F(FailedSet, ASetOrApplyWithoutMemoryIsAllOrNothing) {
    const std::vector<Bytes> untried = drawingsAfter(nullptr);
    for (const char* word : {"e /colorno 3 aSet", "[f e] [/colorno 3 /lineweight 2] aApply"}) {
        SCOPED_TRACE(word);
        const std::vector<Bytes> taken = drawingsAfter(word);
        ASSERT_FALSE(taken[1] == untried[1]);
        int failures = 0;
        standin::Outcome outcome;
        withEachAllocationFailing({
            .restore = [&] { restore(); },
            .operation = [&] { outcome = outcomeOf(word); },
            .check =
                [&] {
                    failures += !outcome;
                    expectAlike(afterwards(outcome), outcome ? taken : untried);
                },
        });
        EXPECT_GT(failures, 0);
    }
}

// A line outside the drawing, which undo does not keep, is kept by the word itself; where the word fails
// before the line took anything, the line is as it was and is not made out of date, so that the next word
// that asks for its box does not have its follower, moved off it in a step of its own, follow it again.
// Likewise a clump of such lines and its line. The chain goes on as a twin's that never tried the word.
TEST_F(Net, AFailedSetLeavesAnUnchangedLineOutsideTheDrawingAndItsFollowerAlone) {
    const std::string made =
        "/e [0 0] [1 0] aLine def /c [[5 0] [6 0] aLine] aClump def /m c aMembers 0 get def "
        "[0 0 0] [1 0 0] testFollower dup aInsert e aLinkPoints pop "
        "[5 0 0] [6 0 0] testFollower dup aInsert m aLinkPoints pop aStore "
        "aAll [0 2] aTranslate aStore ";
    const char* const chain[] = {"e aBounds c aBounds pop pop", "aUndo", "aRedo", "e [1 0] aTranslate",
                                 "aUndo"};
    const auto drawingsAfter = [&](const char* word) {
        standin::reset();
        outputOf(made);
        if (word) {
            EXPECT_FALSE(outcomeOf(word)) << "the word succeeded";
        }
        std::vector<std::string> looks;
        for (const char* step : chain) {
            outputOf(step);
            looks.push_back(resultOf("aAll aBounds e aBounds m aBounds"));
        }
        expectStoredAgainAsItIs();
        return looks;
    };
    const std::vector<std::string> untried = drawingsAfter(nullptr);
    EXPECT_EQ(untried.front(), "[[0 2 0] [6 2 0]] [[0 0 0] [1 0 0]] [[5 0 0] [6 0 0]]");
    for (const char* word : {"e /colorno 300 aSet", "[e c] /colorno 300 aSet", "[c e] /width 1 aSet",
                             "[m e] [/colorno 3 /lineweight -1] aApply"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(drawingsAfter(word), untried);
    }
}

// Once undo, redo or a replacement has taken an object out of the drawing, a name that the script gave it
// names what took its place: a chain of words on names held from the start changes the drawing, and prints,
// as the same words on the objects looked up afresh before each word. The line's follower goes on following
// it.
TEST_F(Net, ANameNamesWhatTookTheObjectsPlace) {
    const char* const chain[] = {
        "l /colorno 5 aSet aStore",
        "aUndo",
        "l [1 0] aTranslate aStore",
        "l aBounds ==",
        "aUndo",
        "aRedo",
        "l [/lineweight 2] aApply g [0 1] aTranslate aStore",
        "aUndo",
        "aUndo",
        "aRedo",
        "[l g] aBounds ==",
        "c [2 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform aStore",
        "c [0 3] aTranslate c aBounds ==",
        "aUndo",
        "aUndo",
        "c [0 -3] aTranslate l c eq ==",
        "c aDelete aStore",
        "aUndo",
        "c /colorno 7 aSet aStore",
    };
    const auto runChain = [&](const char* names) {
        standin::reset();
        outputOf("[0 0] [1 0] aLine aInsert [0 0 0] [1 0 0] testFollower aInsert [3 3] 1 aCircle aInsert "
                 "aAll 1 get aAll 0 get aLinkPoints pop aStore");
        outputOf(names);
        std::vector<std::pair<std::string, Bytes>> states;
        for (const char* step : chain) {
            const std::string printed = outputOf(step);
            states.emplace_back(printed, drawingBytes());
        }
        EXPECT_EQ(resultOf("aAll 1 get aBounds 0 get"), resultOf("aAll 0 get aBounds 0 get"));
        expectStoredAgainAsItIs();
        return states;
    };
    const auto held = runChain("/l aAll 0 get def /g aAll 1 get def /c aAll 2 get def");
    const auto lookedUp = runChain("/l { aAll 0 get } def /g { aAll 1 get } def /c { aAll 2 get } def");
    for (std::size_t step = 0; step < std::size(chain); ++step) {
        EXPECT_EQ(held[step].first, lookedUp[step].first) << chain[step];
        EXPECT_TRUE(held[step].second == lookedUp[step].second) << chain[step];
    }
}

// The same for names of a clump's members, which undo, redo and the net put back as members of a copy of the
// clump: a name held from the start names the member in the copy's same place, as a lookup afresh does. A
// follower of one member goes on following it.
TEST_F(Net, ANameOfAMemberNamesWhatTookItsPlace) {
    const char* const chain[] = {
        "m [0 1] aTranslate aStore",
        "aUndo",
        "m [1 0] aTranslate aStore",
        "n /colorno 5 aSet aStore",
        "aUndo",
        "aUndo",
        "aRedo",
        "m aBounds == n aBounds ==",
        "aAll 0 get [0 2] aTranslate aStore",
        "aUndo",
        "n [0 -1] aTranslate m [2 0] aTranslate aStore",
        "aUndo",
        "m [/lineweight 2] aApply aStore",
    };
    const auto runChain = [&](const char* names) {
        standin::reset();
        outputOf("[[0 0] [1 0] aLine [[3 3] [4 3] aLine [0 0 0] [1 0 0] testStick] aClump] aClump aInsert "
                 "[0 0 0] [1 0 0] testFollower aInsert aAll 1 get aAll 0 get aMembers 0 get aLinkPoints pop "
                 "aStore");
        outputOf(names);
        std::vector<std::pair<std::string, Bytes>> states;
        for (const char* step : chain) {
            const std::string printed = outputOf(step);
            states.emplace_back(printed, drawingBytes());
        }
        EXPECT_EQ(resultOf("aAll 1 get aBounds 0 get"), resultOf("aAll 0 get aMembers 0 get aBounds 0 get"));
        expectStoredAgainAsItIs();
        return states;
    };
    const auto held =
        runChain("/m aAll 0 get aMembers 0 get def /n aAll 0 get aMembers 1 get aMembers 0 get def");
    const auto lookedUp =
        runChain("/m { aAll 0 get aMembers 0 get } def /n { aAll 0 get aMembers 1 get aMembers 0 get } def");
    for (std::size_t step = 0; step < std::size(chain); ++step) {
        EXPECT_EQ(held[step].first, lookedUp[step].first) << chain[step];
        EXPECT_TRUE(held[step].second == lookedUp[step].second) << chain[step];
    }
}

// A member that a transform replaces in its container (an uneven scale makes an ellipse of a circle): a name
// of it names what took its place, through the steps that follow and their undo, as a name looked up anew.
TEST_F(Net, ANameOfAMemberNamesWhatATransformPutInItsPlace) {
    const char* const chain[] = {
        "K [2 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform aStore",
        "m aBounds ==",
        "m [0 5] aTranslate aStore",
        "m /colorno 3 aSet aStore",
        "aUndo",
        "m [1 0 0 0  0 3 0 0  0 0 1 0  0 0 0 1] aTransform aStore",
        "aUndo aUndo",
        "m [0 -1] aTranslate aStore",
        "aUndo aUndo aRedo",
        "m aBounds == f aBounds ==",
    };
    const auto runChain = [&](const char* names) {
        standin::reset();
        outputOf(
            "[[[0 0] 1 aCircle [3 3] [4 4] aLine] aClump [[5 0] 1 aCircle] aFill] aClump aInsert aStore");
        outputOf(std::string("/K { aAll 0 get } def ") + names);
        std::vector<std::pair<std::string, Bytes>> states;
        for (const char* step : chain) {
            const std::string printed = outputOf(step);
            states.emplace_back(printed, drawingBytes());
        }
        expectStoredAgainAsItIs();
        return states;
    };
    const auto held =
        runChain("/m K aMembers 0 get aMembers 0 get def /f K aMembers 1 get aMembers 0 get def");
    const auto lookedUp =
        runChain("/m { K aMembers 0 get aMembers 0 get } def /f { K aMembers 1 get aMembers 0 get } def");
    for (std::size_t step = 0; step < std::size(chain); ++step) {
        EXPECT_EQ(held[step].first, lookedUp[step].first) << chain[step];
        EXPECT_TRUE(held[step].second == lookedUp[step].second) << chain[step];
    }
}

// A member that its own transform replaces (an uneven scale makes an ellipse of a circle), moved through a
// name of it, leaves the replacement in its container: a clump in the drawing or in a symbol, a symbol's
// master, whose instances show it, or a fill's boundary. The container's box takes it in, the container's
// next move moves it, and undo and redo give each state back.
TEST_F(Net, AMemberThatItsOwnTransformReplacesStaysInItsContainer) {
    const std::string scale = " [1 0 0 0  0 3 0 0  0 0 1 0  0 0 0 1] aTransform aStore";
    const struct {
        std::string made, move;
        const char* seen[3]; // as made, scaled, then moved
    } cases[] = {
        {"/K [[[0 0] 1 aCircle [3 3] [4 4] aLine] aClump] aClump def K aInsert "
         "/n { K aMembers 0 get aMembers 0 get } def",
         "K [1 0] aTranslate",
         {"[[[-1 -1 0] [4 4 0]]] [[-1 -1 0] [1 1 0]]", "[[[-1 -3 0] [4 4 0]]] [[-1 -3 0] [1 3 0]]",
          "[[[0 -3 0] [5 4 0]]] [[0 -3 0] [2 3 0]]"}},
        {"/M [[0 1] [1 1] aLine [[2 2] 1 aCircle] aClump] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol def "
         "M aInsert M [1 0 0 2 0 1 0 0 0 0 1 0 0 0 0 1] aInstance aInsert /n { M aMembers 1 get aMembers 0 "
         "get } def",
         "M aMembers 1 get [1 0] aTranslate",
         {"[[[0 1 0] [3 3 0]] [[2 1 0] [5 3 0]]] [[1 1 0] [3 3 0]]",
          "[[[0 1 0] [3 9 0]] [[2 1 0] [5 9 0]]] [[1 3 0] [3 9 0]]",
          "[[[0 1 0] [4 9 0]] [[2 1 0] [6 9 0]]] [[2 3 0] [4 9 0]]"}},
        {"/M [[0 0] 1 aCircle [3 3] [4 4] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol def "
         "M aInsert M [1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1] aInstance aInsert /n { M aMembers 0 get } def",
         "M [1 0] aTranslate",
         {"[[[-1 -1 0] [4 4 0]] [[4 -1 0] [9 4 0]]] [[-1 -1 0] [1 1 0]]",
          "[[[-1 -3 0] [4 4 0]] [[4 -3 0] [9 4 0]]] [[-1 -3 0] [1 3 0]]",
          "[[[0 -3 0] [5 4 0]] [[5 -3 0] [10 4 0]]] [[0 -3 0] [2 3 0]]"}},
        {"[[0 0] 1 aCircle [0 0] [2 0] aLine] aFill aInsert /n { aAll 0 get aMembers 0 get } def",
         "aAll 0 get [1 0] aTranslate",
         {"[[[-1 -1 0] [2 1 0]]] [[-1 -1 0] [1 1 0]]", "[[[-1 -3 0] [2 3 0]]] [[-1 -3 0] [1 3 0]]",
          "[[[0 -3 0] [3 3 0]]] [[0 -3 0] [2 3 0]]"}},
    };
    const std::string seen = "[aAll { aBounds } forall] m aBounds";
    for (const auto& [made, move, states] : cases) {
        SCOPED_TRACE(made);
        standin::reset();
        outputOf(made + " /m n def aStore");
        EXPECT_EQ(resultOf(seen), states[0]);
        outputOf("m" + scale);
        EXPECT_EQ(resultOf(seen), states[1]);
        EXPECT_EQ(resultOf("m n eq"), "true");
        outputOf(move + " aStore");
        EXPECT_EQ(resultOf(seen), states[2]);
        const Bytes moved = drawingBytes();
        outputOf("aUndo");
        EXPECT_EQ(resultOf(seen), states[1]);
        outputOf("aUndo");
        EXPECT_EQ(resultOf(seen), states[0]);
        outputOf("aRedo aRedo");
        EXPECT_EQ(resultOf(seen), states[2]);
        EXPECT_EQ(resultOf("m n eq"), "true");
        EXPECT_TRUE(drawingBytes() == moved);
        expectStoredAgainAsItIs();
    }
}

// A member of a symbol of the drawing changed on its own, by a name of it, where an instance in the drawing
// could no longer show it, directly, within a clump, or through an instance within another symbol: the word
// is undone whole and says why, the drawing is as it was, and it saves. A change that every instance can
// show stands, and undo takes it back.
TEST_F(Net, AMemberOfASymbolChangesOnlyWhereEveryInstanceCanShowIt) {
    const std::string symbol =
        "/M [[0 0] 1 aCircle [3 3] [4 4] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol def M aInsert ";
    const std::string far = "[1e20 0 0 0  0 1e20 0 0  0 0 1e20 0  0 0 0 1]";
    const std::string placings[] = {
        "M " + far + " aInstance aInsert",
        "[M " + far + " aInstance] aClump aInsert",
        "[M [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aInstance] (t) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol " +
            far + " aInstance aInsert",
    };
    const std::string changes[] = {
        "M aMembers 1 get [1e300 0] aTranslate",
        "M aMembers 0 get [1 0 0 0  0 1e300 0 0  0 0 1 0  0 0 0 1] aTransform",
        "M aMembers 1 get [1e300 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
    };
    for (const std::string& placing : placings)
        for (const std::string& change : changes) {
            SCOPED_TRACE(placing + " then " + change);
            standin::reset();
            outputOf(symbol + placing + " aStore");
            const Bytes before = drawingBytes();
            const standin::Outcome outcome = outcomeOf(change);
            EXPECT_FALSE(outcome);
            EXPECT_THAT(outcome.message, testing::HasSubstr("a \"instanc2\" cannot be stored"));
            EXPECT_TRUE(drawingBytes() == before);
            EXPECT_TRUE(standin::storeDrawing({}).has_value());
        }
    outputOf("M aMembers 1 get [1e10 0] aTranslate aStore");
    const Bytes moved = drawingBytes();
    EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[-1e+20 -1e+20 0] [1.0000000004e+30 4e+20 0]]");
    outputOf("aUndo");
    EXPECT_EQ(resultOf("aAll 1 get aBounds"), "[[-1e+20 -1e+20 0] [4e+20 4e+20 0]]");
    outputOf("aRedo");
    EXPECT_TRUE(drawingBytes() == moved);
    expectStoredAgainAsItIs();
}

// A symbol that only a script holds is shown by its instances in the drawing all the same: an edit of a
// member of it by a name is a step of its own, which undo takes back whole and redo gives again, and the
// name still names the member that the instances show.
TEST_F(Net, AnEditOfASymbolThatOnlyAScriptHoldsIsUndoneWhole) {
    outputOf("/s 1.8 def /Sy [[s s] [s 2 mul s] aLine [s s] s 0.5 mul aCircle] (m0) "
             "[1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aSymbol def "
             "Sy [1 0 0 s  0 1 0 s  0 0 1 0  0 0 0 1] aInstance aInsert aStore "
             "[0 0] [1 1] aLine aInsert aStore");
    const Bytes drawn = drawingBytes();
    const std::string shown = resultOf("aAll 0 get aBounds");
    EXPECT_EQ(shown, "[[2.7 2.7 0] [5.4 4.5 0]]");
    outputOf("/nm Sy 0 get aMembers 1 get def nm [-7.43 -3.27] aTranslate aStore");
    const Bytes moved = drawingBytes();
    EXPECT_EQ(resultOf("aAll 0 get aBounds"), "[[-4.73 -0.57 0] [5.4 3.6 0]]");

    outputOf("aUndo");
    EXPECT_EQ(resultOf("aAll length"), "2");
    EXPECT_EQ(resultOf("aAll 0 get aBounds"), shown);
    EXPECT_TRUE(drawingBytes() == drawn);
    outputOf("aRedo");
    EXPECT_TRUE(drawingBytes() == moved);
    outputOf("aUndo aUndo");
    EXPECT_EQ(resultOf("aAll length"), "1");
    EXPECT_EQ(resultOf("aAll 0 get aBounds"), shown);

    // The name, used after the undo, moves what the instance shows, in a step that undo takes back in turn.
    outputOf("aRedo nm [1 0] aTranslate aStore");
    EXPECT_EQ(resultOf("aAll 0 get aBounds"), "[[3.6 2.7 0] [5.5 4.5 0]]");
    EXPECT_EQ(resultOf("Sy 0 get aMembers 1 get aBounds"), resultOf("nm aBounds"));
    outputOf("aUndo");
    EXPECT_TRUE(drawingBytes() == drawn);
    outputOf("aRedo");
    expectStoredAgainAsItIs();
    outputOf("/s null def /Sy null def /nm null def");
}

// Wherever the symbol lies (held by a script alone, nested within others two and three deep, with a member
// that the drawing or a clump holds too), a change of a member that an instance of the drawing could not
// show is undone whole with the reason a save would give, and the drawing saves as it was; one it can
// show stands, and undo and redo give each state, stored and read again alike.
TEST_F(Net, AnEditOfASymbolOutsideTheDrawingStandsOnlyWhereEveryInstanceCanShowIt) {
    const std::string start = "/l [0 0] [1 0] aLine 0 get def /one [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def "
                              "/far [1e260 0 0 0 0 1e260 0 0 0 0 1 0 0 0 0 1] def ";
    const struct {
        const char* placing;
        const char* named; // what the edits name
    } placings[] = {
        {"/s [l] (p) one aSymbol def /i s far aInstance def i aInsert", "l"},
        {"/s [l] (p) one aSymbol def l aInsert /i s far aInstance def i aInsert", "l"},
        {"/k [l] aClump 0 get def /s [k] (p) one aSymbol def /i s far aInstance def i aInsert", "l"},
        {"/k [l] aClump 0 get def /s [k] (p) one aSymbol def /i s far aInstance def i aInsert", "k"},
        {"/s [l] (p) one aSymbol def /t [s one aInstance] (q) one aSymbol def /i t far aInstance def i "
         "aInsert",
         "l"},
        {"/s [l] (p) one aSymbol def /t [s one aInstance] (q) one aSymbol def "
         "/u [t [1 0 0 3 0 1 0 0 0 0 1 0 0 0 0 1] aInstance] (r) one aSymbol def "
         "/i u far aInstance def [i] aClump aInsert",
         "l"},
    };
    const std::string refused[] = {
        " [1e49 0] aTranslate",
        " [1e49 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
        " [1e60 0 0 0  0 1e60 0 0  0 0 1 0  0 0 0 1] aTransform",
    };
    for (const auto& [placing, named] : placings) {
        SCOPED_TRACE(placing);
        standin::reset();
        outputOf(start + placing + " aStore");
        const Bytes before = drawingBytes();
        const std::string bounds = resultOf("aAll 0 get aBounds");
        for (const std::string& change : refused) {
            SCOPED_TRACE(change);
            const standin::Outcome outcome = outcomeOf(named + change);
            EXPECT_FALSE(outcome);
            EXPECT_THAT(outcome.message, testing::HasSubstr("a \"instanc2\" cannot be stored"));
            EXPECT_TRUE(drawingBytes() == before);
            EXPECT_EQ(resultOf("aAll 0 get aBounds"), bounds);
        }
        if (std::string(named) == "l") {
            const standin::Outcome outcome = outcomeOf("l /pt1 [1e49 0] aSet");
            EXPECT_FALSE(outcome);
            EXPECT_THAT(outcome.message, testing::HasSubstr("a \"instanc2\" cannot be stored"));
            EXPECT_TRUE(drawingBytes() == before);
        }

        outputOf(std::string(named) + " [0 2] aTranslate aStore");
        const Bytes moved = drawingBytes();
        EXPECT_NE(resultOf("aAll 0 get aBounds"), bounds);
        outputOf(std::string(named) + " [0 3] aTranslate aStore");
        const Bytes movedAgain = drawingBytes();
        outputOf("aUndo");
        EXPECT_TRUE(drawingBytes() == moved);
        outputOf("aUndo");
        EXPECT_TRUE(drawingBytes() == before);
        EXPECT_EQ(resultOf("aAll 0 get aBounds"), bounds);
        outputOf("aRedo aRedo");
        EXPECT_TRUE(drawingBytes() == movedAgain);
        expectStoredAgainAsItIs();
    }
    outputOf("/l null def /one null def /far null def /s null def /t null def /u null def /i null def "
             "/k null def");
}

// A container that holds what the drawing holds too, otherwise than in a clump's chain (a fill its boundary,
// an instance its symbol), holds it still once a change of either is undone and not redone: the next change
// reaches both, as in a twin that never took the change undone, and undo and redo go on alike.
TEST_F(Net, WhatAContainerAndTheDrawingBothHoldStaysOneThroughUndo) {
    const std::string square = "[[0 0] [4 0] aLine [4 0] [4 4] aLine [4 4] [0 4] aLine [0 4] [0 0] aLine] ";
    const std::string symbol =
        "/m [[0 1] [1 1] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol def m aInsert "
        "/i m [1 0 0 2 0 1 0 0 0 0 1 0 0 0 0 1] aInstance def i aInsert ";
    const struct {
        std::string made, change, next;
    } cases[] = {
        {"/f " + square + "aFill def f aInsert f aMembers aInsert ", "f [1 1] aTranslate",
         "f [0 3] aTranslate"},
        {"/f " + square + "aFill def f aInsert f aMembers aInsert ", "f /colorno 3 aSet",
         "f [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform"},
        {"/f " + square + "aFill def f aInsert f aMembers aInsert ", "aAll 2 get [1 0] aTranslate",
         "f [0 3] aTranslate"},
        {symbol, "m [1 0] aTranslate", "m [0 5] aTranslate"},
        {symbol, "m [1 0] aTranslate i [0 1] aTranslate",
         "m [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform"},
        {symbol, "i [3 0] aTranslate", "m [0 5] aTranslate"},
    };
    const std::string seen = "[aAll { aBounds } forall]";
    for (const auto& [made, change, next] : cases) {
        SCOPED_TRACE(made + "then " + change);
        standin::reset();
        outputOf(made + "aStore " + next + " aStore");
        const std::string twinSeen = resultOf(seen);
        const Bytes twin = drawingBytes();
        standin::reset();
        outputOf(made + "aStore");
        const Bytes asMade = drawingBytes();
        outputOf(change + " aStore aUndo");
        EXPECT_TRUE(drawingBytes() == asMade);
        outputOf(next + " aStore");
        EXPECT_EQ(resultOf(seen), twinSeen);
        EXPECT_TRUE(drawingBytes() == twin);
        outputOf("aUndo");
        EXPECT_TRUE(drawingBytes() == asMade);
        outputOf("aRedo");
        EXPECT_EQ(resultOf(seen), twinSeen);
        EXPECT_TRUE(drawingBytes() == twin);
        expectStoredAgainAsItIs();
    }
}

// The same for a line at the bottom of clumps nested deeper than most drawings nest them.
TEST_F(Net, ANameOfADeepMemberNamesWhatTookItsPlace) {
    const char* const chain[] = {"m [0 1] aTranslate aStore",          "aUndo", "m [1 0] aTranslate aStore",
                                 "aAll 0 get [0 2] aTranslate aStore", "aUndo", "m [2 0] aTranslate aStore"};
    constexpr int kDepth = 40;
    std::string made = "[0 0] [1 0] aLine", path = "aAll 0 get";
    for (int level = 0; level < kDepth; ++level) {
        made = "[" + made + "] aClump";
        path += " aMembers 0 get";
    }
    const auto runChain = [&](const std::string& names) {
        standin::reset();
        outputOf(made + " aInsert aStore " + names);
        std::vector<Bytes> states;
        for (const char* step : chain) {
            outputOf(step);
            states.push_back(drawingBytes());
        }
        return states;
    };
    const auto held = runChain("/m " + path + " def");
    const auto lookedUp = runChain("/m { " + path + " } def");
    for (std::size_t step = 0; step < std::size(chain); ++step)
        EXPECT_TRUE(held[step] == lookedUp[step]) << chain[step];
}

TEST_F(Net, AnImportIsOneOperation) {
    const auto importOf = [&](std::string_view length) {
        EXPECT_TRUE(writeFile(scratchFile("one.stk").c_str(), bytesOf(length)));
        return standin::readDocument(scratchFile("one.stk"));
    };
    EXPECT_TRUE(importOf("4"));
    const standin::Outcome outcome = importOf("1e999");
    EXPECT_THAT(outcome.message, HasSubstr("import: it was undone, since a \"stick\" has no finite box"));
    EXPECT_EQ(farEnds(), "[4]");
}

} // namespace

// An instance has no handles of its own: linked as a dependant, on its own or in a clump, it is refused with
// a message and nothing is linked, so that a move of the stick leaves it where it was, through undo and redo,
// as a twin never linked. A clump that holds a follower beside the instance links the follower alone.
TEST_F(Net, AnInstanceCannotFollowAndSaysSo) {
    const std::string made =
        "/s [0 0 0] [1 0 0] testStick def s aInsert "
        "/i [[0 0 0] [1 0 0] testStick] (part) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol "
        "[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aInstance 0 get def ";
    const char* const steps[] = {"s [0 1] aTranslate aStore", "aUndo", "aRedo", "s [2 0] aTranslate"};
    const auto boundsAfter = [&](const std::string& linked, const char* followed) {
        standin::reset();
        outputOf(made + linked);
        std::vector<std::string> bounds;
        for (const char* step : steps) {
            outputOf(step);
            bounds.push_back(resultOf(std::string(followed) + " aBounds"));
        }
        expectStoredAgainAsItIs();
        return bounds;
    };
    const std::vector<std::string> unlinked = boundsAfter("i aInsert aStore ", "i");
    for (const char* dependant : {"i", "[i] aClump 0 get"}) {
        SCOPED_TRACE(dependant);
        standin::reset();
        outputOf(made + "/c " + dependant + " def c aInsert aStore");
        const Bytes before = drawingBytes();
        const standin::Outcome refusal = outcomeOf("c s aLinkPoints");
        EXPECT_FALSE(refusal);
        EXPECT_THAT(refusal.message, HasSubstr("an instance cannot follow"));
        EXPECT_TRUE(drawingBytes() == before);
        EXPECT_EQ(boundsAfter("/c " + std::string(dependant) +
                                  " def c aInsert aStore { c s aLinkPoints } stopped "
                                  "pop clear ",
                              "c"),
                  unlinked);
    }
    EXPECT_EQ(
        resultOf(made + "/c [i [0 0 0] [1 0 0] testFollower] aClump 0 get def c aInsert c s aLinkPoints"),
        "2");
    outputOf("s [0 1] aTranslate");
    EXPECT_EQ(resultOf("c aMembers 1 get aBounds"), resultOf("s aBounds"));
}

// The same for followers of a clump within a clump, and of an instance, whose key points are those of copies
// placed for the asking.
TEST_F(Net, FollowersOfANestedClumpOrAnInstanceEachFollowTheirOwn) {
    constexpr int kSticks = 6;
    // From x, y to x, y + 1 for each stick, x from `left` on.
    const auto sticksAt = [](int left, int y, const std::string& made) {
        std::string sticks;
        for (int x = left; x < left + kSticks; ++x)
            sticks += "[" + std::to_string(x) + " " + std::to_string(y) + " 0] [" + std::to_string(x) + " " +
                      std::to_string(y + 1) + " 0] " + made + " ";
        return sticks;
    };
    std::string linked;
    for (int i = 0; i < kSticks; ++i) linked += i == 0 ? "2" : " 2";
    const struct {
        std::string source, followers, members;
    } sources[] = {
        {"/c [[" + sticksAt(0, 0, "testStick") + "] aClump] aClump def",
         sticksAt(0, 0, "testFollower dup aInsert c aLinkPoints"), "aAll 0 get aMembers 0 get aMembers "},
        // Placed 2 to the right and 3 up.
        {"[" + sticksAt(0, 0, "testStick") +
             "] (part) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol "
             "[1 0 0 2 0 1 0 3 0 0 1 0 0 0 0 1] aInstance 0 get /c exch def",
         sticksAt(2, 3, "testFollower dup aInsert c aLinkPoints"), "aAll 0 get aMembers "},
    };
    for (const auto& [source, followers, members] : sources) {
        SCOPED_TRACE(source);
        standin::reset();
        EXPECT_EQ(resultOf(source + " c aInsert " + followers), linked);
        outputOf("aStore");
        for (const char* words : {"aAll 0 get [0.5 2] aTranslate aStore",
                                  "aAll 0 get [0 1 0 0  -1 0 0 0  0 0 1 0  3 0 0 1] aTransform aStore",
                                  "aUndo", "aUndo aRedo", "aAll [1 1] aTranslate"}) {
            outputOf(words);
            for (int i = 0; i < kSticks; ++i)
                EXPECT_EQ(resultOf("aAll " + std::to_string(i + 1) + " get aBounds"),
                          resultOf(members + std::to_string(i) + " get aBounds"))
                    << words << ", " << i;
        }
        expectStoredAgainAsItIs();
    }
}

// An object taken out of the drawing and put back by its name in one step is the record that the closed step
// holds: changed in later steps, undone step by step, it comes back as each step found it, and redone, as a
// twin that took only the later steps has it.
TEST_F(Net, AnObjectPutBackInItsOwnStepIsGivenItsCopyAtItsChangeInALaterOne) {
    const char* const made[] = {"/x [0 0] [3 1] aLine def", "/x [1 1] 2 aCircle def",
                                "/x [[0 0] [3 1] aLine [1 1] 2 aCircle] aClump def"};
    const char* const later[] = {
        "x [0 5] aTranslate aStore ",
        "x [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform aStore x [1 0] aTranslate aStore ",
        "x aDelete aStore x aInsert x [2 2] aTranslate aStore ",
    };
    const auto seen = [] { return resultOf("[aAll {aBounds} forall] aAll aCount"); };
    for (const char* object : made)
        for (const char* steps : later) {
            SCOPED_TRACE(std::string(object) + " then " + steps);
            const std::string start = std::string(object) + " [4 4] [5 6] aLine aInsert x aInsert aStore ";
            outputOf(start);
            const std::string asMade = seen();
            const Bytes madeBytes = drawingBytes();
            outputOf(steps);
            const std::string asTwin = seen();
            const Bytes twinBytes = drawingBytes();
            standin::reset();

            outputOf(start + "x aDelete x aInsert aStore " + steps);
            const std::string later(steps);
            std::size_t count = 1; // the step that took it out and put it back, and each later one
            for (std::size_t at = later.find("aStore"); at != std::string::npos;
                 at = later.find("aStore", at + 1))
                ++count;
            for (std::size_t step = 0; step < count; ++step) outputOf("aUndo ");
            EXPECT_EQ(seen(), asMade);
            EXPECT_TRUE(drawingBytes() == madeBytes);
            for (std::size_t step = 0; step < count; ++step) outputOf("aRedo ");
            EXPECT_EQ(seen(), asTwin);
            EXPECT_TRUE(drawingBytes() == twinBytes);
            standin::reset();
        }
}
