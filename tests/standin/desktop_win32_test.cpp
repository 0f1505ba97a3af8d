// Message boxes and modal dialogs never wait.
#include "standin/orvane/desktop.h"
#include "tests/support/host_test.h"

#include <windows.h>

#include <commdlg.h>

namespace {

using Desktop = HostTest;

TEST_F(Desktop, AMessageBoxIsAnAlertAndDeclinesUnlessAnswered) {
    // The one queued answer passes over the MB_OK box, is used up by the first question, and
    // leaves the second to be declined with IDNO.
    standin::queueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "done", "Note", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "sure?", "First", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"sure?", L"Second", MB_YESNO), IDNO);
    EXPECT_EQ(standin::reports().alerts,
              (std::vector<std::string>{"Note: done", "First: sure?", "Second: sure?"}));
}

TEST_F(Desktop, ASystemDialogTakesItsStepsAndIsThenCancelled) {
    if (!standin::canOpenDialogs()) GTEST_SKIP() << "there is no display";
    char name[MAX_PATH] = "new-file.txt";
    OPENFILENAMEA dialog{
        .lStructSize = sizeof dialog, .lpstrFile = name, .nMaxFile = sizeof name, .Flags = OFN_NOCHANGEDIR};
    // Only one step is queued: it presses OK, which accepts the name already in the buffer. The
    // second call finds no step left and is cancelled, so it returns FALSE.
    standin::queueDialogStep([](void* window) { standin::pressDialogButton(window, IDOK); });
    EXPECT_TRUE(GetSaveFileNameA(&dialog));
    EXPECT_FALSE(GetSaveFileNameA(&dialog));
}

} // namespace
