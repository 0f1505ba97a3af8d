// Message boxes are caught in the import tables of the modules, and dialogs by a hook on the thread.
#include "standin/orvane/desktop.h"

#include "host/script.h"
#include "host/tracking.h"
#include "host/view.h"
#include "standin/orvane/console.h"
#include "standin/orvane/script/words.h"

#include <deque>
#include <set>
#include <string>
#include <utility>

#include <windows.h>

namespace standin {
namespace {

constexpr UINT_PTR kStepTimer = 0x4F52; // unlike any that a dialog has of its own
constexpr UINT kStepPause = 20;         // milliseconds

// Answers and steps are used from the front, in the order they were queued. A reset empties those
// two but leaves the attended modules, whose import slots stay redirected.
struct Desktop {
    std::deque<int> answers;
    std::deque<DialogStep> steps;
    std::set<HMODULE> attended;
    DWORD clipboardSequence = 0;
} desktop;

// The queue must not be empty. The item leaves the queue before it is used, so a running step may
// queue more.
template <class T>
T takeFirst(std::deque<T>& queue) {
    T first = std::move(queue.front());
    queue.pop_front();
    return first;
}

// Message boxes

int WINAPI answerMessageBox(HWND, const char* text, const char* title, UINT style) {
    showAlert(formatText("%s: %s", title ? title : "Error", text ? text : ""));
    ++reports().messageBoxes;
    // The mask drops the icon and default-button bits, so MB_YESNO | MB_ICONQUESTION still
    // compares equal to MB_YESNO.
    const UINT buttons = style & MB_TYPEMASK;
    // A plain OK box uses up no queued answer, so notices in between do not shift the answers
    // meant for later questions.
    if (buttons == MB_OK) return IDOK;
    if (!desktop.answers.empty()) return takeFirst(desktop.answers);
    return buttons == MB_YESNO ? IDNO : buttons == MB_ABORTRETRYIGNORE ? IDABORT : IDCANCEL;
}

std::string narrowed(const wchar_t* text) {
    // With length -1 the size includes the closing null, so the result ends in an extra '\0';
    // callers read it through c_str().
    std::string narrow(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                        nullptr);
    return narrow;
}

int WINAPI answerWideMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
    return answerMessageBox(owner, narrowed(text).c_str(), narrowed(title).c_str(), style);
}

// Slots are matched by the address the loader put in them, not by name, up to the null that ends
// the list. The cast checks nothing, so the replacement needs the same signature and calling
// convention as the real function.
template <class Function>
void redirectImports(void** slots, const char* name, Function* replacement) {
    const auto real = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32"), name));
    for (void** slot = slots; *slot; ++slot) {
        DWORD protection = 0;
        if (*slot != real || !VirtualProtect(slot, sizeof *slot, PAGE_EXECUTE_READWRITE, &protection))
            continue;
        *slot = reinterpret_cast<void*>(replacement);
        // VirtualProtect fails without a place for the old protection, so the variable serves for
        // both.
        VirtualProtect(slot, sizeof *slot, protection, &protection);
    }
}

// Dialogs

// A timer is served only when no other message waits. It is stopped meanwhile, since a step may pump
// messages.
void CALLBACK takeStep(HWND dialog, UINT, UINT_PTR, DWORD) {
    KillTimer(dialog, kStepTimer);
    if (desktop.steps.empty())
        pressDialogButton(dialog, IDCANCEL);
    else
        takeFirst(desktop.steps)(dialog);
    // A press is a posted message, which is served before a timer, so the dialog handles it before
    // the next step is taken.
    SetTimer(dialog, kStepTimer, kStepPause, takeStep);
}

// This hook runs after the window procedure has returned, so the dialog has filled its controls
// before the first step. Child dialogs, such as pages, get no timer of their own.
LRESULT CALLBACK watchForDialogs(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_INITDIALOG &&
        !(GetWindowLongA(sent->hwnd, GWL_STYLE) & WS_CHILD))
        SetTimer(sent->hwnd, kStepTimer, kStepPause, takeStep);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A string is typed into an edit field, a boolean sets a check box, and an integer chooses from a list.
DialogStep stepThatSets(int control, const Value& value) {
    // The value is read now and captured by copy, so the step does not depend on the script's
    // value later.
    if (value.isText())
        return [control, text = value.asText()](void* dialog) {
            SetDlgItemTextA(static_cast<HWND>(dialog), control, text.c_str());
        };
    if (value.raw().type() == ValueType::Boolean)
        return [control, on = value.asBool()](void* dialog) {
            CheckDlgButton(static_cast<HWND>(dialog), control, on);
        };
    return [control, index = value.asInt()](void* dialog) {
        SendDlgItemMessageA(static_cast<HWND>(dialog), control, CB_SETCURSEL, index, 0);
        // CB_SETCURSEL does not notify the parent, so the messages that a user's choice would
        // cause are sent by hand.
        for (const int notification : {CBN_SELENDOK, CBN_SELCHANGE})
            SendMessageA(static_cast<HWND>(dialog), WM_COMMAND, MAKEWPARAM(control, notification),
                         reinterpret_cast<LPARAM>(GetDlgItem(static_cast<HWND>(dialog), control)));
    };
}

const WordSet kDesktopWords([] {
    defineWord("aDialogSet",
               [](int control, const Value& value) { queueDialogStep(stepThatSets(control, value)); });
    defineWord("aDialogPress",
               [](int button) { queueDialogStep([=](void* dialog) { pressDialogButton(dialog, button); }); });
    defineWord("aMessageBoxAnswer", queueMessageBoxAnswer);
    defineWord("aWidenHandle", [](int lowWord) -> int { return HandleToLong(widenBitmapHandle(lowWord)); });
});

} // namespace

