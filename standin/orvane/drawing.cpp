// The objects of the drawing, the selection among them, and undo.
//
// The drawing is a row of slots that only grows. Every change, be it an addition, a deletion, an edit or a
// replacement, is logged as "this slot held that", so undo and redo are one and the same exchange.
#include "host/drawing.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <string_view>
#include <variant>

namespace standin {
namespace {

struct Slot {
    Held<> object;
    int loggedInStep = 0; // the last step that knows the slot's earlier state
};

struct SlotChange {
    std::size_t slot;
    Held<> earlier;
};

struct UndoCall {
    UndoProc procedure;
    MessageArg data, a, b;
};

using Step = std::vector<std::variant<SlotChange, UndoCall>>;

struct Drawing {
    std::vector<Slot> slots;
    Step openStep;
    int stepNumber = 1;
    std::uint64_t stamp = 0;
    std::vector<Step> undoSteps, redoSteps;
    // Steps that can no longer be redone still hold their objects: undoing an edit puts a copy in the slot
    // and the object itself in such a step, while an earlier step's call may name it.
    std::vector<Step> abandonedSteps;
};

// Never destroyed: at exit, the modules whose objects it holds may be gone already.
Drawing& drawing = *new Drawing;

void logChange(std::size_t index, Held<> earlier) {
    drawing.slots[index].loggedInStep = drawing.stepNumber;
    drawing.openStep.emplace_back(SlotChange{index, std::move(earlier)});
}

void putInSlot(std::size_t index, ObjectHeader* object) {
    ++drawing.stamp;
    Held<> earlier = std::exchange(drawing.slots[index].object, Held<>(object));
    if (earlier) earlier->setFlag(OBJECT_REMOVED);
    if (object) {
        object->clearFlag(OBJECT_REMOVED);
        object->drawingSlot = static_cast<std::uint32_t>(index);
    }
    logChange(index, std::move(earlier));
}

void revert(const SlotChange& change) {
    if (const Held<>& present = drawing.slots[change.slot].object) hostInvalidateObject(present.get(), 0);
    putInSlot(change.slot, change.earlier.get());
    if (change.earlier) hostDrawObjectDeferred(change.earlier.get());
}

void revert(const UndoCall& call) { call.procedure(call.data, call.a, call.b); }

Step takeOpenStep() {
    ++drawing.stepNumber;
    return std::exchange(drawing.openStep, {});
}

// Reverts the last step of `from`. What that changes is logged as usual, and is the step that goes back
// again.
bool revertStep(std::vector<Step>& from, std::vector<Step>& to) {
    closeUndoStep();
    if (from.empty()) return false;
    const Step step = std::move(from.back());
    from.pop_back();
    for (const auto& entry : step | std::views::reverse) std::visit([](const auto& e) { revert(e); }, entry);
    to.push_back(takeOpenStep());
    return true;
}

void deselectHandles(ObjectHeader* object) {
    std::vector<std::pair<Vec3, int>> handles;
    const HandleProc collect = [](const Vec3& point, void* context, int index) {
        static_cast<decltype(handles)*>(context)->emplace_back(point, index);
    };
    sendMessage(object, CM_ENUM_SELECTED_HANDLES, collect, &handles, 0);
    for (const auto& [point, index] : handles)
        sendMessage(object, CM_SELECT_HANDLE, &point, HANDLE_DESELECT, index);
}

} // namespace

std::vector<ObjectHeader*> drawingObjects() {
    std::vector<ObjectHeader*> objects;
    for (const Slot& slot : drawing.slots)
        if (slot.object) objects.push_back(slot.object.get());
    return objects;
}

bool isInDrawing(const ObjectHeader* object) {
    return object && object->drawingSlot < drawing.slots.size() &&
           drawing.slots[object->drawingSlot].object.get() == object;
}

std::optional<Bounds> drawingBounds() {
    std::optional<Bounds> box;
    for (ObjectHeader* object : drawingObjects()) {
        if (box)
            extend(*box, boundsOf(object));
        else
            box = boundsOf(object);
    }
    return box;
}

void replaceInDrawing(ObjectHeader* object, ObjectHeader* replacement) {
    if (!isInDrawing(object)) return;
    replacement->setFlag(OBJECT_SELECTED, object->hasFlag(OBJECT_SELECTED));
    putInSlot(object->drawingSlot, replacement);
}

std::uint64_t drawingStamp() { return drawing.stamp; }

void noteChange(const ObjectHeader* object) { drawing.stamp += isInDrawing(object); }

void abandonInDrawing(ObjectHeader* object) {
    ++drawing.stamp;
    object->refCount = kNeverCounted;
    drawing.slots[object->drawingSlot].object = {};
}

void rememberForUndo(ObjectHeader* object) {
    if (!isInDrawing(object) || drawing.slots[object->drawingSlot].loggedInStep == drawing.stepNumber) return;
    ObjectHeader* earlier = nullptr;
    if (hostDuplicateObject(object, &earlier) != 0) return;
    earlier->objectId = object->objectId;
    earlier->setFlag(OBJECT_SELECTED, object->hasFlag(OBJECT_SELECTED));
    logChange(object->drawingSlot, Held<>(earlier));
}

std::vector<ObjectHeader*> selectedObjects() {
    std::vector<ObjectHeader*> objects = drawingObjects();
    std::erase_if(objects,
                  [](ObjectHeader* o) { return !o->hasFlag(OBJECT_SELECTED | OBJECT_HANDLE_SELECTED); });
    return objects;
}

void selectObject(ObjectHeader* object, bool selected) {
    if (object->hasFlag(OBJECT_HANDLE_SELECTED)) deselectHandles(object);
    object->setFlag(OBJECT_SELECTED, selected);
}

void deselectAll() {
    for (ObjectHeader* object : selectedObjects()) selectObject(object, false);
}

void closeUndoStep() {
    if (drawing.openStep.empty()) return;
    drawing.undoSteps.push_back(takeOpenStep());
    std::ranges::move(drawing.redoSteps, std::back_inserter(drawing.abandonedSteps));
    drawing.redoSteps.clear();
}

bool undo() { return revertStep(drawing.undoSteps, drawing.redoSteps); }
bool redo() { return revertStep(drawing.redoSteps, drawing.undoSteps); }

void resetDrawing() {
    // The objects die only after the drawing has let go of them. The stamp runs on, so that no stamp is
    // shared by two drawings.
    const Drawing old = std::exchange(drawing, {.stamp = drawing.stamp + 1});
}

} // namespace standin

using namespace standin;

void hostAddObjectToDrawing(ObjectHeader* object, int draw) {
    if (!object) return;
    if (!isInDrawing(object)) {
        drawing.slots.emplace_back();
        putInSlot(drawing.slots.size() - 1, object);
    }
    if (object->hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(object, 0);
    if (draw) hostRedrawObject(object);
}

void hostInsertObjectList(ObjectList* list) {
    for (ObjectHeader* object : membersOf(list)) hostAddObjectToDrawing(object, 1);
    dispose(list);
}

void hostDeleteObject(ObjectHeader* object, int erase) {
    if (!isInDrawing(object)) return dispose(object);
    if (erase) hostEraseObject(object);
    putInSlot(object->drawingSlot, nullptr);
}

int hostCollectObjects(const char* scope, ObjectList** list) {
    const std::string_view name = scope;
    *list = name == "selected" ? makeList(selectedObjects())
            : name == "all"    ? makeList(drawingObjects())
                               : nullptr;
    return *list ? 0 : 1;
}

void hostRegisterUndo(UndoProc procedure, MessageArg data, MessageArg a, MessageArg b) {
    drawing.openStep.emplace_back(UndoCall{procedure, data, a, b});
}
