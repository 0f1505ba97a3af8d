// Reading the export options, and the dialogs that change them.
#include "pictures/export_options.h"

#include "common/module.h"
#include "host/view.h"
#include "pictures/dialog_ids.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include <windows.h>

namespace pictures {
namespace {

// Keeps the export options in script variables of the host, so no state is held here. The read
// functions fetch an array over preset defaults. A dialog shows these values when it opens and
// writes a new array back on OK, through one dialog procedure that serves both kinds. The batch
// check shows such a dialog once, and the name fix-up takes the extension from the stored format.
constexpr int kLongestNumber = 50; // characters of an edit field that are read

int screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// The name is run as a script and leaves its value on the host's stack. It is popped just when the
// run succeeded, as otherwise there may be nothing to pop.
bool scriptIsTrue(const char* name) { return hostExecFormattedScript("%s", name) == OP_OK && hostPopBool(); }

void showSize(HWND dialog, int width, int height) {
    SetDlgItemInt(dialog, WIDTH_EDIT, width, TRUE);
    SetDlgItemInt(dialog, HEIGHT_EDIT, height, TRUE);
}

// 0 for a text that is no number, or too large a one.
long numberIn(HWND dialog, int edit) {
    char text[kLongestNumber + 1];
    const UINT length = GetDlgItemTextA(dialog, edit, text, sizeof text);
    long number = 0;
    // On failure from_chars leaves the number at 0. It stops at the first character that does not
    // belong, so "12abc" gives 12, while a leading space gives 0.
    std::from_chars(text, text + length, number);
    return number;
}

void showPixOptions(HWND dialog) {
    const PixOptions options = readPixOptions();
    if (options.width == 0 || options.height == 0) return showSize(dialog, screenWidth(), screenHeight());
    showSize(dialog, options.width, options.height);
}

void storePixOptions(HWND dialog) {
    hostExecFormattedScript("/pix_options_array [%ld %ld %ld] store", numberIn(dialog, WIDTH_EDIT),
                            numberIn(dialog, HEIGHT_EDIT), 0L);
}

void showMetafileOptions(HWND dialog) {
    const MetafileOptions options = readMetafileOptions();
    // The order must match MetafileFormat, because the position in the list is stored as the
    // format and used to select the entry again.
    for (const char* format : {"EMF", "WMF", "WMF (Aldus)"})
        SendDlgItemMessageA(dialog, FORMAT_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
    SendDlgItemMessageA(dialog, FORMAT_LIST, CB_SETCURSEL, options.format, 0);
    showSize(dialog, options.width, options.height);
}

void storeMetafileOptions(HWND dialog) {
    const auto format = static_cast<long>(SendDlgItemMessageA(dialog, FORMAT_LIST, CB_GETCURSEL, 0, 0));
    hostExecFormattedScript("/pavro_options_array [%ld %ld %ld] store", format, numberIn(dialog, WIDTH_EDIT),
                            numberIn(dialog, HEIGHT_EDIT));
}

// The two functions are template arguments, so each dialog gets a plain procedure of its own and
// needs no data passed to it.
template <void (*show)(HWND), void (*store)(HWND)>
INT_PTR CALLBACK optionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        show(dialog);
        return TRUE;
    }
    const int button = LOWORD(wParam);
    if (message != WM_COMMAND || (button != IDOK && button != IDCANCEL)) return FALSE;
    if (button == IDOK) store(dialog);
    EndDialog(dialog, button);
    return TRUE;
}

int runDialog(int id, void* owner, DLGPROC procedure) {
    DialogBoxA(static_cast<HINSTANCE>(moduleInstance), MAKEINTRESOURCEA(id), static_cast<HWND>(owner),
               procedure);
    return 0;
}

} // namespace

PixOptions readPixOptions() {
    int values[] = {screenWidth(), screenHeight(), 0};
    const int status = hostGetScriptIntArray("pix_options_array", 3, values);
    return {values[0], values[1], values[2], status};
}

MetafileOptions readMetafileOptions(MetafileFormat fallback) {
    int values[] = {fallback, screenWidth(), screenHeight()};
    const int status = hostGetScriptIntArray("pavro_options_array", 3, values);
    // An unknown number, such as 7, becomes the enhanced format whatever the fallback is.
    const bool isKnown = values[0] >= FORMAT_ENHANCED && values[0] <= FORMAT_PLACEABLE;
    return {isKnown ? static_cast<MetafileFormat>(values[0]) : FORMAT_ENHANCED, values[1], values[2], status};
}

int pixOptionsDialog(void* owner) {
    return runDialog(PIX_OPTIONS_DIALOG, owner, optionsProc<showPixOptions, storePixOptions>);
}

int pavroOptionsDialog(void* owner) {
    return runDialog(METAFILE_OPTIONS_DIALOG, owner, optionsProc<showMetafileOptions, storeMetafileOptions>);
}

int batchOptionsCheck(int options, ExportOptionsDialog dialog) {
    // The flags are the top 8 bits. The shift is done unsigned so that zeros come in from the
    // left: 0x81000000 gives 129 and not a negative number.
    if (!scriptIsTrue("aReadWriteActive")) return static_cast<int>(static_cast<unsigned>(options) >> 24);
    if (!scriptIsTrue("aReadWriteOutOptionsPosted")) {
        // Set before the dialog opens, so later exports of the batch skip it even if the user
        // cancels.
        hostExecScript("/aReadWriteOutOptionsPosted true store");
        dialog(hostGetWindowHandle(kFrameWindow));
    }
    return 0;
}

int metafileNameFixup(const char* name, char* fixedName) {
    const std::string_view extension = readMetafileOptions().format == FORMAT_ENHANCED ? ".emf" : ".wmf";
    const std::size_t length = std::strlen(name);
    const bool hasIt =
        length >= extension.size() && _stricmp(name + length - extension.size(), extension.data()) == 0;
    // The two buffers may be the same or overlap, hence memmove. The extension was compared before
    // this, while the name was still intact, and without regard to case, so "PLOT.EMF" keeps its
    // name.
    std::memmove(fixedName, name, length + 1);
    if (!hasIt) std::strcat(fixedName, extension.data());
    return 0;
}

} // namespace pictures
