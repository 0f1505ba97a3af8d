// The operators, translators and export types.
#include "pictures/commands.h"

#include "common/operators.h"
#include "pictures/bitmap_export.h"
#include "pictures/bitmap_handles.h"
#include "pictures/clipboard.h"
#include "pictures/export_options.h"
#include "pictures/graphics_filter.h"
#include "pictures/pavro.h"

namespace pictures {
namespace {

constexpr int kExportTypeFlags = TRANSLATOR_OPTIONS_DIALOG | TRANSLATOR_NO_SELECTION;

void registerPictureOperators() {
    registerOperator<"CC#Q", importThroughFilter>("aMetaFilter");
    registerOperator<"!Q[group]", copyObjects>("aObjScratchCopy");
    registerOperator<"!#Q", pasteObjects>("aObjScratchPaste");
    registerOperator<"!", resetScratchList>("aObjScratchReset");
    registerOperator<"!", updatePasteState>("aPasteMenu");
    registerOperator<"SI#Q", pcPavroImport>("aPavroImport");
    registerOperator<"SIQ", pcPavroExport>("aPavroExport");
    registerOperator<"SI#Q", pcBmpImport>("aBmpImport");
    registerOperator<"S#III", loadBitmapHandle>("aBmpHandle");
    registerOperator<"#III", loadDimensionDiagram>("aDimDiagBmpHandle");
    registerOperator<"SIQ", pcBmpExport>("aBmpExport");
    registerOperator<"SIQII", exportFittedBmp>("aBmpExportWH");
    registerOperator<"SIQ", pcBmpExportX>("aBmpExportX");
    registerOperator<"SIQ", exportPng>("aPngExportX");
    registerOperator<"Ci", saveBitmapHandle>("aSaveBitmap");
    registerOperator<"SIQ", pcPavroExportX>("aPavroExportX");
}

// The file types use the same functions as the operators above, so a change to one of them reaches
// both scripts and the host's file commands.
void registerFileTypes() {
    hostRegisterTranslator(kMetafileImportFilter, pcPavroImport, TRANSLATOR_IMPORT);
    hostRegisterTranslator(kBitmapImportFilter, pcBmpImport, TRANSLATOR_IMPORT);
    // This dialog is also the one that pcBmpExportX passes to its options check; the two should
    // stay the same.
    hostRegisterExportType(",Bitmap (*.bmp),*.bmp,.BMP", pcBmpExportX, kExportTypeFlags, pixOptionsDialog,
                           nullptr);
    hostRegisterExportType(",MetaFile (*.wmf/*.emf),*.wmf;*.emf,.WMF", pcPavroExportX, kExportTypeFlags,
                           pavroOptionsDialog, metafileNameFixup);
    hostRegisterExportType(",PNG (*.png),*.png,.PNG", exportPng, kExportTypeFlags, pixOptionsDialog, nullptr);
}

} // namespace

// Setting the paste state here gives the host a correct value before anything is copied: with no
// scratch list yet, it depends only on what the system's clipboard offers.
void registerCommands() {
    registerPictureOperators();
    updatePasteState();
    registerFileTypes();
    // Without the !, the int that copyText and pasteText return is the operator's status.
    registerOperator<"", copyText>("aTextScratchCopy");
    registerOperator<"", pasteText>("aTextScratchPaste");
}

} // namespace pictures
