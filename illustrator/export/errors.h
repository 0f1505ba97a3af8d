// The one way in which an export stops early.
#pragma once

#include "illustrator/export/messages.h"

#include <optional>
#include <string>

namespace kolvex {

// Shows the message to the user and throws its number, as an int.
[[noreturn]] void raiseExportError(int message, const char* argument = nullptr);

// The message with its argument filled in; none when the module has no such message.
std::optional<std::string> messageText(int message, const char* argument);

} // namespace kolvex
