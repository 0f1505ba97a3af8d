// Classes registered without memory, each allocation of the program's own refused in turn.
#include "host/messages.h"
#include "standin/orvane/objects.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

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

} // namespace
