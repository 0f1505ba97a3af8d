// What scripts and the property list see of a box.
#pragma once

#include "boxtool/box.h"
#include "host/script.h"

#include <optional>

namespace boxtool {

void registerBoxAttributes();

// False for a key that is left to the parent class.
bool getAttribute(const Box& box, const ScriptValue& key, ScriptValue& result);
// An OperatorStatus; none for a key that is left to the parent class.
std::optional<int> setAttribute(Box& box, const ScriptValue& key, const ScriptValue& value);

void addProperties(const Box& box);

} // namespace boxtool
