// File translators and export types, and what the file dialogs ask of the host.
#pragma once

#include "host/objects.h"
#include "host/script.h"

// ",label,patterns,file type", with ';' between patterns: ",MetaFile (*.wmf/*.emf),*.wmf;*.emf,.WMF".
using TranslatorFilter = const char*;

// The forms of the signatures "SI#Q" and "SIQ". The path is not zero-terminated. The host takes over the
// list of an import and inserts its objects; the list of an export stays the host's. Both answer a status.
using ImportHandler = int (*)(const char* path, int pathLength, int options, ObjectList** result);
using ExportHandler = int (*)(const char* path, int pathLength, int options, ObjectList* objects);
// Shows a type's options in a modal dialog; `ownerWindow` is an HWND.
using ExportOptionsDialog = int (*)(void* ownerWindow);
// Writes the file name that the type would give to `name` into `fixedName`, which has room for
// kExportNameCapacity bytes. Answers 0.
using ExportNameFixup = int (*)(const char* name, char* fixedName);

constexpr int kExportNameCapacity = 257;

// TRANSLATOR_IMPORT says which member counts.
union TranslatorHandler {
    ImportHandler importer;
    ExportHandler exporter;

    TranslatorHandler(ImportHandler handler) : importer(handler) {}
    TranslatorHandler(ExportHandler handler) : exporter(handler) {}
};

enum TranslatorFlags : int {
    TRANSLATOR_EXPORT = 0,
    TRANSLATOR_IMPORT = 0x0001,
    TRANSLATOR_DECIMALS = 0x0100,       // the number of decimals applies
    TRANSLATOR_OPTIONS_DIALOG = 0x0800, // the type has an options dialog
    TRANSLATOR_NO_SELECTION = 0x1000,   // the type offers no "only selected"
};

// The options word of an export.
enum ExportOptions : int {
    EXPORT_DECIMALS_MASK = 0xFF,
    EXPORT_SELECTION_ONLY = 1 << 24,
};

struct tagOFNA; // OPENFILENAMEA

extern "C" {

// Both answer 0, or ERR_SYNTAX for a malformed filter. The dialog and the fix-up may be null.
int hostRegisterTranslator(TranslatorFilter filter, TranslatorHandler handler, int flags);
int hostRegisterExportType(TranslatorFilter filter, ExportHandler handler, int flags,
                           ExportOptionsDialog optionsDialog, ExportNameFixup nameFixup);
// Looks an export translator or type up by its label; `kind` is TRANSLATOR_EXPORT. Answers 0 when found.
int hostFindExportType(int kind, const char* label, int labelLength, int& flags,
                       ExportOptionsDialog& optionsDialog, ExportNameFixup& nameFixup);
// Says whether the next export takes only the selection.
void hostSetExportSelection(int selectionOnly);

// Readies the host for an import: an import mode that an earlier one left on is ended.
void hostPrepareImport();
// While this is on, new objects are not aligned to the view or the work plane.
void hostSetImportMode(int on);

// Gives the dialog record its initial folder and its title, a host block that the caller frees.
void hostPrepareFileDialog(const ScriptValue& title, tagOFNA& dialog);
// What the user chose in a file dialog: the read-only box, and the type value of the chosen filter.
void hostSetOpenReadOnly(int readOnly);
void hostSetChosenFileType(const ScriptValue& type);
}
