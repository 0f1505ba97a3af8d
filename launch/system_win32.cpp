// Windows calls for the operators: finding windows, threads and modules, sending messages, starting programs,
// opening documents and reading the environment.
#include "launch/system.h"

#include <cstdint>

#include <windows.h>

#include <shellapi.h>

namespace launch {
namespace {

// Window handles have 32 significant bits in every build.
HWND windowOf(int handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }

} // namespace

int threadOfWindow(int window) {
    return static_cast<int>(GetWindowThreadProcessId(windowOf(window), nullptr));
}

int moduleHandle(const char* name) {
    const auto handle = reinterpret_cast<std::intptr_t>(GetModuleHandleA(name));
    const auto low = static_cast<int>(handle);
    return handle != 0 && low == 0 ? 1 : low;
}

int sendWindowMessage(int window, int message, int wParam, int lParam) {
    return static_cast<int>(
        SendMessageA(windowOf(window), static_cast<UINT>(message), static_cast<WPARAM>(wParam), lParam));
}

int startProgram(const char* commandLine, int showMode) {
    return static_cast<int>(WinExec(commandLine, static_cast<UINT>(showMode)));
}

bool runProgram(char* commandLine, int showMode) {
    STARTUPINFOA startUp{
        .cb = sizeof startUp, .dwFlags = STARTF_USESHOWWINDOW, .wShowWindow = static_cast<WORD>(showMode)};
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startUp, &process))
        return false;

    const bool waited = WaitForSingleObject(process.hProcess, INFINITE) != WAIT_FAILED;
    CloseHandle(process.hThread);
    return CloseHandle(process.hProcess) && waited;
}

bool openDocument(const char* file, const char* parameters) {
    constexpr std::intptr_t kLastErrorCode = 32;
    return reinterpret_cast<std::intptr_t>(
               ShellExecuteA(nullptr, "open", file, parameters, nullptr, SW_SHOW)) > kLastErrorCode;
}

int readEnvironment(const char* name, char* value, int capacity) {
    return static_cast<int>(GetEnvironmentVariableA(name, value, static_cast<DWORD>(capacity)));
}

} // namespace launch
