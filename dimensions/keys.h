// The keyboard, as the tools ask for it.
#pragma once

#include "host/script.h"

namespace dimensions {

inline bool isShiftKeyDown() { return hostExecScript("aShiftKey  aTestKey") == OP_OK && hostPopBool(); }

} // namespace dimensions
