// The fixture of tests that run scripts in their own process, with every module loaded.
#pragma once

#include "standin/orvane/modules.h"
#include "tests/support/scripts.h"
#include "tests/system/program.h"

class SystemTest : public ProgramTest {
protected:
    static void SetUpTestSuite() {
        const standin::Outcome outcome = standin::loadAllModules();
        ASSERT_TRUE(outcome) << outcome.message;
    }

    // The drawing as a file without time and preview.
    static Bytes storedDrawing() { return standin::storeDrawing({}).value_or(Bytes()); }

    static inline const std::string kEveryClass = PROJECT_ROOT "/tests/system/every_class.orv";
};
