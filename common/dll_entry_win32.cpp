// The DLL entry that the plug-ins share.
#include "common/module.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleInstance = instance;
        operatorContext = 0;
    } else if (reason == DLL_PROCESS_DETACH && moduleExitHook) {
        moduleExitHook();
    }
    return TRUE;
}
