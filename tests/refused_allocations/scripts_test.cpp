// Scripts that run out of memory, each allocation of the program's own refused in turn.
#include "host/script.h"
#include "standin/orvane/console.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>

namespace {

class ScriptsWithoutMemory : public HostTest {};

// Wherever memory runs out, in a word or between words, the script fails after the host's alert, once, and
// says so in the words of every other lack of memory; or it runs as it does with all memory.
TEST_F(ScriptsWithoutMemory, FailAfterTheAlertSayingThatThereIsNotEnoughMemory) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string drawing = "/c [[0 0] [1 0] aLine [0 1] [1 1] aLine] aClump def c aInsert";
    const struct {
        const char* script;
        const char* whole;
    } scripts[] = {
        {"c aMembers 1 get aBounds", "[[0 1 0] [1 1 0]]"},
        {"/n 0 def [1 2 3] { n add /n exch def } forall [(n) n]", "[(n) 6]"},
    };
    for (const auto& [script, whole] : scripts) {
        SCOPED_TRACE(script);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf(drawing);
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const std::string stack = standin::operandStackText();
            if (!wasAllocationRefused()) {
                EXPECT_TRUE(outcome) << outcome.message;
                EXPECT_EQ(stack, whole);
                break;
            }
            if (!outcome) {
                EXPECT_THAT(outcome.message, testing::EndsWith(": there is not enough memory"));
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            }
            if (HasFailure()) break;
        }
    }
}

// A module's script, plain or made as by printf, that runs out of memory for its text or within it answers
// its failure after the alert; no exception leaves the host for the module.
TEST_F(ScriptsWithoutMemory, AModulesScriptAnswersItsFailure) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string spaces(300, ' '), text = spaces + "[1 2] length";
    const std::function<int()> runs[] = {
        [&] { return hostExecScript(text.c_str()); },
        [&] { return hostExecFormattedScript("%s[%d %d] length", spaces.c_str(), 1, 2); },
    };
    for (const auto& run : runs) {
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            int status = 0;
            refuseAllocationAfter(refusedAt);
            EXPECT_NO_THROW(status = run());
            refuseAllocationAfter(-1);
            if (status == 0) {
                EXPECT_EQ(standin::operandStackText(), "2");
            } else {
                EXPECT_EQ(status, ERR_FAILED);
                EXPECT_EQ(standin::operandStackText(), "");
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            }
            outputOf("clear");
            if (!wasAllocationRefused() || HasFailure()) break;
        }
    }
}

} // namespace
