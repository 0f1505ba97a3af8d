// Classes registered without memory, each allocation of the program's own refused in turn.
#include "common/script_values.h"
#include "host/attributes.h"
#include "host/messages.h"
#include "standin/orvane/objects.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <string>

namespace {

class ClassesWithoutMemory : public HostTest {};

int answerTheMessage(ObjectHeader*, int message, MessageArg, MessageArg, MessageArg) { return message; }

// A registration that runs out of memory at any of its allocations registers nothing and answers 0, so that
// the next class takes the next id, under which its messages reach it.
TEST_F(ClassesWithoutMemory, AClassIsRegisteredWholeOrNotAtAll) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        const auto last = static_cast<ClassId>(standin::classNames().size());
        const std::string name = "starved" + std::to_string(refusedAt), after = "after " + name;
        refuseAllocationAfter(refusedAt);
        const ClassId id = hostRegisterClass(name.c_str(), 0, answerTheMessage, 0);
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        EXPECT_EQ(id, refused ? 0 : last + 1);
        EXPECT_EQ(hostClassIdByName(name.c_str()), id);
        const ClassId next = hostRegisterClass(after.c_str(), 0, answerTheMessage, 0);
        EXPECT_EQ(next, refused ? last + 1 : last + 2);
        EXPECT_EQ(hostClassIdByName(after.c_str()), next);
        EXPECT_EQ(standin::className(next), after);
        EXPECT_EQ(hostSendClassMessage(next, CM_DESCRIBE, nullptr, {}, {}, {}), CM_DESCRIBE);
        if (!refused || HasFailure()) break;
    }
}

// A value converted to an attribute's type, as a class looks its key up to set it, may need memory: without
// it the lookup answers ERR_FAILED after the host's alert, not that the table lacks the key; with it, the
// key's id and the value.
TEST_F(ClassesWithoutMemory, AnAttributeWhoseValueCannotBeConvertedForMemorySaysSo) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    static AttrTable table = 0;
    hostRegisterAttrTable(&table, 1, "caption", "S", 0);
    const OwnedValue key = OwnedValue::name("caption"), value(std::string_view("a caption of some length"));
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        standin::reports() = {};
        AttrValue converted;
        refuseAllocationAfter(refusedAt);
        const int id = hostLookupAttrForSet(table, *key, *value, converted);
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        if (refused) {
            EXPECT_EQ(id, ERR_FAILED);
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
        } else {
            EXPECT_EQ(id, 1);
            EXPECT_EQ(converted.text(), "a caption of some length");
        }
        if (!refused || HasFailure()) break;
    }
}

// A key looked up to get an attribute is compared as it is, a string as a name, and asks for no memory.
TEST_F(ClassesWithoutMemory, AnAttributesKeyIsLookedUpWithoutMemory) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    static AttrTable table = 0;
    hostRegisterAttrTable(&table, 1, "captionOfTheDrawing", "S", 0);
    const struct {
        OwnedValue key;
        int id;
    } cases[] = {
        {OwnedValue::name("captionOfTheDrawing"), 1},
        {OwnedValue(std::string_view("captionOfTheDrawing")), 1},
        {OwnedValue(std::string_view("aKeyThatNoTableHolds")), 0},
        {OwnedValue(3), 0},
    };
    for (const auto& [key, id] : cases) {
        SCOPED_TRACE(id);
        standin::reports() = {};
        refuseAllocationAfter(0);
        int found = -1;
        EXPECT_NO_THROW(found = hostLookupAttrForGet(table, *key));
        refuseAllocationAfter(-1);
        EXPECT_FALSE(wasAllocationRefused());
        EXPECT_EQ(found, id);
        EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
    }
}

} // namespace
