// The open dialog with its pane, and the plain save dialog.
#include "common/script_values.h"
#include "filedialogs/common_dialog.h"
#include "filedialogs/dialogs.h"
#include "filedialogs/preview_pane.h"
#include "filedialogs/resources.h"
#include "host/files.h"
#include "host/translators.h"

namespace filedialogs {
namespace {

bool previewSwitch = true; // lasts from one dialog to the next

void showSelectedFile(HWND pane) {
    char path[MAX_PATH] = {};
    // The pane is a child of the file dialog, and only the dialog can answer this message. The
    // answer counts the closing zero, is negative on failure, and exceeds the buffer's size when
    // the path does not fit.
    const LRESULT size =
        SendMessageA(GetParent(pane), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    // An empty path clears what the pane shows of the file selected before.
    showDocumentInfo(pane, size > 0 && size <= MAX_PATH ? path : "", previewSwitch);
}

void handleOpenMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CheckDlgButton(pane, IDC_PREVIEW_SWITCH, previewSwitch);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_PREVIEW_SWITCH) {
        // Must be stored before the redraw, which reads it.
        previewSwitch = IsDlgButtonChecked(pane, IDC_PREVIEW_SWITCH) == BST_CHECKED;
        showSelectedFile(pane);
    } else if (notificationOf(message, lParam) == CDN_SELCHANGE) {
        showSelectedFile(pane);
    } else {
        reportUnexpected(pane, message, lParam);
    }
}

UINT_PTR CALLBACK openHook(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    guarded([&] { handleOpenMessage(pane, message, wParam, lParam); });
    // Zero leaves each message to the dialog's own handling, so this hook never refuses a file.
    return 0;
}

// Opening as read-only matters only where files are locked.
bool isFileLockOn() {
    const char* setting = nullptr;
    hostGetSetting("/Defaults/FileLock", "OFF", setting);
    // Any value but "OFF", in upper or lower case, counts as on.
    return !equalsIgnoringCase(setting, "OFF");
}

} // namespace

int aGetFileDialog(const ScriptValue& types, const ScriptValue& title) {
    std::vector<FileType> fileTypes;
    if (const int status = readFileTypes(types, fileTypes); status != OP_OK) return status;

    // The read-only box is shown only while file locking is on.
    CommonDialog dialog(fileTypes,
                        OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | (isFileLockOn() ? 0 : OFN_HIDEREADONLY));
    dialog.extend(IDD_OPEN, openHook, nullptr);
    dialog.prepare(title);
    if (!GetOpenFileNameA(&dialog.record)) return pushBool(false);

    // Reached only when a file was chosen; a cancel leaves the host's setting alone.
    hostSetOpenReadOnly((dialog.record.Flags & OFN_READONLY) != 0);
    // Takes the script's own array, because FileType has no place for the third value of a triple.
    dialog.pushChoice(types);
    return OP_OK;
}

int aPutFileDialog(const ScriptValue& types, const ScriptValue& title) {
    std::vector<FileType> fileTypes;
    if (const int status = readFileTypes(types, fileTypes); status != OP_OK) return status;
    // Has to come before the dialog is built, since it also changes the pattern in fileTypes: a
    // lone "*.igs" becomes "*.IGS" and gives "IGS". Several types, or a pattern such as
    // "*.igs;*.iges", give no extension.
    const std::string extension = takeDefaultExtension(fileTypes);

    // Here the dialog itself may ask about overwriting, as no code of ours changes the name
    // afterwards.
    CommonDialog dialog(fileTypes, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    // The record borrows the text, so the string must outlive the dialog.
    if (!extension.empty()) dialog.record.lpstrDefExt = extension.c_str();
    dialog.prepare(title);
    if (!dialog.askForSaveName()) {
        pushBool(false);
        return static_cast<int>(CommDlgExtendedError()); // 0 for a cancel
    }
    dialog.pushChoice(types);
    return OP_OK;
}

} // namespace filedialogs
