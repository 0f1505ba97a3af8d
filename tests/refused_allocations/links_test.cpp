// Links made without memory, each allocation of the program's own refused in turn.
#include "common/matrix4.h"
#include "common/operators.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/standin/follower.h"
#include "tests/standin/stick.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

int makeFollower(const Vec3& from, const Vec3& to, ObjectHeader** made) {
    *made = newFollower(from, to);
    return OP_OK;
}

const ModuleSetUp setUp([] {
    registerOperator<"A{DDD}A{DDD}#Q", makeFollower>("testFollower");
    registerOperator<"A{DDD}A{DDD}#Q", makeStick>("testStick");
});

class LinksWithoutMemory : public HostTest {
protected:
    static Bytes drawingBytes() { return standin::storeDrawing({}).value_or(Bytes{}); }

    // Runs the script with the allocation after that many refused, its memory alerts alone told; answers its
    // outcome, and whether an allocation was refused.
    static std::pair<standin::Outcome, bool> runRefusingAfter(long successes, const std::string& script) {
        standin::reports().alerts.clear();
        refuseAllocationAfter(successes);
        standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
        refuseAllocationAfter(-1);
        return {std::move(outcome), wasAllocationRefused()};
    }

    // The drawing, stored and read into an empty one, is stored again with the same bytes.
    static void expectStoredAgainAsItIs() {
        const Bytes stored = drawingBytes();
        standin::reset();
        ASSERT_FALSE(standin::restoreDrawing(stored));
        EXPECT_TRUE(drawingBytes() == stored);
    }
};

// A link that runs out of memory at any of its allocations makes none, says so and shows the host's alert;
// otherwise it makes all. Either way the drawing goes through a chain of moves, undo and redo, stored and
// read again, as a twin does that made every link, or none.
TEST_F(LinksWithoutMemory, ALinkIsAllOrNothing) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const char* const drawings[] = {
        "[0 0 0] [1 0 0] testFollower aInsert",
        // Both ends of each follower lie on the stick's, and each follows through the clump.
        "[[0 0 0] [1 0 0] testFollower [[1 0 0] [0 0 0] testFollower] aClump] aClump aInsert",
    };
    constexpr const char* kOperands = "aAll 1 get aAll 0 get";
    const char* const steps[] = {
        "aAll 0 get [0 1] aTranslate",
        "aStore",
        "aUndo",
        "aRedo",
        "aAll [2 0] aTranslate",
        "aAll 0 get dup aHandles 1 get [3 3 0] aDrag pop aStore",
        "aUndo",
        "aAll 0 get [0 -1] aTranslate",
    };
    const auto drawingsAfter = [&](const char* drawing, long refusedAt, bool& linked) {
        standin::reset();
        outputOf(std::string("[0 0 0] [1 0 0] testStick aInsert ") + drawing + " aStore");
        std::vector<Bytes> after{drawingBytes()};
        outputOf(kOperands);
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript("aLinkPoints", [](std::string_view) {});
        refuseAllocationAfter(-1);
        linked = outcome.status == 0;
        if (linked) {
            EXPECT_EQ(resultOf(""), drawing == drawings[0] ? "2" : "4");
        } else {
            EXPECT_EQ(outcome.message, "line 1: aLinkPoints: there is not enough memory");
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            outputOf("clear");
        }
        for (const char* step : steps) {
            outputOf(step);
            after.push_back(drawingBytes());
        }
        expectStoredAgainAsItIs();
        return after;
    };
    for (const char* drawing : drawings) {
        SCOPED_TRACE(drawing);
        bool linked = false;
        const std::vector<Bytes> unlinked = drawingsAfter(drawing, 0, linked);
        ASSERT_FALSE(linked);
        const std::vector<Bytes> whole = drawingsAfter(drawing, -1, linked);
        ASSERT_TRUE(linked);
        ASSERT_FALSE(whole == unlinked);
        for (long refusedAt = 1;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            const std::vector<Bytes> tried = drawingsAfter(drawing, refusedAt, linked);
            const bool refused = wasAllocationRefused();
            const std::vector<Bytes>& twin = linked ? whole : unlinked;
            for (std::size_t step = 0; step < twin.size(); ++step)
                EXPECT_TRUE(tried[step] == twin[step]) << (step == 0 ? "before" : steps[step - 1]);
            EXPECT_EQ(linked, !refused);
            if (!refused) break;
        }
    }
}

