// The user's side of message boxes, modal dialogs and the clipboard. Nothing here waits for a click.
//
// A module's MessageBox never opens: it becomes the alert "title: text", with or without a display. A modal
// dialog really opens, which takes a display, and is worked by the steps that were queued for it.
#pragma once

#include "standin/orvane/api.h"

#include <functional>

namespace standin {

#ifdef _WIN32

// The button (IDYES...) that answers the next message box that offers a choice. With none queued the answer
// is Cancel, or else No or Abort.
STANDIN_API void queueMessageBoxAnswer(int button);

// Works the controls of a dialog (HWND); a step that is to close it presses a button.
using DialogStep = std::function<void(void* dialog)>;

// Each time an open dialog has nothing left to do, the next step is run on it. With none queued it is
// cancelled.
STANDIN_API void queueDialogStep(DialogStep step);
STANDIN_API void pressDialogButton(void* dialog, int button);

// False when there is no display, so that a test of a dialog should be skipped.
STANDIN_API bool canOpenDialogs();

// The bitmap (HBITMAP) whose handle ends in these 16 bits; null when there is none.
STANDIN_API void* widenBitmapHandle(int lowWord);

#endif

// Takes over the message boxes and dialogs of the program, and of a module that it has loaded.
void attendDesktop();
void attendModule(void* module);

// Has the pictures module drop its scratch list once another program has taken the clipboard.
void noticeClipboardOwner();

// Forgets the answers and steps that were not used.
void resetDesktop();

} // namespace standin
