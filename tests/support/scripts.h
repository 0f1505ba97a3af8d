// Running script text in a test.
#pragma once

#include "host/script.h"
#include "standin/orvane/script/run.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

// Runs the script, which must succeed, and answers what it printed.
inline std::string outputOf(std::string_view script) {
    std::string output;
    const standin::Outcome outcome =
        standin::runScript(script, [&](std::string_view text) { output += text; });
    EXPECT_TRUE(outcome) << outcome.message << "\nin: " << script;
    return output;
}

// Runs the script, which must succeed, and takes what it leaves on the stack as script text: "3 [1 2] (a)".
inline std::string resultOf(std::string_view script) {
    outputOf(script);
    const std::string stack = standin::operandStackText();
    outputOf("clear");
    return stack;
}

// Runs a script that may fail, and empties the stack.
inline standin::Outcome outcomeOf(std::string_view script) {
    const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
    outputOf("clear");
    return outcome;
}
