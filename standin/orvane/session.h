// The life of the host: its start, the end of each command, and the return to a clean state.
#pragma once

#include "standin/orvane/api.h"

#include <string>

namespace standin {

// Registers the host's own classes and words. Comes before anything else; a second call does nothing.
STANDIN_API void start();

// What the host does when it is idle again: closes the undo step, runs the clean-up callbacks, forgets a user
// break.
STANDIN_API void endCommand();

// An empty document, view and operand stack, and empty logs. Classes, operators and modules stay.
STANDIN_API void reset();

// Has every later reset run `step` at its end, for a module of the stand-in whose state lasts from one
// command to the next and so must start again with the document, as the current styles do.
STANDIN_API void onReset(void (*step)());

// What was begun and not ended (group lists, long operations...), a line each; empty when all is well.
STANDIN_API std::string unfinishedWork();

} // namespace standin
