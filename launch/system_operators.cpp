// Programs, files, windows, the environment and the clock. What fails is told by the result, never by an
// error.
#include "launch/launch.h"

#include "launch/system.h"
#include "launch/text_operand.h"

#include <cstdio>
#include <ctime>

using namespace launch;

int feDelFileOp(const char* path, int length, int& removed) {
    return withTerminated(path, length, [&](char* text) { removed = std::remove(text) == 0; });
}

int feGetTaskHandle(int window, int& thread) {
    thread = threadOfWindow(window);
    return OP_OK;
}

int feGetModuleHandle(const char* name, int length, int& module) {
    return withTerminated(name, length, [&](char* text) { module = moduleHandle(text); });
}

int feSendMessage(int window, int message, int wParam, int lParam, int& answer) {
    answer = sendWindowMessage(window, message, wParam, lParam);
    return OP_OK;
}

int feWinExecOp(const char* commandLine, int length, int showMode, int& result) {
    return withTerminated(commandLine, length, [&](char* text) { result = startProgram(text, showMode); });
}

int feWinExecAndWait(const char* commandLine, int length, int showMode, int& ran) {
    return withTerminated(commandLine, length, [&](char* text) { ran = runProgram(text, showMode); });
}

int feShellExecuteOp(const char* file, int length, int& opened) {
    return feShellExecuteOpArg(file, length, "", 0, opened);
}

int feShellExecuteOpArg(const char* file, int length, const char* parameters, int parametersLength,
                        int& opened) {
    const HostBlock<char[]> arguments(parametersLength > 0 ? hostMakeTextCopy(parameters, parametersLength)
                                                           : nullptr);
    if (parametersLength > 0 && !arguments) return ERR_FAILED;
    return withTerminated(file, length, [&](char* text) { opened = openDocument(text, arguments.get()); });
}

int vGetEnvironmentVariable(const char* name, const char* fallback, char*& value) {
    constexpr int kCapacity = 512;
    char found[kCapacity];
    const int length = readEnvironment(name, found, kCapacity);
    value = hostDupString(length > 0 && length < kCapacity ? found : fallback);
    return value ? OP_OK : ERR_FAILED;
}

int vLocalTime(LocalTime& time) {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) return ERR_FAILED;
    time = {local->tm_year, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec};
    return OP_OK;
}
