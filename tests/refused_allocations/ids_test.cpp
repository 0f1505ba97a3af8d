// Objects made at the end of the object ids, where the ids start again from the lowest, passing over those
// that objects hold, only with memory to list those: each allocation of the program's own is refused in turn.
// A refusal there fails the maker that asked, and the ids stay at their end until the next object asks and
// the list can be made. The suite is long, and on Linux runs in a process of its own.
#include "dimensions/meztor.h"
#include "spline/spline.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/objects.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

const ModuleSetUp setUp([] {
    for (const char* module : {"spline", "text", "Meztor"}) ASSERT_TRUE(standin::loadModule(module));
});

std::uint32_t idOf(const ObjectHeader* object) { return object->objectId & kObjectIdMask; }

// The object and the records that it holds of its own: a curve's other form, a dimension's text.
std::vector<const ObjectHeader*> withItsParts(const ObjectHeader* object) {
    std::vector<const ObjectHeader*> records{object};
    if (hostIsObjectOfClass(object, "spline"))
        if (const SplineRec* sibling = static_cast<const SplineRec*>(object)->sibling)
            records.push_back(sibling);
    if (hostIsObjectOfClass(object, kDimensionClassName))
        if (const TextObject* text = static_cast<const MeztorRec*>(object)->textObject)
            records.push_back(reinterpret_cast<const ObjectHeader*>(text));
    return records;
}

class IdsWithoutMemory : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The list of the objects that hold ids grows now, so that it need not grow while allocations are
        // refused: each refusal then falls on the start of the ids or on the maker's own records.
        outputOf("[1000 { [0 0] [1 1] aLine } repeat] pop");
    }
    void TearDown() override {
        standin::reset();
        HostTest::TearDown();
    }

    // Each time from a drawing made anew: what `before` makes, with the ids at their end, then `work` with
    // one more allocation refused than the time before, until it gets all it asks for. `work` tells whether
    // it failed; `check` judges what it left before it is put away.
    template <class Before, class Work, class Check>
    void atTheEndOfTheIds(Before before, Work work, Check check) {
        bool refusedTheStart = false;
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            const int blocks = standin::liveBlockCount();
            outputOf("/held [0 0] [1 1] aLine def"); // an object that holds an id, to pass over
            before();
            standin::setNextObjectId(kObjectIdMask + 1);
            // Setting them there lists the ids held, with memory that nothing refuses yet.
            ASSERT_EQ(standin::nextObjectId(), kObjectIdMask + 1) << "the ids could not be set to their end";
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            const bool failed = work();
            refuseAllocationAfter(-1);
            const bool refused = wasAllocationRefused();
            refusedTheStart = refusedTheStart || (failed && standin::nextObjectId() > kObjectIdMask);
            if (failed) {
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            }
            check(failed);
            outputOf("clear");
            standin::reset();
            EXPECT_EQ(standin::liveBlockCount(), blocks) << "blocks were left over";
            if (!refused || HasFailure()) break;
        }
        EXPECT_TRUE(refusedTheStart) << "no refusal kept the ids from starting again";
    }
};

// A maker whose object, or a record of it, gets no id makes nothing, and the word fails after the alert; one
// that succeeds gives an id to every record that it made. Its object is the first of the word to ask for an
// id, so that the refusal that keeps the ids from starting again falls on it.
TEST_F(IdsWithoutMemory, AMakerWhoseObjectGetsNoIdMakesNothingAndFails) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const struct {
        const char* before;
        const char* maker;
    } makers[] = {
        {"", "[/string (abc)] aText"},
        {"", "2 [0 0 0 1 1 1 0 1 2 0 0 1] [0 0 1 2 2] aMakeRationalSpline"},
        {"/c [0 0] 1 aCircle def", "c aToSpline"},
        {"", "[/dimtype 1 /pt0 [0 0] /pt1 [3 4]] false 0 aLMeztor"},
    };
    for (const auto& [before, maker] : makers) {
        SCOPED_TRACE(maker);
        const std::string script = std::string(maker) + " aInsert";
        atTheEndOfTheIds(
            [&] { outputOf(before); }, [&] { return !standin::runScript(script, [](std::string_view) {}); },
            [&](bool failed) {
                if (failed) {
                    EXPECT_THAT(standin::drawingObjects(), testing::IsEmpty());
                    return;
                }
                EXPECT_THAT(standin::drawingObjects(), testing::SizeIs(1));
                for (const ObjectHeader* object : standin::drawingObjects())
                    for (const ObjectHeader* record : withItsParts(object))
                        EXPECT_NE(idOf(record), 0u) << "a " << standin::className(record->classId);
            });
    }
}

// A copy whose record, or a record of it, gets no id is not made, after the alert; one that is made has ids
// of its own throughout.
TEST_F(IdsWithoutMemory, ACopyWhoseRecordsGetNoIdIsNotMade) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const char* const originals[] = {
        "[/string (a\nb)] aText",
        "[0 0] 1 aCircle aToSpline",
        "[/dimtype 1 /pt0 [0 0] /pt1 [3 4]] false 0 aLMeztor",
    };
    for (const char* original : originals) {
        SCOPED_TRACE(original);
        ObjectHeader* object = nullptr;
        ObjectHeader* copy = nullptr;
        atTheEndOfTheIds(
            [&] {
                outputOf(std::string(original) + " aInsert");
                object = standin::drawingObjects().front();
            },
            [&] { return hostDuplicateObject(object, &copy) != 0; },
            [&](bool failed) {
                const Owned<> made(std::exchange(copy, nullptr));
                if (failed) {
                    EXPECT_FALSE(made);
                    return;
                }
                ASSERT_TRUE(made);
                const std::vector<const ObjectHeader*> originalRecords = withItsParts(object);
                const std::vector<const ObjectHeader*> records = withItsParts(made.get());
                ASSERT_EQ(records.size(), originalRecords.size());
                for (std::size_t i = 0; i < records.size(); ++i) {
                    EXPECT_NE(idOf(records[i]), 0u) << "a " << standin::className(records[i]->classId);
                    EXPECT_NE(idOf(records[i]), idOf(originalRecords[i]));
                }
            });
    }
}

} // namespace
