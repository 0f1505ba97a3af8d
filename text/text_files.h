// Plain-text files.
#pragma once

namespace texts {

// Reads a file into the selected text or, without a text selection, into a new box; `made` tells which.
int aTextImport(const char* path, int pathLength, int flags, int& made);

// Writes the selected text object to a file.
int aTextExport(const char* path, int pathLength, int flags);

} // namespace texts
