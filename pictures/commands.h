// What the module offers to scripts and to the host's file commands.
#pragma once

#include "host/translators.h"

namespace pictures {

constexpr TranslatorFilter kMetafileImportFilter = ",MetaFile,*.wmf,.WMF";
constexpr TranslatorFilter kBitmapImportFilter = ",Bitmap,*.bmp,.BMP";

// The operators, translators and export types.
void registerCommands();

} // namespace pictures
