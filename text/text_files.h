// Plain-text files.
#pragma once

#include "text/text.h"

#include <optional>

namespace texts {

// Reads a file into the selected text or, without a text selection, into a new box; `made` tells which.
int aTextImport(const char* path, int pathLength, int flags, int& made);

// Where an import into a selected text is under way, the text that the host passed the import on to takes the
// file, and the answer is 0, as for a change made, or -1 where nothing went in; none where no import is under
// way.
std::optional<int> takeImport(TextObject& text);

// Writes the selected text object to a file.
int aTextExport(const char* path, int pathLength, int flags);

} // namespace texts
