// Works the real common dialogs, step by step.
#include "common/script_values.h"
#include "filedialogs/resources.h"
#include "standin/orvane/desktop.h"
#include "standin/orvane/files.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/translators.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr const char* kIllustratorType = "Adobe Illustrator";

// An export type that offers every control, under the label that the dialog shows differently.
struct TestExport {
    int options = 0, objects = 0, dialogsShown = 0;
} testExport;

int exportForTest(const char*, int, int options, ObjectList* objects) {
    testExport.options = options;
    testExport.objects = membersOf(objects).size();
    return OP_OK;
}

const ModuleSetUp setUp([] {
    ASSERT_TRUE(standin::loadAllModules());
    hostRegisterExportType(
        ",IGES Ver5.3,*.igs;*.iges,TEXT", exportForTest, TRANSLATOR_DECIMALS | TRANSLATOR_OPTIONS_DIALOG,
        [](void*) { return ++testExport.dialogsShown; }, nullptr);
});

class FileDialogs : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        testExport = {};
        if (!standin::canOpenDialogs()) GTEST_SKIP() << "needs a display";
    }

    std::string pathOf(const std::string& name) {
        return std::filesystem::path(scratchFile(name)).make_preferred().string();
    }

    static void step(std::function<void(HWND)> action) {
        standin::queueDialogStep([=](void* dialog) { action(static_cast<HWND>(dialog)); });
    }

    // One of the module's own controls, which lie in a child dialog.
    static HWND added(HWND dialog, int control) {
        return GetDlgItem(FindWindowExA(dialog, nullptr, "#32770", nullptr), control);
    }

    static std::string textOf(HWND control) {
        char text[300] = {};
        GetWindowTextA(control, text, sizeof text);
        return text;
    }

    static void click(int control) {
        step([=](HWND dialog) { SendMessageA(added(dialog, control), BM_CLICK, 0, 0); });
    }

    static void chooseType(const char* label) {
        step([=](HWND dialog) {
            ASSERT_NE(SendDlgItemMessageA(dialog, cmb1, CB_SELECTSTRING, -1, reinterpret_cast<LPARAM>(label)),
                      CB_ERR)
                << label;
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), 0);
        });
    }

    static void enter(const std::string& name) {
        step([=](HWND dialog) {
            SetDlgItemTextA(dialog, cmb13, name.c_str());
            standin::pressDialogButton(dialog, IDOK);
        });
    }

    static void selectFile(const char* name) {
        step([=](HWND dialog) {
            const HWND view = FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
            const HWND list = FindWindowExA(view, nullptr, WC_LISTVIEWA, nullptr);
            LVFINDINFOA find{.flags = LVFI_PARTIAL, .psz = name};
            const int index = ListView_FindItem(list, -1, &find);
            ASSERT_GE(index, 0) << name;
            ListView_SetItemState(list, index, LVIS_SELECTED, LVIS_SELECTED);
        });
    }

    // The size of the box around the preview's pixels whose colour is wanted.
    static SIZE extentInPreview(HWND dialog, bool (*wanted)(COLORREF)) {
        const HWND frame = added(dialog, IDC_PREVIEW_FRAME);
        const HDC dc = GetDC(frame);
        RECT client, found{};
        GetClientRect(frame, &client);
        for (int y = 2; y < client.bottom - 2; ++y)
            for (int x = 2; x < client.right - 2; ++x)
                if (const RECT pixel{x, y, x + 1, y + 1}; wanted(GetPixel(dc, x, y)))
                    UnionRect(&found, &found, &pixel);
        ReleaseDC(frame, dc);
        return {found.right - found.left, found.bottom - found.top};
    }

    static bool isRed(COLORREF color) { return color == RGB(255, 0, 0); }
    static bool isInk(COLORREF color) { return color != GetSysColor(COLOR_BTNFACE); }

    static std::string runExportDialog() { return resultOf("null null aExportFileDialog"); }
};

TEST_F(FileDialogs, ThePaneFollowsTheSelectedFile) {
    outputOf("(Plan\\nAda\\n) aSetSummary 1 aSetColor [0 0] [2 0 0] [0 1 0] 0 1 aEllipse aInsert");
    pushString(pathOf("plan.orv"));
    outputOf("aSave");
    ASSERT_TRUE(writeFile(pathOf("junk.orv").c_str(), bytesOf("ORVD and nothing more")));

    selectFile("plan");
    step([](HWND dialog) {
        EXPECT_EQ(textOf(dialog), "Choose");
        EXPECT_EQ(textOf(added(dialog, IDC_AUTHOR)), "Ada");
        SYSTEMTIME now;
        GetLocalTime(&now);
        EXPECT_THAT(textOf(added(dialog, IDC_MODIFIED)), HasSubstr("  " + std::to_string(now.wYear) + " "));
        const SIZE red = extentInPreview(dialog, isRed);
        EXPECT_GT(red.cx, 80);
        EXPECT_NEAR(red.cx, 2 * red.cy, 5);
    });
    click(IDC_PREVIEW_SWITCH);
    step([](HWND dialog) { EXPECT_EQ(extentInPreview(dialog, isInk).cx, 0); });
    click(IDC_PREVIEW_SWITCH);
    selectFile("junk");
    step([](HWND dialog) {
        EXPECT_EQ(textOf(added(dialog, IDC_AUTHOR)) + textOf(added(dialog, IDC_MODIFIED)), "");
        EXPECT_EQ(extentInPreview(dialog, isRed).cx, 0);
        EXPECT_GT(extentInPreview(dialog, isInk).cx, 50) << "the notice that there is no preview";
    });
    enter("plan.orv");
    pushString(pathOf("plan.orv"));
    EXPECT_EQ(resultOf("[(Drawings) (*.orv) 7] (Choose) aGetFileDialog 4 2 roll eq"), "7 true true");
    EXPECT_EQ(standin::fileChoices().chosenType, "7");
}