void queueMessageBoxAnswer(int button) { desktop.answers.push_back(button); }

void queueDialogStep(DialogStep step) { desktop.steps.push_back(std::move(step)); }

void pressDialogButton(void* dialog, int button) {
    const HWND window = static_cast<HWND>(dialog);
    // Posted, not sent, so the handler runs from the message loop after the step has returned. The
    // dialog gets the command even if it has no such control; the control handle is then null.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

bool canOpenDialogs() {
    const HWND probe = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    return probe && DestroyWindow(probe);
}

// The high word is the object's type and a serial number, of which only one value is valid.
void* widenBitmapHandle(int lowWord) {
    for (int highWord = 1; highWord <= 0xFFFF; ++highWord) {
        // For example, low word 0x0123 and high word 0x0A05 make the handle 0x0A050123.
        const HGDIOBJ handle = LongToHandle(MAKELONG(lowWord, highWord));
        if (GetObjectType(handle) == OBJ_BITMAP) return handle;
    }
    return nullptr;
}

void attendDesktop() {
    // The hook covers the calling thread alone, so this must run on the thread that opens the
    // dialogs.
    SetWindowsHookExA(WH_CALLWNDPROCRET, watchForDialogs, nullptr, GetCurrentThreadId());
    attendModule(GetModuleHandleA(nullptr));
}

// With all that it imports, directly or not.
void attendModule(void* module) {
    // Marking the module before its imports are walked ends the recursion where modules import
    // each other. A name that is not loaded gives null and is passed over.
    if (!module || !desktop.attended.insert(static_cast<HMODULE>(module)).second) return;
    char* const base = static_cast<char*>(module);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + static_cast<IMAGE_DOS_HEADER*>(module)->e_lfanew);
    const DWORD table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    if (table == 0) return;
    for (const auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + table); import->Name;
         ++import) {
        // FirstThunk leads to the table that calls go through, which holds addresses once the
        // module is loaded.
        void** const slots = reinterpret_cast<void**>(base + import->FirstThunk);
        redirectImports(slots, "MessageBoxA", answerMessageBox);
        redirectImports(slots, "MessageBoxW", answerWideMessageBox);
        attendModule(GetModuleHandleA(base + import->Name));
    }
}

void noticeClipboardOwner() {
    if (!(hostGetEditFlags() & kEditCanPaste)) return;
    const DWORD sequence = GetClipboardSequenceNumber();
    // The new number is stored even when nothing else follows: with 40 stored and 41 read it goes
    // on to the owner check, and the next call, reading 41 again, stops here.
    if (std::exchange(desktop.clipboardSequence, sequence) == sequence) return;
    if (GetClipboardOwner() != hostGetFrameWindow())
        hostExecScript("/aObjScratchReset defined {aObjScratchReset} if");
}

void resetDesktop() {
    desktop.answers.clear();
    desktop.steps.clear();
}

} // namespace standin
