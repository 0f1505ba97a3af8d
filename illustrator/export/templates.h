// The fixed parts of the file, which are sections of the settings file with placeholders: "<:name:>".
#pragma once

#include "illustrator/export/context.h"

namespace kolvex {

// Writes the section with its placeholders replaced; nothing when the settings have no such section.
void copySection(ExportContext& context, std::string_view name);

} // namespace kolvex