TEST_F(FileDialogs, ReadOnlyIsOfferedOnlyWhereFilesAreLocked) {
    ASSERT_TRUE(writeFile(pathOf("a.txt").c_str(), {}));
    for (const bool locking : {false, true}) {
        standin::setSetting("/Defaults/FileLock", locking ? "ON" : "off");
        step([=](HWND dialog) {
            EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, chx1)) != 0, locking);
            CheckDlgButton(dialog, chx1, locking);
        });
        enter(pathOf("a.txt"));
        EXPECT_EQ(resultOf("[] () aGetFileDialog 3 -1 roll pop"), "(??\?\?) true");
        EXPECT_EQ(standin::fileChoices().openReadOnly, locking);
    }
}

TEST_F(FileDialogs, SavingAnswersTheNameAndTheType) {
    enter(pathOf("notes"));
    EXPECT_THAT(
        resultOf("[(Text) (*.txt) /t] (Save) aPutFileDialog"),
        testing::AnyOf(testing::EndsWith("notes.TXT) /t true"), testing::EndsWith("notes.txt) /t true")));
    chooseType("Second");
    enter(pathOf("notes.b"));
    EXPECT_THAT(resultOf("[(First) (*.a) 1 (Second) (*.b) [2]] (Save) aPutFileDialog"),
                testing::EndsWith("notes.b) [2] true"));
}

TEST_F(FileDialogs, ACancelOrBadTypesLeaveNothingElse) {
    for (const std::string dialog : {" (Title) aGetFileDialog", " (Title) aPutFileDialog"}) {
        EXPECT_EQ(resultOf("[(Text) (*.txt) 1]" + dialog), "false");
        EXPECT_EQ(outcomeOf("5" + dialog).status, ERR_TYPE);
        EXPECT_EQ(outcomeOf("[(a) (b) 1 (c)]" + dialog).status, ERR_ARRAY_LENGTH);
        EXPECT_EQ(outcomeOf("[(a) 2 1]" + dialog).status, ERR_TYPE);
    }
    standin::fileChoices().documentPath = std::string(1000, 'n');
    EXPECT_EQ(runExportDialog(), "false");
    standin::closeDocument();
    EXPECT_EQ(outcomeOf("null null aExportFileDialog").status, ERR_NO_DOCUMENT);
}

TEST_F(FileDialogs, AnExportGetsExactlyOneExtension) {
    outputOf("[0 0] 1 aCircle aInsert");
    const char* const cases[][3] = {
        {"Orvane", "a", "a.orv"},           {"PNG", "b", "b.png"},
        {"PNG", "c.png", "c.png"},          {kIllustratorType, "d", "d.ai"},
        {kIllustratorType, "e.ai", "e.ai"},
    };
    for (const auto& [type, typed, written] : cases) {
        chooseType(type);
        enter(pathOf(typed));
        EXPECT_EQ(runExportDialog(), "true") << typed;
        EXPECT_GT(readFile(pathOf(written).c_str()).value_or(Bytes()).size(), 100u) << written;
    }
}

TEST_F(FileDialogs, TheControlsReachTheExport) {
    outputOf("[0 0] 1 aCircle dup aInsert true aSelect [0 0] 2 aCircle aInsert");
    const auto expectEnabled = [](bool options, bool onlySelected, bool decimals) {
        step([=](HWND dialog) {
            EXPECT_EQ(IsWindowEnabled(added(dialog, IDC_OPTIONS)) != 0, options);
            EXPECT_EQ(IsWindowEnabled(added(dialog, IDC_ONLY_SELECTED)) != 0, onlySelected);
            EXPECT_EQ(IsWindowEnabled(added(dialog, IDC_DECIMALS)) != 0, decimals);
        });
    };
    expectEnabled(false, true, false);
    click(IDC_ONLY_SELECTED);
    chooseType("PNG");
    expectEnabled(true, false, false);
    chooseType("IGES Ver5.3 (*.igs)");
    expectEnabled(true, true, true);
    click(IDC_ONLY_SELECTED); // the picture type took the first tick away
    click(IDC_OPTIONS);
    step([](HWND dialog) { SendMessageA(added(dialog, IDC_DECIMALS), CB_SETCURSEL, 1, 0); });
    enter(pathOf("part"));
    EXPECT_EQ(runExportDialog(), "true");
    EXPECT_EQ(testExport.options, 8 | EXPORT_SELECTION_ONLY);
    EXPECT_EQ(testExport.objects, 1);
    EXPECT_EQ(testExport.dialogsShown, 1);
}

