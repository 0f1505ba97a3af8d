// Objects that a clump holds and the drawing holds too, changed in either, undone and redone: the member and
// the drawing's object stay one record, as a twin that took the steps alone has them.
#include "standin/orvane/streams.h"
#include "tests/support/scripts.h"
#include "tests/system/system_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class MembersHeldTwice : public SystemTest {
protected:
    static Bytes stored() { return standin::storeDrawing({}).value(); }

    // The clump's member and the drawing's object are one record, and where each lies.
    static std::string seen() { return resultOf("held m eq m aBounds K aBounds"); }

    // Stored, loaded and stored again, the drawing gives the same bytes.
    static void expectStoredAgainAsLoaded() {
        const Bytes first = stored();
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(first), std::nullopt);
        EXPECT_TRUE(stored() == first);
    }

    // A box and a clump whose members the drawing holds too, m one of them and o another, and where the
    // container holds m.
    static inline const std::string kBox =
        "/s 6.35 def [/center [s s 0] /length s 2 mul /width s] aNebrixCreate aInsert "
        "aAll 0 get aMembers aInsert /m aAll 3 get def /o aAll 4 get def "
        "/held { K aMembers 2 get } def ";
    static inline const std::string kClump =
        "[[0 0] [3 1] aLine [4 4] [5 6] aLine] aClump aInsert aAll 0 get aMembers aInsert "
        "/m aAll 1 get def /o aAll 2 get def /held { K aMembers 0 get } def ";

    // What is seen and stored of the drawing at one time.
    struct State {
        std::string seen;
        Bytes stored;
    };
    static State now() { return {seen(), stored()}; }

    // The drawing took `steps` steps from `made` to `stepped`: undone, it is as made; redone, as stepped;
    // undone again and taken a step `next`, it is seen as `movedOn`, and stores and loads alike.
    static void expectUndoneAndRedone(int steps, const State& made, const State& stepped,
                                      const std::string& next, const std::string& movedOn) {
        std::string undo, redo;
        for (int step = 0; step < steps; ++step) {
            undo += "aUndo ";
            redo += "aRedo ";
        }
        outputOf(undo);
        EXPECT_EQ(seen(), made.seen);
        EXPECT_TRUE(stored() == made.stored);
        outputOf(redo);
        EXPECT_EQ(seen(), stepped.seen);
        EXPECT_TRUE(stored() == stepped.stored);
        outputOf(undo + next);
        EXPECT_EQ(seen(), movedOn);
        expectStoredAgainAsLoaded();
    }
};

// Each step is undone against the drawing as made, redone against a twin that took it once, and undone again,
// after which the next move of the drawing's object takes the clump along as in the twin that never took it.
TEST_F(MembersHeldTwice, StayOneRecordThroughUndoAndRedo) {
    // How the clump and its member are made, the member inserted into the drawing too, and where the clump
    // holds it.
    const struct {
        std::string made, held;
    } cases[] = {
        {"[[0 0] [3 1] aLine [4 4] [5 6] aLine] aClump aInsert aAll 0 get aMembers aInsert ",
         "K aMembers 0 get"},
        {"[[[0 0] [3 1] aLine] aClump [4 4] [5 6] aLine] aClump aInsert aAll 0 get aMembers 0 get aMembers "
         "aInsert ",
         "K aMembers 0 get aMembers 0 get"},
        {"[(" PROJECT_ROOT "/examples/trace.bmp) 0 aBmpImport dup [/origin [1 1] /width 4 /height 2] aApply "
         "[4 4] [5 6] aLine] aClump aInsert aAll 0 get aMembers aInsert ",
         "K aMembers 0 get"},
        {"[[/origin [1 1] /width 4 /string (Type in place)] aText [4 4] [5 6] aLine] aClump aInsert "
         "aAll 0 get aMembers aInsert ",
         "K aMembers 0 get"},
        // Containers that hold a member which moves on its own, before the rest, in a transform of the outer
        // clump: a spline.
        {"[[[0 0] [3 1] aLine aToSpline] aClump [4 4] [5 6] aLine] aClump aInsert aAll 0 get aMembers 0 get "
         "aInsert ",
         "K aMembers 0 get"},
        {"[[[0 0] [3 1] aLine aToSpline [3 1] [0 0] aLine] aFill [4 4] [5 6] aLine] aClump aInsert "
         "aAll 0 get aMembers 0 get aInsert ",
         "K aMembers 0 get"},
        // Splines of the outer clump before and after the clump of the drawing, which holds one of its own.
        {"[[0 0] [3 1] aLine aToSpline [[1 0] [4 1] aLine aToSpline] aClump [2 0] [5 1] aLine aToSpline "
         "[4 4] [5 6] aLine] aClump aInsert aAll 0 get aMembers 1 get aInsert ",
         "K aMembers 1 get"},
        // A fill whose boundary the importer set in its record, beside its outline, in a clump.
        {"(" PROJECT_ROOT "/tests/fuzz/seeds/illustrator/drawing.ai) aImport pop "
         "[aAll 1 get aAll 2 get aAll 3 get aAll 4 get] aDelete aAll 0 get aMembers 0 get aInsert ",
         "K aMembers 0 get"},
    };
    const std::string steps[] = {
        "m [1 2] aTranslate",
        "m [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
        "K [5 5] aTranslate",
        "m [1 2] aTranslate K [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
        "/x m def x aDelete x aInsert x [2 0] aTranslate",
        "K /colorno 3 aSet",
        "K [/colorno 3 /linewidth 2] aApply",
    };
    const std::string next = "m [0 4] aTranslate aStore ";
    for (const auto& [clumped, held] : cases) {
        const std::string made =
            clumped + "/K { aAll 0 get } def /m { aAll 1 get } def /held { " + held + " } def aStore ";
        for (const std::string& step : steps) {
            SCOPED_TRACE(clumped + "then " + step);
            outputOf(made);
            const State asMade = now();
            outputOf(next);
            const std::string nextAsMade = seen();
            standin::reset();
            outputOf(made + step);
            const State asStepped = now();
            standin::reset();

            outputOf(made + step + " aStore ");
            expectUndoneAndRedone(1, asMade, asStepped, next, nextAsMade);
            standin::reset();
        }
    }
}