// A copy of a clump that takes its place takes all of its links or none, with each allocation refused in
// turn: the links of the handles of a member, which follows a stick, and those to the clump's key points and
// to a member's, which two followers follow. Whichever holds them then follows the stick, and is followed.
TEST_F(LinksWithoutMemory, ACopyTakesAllOfTheLinksOfWhatItReplacesOrNone) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const auto boxOf = [](ObjectHeader* object) { return ::testing::PrintToString(boundsOf(object)); };
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        EXPECT_EQ(resultOf("/s [0 0 0] [1 0 0] testStick def s aInsert "
                           "/k [[0 0 0] [1 0 0] testFollower [5 5 0] [6 5 0] testStick] aClump def k aInsert "
                           "[5 5 0] [6 5 0] testFollower dup aInsert k aMembers 1 get aLinkPoints "
                           "[0 0 0] [1 0 0] testFollower dup aInsert k aLinkPoints k s aLinkPoints"),
                  "2 2 2");
        const std::vector<ObjectHeader*> drawn = standin::drawingObjects();
        ObjectHeader *const stick = drawn[0], *const clump = drawn[1];
        const Owned<> copy = duplicate(clump);
        refuseAllocationAfter(refusedAt);
        const bool passed = standin::passLinks(clump, copy.get());
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        EXPECT_EQ(passed, !refused);
        if (!passed) {
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
        }
        ObjectHeader* const holder = passed ? copy.get() : clump;
        ObjectHeader* const other = passed ? clump : copy.get();
        const std::string unmoved = boxOf(standin::childrenOf(other)[0]);
        transformInPlace(stick, translationMatrix({0, 1, 0}));
        EXPECT_EQ(boxOf(standin::childrenOf(holder)[0]), boxOf(stick));
        EXPECT_EQ(boxOf(standin::childrenOf(other)[0]), unmoved);
        transformInPlace(holder, translationMatrix({0, 2, 0}));
        EXPECT_EQ(boxOf(drawn[2]), boxOf(standin::childrenOf(holder)[1]));
        EXPECT_EQ(boxOf(drawn[3]), boxOf(standin::childrenOf(holder)[0]));
        if (!refused || HasFailure()) break;
    }
}

// An undo puts back a copy of what it takes back, which takes the links of what it replaces. Where memory
// runs out for them, the undo is taken back and fails with the host's alert, told once: it never answers
// success with a follower that has stopped following, and the follower goes on following either way.
TEST_F(LinksWithoutMemory, AnUndoThatCannotPassOnLinksFails) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        EXPECT_EQ(resultOf("/s [0 0 0] [1 0 0] testStick def s aInsert /f [0 0 0] [1 0 0] testFollower def "
                           "f aInsert f s aLinkPoints aStore s [0 1] aTranslate aStore"),
                  "2");
        standin::reports().alerts.clear();
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript("aUndo", [](std::string_view) {});
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        if (outcome) {
            EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
            outputOf("aAll 0 get [5 0] aTranslate");
            EXPECT_EQ(resultOf("aAll 1 get aBounds"), resultOf("aAll 0 get aBounds"));
        } else {
            EXPECT_THAT(outcome.message, testing::HasSubstr("aUndo: there is not enough memory"));
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            outputOf("clear aAll 0 get [5 0] aTranslate");
            EXPECT_EQ(resultOf("aAll 1 get aBounds"), resultOf("aAll 0 get aBounds"));
        }
        outputOf("clear");
        if (!refused || HasFailure()) break;
    }
}

