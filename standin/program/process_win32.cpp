// The process on Windows.
#include "standin/program/process.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

constexpr UINT kCrashStatus = 3; // also that of abort()

LONG WINAPI endAfterCrash(EXCEPTION_POINTERS* crash) {
    const EXCEPTION_RECORD& record = *crash->ExceptionRecord;
    std::fflush(stdout);
    std::fprintf(stderr, "orvane: crashed with exception 0x%08lx at %p\n", record.ExceptionCode,
                 record.ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashStatus);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void prepareProcess() {
    for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endAfterCrash);
}

// Under Wine the streams are piped, and the launcher says whether a terminal is behind them.
bool isErrorStreamATerminal() {
    DWORD mode = 0;
    return std::getenv("ORVANE_PROGRESS") || GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
}
