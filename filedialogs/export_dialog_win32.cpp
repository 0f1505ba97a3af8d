// The export dialog. The types, the document's title and the export itself all come from the host's scripts.
#include "common/script_values.h"
#include "filedialogs/common_dialog.h"
#include "filedialogs/dialogs.h"
#include "filedialogs/resources.h"
#include "host/files.h"
#include "host/translators.h"
#include "host/view.h"

#include <algorithm>
#include <cstdlib>

namespace filedialogs {
namespace {

constexpr int kFullPrecision = 16;
// The last choice equals kFullPrecision, so an untouched box and a type without decimals give the
// same precision.
constexpr const char* kDecimalsChoices[] = {"6", "8", "10", "12", "14", "16"};

// The one label that comes without its pattern, and how the dialog shows it.
constexpr std::string_view kIgesLabel = "IGES Ver5.3";
// Only the dialog gets this text. The host is asked about the type, and told to export, with the
// label as it listed it.
constexpr std::string_view kShownIgesLabel = "IGES Ver5.3 (*.igs)";

// What the host knows of a type. One that it does not find is its own format, with no flags.
struct ExportType : FileType {
    // Decides in runExport which script does the export.
    bool isRegistered = false;
    int flags = 0;
    ExportOptionsDialog optionsDialog = nullptr;
    ExportNameFixup nameFixup = nullptr;
};

// Lives in aExportFileDialog for as long as the dialog runs. The hook reaches it through lCustData
// and fills in the user's choices when a name is accepted; runExport reads them afterwards.
struct ExportState {
    std::vector<FileType> types; // with the host's labels
    bool onlySelected = false;
    int decimals = kFullPrecision;