// A line deleted, moved while out, whose move undo took back from its dimension, put into the drawing again
// with each allocation refused in turn: it enters with the dimension taken along onto it, or fails after the
// host's alert, told once, with the drawing, the line and the dimension as they were, and enters whole when
// put in again. Either way undo and redo of its entry, and its next move, keep the dimension on it.
TEST_F(LinksWithoutMemory, ALineMovedWhileOutTakesItsFollowerAlongAsItComesBackOrStaysOut) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string ends = "[f aHandles dup 1 get exch 2 get] ";
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        outputOf("/s [0 0] [4 0] aLine def s aInsert "
                 "/f [/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor 0 get def "
                 "f aInsert f s aLinkPoints pop aStore s aDelete aStore s [0 1] aTranslate aStore aUndo");
        const std::string fWas = resultOf("f aHandles"), sWas = resultOf("s aHandles");
        const Bytes before = drawingBytes();
        const auto [outcome, refused] = runRefusingAfter(refusedAt, "s aInsert");
        outputOf("clear");
        if (!outcome) {
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            EXPECT_TRUE(drawingBytes() == before);
            EXPECT_EQ(resultOf("f aHandles"), fWas);
            EXPECT_EQ(resultOf("s aHandles"), sWas);
            outputOf("s aInsert");
        }
        EXPECT_EQ(resultOf(ends), resultOf("s aHandles"));
        outputOf("aUndo");
        EXPECT_EQ(resultOf("f aHandles"), fWas);
        outputOf("aRedo s [1 0] aTranslate");
        EXPECT_EQ(resultOf(ends), resultOf("s aHandles"));
        if (!refused || HasFailure()) break;
    }
}

// A clump's member and a fill's boundary line that the drawing holds too, that record moved, and a dimension
// linked to it only since, the move undone with each allocation refused in turn: whether the undo succeeds
// or is taken back, the container and the drawing hold one record of the member, which the dimension goes on
// following, so that a move of the drawing's record or of the container moves both and the dimension, undo
// and redo then give back all three, and the drawing is stored again as it is once loaded.
TEST_F(LinksWithoutMemory, AnUndoTakenBackLeavesAContainerAndTheDrawingOneMember) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const char* const containers[] = {
        "/K [[0 0] [4 0] aLine [0 0] [0 4] aLine] aClump def K aInsert K aMembers 0 get aInsert ",
        "/K [[0 0] [4 0] aLine [4 0] [4 4] aLine [4 4] [0 4] aLine [0 4] [0 0] aLine] aFill def K aInsert "
        "K aMembers 0 get aInsert ",
    };
    const std::string member = "K aMembers 0 get aBounds ", itsRecord = "aAll 1 get aBounds ";
    const std::string ends = "[D aHandles dup 1 get exch 2 get] ", itsEnds = "aAll 1 get aHandles ";
    const auto expectOneRecordFollowed = [&](const std::string& step) {
        EXPECT_EQ(resultOf(member), resultOf(itsRecord)) << step;
        EXPECT_EQ(resultOf(ends), resultOf(itsEnds)) << step;
    };
    const char* const changes[] = {
        "aStore aAll 1 get [0 1] aTranslate aStore D aAll 1 get aLinkPoints pop",
        "aAll 1 get [0 1] aTranslate D aAll 1 get aLinkPoints pop aStore aAll 1 get /colorno 3 aSet aStore",
        ("aAll 1 get [0 1] aTranslate D aAll 1 get aLinkPoints pop aStore /front aSetView "
         "aAll 1 get dup aHandles 1 get [5 2 0] aDrag pop aStore"),
    };
    for (const char* container : containers)
        for (const char* change : changes)
            for (long refusedAt = 0;; ++refusedAt) {
                SCOPED_TRACE(container +
                             (change + (" allocation " + std::to_string(refusedAt) + " is refused")));
                standin::reset();
                outputOf(container +
                         std::string("/D [/dimtype 1 /pt0 [0 1] /pt1 [4 1] /dimoffset 1] false 0 "
                                     "aLMeztor 0 get def D aInsert ") +
                         change);
                const std::string moved = resultOf(itsRecord);
                refuseAllocationAfter(refusedAt);
                const standin::Outcome outcome = standin::runScript("aUndo", [](std::string_view) {});
                refuseAllocationAfter(-1);
                const bool refused = wasAllocationRefused();
                if (!outcome) {
                    EXPECT_EQ(resultOf(itsRecord), moved) << outcome.message;
                }
                EXPECT_EQ(resultOf("clear K aMembers 0 get aAll 1 get eq"), "true") << outcome.message;
                expectOneRecordFollowed("undone");
                for (const char* step : {"aAll 1 get [3 0] aTranslate aStore", "K [0 2] aTranslate aStore",
                                         "aUndo", "aUndo", "aRedo"}) {
                    outputOf(step);
                    expectOneRecordFollowed(step);
                }
                expectStoredAgainAsItIs();
                if (!refused || HasFailure()) break;
            }
}

