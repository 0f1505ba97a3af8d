// Without GDI pictures can be read, but nothing can be drawn into one and there is no clipboard.
#include "pictures/commands.h"

#include "common/operators.h"
#include "pictures/pavro.h"

namespace pictures {

void registerCommands() {
    registerOperator<"SI#Q", pcPavroImport>("aPavroImport");
    registerOperator<"SI#Q", pcBmpImport>("aBmpImport");
    hostRegisterTranslator(kMetafileImportFilter, pcPavroImport, TRANSLATOR_IMPORT);
    hostRegisterTranslator(kBitmapImportFilter, pcBmpImport, TRANSLATOR_IMPORT);
}

} // namespace pictures
