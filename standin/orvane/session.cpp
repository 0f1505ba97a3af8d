// Starts, settles and resets every part of the host, in the order in which they depend on each other.
#include "standin/orvane/session.h"

#include "standin/orvane/console.h"
#include "standin/orvane/desktop.h"
#include "standin/orvane/document.h"
#include "standin/orvane/files.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/resolve.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/solids/solids.h"
#include "standin/orvane/text_editing.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"

#include <utility>
#include <vector>

namespace standin {

void start() {
    static bool started = false;
    if (std::exchange(started, true)) return;

    attendDesktop();
    registerGenericClass();
    registerListClass();
    registerShapeClasses();
    observeSolids();
    addObjectObserver({nullptr, forgetPickedObject});
    addObjectObserver({nullptr, forgetEditedText});
    addObjectObserver({noteRegenerated, nullptr});
}

void endCommand() {
    forgetBegunPaste();
    closeUndoStep();
    updateWindow();
    finishLongOperations();
    noticeClipboardOwner();
}

namespace {

std::vector<void (*)()>& resetSteps() {
    static std::vector<void (*)()> steps;
    return steps;
}

} // namespace

void onReset(void (*step)()) { resetSteps().push_back(step); }

void reset() {
    failAllocationAfter(-1);
    resetTextEditing();
    resetScripts();
    resetResolve();
    resetView();
    resetFiles();
    resetDesktop();
    endCommand();
    discardOpenGroupLists();
    hostStepQueryNesting(-queryNestingDepth());
    closeSolidModel();
    resetDrawing();
    resetDocumentSettings();
    resetConsole();
    for (const auto step : resetSteps()) step();
}

std::string unfinishedWork() {
    std::string lines;
    const auto note = [&](int count, const char* what) {
        if (count != 0) lines += formatText("%s left open: %d\n", what, count);
    };
    note(openGroupListCount(), "group lists");
    note(openLongOperationCount(), "long operations");
    note(queryNestingDepth(), "queries");
    return lines + unfinishedDrawing();
}

} // namespace standin
