// The operators that need Win32. The program that they start is the stand-in's own.
#include "common/script_values.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <windows.h>

namespace {

// Runs the script operators that reach Win32 and compares what they leave on the stack. The first
// test starts a command-line program from the test binary's own folder and hands it a script that
// saves a file, so the file proves that the program ran. The second test points the operators at a
// window, a module and an environment variable of the test process itself.
class Programs : public HostTest {
protected:
    static std::string program() {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        return std::filesystem::path(path).replace_filename("orvane-cli.exe").string();
    }

    // The arguments that make the program work for a while and then write the file.
    std::string argumentsToWrite(const std::string& file) {
        const std::string script = file + ".ops";
        EXPECT_TRUE(writeFile(script.c_str(), bytesOf("200000 {} repeat (" + file + ") aSave")));
        return "script \"" + script + '"';
    }

    // Polls for up to two minutes (1200 waits of 100 ms), since nothing else tells when a program
    // left to run is done.
    static bool appears(const std::string& file) {
        for (int wait = 0; wait < 1200 && !std::filesystem::exists(file); ++wait) Sleep(100);
        return std::filesystem::exists(file);
    }
};

TEST_F(Programs, AreWaitedForOrLeftToRun) {
    const std::string waited = scratchFile("waited.orv"), started = scratchFile("started.orv"),
                      opened = scratchFile("opened.orv");
    pushString('"' + program() + "\" " + argumentsToWrite(waited));
    EXPECT_EQ(resultOf("0 aWinExecAndWait"), "true");
    EXPECT_TRUE(std::filesystem::exists(waited));

    pushString('"' + program() + "\" " + argumentsToWrite(started));
    // WinExec reports success with a value above 31.
    EXPECT_EQ(resultOf("0 aWinExec 31 gt"), "true");
    pushString(program());
    pushString(argumentsToWrite(opened));
    EXPECT_EQ(resultOf("aShellExecuteParam"), "true");
    EXPECT_TRUE(appears(started));
    EXPECT_TRUE(appears(opened));

    // dup keeps a second copy of the name, and exch lifts it above the first result for
    // aShellExecute.
    EXPECT_EQ(resultOf("(absent.exe) dup 0 aWinExecAndWait exch aShellExecute"), "false false");
}

TEST_F(Programs, WindowsModulesAndTheEnvironmentAreReached) {
    const HWND window =
        CreateWindowA("STATIC", "five!", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const ScopeExit destroy([&] { DestroyWindow(window); });
    const int handle = HandleToLong(window);
    EXPECT_EQ(resultOf(standin::formatText("%d %d 0 0 aSendMessage", handle, WM_GETTEXTLENGTH)), "5");
    EXPECT_EQ(resultOf(standin::formatText("%d aGetTaskHandle", handle)),
              std::to_string(GetCurrentThreadId()));
    EXPECT_EQ(resultOf("(launch) aGetModuleHandle 0 ne (absent) aGetModuleHandle"), "true 0");

    // A value of 511 characters comes back whole, while 512 must give the fallback (-), of length
    // 1.
    for (const std::size_t length : {511, 512}) {
        SetEnvironmentVariableA("LONG_VALUE", std::string(length, 'x').c_str());
        EXPECT_EQ(resultOf("(LONG_VALUE) (-) vGetEnvironmentVariable length"), length == 511 ? "511" : "1");
    }
}

} // namespace