TEST_F(FileDialogs, OnlyTheSelectionComesBackFromAnIllustratorFile) {
    outputOf("[0 0] [1 1] aLine dup aInsert true aSelect [2 0] [3 1] aLine dup aInsert false aSelect");
    chooseType(kIllustratorType);
    enter(pathOf("all"));
    ASSERT_EQ(runExportDialog(), "true");
    chooseType(kIllustratorType);
    click(IDC_ONLY_SELECTED);
    enter(pathOf("selected.ai"));
    ASSERT_EQ(runExportDialog(), "true");

    for (const auto& [file, lines] : {std::pair{"all.ai", "2"}, {"selected.ai", "1"}}) {
        pushString(pathOf(file));
        EXPECT_EQ(resultOf("aImport aCount"), lines) << file;
    }
}

TEST_F(FileDialogs, AnEmptySelectionIsNotExported) {
    outputOf("[0 0] 1 aCircle aInsert");
    chooseType(kIllustratorType);
    click(IDC_ONLY_SELECTED);
    enter(pathOf("nothing"));
    EXPECT_EQ(runExportDialog(), "false");
    EXPECT_THAT(standin::reports().alerts,
                ElementsAre("Attention.: Zero items to export... File not created."));
    EXPECT_FALSE(std::filesystem::exists(pathOf("nothing.ai")));
}

TEST_F(FileDialogs, TheDialogStaysOpenForARefusedOrOverlongName) {
    const std::string path = pathOf("100%s.orv");
    ASSERT_TRUE(writeFile(path.c_str(), bytesOf("precious")));
    enter(pathOf("") + std::string(255 - pathOf("").size(), 'n'));
    standin::queueMessageBoxAnswer(IDNO);
    enter(pathOf("100%s"));
    step([&](HWND) { EXPECT_EQ(::textOf(readFile(path.c_str()).value()), "precious"); });
    standin::queueMessageBoxAnswer(IDYES);
    enter(path);

    EXPECT_EQ(runExportDialog(), "true");
    EXPECT_THAT(standin::reports().alerts,
                testing::Each("Files save as: 100%s.orv already existent.\nOverwrite?"));
    EXPECT_EQ(standin::reports().alerts.size(), 2u);
    EXPECT_FALSE(standin::loadDrawing(path));
}

// Makes the module's calls of a comdlg32 function go to another, for as long as the result lives.
template <class Function>
auto replaceImport(const char* name, Function* replacement) {
    char* const base = reinterpret_cast<char*>(GetModuleHandleA("Pordel"));
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    const std::span slots(reinterpret_cast<void**>(base + table.VirtualAddress), table.Size / sizeof(void*));
    DWORD protection = 0;
    VirtualProtect(slots.data(), table.Size, PAGE_EXECUTE_READWRITE, &protection);

    void* const real = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("comdlg32"), name));
    void* const other = reinterpret_cast<void*>(replacement);
    std::ranges::replace(slots, real, other);
    return ScopeExit([=] { std::ranges::replace(slots, other, real); });
}

// A save dialog that fails every time, which the real one cannot be made to do.
struct FailingDialog {
    DWORD error = 0;
    std::vector<std::string> proposedNames;
} failingDialog;

BOOL WINAPI failToAsk(OPENFILENAMEA* record) {
    failingDialog.proposedNames.push_back(record->lpstrFile);
    return FALSE;
}

DWORD WINAPI errorOfFailingDialog() { return failingDialog.error; }

class FailingSaveDialog : public HostTest {};

TEST_F(FailingSaveDialog, IsShownTwiceMoreOnlyForAnInvalidName) {
    const auto asking = replaceImport("GetSaveFileNameA", failToAsk);
    const auto error = replaceImport("CommDlgExtendedError", errorOfFailingDialog);
    standin::fileChoices().documentPath = "a<b.c.orv";

    failingDialog = {FNERR_INVALIDFILENAME, {}};
    EXPECT_EQ(resultOf("null null aExportFileDialog"), "false");
    EXPECT_THAT(failingDialog.proposedNames, ElementsAre("a<b.c.orv", "*.orv", ""));

    for (const auto& [code, showings] : {std::pair{FNERR_INVALIDFILENAME, 3u}, {FNERR_BUFFERTOOSMALL, 1u}}) {
        failingDialog = {static_cast<DWORD>(code), {}};
        EXPECT_EQ(outcomeOf("[] () aPutFileDialog").status, code);
        EXPECT_EQ(failingDialog.proposedNames.size(), showings);
    }
}

} // namespace
