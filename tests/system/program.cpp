// Running the command-line program with given input, and reading what it wrote.
#include "tests/system/program.h"

#include "common/guards.h"
#include "standin/orvane/system.h"

#include <algorithm>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::string quotedWord(const std::string& word) { return '"' + word + '"'; }

#ifdef _WIN32
// The program is started directly, with its standard files opened here: through the shell, a second process
// whose start fails now and then on a busy machine, a run could fail before the program began. A start that
// fails is tried again; a program that ran answers its own status.
HANDLE openShared(const std::string& path, bool forWriting) {
    // The TRUE makes the handle inheritable. Without it the child could not use the files that the
    // start information names, though CreateProcessA is told to pass handles on.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileA(path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Answers -1 when no attempt started the program. The command line is taken by value because
// CreateProcessA wants a buffer it may write to.
int runProgram(std::string commandLine, const std::string& input, const std::string& output,
               const std::string& errors) {
    // The pause stands in the loop's increment, so every continue below waits 200 ms before the
    // next attempt; five failed attempts take at least a second.
    for (int attempt = 0; attempt < 5; ++attempt, Sleep(200)) {
        const HANDLE files[] = {openShared(input, false), openShared(output, true), openShared(errors, true)};
        // Runs at the end of each attempt, by continue or return, so a retry opens the files
        // afresh and the caller reads the output after these handles are closed.
        const ScopeExit close([&] {
            for (const HANDLE file : files)
                if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        });
        if (std::ranges::find(files, INVALID_HANDLE_VALUE) != std::end(files)) continue;
        STARTUPINFOA start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = files[0];
        start.hStdOutput = files[1];
        start.hStdError = files[2];
        PROCESS_INFORMATION started{};
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                            &started))
            continue;
        // Until the process ends, its exit code reads as STILL_ACTIVE and its output may be
        // incomplete.
        WaitForSingleObject(started.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(started.hProcess, &status);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return static_cast<int>(status);
    }
    return -1;
}
#else
int runProgram(const std::string& commandLine, const std::string& input, const std::string& output,
               const std::string& errors) {
    const std::string command =
        commandLine + " <" + quotedWord(input) + " >" + quotedWord(output) + " 2>" + quotedWord(errors);
    const int result = std::system(command.c_str());
    // The result is a wait status, not the exit code: on Linux an exit with 3 arrives as 768, from
    // which WEXITSTATUS takes 3. An end by a signal gives -1.
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}
#endif

} // namespace

ProgramRun ProgramTest::run(const std::vector<std::string>& arguments, std::string_view input) {
    const std::string output = scratchFile("standard-output");
    const std::string errors = scratchFile("standard-error");
    std::string command = quotedWord(standin::programFolder() + "orvane-cli");
    // Quoting keeps an argument with spaces whole: script and - are appended as "script" "-".
    for (const std::string& argument : arguments) command += ' ' + quotedWord(argument);
    const int status = runProgram(command, fileWith("standard-input", input), output, errors);
    return {status, contentOf(output), contentOf(errors)};
}

std::string ProgramTest::fileWith(const std::string& name, std::string_view content) {
    // A failed write marks the test as failed but does not stop it; the path is answered all the
    // same.
    EXPECT_TRUE(writeFile(scratchFile(name).c_str(), bytesOf(content)));
    return scratchFile(name);
}

std::string ProgramTest::contentOf(const std::string& path) {
    return std::string(textOf(readFile(path.c_str()).value_or(Bytes())));
}
