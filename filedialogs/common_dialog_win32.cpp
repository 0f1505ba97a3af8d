// Filling the common dialog record from a script's title and file types, running it, and what every hook
// does first.
#include "filedialogs/common_dialog.h"

#include "common/module.h"
#include "common/script_values.h"
#include "host/translators.h"
#include "host/view.h"

#include <cderr.h>

namespace filedialogs {
namespace {

// Each type is a description, its patterns and a value. readFileTypes reads the first two, and
// pushChoice fetches the third from the same array later.
constexpr int kValuesPerType = 3;

int readText(const ScriptValue& array, int index, std::string& text) {
    const char* chars = nullptr;
    int length = 0;
    const int status = hostGetStringText(elementOf(array, index), chars, length);
    if (status == OP_OK) text.assign(chars, static_cast<std::size_t>(length));
    return status;
}

UINT shareViolationMessage() {
    static const UINT message = [] {
        RegisterWindowMessageA("commdlg_FileNameOK");
        return RegisterWindowMessageA("commdlg_ShareViolation");
    }();
    return message;
}

} // namespace

// Appends to `types`. After a failure the vector still holds the types read so far, the last of
// them incomplete, so it is of use only with OP_OK. An empty array is valid and adds nothing.
int readFileTypes(const ScriptValue& array, std::vector<FileType>& types) {
    if (!array.isArray()) return ERR_TYPE;
    const int length = hostGetArrayLength(array);
    if (length % kValuesPerType != 0) return ERR_ARRAY_LENGTH;
    for (int i = 0; i < length; i += kValuesPerType) {
        FileType& type = types.emplace_back();
        if (const int status = readText(array, i, type.description); status != OP_OK) return status;
        if (const int status = readText(array, i + 1, type.patterns); status != OP_OK) return status;
    }
    return OP_OK;
}

// The record points into this object's own members, so the object must stay where it is while the
// record is in use.
CommonDialog::CommonDialog(std::span<const FileType> types, DWORD flags) : filter(filterText(types)) {
    record.lStructSize = sizeof record;
    record.hwndOwner = static_cast<HWND>(hostGetWindowHandle(kFrameWindow));
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = name;
    record.nMaxFile = kNameCapacity;
    record.lpstrFileTitle = fileTitle;
    record.nMaxFileTitle = sizeof fileTitle;
    record.Flags = flags;
}

CommonDialog::~CommonDialog() {
    // The title is freed as a block that this object owns, so nothing else, such as a literal, may
    // be put in lpstrTitle.
    char* title = const_cast<char*>(record.lpstrTitle);
    freeBlock(title);
}

void CommonDialog::extend(int templateId, LPOFNHOOKPROC hook, void* context) {
    // Windows ignores the template and the hook without their flags, and a dialog with a hook can
    // be resized only if OFN_ENABLESIZING is given.
    record.Flags |= OFN_ENABLESIZING | OFN_LONGNAMES | OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    record.hInstance = static_cast<HINSTANCE>(moduleInstance);
    record.lpTemplateName = MAKEINTRESOURCEA(templateId);
    record.lpfnHook = hook;
    record.lCustData = reinterpret_cast<LPARAM>(context);
}

void CommonDialog::prepare(const ScriptValue& title) { hostPrepareFileDialog(title, record); }

// Copies at most 255 characters, and copy() answers their number, which is where the terminator
// goes.
void CommonDialog::setFileName(std::string_view text) { name[text.copy(name, kNameCapacity - 1)] = '\0'; }

bool CommonDialog::askForSaveName() {
    for (int refusals = 0; !GetSaveFileNameA(&record); ++refusals) {
        // Cancelling also ends here with false, but then CommDlgExtendedError is 0. After a first
        // refusal the dialog proposes the pattern for the name, after a second an empty name, and
        // a third gives up.
        if (CommDlgExtendedError() != FNERR_INVALIDFILENAME || refusals == 2) return false;
        setFileName(refusals == 0 ? patternForName(name) : "");
    }
    return true;
}

void CommonDialog::pushChoice(const ScriptValue& types) const {
    pushString(name);
    ScriptValue type;
    // nFilterIndex counts from 1, so the second type has its value at 3 * 2 - 1 = 5, the last of
    // the elements 3 to 5.
    if (hostGetArrayElement(types, kValuesPerType * static_cast<int>(record.nFilterIndex) - 1, type) ==
        OP_OK) {
        hostSetChosenFileType(type);
        hostPushOperand(hostGetOperandStack(), type);
    } else {
        // Stands in for the value, so that the script finds three operands either way.
        pushString("????");
    }
    pushBool(true);
}

// Only WM_INITDIALOG brings the record's address in lParam, so a hook must pass that message
// through here before it can rely on the answer for later ones.
OPENFILENAMEA* recordOfHook(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
    return reinterpret_cast<OPENFILENAMEA*>(GetWindowLongPtrA(window, DWLP_USER));
}

UINT notificationOf(UINT message, LPARAM lParam) {
    // lParam is a pointer to a header only for WM_NOTIFY, so it must not be read for other
    // messages.
    return message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}

void reportUnexpected(HWND window, UINT message, LPARAM lParam) {
    const UINT notification = notificationOf(message, lParam);
    if (notification == CDN_HELP)
        MessageBoxA(window, "Got the Help button notify.", "ComDlg32 Test", MB_OK);
    else if (notification == CDN_SHAREVIOLATION)
        MessageBoxA(window, "Got a sharing violation notify.", "Orvane", MB_OK);
    else if (message == shareViolationMessage())
        MessageBoxA(window, "Got a sharing violation message.", "ComDlg32 Test", MB_OK);
}

std::string loadString(int id) {
    // A longer string is cut to 255 characters. LoadStringA answers the number copied, 0 on
    // failure, which makes the result empty.
    char text[256];
    return {text, static_cast<std::size_t>(
                      LoadStringA(static_cast<HINSTANCE>(moduleInstance), id, text, sizeof text))};
}

} // namespace filedialogs
