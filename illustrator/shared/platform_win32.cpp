// The system's services on Windows.
#include "common/module.h"
#include "illustrator/shared/platform.h"

#include <windows.h>

namespace illustrator {

std::string moduleFileName() {
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(moduleInstance), name, MAX_PATH);
    const bool isWhole = length < MAX_PATH;
    return {name, isWhole ? length : 0};
}

void showErrorBox(const char* title, const char* text) { MessageBoxA(nullptr, text, title, MB_ICONERROR); }

void writeToDebugger(const char* text) { OutputDebugStringA(text); }

} // namespace illustrator
