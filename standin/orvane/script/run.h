// Running scripts from a program or a test.
#pragma once

#include "standin/orvane/api.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct Outcome {
    int status = 0;      // an OperatorStatus
    std::string message; // what went wrong and where

    explicit operator bool() const { return status == 0; }
};

using ScriptOutput = std::function<void(std::string_view)>;

// The operand stack and the definitions last from one run to the next. What the script prints goes to
// `output`. A message reads "line 3: add: too few operands".
STANDIN_API Outcome runScript(std::string_view text, const ScriptOutput& output);
// The operand stack as script text, the bottom first: "1 (two) [3]".
STANDIN_API std::string operandStackText();
// Empties the operand stack and forgets what scripts have defined. Registered operators stay.
STANDIN_API void resetScripts();
// Bounds the work of one run, and the length of strings, arrays and the stack.
STANDIN_API void limitScripts(std::size_t steps, std::size_t length);

struct OperatorInfo {
    std::string name;
    std::string signature;
};

// The operators that modules have registered, in that order.
STANDIN_API std::vector<OperatorInfo> registeredOperators();
// Every name that the host and its modules have defined, operators among them, in the order of definition.
STANDIN_API std::vector<std::string> builtInNames();

} // namespace standin