    ExportType chosenType(const OPENFILENAMEA& record) const {
        // The filter index counts from 1, so 2 means types[1]. Anything out of range gives an
        // empty type: no label, no flags, not registered.
        if (record.nFilterIndex < 1 || record.nFilterIndex > types.size()) return {};
        ExportType type{types[record.nFilterIndex - 1]};
        const std::string& label = type.description;
        // The host answers 0 when it knows the label, and then also fills in the flags and both
        // functions.
        type.isRegistered =
            hostFindExportType(TRANSLATOR_EXPORT, label.c_str(), static_cast<int>(label.size()), type.flags,
                               type.optionsDialog, type.nameFixup) == 0;
        return type;
    }
};

// The hook

void enable(HWND row, int control, bool enabled) { EnableWindow(GetDlgItem(row, control), enabled); }

void fillDecimals(HWND row) {
    for (const char* choice : kDecimalsChoices)
        SendDlgItemMessageA(row, IDC_DECIMALS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
    // Selects index 5, the "16". This counts on the box keeping the order of insertion: sorted as
    // text, index 5 would be "8".
    SendDlgItemMessageA(row, IDC_DECIMALS, CB_SETCURSEL, std::size(kDecimalsChoices) - 1, 0);
}

// Reads the shown text, not an index. Text that does not begin with a number gives 0.
int chosenDecimals(HWND row) {
    char text[5] = {};
    GetDlgItemTextA(row, IDC_DECIMALS, text, sizeof text);
    return std::atoi(text);
}

// The first two flags allow something, the third forbids it. Flags of 0 therefore turn off the
// options and the decimals but leave the selection box on.
void offerControls(HWND row, int flags) {
    enable(row, IDC_OPTIONS, flags & TRANSLATOR_OPTIONS_DIALOG);
    enable(row, IDC_DECIMALS, flags & TRANSLATOR_DECIMALS);
    enable(row, IDC_ONLY_SELECTED, !(flags & TRANSLATOR_NO_SELECTION));
    // A disabled box keeps its check mark, and acceptChoice reads it without asking whether it is
    // enabled, so it has to be cleared here.
    if (flags & TRANSLATOR_NO_SELECTION) CheckDlgButton(row, IDC_ONLY_SELECTED, BST_UNCHECKED);
}

// Without a fix-up of the host's, the patterns decide: with "*.igs;*.iges", "part" becomes
// "part.igs" and "part.iges" stays as it is.
std::string finalName(const char* typed, const ExportType& type) {
    if (!type.nameFixup) return withExtension(typed, type.patterns);
    // The fix-up is not told the size of this buffer, so the buffer must be large enough for
    // whatever it writes.
    char fixed[2 * kExportNameCapacity] = {}; // room for an extension after the longest name
    type.nameFixup(typed, fixed);
    return fixed;
}

PathParts partsOf(std::string_view path) {
    PathParts parts{};
    hostSplitPath(path.data(), static_cast<int>(path.size()), parts);
    return parts;
}

// The name comes as a pointer and a length; do not treat the pointer as zero-terminated text.
std::string_view namePart(const PathParts& parts) {
    return {parts.name, static_cast<std::size_t>(parts.nameLength)};
}

bool mayWrite(HWND row, const std::string& path) {
    // No attributes is taken to mean that there is no such file, so nothing is asked.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    // The name replaces the first "%s" as plain text. The question never serves as a format, so a
    // percent sign in a file name does no harm.
    std::string question = loadString(IDS_OVERWRITE);
    if (const std::size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, namePart(partsOf(path)));
    return MessageBoxA(row, question.c_str(), loadString(IDS_OVERWRITE_CAPTION).c_str(),
                       MB_ICONWARNING | MB_YESNO) == IDYES;
}

// False keeps the dialog open.
bool acceptChoice(HWND row, OPENFILENAMEA& record, ExportState& state) {
    const ExportType type = state.chosenType(record);
    // A type without the decimals flag ignores the box and exports at full precision. Both choices
    // are stored even if the name is then refused; the next attempt overwrites them.
    state.decimals = type.flags & TRANSLATOR_DECIMALS ? chosenDecimals(row) : kFullPrecision;
    state.onlySelected = IsDlgButtonChecked(row, IDC_ONLY_SELECTED) == BST_CHECKED;

    // The question about overwriting has to concern this final name, not the typed one. That is
    // why it is asked here and the dialog is not given OFN_OVERWRITEPROMPT.
    const std::string path = finalName(record.lpstrFile, type);
    // The closing zero needs room too: a capacity of 260 takes at most 259 characters. The length
    // is tested first, so nobody is asked about a name that cannot be used.
    if (path.size() >= record.nMaxFile || !mayWrite(row, path)) return false;
    // Writes the final name back to the record, with its closing zero, because the export takes
    // the name from the dialog.
    std::copy_n(path.c_str(), path.size() + 1, record.lpstrFile);
    return true;
}

// Answers whether the chosen name is refused.
bool handleExportMessage(HWND row, UINT message, WPARAM wParam, LPARAM lParam) {
    OPENFILENAMEA* record = recordOfHook(row, message, lParam);
    if (!record) return false;
    auto& state = *reinterpret_cast<ExportState*>(record->lCustData);
    const UINT notification = notificationOf(message, lParam);

    // The one message that can be refused; every other branch ends in false.
    if (notification == CDN_FILEOK) return !acceptChoice(row, *record, state);
    if (message == WM_INITDIALOG) {
        fillDecimals(row);
        offerControls(row, 0);
    } else if (notification == CDN_INITDONE || notification == CDN_TYPECHANGE) {
        // Runs once the dialog is ready and again at each change of type, so the controls follow
        // the chosen type.
        offerControls(row, state.chosenType(*record).flags);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_OPTIONS) {
        const ExportType type = state.chosenType(*record);
        // The flag alone is not enough, as the function may still be null. The row is a child of
        // the file dialog, so its parent is the window that should own the options dialog.
        if (type.flags & TRANSLATOR_OPTIONS_DIALOG && type.optionsDialog) type.optionsDialog(GetParent(row));
    } else {
        reportUnexpected(row, message, lParam);
    }
    return false;
}

UINT_PTR CALLBACK exportHook(HWND row, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool refused = guarded(true, [&] { return handleExportMessage(row, message, wParam, lParam); });
    // The file dialog stays open only if the hook answers nonzero and also sets the message
    // result.
    if (refused) SetWindowLongPtrA(row, DWLP_MSGRESULT, TRUE);
    return refused;
}

// Before and after the dialog

int readDocumentTitle(std::string& title) {
    // The script leaves the title below a true, or a lone false. The boolean must be popped first,
    // and a title is there to pop only after true.
    if (hostExecFormattedScript("aCurDocX {/title get true} {false} ifelse") != OP_OK || !hostPopBool())
        return ERR_NO_DOCUMENT;
    const OwnedValue value = OwnedValue::pop();
    if (value->type() != ValueType::String) return ERR_TYPE;
    title = *textOf(*value);
    return OP_OK;
}

int readExportTypes(std::vector<FileType>& types) {
    // The forall spreads the host's own list on the stack, aXlateFTypes adds its types, and the
    // outer brackets gather them all in one array.
    const int status = hostExecFormattedScript(" [ aExportList {} forall [] 0 aXlateFTypes] ");
    return status == OP_OK ? readFileTypes(*OwnedValue::pop(), types) : status;
}

// Works on a copy and keeps the order, so the caller's list retains the host's labels and the
// dialog's filter index fits both lists.
std::vector<FileType> asShown(std::vector<FileType> types) {
    for (FileType& type : types)
        if (type.description == kIgesLabel) type.description = kShownIgesLabel;
    return types;
}

// An empty document may be exported, but not an empty selection.
bool hasSomethingToExport(bool onlySelected) {
    // If the script fails, the selection counts as not empty and the export goes ahead.
    const bool isEmpty =
        hostExecScript(onlySelected ? "aSelected aCount 0 eq" : "aAll aCount 0 eq") == OP_OK && hostPopBool();
    if (!onlySelected || !isEmpty) return true;
    MessageBoxA(static_cast<HWND>(hostGetWindowHandle(kFrameWindow)),
                loadString(IDS_NOTHING_SELECTED).c_str(), loadString(IDS_ATTENTION).c_str(), MB_OK);
    return false;
}

// The label and the path travel on the stack, so that no name can become script text.
bool runExport(const ExportState& state, const ExportType& type, const char* path) {
    pushString(type.description);
    pushString(path);
    // The decimals and the selection follow the two pushed texts: the whole document at 16
    // decimals runs "16 false aExportAction".
    if (!type.isRegistered)
        return hostExecFormattedScript(state.onlySelected ? "%d true aExportAction"
                                                          : "%d false aExportAction",
                                       state.decimals) == OP_OK;
    // A registered type is told of the selection twice, here and in the script: a selection at 6
    // decimals runs "1 6 aSelected aXlateOut".
    hostSetExportSelection(state.onlySelected);
    return hostExecFormattedScript(state.onlySelected ? "1 %d aSelected aXlateOut" : "0 %d aAll aXlateOut",
                                   state.decimals) == OP_OK;
}

} // namespace

// A missing title or type list ends in a status before any dialog shows. After that a cancel, an
// empty selection and a failed export all push false.
int aExportFileDialog(const ScriptValue&, const ScriptValue&) {
    std::string title;
    ExportState state;
    if (const int status = readDocumentTitle(title); status != OP_OK) return status;
    if (const int status = readExportTypes(state.types); status != OP_OK) return status;

    const PathParts parts = partsOf(title);
    // The record only borrows this text, so the block must live until the dialog has closed.
    const HostBlock<char[]> folder(hostMakePathString(PATH_FOLDER, parts.folder, parts.folderLength));
    CommonDialog dialog(asShown(state.types), OFN_HIDEREADONLY);
    dialog.extend(IDD_EXPORT, exportHook, &state);
    dialog.record.lpstrInitialDir = folder.get();
    dialog.setFileName(namePart(parts));

    // The order matters: the dialog fills the state that the other two read, and the type is
    // looked up from the filter index that the user left.
    return pushBool(dialog.askForSaveName() && hasSomethingToExport(state.onlySelected) &&
                    runExport(state, state.chosenType(dialog.record), dialog.fileName()));
}

} // namespace filedialogs
