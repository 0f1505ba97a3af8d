// The pane of the open dialog that tells about the selected drawing.
#pragma once

#include <windows.h>

namespace filedialogs {

// Shows the file's author, date and, if wanted, picture. Any path will do, an empty one too.
void showDocumentInfo(HWND pane, const char* path, bool withPreview);

} // namespace filedialogs
