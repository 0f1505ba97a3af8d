// Telling the user why an export stops.
#include "illustrator/export/errors.h"

#include "host/memory.h"
#include "illustrator/shared/platform.h"

namespace kolvex {

void raiseExportError(int message, const char* argument) {
    char bareNumber[32];
    hostFormatString(bareNumber, "Error %d", message);
    const std::string text = messageText(message, argument ? argument : "").value_or(bareNumber);
    illustrator::showErrorBox("Kolvex", text.c_str());
    throw message;
}

} // namespace kolvex
