// Without Win32 the host's alert and debug log stand for the message box and the debugger.
#include "common/math_errors/report.h"

#include "host/alerts.h"

#include <cstdio>
#include <dlfcn.h>

void getModuleFileName(std::span<char> name) {
    Dl_info module{};
    dladdr(reinterpret_cast<void*>(&getModuleFileName), &module);
    std::snprintf(name.data(), name.size(), "%s", module.dli_fname ? module.dli_fname : "");
}

void showMathError(const char*, const char* text) {
    hostPostAlert(0, "T^0", text);
    hostDebugPrint("%s\n", text);
}