// A follower linked to the stick only once the stick's move was stored, that move undone with each
// allocation refused in turn: the undo succeeds with the follower on the stick, or is taken back and fails
// with the host's alert, told once, the stick and the follower as they were; either way the follower goes on
// following.
TEST_F(LinksWithoutMemory, AnUndoTakesAlongWhatWasLinkedSinceOrFails) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        EXPECT_EQ(resultOf("/s [0 0 0] [1 0 0] testStick def s aInsert /f [0 1 0] [1 1 0] testFollower def "
                           "f aInsert aStore s [0 1] aTranslate aStore f s aLinkPoints"),
                  "2");
        const Bytes before = drawingBytes();
        standin::reports().alerts.clear();
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript("aUndo", [](std::string_view) {});
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        if (outcome) {
            EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
            EXPECT_EQ(resultOf("f aBounds"), "[[0 0 0] [1 0 0]]");
        } else {
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            EXPECT_TRUE(drawingBytes() == before);
        }
        outputOf("clear s [5 0] aTranslate");
        EXPECT_EQ(resultOf("f aBounds"), resultOf("s aBounds"));
        outputOf("clear");
        if (!refused || HasFailure()) break;
    }
}

// A dimension deleted while its line moved on, put into the drawing again with each allocation refused in
// turn: it enters with its ends on the line's, or stays out, after the host's alert, told once. Either way
// the line then moves freely, and once in, the dimension follows it. One left out is as it was before the
// word, not followed part way; put in again, it follows whole.
TEST_F(LinksWithoutMemory, AFollowerPutBackIntoTheDrawingEntersOnItsSourceOrStaysOut) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string ends = "[f aHandles dup 1 get exch 2 get] ";
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        EXPECT_EQ(resultOf("/s [0 0] [4 0] aLine def s aInsert "
                           "/f [/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor 0 get def "
                           "f aInsert f s aLinkPoints aStore f aDelete aStore s [0 1] aTranslate aStore"),
                  "2");
        const std::string out = resultOf("f aHandles");
        standin::reports().alerts.clear();
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript("f aInsert", [](std::string_view) {});
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        if (!outcome) {
            EXPECT_FALSE(outcome.message.empty());
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            EXPECT_EQ(resultOf("clear aAll aCount"), "1");
            EXPECT_EQ(resultOf("f aHandles"), out);
            outputOf("s [2 0] aTranslate f aInsert");
        } else {
            EXPECT_EQ(resultOf(ends), resultOf("s aHandles"));
            outputOf("s [2 0] aTranslate");
        }
        EXPECT_EQ(resultOf("aAll aCount"), "2");
        EXPECT_EQ(resultOf(ends), resultOf("s aHandles"));
        outputOf("s [0 1] aTranslate");
        EXPECT_EQ(resultOf(ends), resultOf("s aHandles"));
        if (!refused || HasFailure()) break;
    }
}

// A dimension moved off its line and deleted, and the line moved with each allocation refused in turn: the
// move stands, and the dimension comes back onto the line, or fails after the host's alert, told once, with
// the line as it was, and the dimension comes back off it as it left.
TEST_F(LinksWithoutMemory, ASourceMovedWhileItsFollowerIsOutIsFollowedAsItComesBackOrNotAtAll) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string ends = "[f aHandles dup 1 get exch 2 get] ";
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        EXPECT_EQ(resultOf("/s [0 0] [4 0] aLine def s aInsert "
                           "/f [/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor 0 get def "
                           "f aInsert f s aLinkPoints aStore f [0 3] aTranslate aStore f aDelete aStore"),
                  "2");
        const std::string off = resultOf("f aHandles"), line = resultOf("s aHandles");
        const auto [outcome, refused] = runRefusingAfter(refusedAt, "s [0 1] aTranslate");
        outputOf("clear aStore f aInsert aStore");
        if (outcome) {
            EXPECT_NE(resultOf("s aHandles"), line);
            EXPECT_EQ(resultOf(ends), resultOf("s aHandles"));
            // Out again, it keeps where it followed to, which undo cannot take back: once the line's move is
            // undone too, it owes the line a follow again.
            outputOf("aUndo aUndo f aInsert");
            EXPECT_EQ(resultOf("s aHandles"), line);
            EXPECT_EQ(resultOf(ends), line);
        } else {
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            EXPECT_EQ(resultOf("s aHandles"), line);
            EXPECT_EQ(resultOf("f aHandles"), off);
        }
        if (!refused || HasFailure()) break;
    }
}

