// Registering the open, save and export dialog operators when the host can run them.
#include "filedialogs/pordel.h"

#include "common/module.h"
#include "common/operators.h"
#include "filedialogs/dialogs.h"
#include "host/files.h"

int pdelInit() {
    using namespace filedialogs;
    if (!hostQueryCapability(4, 0, 5, 0, 0)) return 0;
    registerOperator<"OO", aGetFileDialog>("aGetFileDialog", operatorContext);
    registerOperator<"OO", aPutFileDialog>("aPutFileDialog", operatorContext);
    registerOperator<"OO", aExportFileDialog>("aExportFileDialog", operatorContext);
    return 0;
}
