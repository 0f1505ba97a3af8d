// The state of the interpreter, for the words of the language itself. Other words need only words.h.
#pragma once

#include "standin/orvane/script/run.h"
#include "standin/orvane/script/words.h"

#include <exception>
#include <vector>

struct OperandStack {
    std::vector<standin::Value> values;
};

namespace standin {

// Thrown by `exit` and caught by the innermost loop.
struct LoopExit {};

OperandStack& operandStack();
// The dictionaries that `def` writes to, the script's own first. The built-in names lie beneath them all.
std::vector<Value>& dictionaryStack();
// What a name stands for, or null.
const Value* lookUp(Name name);

// Runs the action, and turns whatever it throws into the outcome.
Outcome attempt(const std::function<void()>& action);

} // namespace standin
