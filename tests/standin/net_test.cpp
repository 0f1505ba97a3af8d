// The net under each operation: a word or an import that leaves an object of the drawing that cannot be
// stored, or has no finite box, is undone whole, and undo and redo of the steps around it go on as before.
#include "common/operators.h"
#include "standin/orvane/translators.h"
#include "tests/standin/stick.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// A change that no check of its own guards: it scales the far end of a stick from the near one.
int stretch(ObjectHeader* object, double factor) {
    auto* stick = static_cast<Stick*>(object);
    hostBeginObjectChange(stick, 1);
    stick->ends[1] = stick->ends[0] + (stick->ends[1] - stick->ends[0]) * factor;
    return OP_OK;
}

int makeStick(const Vec3& from, const Vec3& to, ObjectHeader** made) {
    auto* stick = static_cast<Stick*>(hostNewObject(stickClass()));
    stick->ends[0] = from;
    stick->ends[1] = to;
    *made = stick;
    return OP_OK;
}

// The test format holds the length of one stick along x, as text, which may overflow when it is read.
int importStick(const char* path, int length, int, ObjectList** result) {
    const Bytes text = readFile(std::string(path, length).c_str()).value();
    GroupList list;
    ObjectHeader* stick = nullptr;
    makeStick({}, {std::strtod(std::string(textOf(text)).c_str(), nullptr), 0, 0}, &stick);
    hostAddToGroupList(stick);
    *result = list.release();
    return OP_OK;
}

const ModuleSetUp setUp([] {
    registerOperator<"QR", stretch>("testStretch");
    registerOperator<"A{DDD}A{DDD}#Q", makeStick>("testStick");
    hostRegisterTranslator(",Sticks,*.stk,TEXT", importStick, TRANSLATOR_IMPORT);
});

class Net : public HostTest {
protected:
    // The far ends of the drawing's sticks, along x, oldest first.
    static std::string farEnds() { return resultOf("[aAll { aBounds 1 get 0 get } forall]"); }

    // A stick from 0 to 1, in the drawing as the first undo step.
    static void SetUpStick() { outputOf("/s [0 0 0] [1 0 0] testStick def s aInsert aStore"); }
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
