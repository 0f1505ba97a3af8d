// What scripts and the property list see of a box.
#pragma once

#include "boxtool/box.h"
#include "host/script.h"

namespace boxtool {

void registerBoxAttributes();

// Both are false for a key that is left to the parent class.
bool getAttribute(const Box& box, const ScriptValue& key, ScriptValue& result);
bool setAttribute(Box& box, const ScriptValue& key, const ScriptValue& value);

void addProperties(const Box& box);

} // namespace boxtool
