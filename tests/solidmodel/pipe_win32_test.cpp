// Exports to a named pipe, with a reader at its other end.
#include "tests/solidmodel/fixture.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <atomic>
#include <thread>

namespace models {
namespace {

using testing::HasSubstr;

// The server end of a pipe of a name of its own, named as a stereolithography file is, which takes what one
// writer sends, until the writer closes.
class PipeReader {
public:
    PipeReader()
        : name("\\\\.\\pipe\\orvane-facets-" + std::to_string(GetCurrentProcessId()) + ".stl"),
          handle(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0,
                                  1 << 16, 0, nullptr)),
          reader([this] { readAll(); }) {}
    ~PipeReader() {
        stopWaiting();
        CloseHandle(handle);
    }

    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }

    // The name as a script's string gives it.
    std::string inScript() const {
        std::string quoted;
        for (const char c : name) quoted += c == '\\' ? "\\\\" : std::string(1, c);
        return "(" + quoted + ")";
    }

    // What came once the writer has gone.
    std::string received() {
        stopWaiting();
        return bytes;
    }

    const std::string name;

private:
    // A writer that never came is stood in for, so that the reader stops waiting for one.
    void stopWaiting() {
        if (!reader.joinable()) return;
        if (!connected)
            CloseHandle(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        reader.join();
    }

    void readAll() {
        if (!isOpen()) return;
        // A writer may come, write all and go before the pipe is waited on: what it wrote is still there.
        connected = ConnectNamedPipe(handle, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED ||
                    GetLastError() == ERROR_NO_DATA;
        char block[4096];
        DWORD count = 0;
        while (connected && ReadFile(handle, block, sizeof block, &count, nullptr) && count > 0)
            bytes.append(block, count);
    }

    HANDLE handle;
    std::atomic<bool> connected = false;
    std::string bytes;
    std::thread reader;
};

// A text file reaches the reader whole; a binary one is refused before it is begun, since its count of
// triangles is written last, at its start, which a pipe cannot go back to.
TEST_F(SolidTest, AnExportToANamedPipeReachesItsReaderAndABinaryOneIsRefused) {
    volumeOf(unitCube());
    {
        PipeReader pipe;
        ASSERT_TRUE(pipe.isOpen());
        outputOf("/aFacetOptions << /text true >> def " + pipe.inScript() + " aExport");
        const std::string text = pipe.received();
        std::size_t loops = 0;
        for (std::size_t at = text.find("endloop"); at != text.npos; at = text.find("endloop", at + 1))
            ++loops;
        EXPECT_EQ(loops, 12u);
    }
    PipeReader pipe;
    ASSERT_TRUE(pipe.isOpen());
    const standin::Outcome binary =
        outcomeOf("/aFacetOptions << /text false >> def " + pipe.inScript() + " aExport");
    EXPECT_EQ(binary.status, ERR_FAILED);
    EXPECT_THAT(binary.message, HasSubstr("cannot go to a pipe"));
}

} // namespace
} // namespace models
