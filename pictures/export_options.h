// The options of the three export types: their script variables, their dialogs and the rule for batches.
#pragma once

#include "host/translators.h"

namespace pictures {

// "pix_options_array".
struct PixOptions {
    int width, height;
    int mode;   // 0 draws the view; any other fits the objects
    int status; // of the look-up; when it failed, the size is the screen's
};

enum MetafileFormat : int { FORMAT_ENHANCED = 0, FORMAT_WINDOWS = 1, FORMAT_PLACEABLE = 2 };

// "pavro_options_array".
struct MetafileOptions {
    MetafileFormat format;
    int width, height;
    int status;
};

PixOptions readPixOptions();
// `fallback` is the format when the variable is missing.
MetafileOptions readMetafileOptions(MetafileFormat fallback = FORMAT_ENHANCED);

int pixOptionsDialog(void* owner);
int pavroOptionsDialog(void* owner);

// Answers the selection flags of an export's options word. In a batch of files there is no selection, and the
// first export shows the dialog.
int batchOptionsCheck(int options, ExportOptionsDialog dialog);

// Appends the extension of the chosen format unless the name has it. `fixedName` needs room for four more
// characters.
int metafileNameFixup(const char* name, char* fixedName);

} // namespace pictures
