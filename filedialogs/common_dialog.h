// What the three dialogs share: the record of the common dialog, its results, and the hooks' common part.
#pragma once

#include "common/guards.h"
#include "filedialogs/file_names.h"
#include "host/script.h"

#include <vector>

#include <windows.h>

#include <commdlg.h>

namespace filedialogs {

// Reads an array of triples, and answers an OperatorStatus.
int readFileTypes(const ScriptValue& array, std::vector<FileType>& types);

// The record of one dialog, with the texts that it points to.
class CommonDialog : Pinned {
public:
    static constexpr DWORD kNameCapacity = 256; // with the terminator

    CommonDialog(std::span<const FileType> types, DWORD flags);
    ~CommonDialog();

    // Adds the controls of a template, and a hook that finds `context` in the record's lCustData.
    void extend(int templateId, LPOFNHOOKPROC hook, void* context);
    // Lets the host give the title and the initial folder.
    void prepare(const ScriptValue& title);

    const char* fileName() const { return name; }
    // Cuts a name that is too long.
    void setFileName(std::string_view text);

    // Shows the save dialog. When it refuses the proposed name, it is shown again with less of it, twice at
    // most. When it fails, CommDlgExtendedError says why.
    bool askForSaveName();

    // Pushes the path, the value of the chosen type and true.
    void pushChoice(const ScriptValue& types) const;

    OPENFILENAMEA record{};

private:
    std::string filter;
    char name[kNameCapacity + 1] = {};
    char fileTitle[kNameCapacity] = {};
};

// The record of the dialog that a hook serves, kept with the window from WM_INITDIALOG on; null before that.
OPENFILENAMEA* recordOfHook(HWND window, UINT message, LPARAM lParam);

// The code of a WM_NOTIFY; 0 for another message.
UINT notificationOf(UINT message, LPARAM lParam);

// Shows the message boxes for the Help button and for sharing violations.
void reportUnexpected(HWND window, UINT message, LPARAM lParam);

// Empty when it cannot be loaded.
std::string loadString(int id);

} // namespace filedialogs