// A member that the drawing holds too, deleted from the drawing alone, and its container changed while the
// member is out, as a box moves its side: undone, the member comes back as the container's member, where the
// container puts it, and the next move of the container takes it along as in a twin whose member was never
// deleted; redone, the member is out again and the container as changed. The same where the container's
// members are listed in between, which rebuilds a box's sides.
TEST_F(MembersHeldTwice, StayOneRecordWhileTheMemberIsOut) {
    const std::string turn = "K [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform";
    const struct {
        std::string made, step;
    } cases[] = {
        {kBox, "K [8.68 8.54] aTranslate"},
        {kBox, turn},
        {kBox, "K /length 20 aSet"},
        {kBox, "K /colorno 2 aSet"},
        {kBox, "K [/colorno 2 /centered false] aApply"},
        {kBox, "K /centered false aSet"},
        {kBox, "o [8.68 8.54] aTranslate"}, // another side, which the box follows
        {kClump, "K [8.68 8.54] aTranslate"},
        {kClump, turn},
        {kClump, "K /colorno 2 aSet"},
    };
    const std::string next = "K [0 4] aTranslate aStore ";
    for (const auto& [container, step] : cases) {
        const std::string made = container + "/K { aAll 0 get } def aStore ";
        for (const std::string between : {"", "K aMembers pop "}) {
            SCOPED_TRACE(container + "then " + between + step);
            outputOf(made + next);
            const std::string twinMoved = seen();
            standin::reset();
            outputOf(made);
            const State asMade = now();
            outputOf("m aDelete aStore " + between + step + " aStore ");
            expectUndoneAndRedone(2, asMade, now(), next, twinMoved);
            standin::reset();
        }
    }
}

// A side deleted from the drawing after its box, the box then moved by its name while both are out: undo of
// the delete gives back the side where it was, whatever listed the box's sides meanwhile, as a save's preview
// does, since the history keeps the side as it was before the box moves it.
TEST_F(MembersHeldTwice, SideOfABoxOutsideTheDrawingComesBackAsItWas) {
    outputOf("/s 6.35 def /X [/center [s s 0] /length s 2 mul /width s] aNebrixCreate def X aInsert "
             "X aMembers aInsert /m aAll 3 get def X aDelete aStore ");
    const Bytes sides = stored();
    const std::string side = resultOf("m aBounds");
    outputOf("m aDelete aStore X aMembers pop X [5 0] aTranslate aStore aUndo aUndo ");
    EXPECT_EQ(resultOf("m aBounds"), side);
    EXPECT_TRUE(stored() == sides);
}

// A container deleted from the drawing alone while the drawing holds its members too, moved by its name while
// it is out, comes back by undo as the copy that the history kept of it: its members are the drawing's
// objects again, so that the next move of the container takes them along as in a twin never deleted.
TEST_F(MembersHeldTwice, StayOneRecordWhileTheContainerIsOut) {
    const std::string next = "K [0 4] aTranslate aStore ";
    for (const std::string& container : {kBox, kClump}) {
        SCOPED_TRACE(container);
        const std::string made = container + "/K { aAll 0 get } def aStore ";
        outputOf(made + next);
        const std::string twinMoved = seen();
        standin::reset();
        outputOf(made);
        const State asMade = now();
        outputOf("/X K def X aDelete aStore X [5 0] aTranslate aStore aUndo aUndo ");
        EXPECT_EQ(seen(), asMade.seen);
        EXPECT_TRUE(stored() == asMade.stored);
        outputOf(next);
        EXPECT_EQ(seen(), twinMoved);
        expectStoredAgainAsLoaded();
        standin::reset();
    }
}

} // namespace
