// The whole import: the scan, then one walk through the directory.
#pragma once

namespace iges {

// Adds the file's objects to the open group list. False, after an alert, when the list is to be discarded.
bool igesImportFile(const char* path, bool geometryOnly);

} // namespace iges
