// The file as a whole.
#pragma once

#include "illustrator/export/context.h"

namespace kolvex {

// Writes the context's objects by the templates of a settings file; to have no path is an internal error.
// Answers 0, or the number of the message that stopped it.
int writeFile(ExportContext& context, const std::optional<std::string>& settingsPath);

} // namespace kolvex
