// The module's file name and the message box through which a math error is reported on Windows.
#include "common/math_errors/report.h"

#include "common/module.h"

#include <windows.h>

void getModuleFileName(std::span<char> name) {
    const auto room = static_cast<DWORD>(name.size() - 1);
    name[GetModuleFileNameA(static_cast<HMODULE>(moduleInstance), name.data(), room)] = '\0';
}

void showMathError(const char* title, const char* text) {
    MessageBoxA(GetFocus(), text, title, MB_ICONERROR);
    OutputDebugStringA(text);
}