// A follower of the drawing clumped, and that clump exploded, with each allocation refused in turn: the word
// makes a copy that follows the stick, or fails after the host's alert, told once, with the drawing as it
// was. Either way the stick then moves freely, and its follower with it.
TEST_F(LinksWithoutMemory, AClumpOrExplosionOfAFollowerFollowsOrIsNotMade) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    for (const char* word : {"[f] aClump 0 get", "[f] aClump 0 get aExplode 0 get"}) {
        SCOPED_TRACE(word);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            EXPECT_EQ(
                resultOf("/s [0 0 0] [1 0 0] testStick def s aInsert /f [0 0 0] [1 0 0] testFollower def "
                         "f aInsert f s aLinkPoints aStore"),
                "2");
            const Bytes before = drawingBytes();
            const std::string script = std::string("/c ") + word + " def";
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            if (!outcome) {
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
                EXPECT_TRUE(drawingBytes() == before);
                outputOf("clear s [0 1] aTranslate");
            } else {
                EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
                outputOf("c aInsert s [0 1] aTranslate");
                EXPECT_EQ(resultOf("c aBounds"), resultOf("s aBounds"));
            }
            EXPECT_EQ(resultOf("f aBounds"), resultOf("s aBounds"));
            if (!refused || HasFailure()) break;
        }
    }
}

// A move of a clump that two followers follow, with each allocation refused in turn: whether it succeeds or
// fails, each follower lies on the stick it follows, and a failure tells the host's alert once.
TEST_F(LinksWithoutMemory, AMoveOfASourceLeavesNoFollowerBehind) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        EXPECT_EQ(resultOf("/c [[0 0 0] [1 0 0] testStick [3 0 0] [4 0 0] testStick] aClump def c aInsert "
                           "[0 0 0] [1 0 0] testFollower dup aInsert c aLinkPoints "
                           "[3 0 0] [4 0 0] testFollower dup aInsert c aLinkPoints aStore"),
                  "2 2");
        standin::reports().alerts.clear();
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript("c [0 1] aTranslate", [](std::string_view) {});
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        if (outcome) {
            EXPECT_EQ(resultOf("aAll 0 get aBounds"), "[[0 1 0] [4 1 0]]");
        } else {
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
        }
        outputOf("clear");
        for (const int i : {0, 1})
            EXPECT_EQ(resultOf("aAll " + std::to_string(i + 1) + " get aBounds"),
                      resultOf("aAll 0 get aMembers " + std::to_string(i) + " get aBounds"))
                << i;
        outputOf("clear");
        if (!refused || HasFailure()) break;
    }
}

} // namespace

// The move of a line that an angle follows undone with each allocation refused in turn: the undo succeeds
// without an alert, the angle with the line, or is taken back and fails after the alert, told once, with
// the drawing as it was, so that it is taken again with memory; never does it answer success after telling
// of a shortage in the angle's layout.
TEST_F(LinksWithoutMemory, AnUndoThatRunsOutOfMemoryForAnAnglesLayoutIsTakenBack) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string made = "/e [0 0] [10 0] aLine def e aInsert "
                             "/A [[0 0] [10 0] aLine [0 0] [10 5] aLine] [/dimoffset 2] aAMeztor 0 get def "
                             "A aInsert A e aLinkPoints pop aStore e [0 3] aTranslate aStore";
    const std::string seen = "A aHandles e aBounds A /dimtext aGet";
    outputOf(made + " aUndo");
    const std::string undone = resultOf(seen);
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reset();
        outputOf(made);
        const std::string moved = resultOf(seen);
        standin::reports().alerts.clear();
        refuseAllocationAfter(refusedAt);
        const standin::Outcome outcome = standin::runScript("aUndo", [](std::string_view) {});
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        if (outcome) {
            EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
        } else {
            EXPECT_THAT(outcome.message, testing::HasSubstr("not enough memory"));
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            EXPECT_EQ(resultOf(seen), moved);
            outputOf("clear aUndo");
        }
        EXPECT_EQ(resultOf(seen), undone);
        if (!refused || HasFailure()) break;
    }
}
