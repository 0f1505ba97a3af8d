// The host's share of a common file dialog.
#include "host/memory.h"
#include "host/translators.h"
#include "standin/orvane/files.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>

void hostPrepareFileDialog(const ScriptValue& title, tagOFNA& dialog) {
    static std::string folder; // outlives the dialog
    folder = standin::fileChoices().documentPath;
    std::ranges::replace(folder, '/', '\\');
    folder.erase(folder.find_last_of('\\') + 1);
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = hostDupString(hostGetStringChars(title));
}
