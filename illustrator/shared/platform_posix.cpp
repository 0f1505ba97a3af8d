// Without Win32 the host's alert and debug log stand for the message box and the debugger.
#include "host/alerts.h"
#include "illustrator/shared/platform.h"

#include <dlfcn.h>

namespace illustrator {

std::string moduleFileName() {
    static const char inThisModule = 0;
    Dl_info module{};
    return dladdr(&inThisModule, &module) && module.dli_fname ? module.dli_fname : "";
}

void showErrorBox(const char* title, const char* text) {
    hostPostAlert(0, "T^0", (std::string(title) + ": " + text).c_str());
}

void writeToDebugger(const char* text) { hostDebugPrint("%s", text); }

} // namespace illustrator
