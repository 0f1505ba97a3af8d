// Steps that change no follower, among objects of other modules, undone and redone: the drawing is given back
// as the step found it and as it left it, each follower where it stood.
#include "standin/orvane/streams.h"
#include "tests/support/scripts.h"
#include "tests/system/system_test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class UndoOfFollowers : public SystemTest {};

TEST_F(UndoOfFollowers, GivesBackWhatTheStepDidNotChangeAsItWas) {
    const struct {
        const char *made, *step;
    } cases[] = {
        // A jogged radius far out follows its circle; lines and dimensions at 2e154 are made into a volume.
        {"/s 1e12 def /c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 1] "
         "aRMeztorex "
         "dup aInsert c aLinkPoints pop /s 2e154 def [[0 0] [s 0] aLine [s 0] [s s] aLine [s s] [0 s] aLine "
         "[0 s] [0 0] aLine [/pt0 [0 0] /pt1 [s 0] /dimtype 1 /dimoffset s -0.3 mul] false 0 aLMeztor "
         "[/pt0 [s 0] /pt1 [s s] /dimtype 0 /dimoffset s 0.3 mul] false 0 aLMeztor] aInsert ",
         "aAll [] aWireToVolume pop"},
        // Beside surfaces of an arc, a dimension turned with its line is linked to a surface's source, which
        // is then deleted.
        {"/s 5e36 def [s 2 mul s] [s s] [s s 2 mul] aArc aInsert "
         "[aAll 0 get aAll 0 get] aWireToSurfaces { aInsert } forall "
         "/s 6.337211408190524 def /e [0 0] [s 4 mul 0] aLine def e aInsert "
         "[/dimtype 1 /pt0 [0 0] /pt1 [s 4 mul 0] /dimoffset s] false 0 aLMeztor dup aInsert e aLinkPoints "
         "pop "
         "[aAll 0 get aAll 3 get] [0.6 -0.8 0 1.56  0.8 0.6 0 -2.45  0 0 1 0  0 0 0 1] aTransform ",
         "aAll 0 get aAll 2 get aLinkPoints pop aAll 2 get aDelete"},
    };
    for (const auto& [made, step] : cases) {
        SCOPED_TRACE(std::string(made) + step);
        standin::reset();
        const standin::Outcome madeOutcome = outcomeOf(std::string(made) + "aStore");
        ASSERT_TRUE(madeOutcome) << madeOutcome.message;
        const Bytes before = storedDrawing();
        const standin::Outcome stepped = outcomeOf(step);
        EXPECT_TRUE(stepped) << stepped.message;
        outputOf("aStore");
        const Bytes after = storedDrawing();
        for (const auto& [revert, expected] :
             {std::pair{"aUndo", &before}, {"aRedo", &after}, {"aUndo", &before}}) {
            SCOPED_TRACE(revert);
            outputOf(revert);
            EXPECT_TRUE(storedDrawing() == *expected);
        }
        const Bytes undone = storedDrawing();
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(undone), std::nullopt);
        EXPECT_TRUE(storedDrawing() == undone);
    }
}

} // namespace
