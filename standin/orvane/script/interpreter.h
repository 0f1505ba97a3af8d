// The state of the interpreter, for the language itself and for the host's services. Words need words.h.
#pragma once

#include "standin/orvane/script/run.h"
#include "standin/orvane/script/words.h"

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
inline int statusOf(const std::function<void()>& action) { return attempt(action).status; }

} // namespace standin
