// The fixture of the solver's tests.
#pragma once

#include "constraints/cazmer.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

class SolverTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        cazmerInit();
        cazmerSetRefPoint(0, 0, 0);
    }

    // All that was listed since the last call.
    static std::string takeListing() {
        std::string listing;
        for (const std::string& piece : std::exchange(standin::reports().messages, {})) listing += piece;
        return listing;
    }
};
