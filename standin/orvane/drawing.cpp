// The objects of the drawing, the selection among them, and undo.
//
// The drawing is a row of slots that only grows. Every change, be it an addition, a deletion, an edit or a
// replacement, is logged as "this slot held that", so undo and redo are one and the same exchange.
//
// The same log makes the net under each operation: what an operation touched is tried by writing it once at
// its end, and an operation that left an object that cannot be stored is undone whole, out of the log.
#include "host/drawing.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "host/shapes.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/streams.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <span>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace standin {
namespace {

struct Slot {
    Held<> object;
    int loggedInStep = 0; // the last step that knows the slot's earlier state
    // The last operations that know the slot's state from before they began, that saw it regenerated, and
    // that put there what it holds from a file.
    std::uint64_t keptInOperation = 0, regeneratedInOperation = 0, trustedInOperation = 0;
    std::uint64_t triedInOperation = 0; // the last operation whose end has listed it to be tried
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

// What the net knows of the operation under way. Its changes are the open step's entries from `firstEntry`
// on; a slot that the step had logged before is kept in `before` when the operation first changes it.
struct Operation {
    std::uint64_t serial = 0;
    std::size_t firstEntry = 0;
    int stepNumber = 0;
    std::vector<SlotChange> before;
    std::vector<std::size_t> regenerated; // slots that changed with no entry, such as linked dependants
    Failure refusal;                      // the first step of it that an object refused
};

struct Drawing {
    std::vector<Slot> slots;
    Step openStep;
    int stepNumber = 1;
    std::optional<Operation> operation;
    std::uint64_t lastOperation = 0;
    std::uint64_t stamp = 0;
    std::vector<Step> undoSteps, redoSteps;
    // Steps that can no longer be redone still hold their objects: undoing an edit puts a copy in the slot
    // and the object itself in such a step, while an earlier step's call may name it.
    std::vector<Step> abandonedSteps;
};

// Never destroyed: at exit, the modules whose objects it holds may be gone already.
Drawing& drawing = *new Drawing;

void logChange(std::size_t index, Held<> earlier) {
    Slot& slot = drawing.slots[index];
    slot.loggedInStep = drawing.stepNumber;
    if (drawing.operation) slot.keptInOperation = drawing.operation->serial;
    drawing.openStep.emplace_back(SlotChange{index, std::move(earlier)});
}

// Answers what the slot held.
Held<> placeInSlot(std::size_t index, ObjectHeader* object) {
    ++drawing.stamp;
    Held<> earlier = std::exchange(drawing.slots[index].object, Held<>(object));
    if (earlier) earlier->setFlag(OBJECT_REMOVED);
    if (object) {
        object->clearFlag(OBJECT_REMOVED);
        object->drawingSlot = static_cast<std::uint32_t>(index);
    }
    return earlier;
}

void putInSlot(std::size_t index, ObjectHeader* object) { logChange(index, placeInSlot(index, object)); }

// Puts back what a slot held, on the screen too, and answers what it holds now.
Held<> restoreSlot(const SlotChange& change) {
    if (const Held<>& present = drawing.slots[change.slot].object) hostInvalidateObject(present.get(), 0);
    Held<> present = placeInSlot(change.slot, change.earlier.get());
    if (change.earlier) hostDrawObjectDeferred(change.earlier.get());
    return present;
}

void revert(const SlotChange& change) { logChange(change.slot, restoreSlot(change)); }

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

// The net

// The slots that an operation changed or saw regenerated, each once, but for those filled from a file.
std::vector<std::size_t> touchedSlots(const Operation& operation) {
    std::vector<std::size_t> touched;
    const auto add = [&](std::size_t index) {
        Slot& slot = drawing.slots[index];
        if (std::exchange(slot.triedInOperation, operation.serial) != operation.serial && slot.object &&
            slot.trustedInOperation != operation.serial)
            touched.push_back(index);
    };
    std::ranges::for_each(operation.regenerated, add);
    for (const auto& entry : std::span(drawing.openStep).subspan(operation.firstEntry))
        if (const auto* change = std::get_if<SlotChange>(&entry)) add(change->slot);
    for (const SlotChange& kept : operation.before) add(kept.slot);
    return touched;
}

// Why one of the objects in the slots could not be kept: it cannot be written, or it has no finite box.
Failure whyUnsound(std::span<const std::size_t> slots) {
    std::vector<ObjectHeader*> objects;
    objects.reserve(slots.size());
    for (const std::size_t slot : slots) objects.push_back(drawing.slots[slot].object.get());
    if (Failure failure = whyUnwritable(objects)) return failure;
    for (ObjectHeader* object : objects)
        if (!hasFiniteBox(object))
            return formatText("a \"%s\" has no finite box", className(object->classId));
    return std::nullopt;
}

// A stream's failure names the place in its bytes, which means nothing for a stream that is not kept.
std::string withoutPlace(std::string reason) {
    const std::size_t place = reason.rfind(", at byte ");
    return place == std::string::npos ? reason : reason.substr(0, place);
}

bool stillLogged(std::span<const std::variant<SlotChange, UndoCall>> entries, std::size_t slot) {
    return std::ranges::any_of(entries, [&](const auto& entry) {
        const auto* change = std::get_if<SlotChange>(&entry);
        return change && change->slot == slot;
    });
}

// Takes the drawing back to where it was when the operation began, and drops the operation's entries, so
// that the steps before it undo and redo as they did. What the operation left is kept alive beside the
// abandoned steps, since a plug-in's undo call may still name it. As after undo, an object that changed only
// by regeneration, such as a linked dependant, keeps its state: its links follow the object that was put
// aside, not the copy put back.
void undoOperation(Operation& operation, std::span<const std::size_t> touched) {
    Step discarded;
    const auto keep = [&](std::size_t slot, Held<> object) {
        if (object) discarded.emplace_back(SlotChange{slot, std::move(object)});
    };
    for (std::size_t entry = drawing.openStep.size(); entry-- > operation.firstEntry;) {
        if (const auto* change = std::get_if<SlotChange>(&drawing.openStep[entry]))
            keep(change->slot, restoreSlot(*change));
        else
            revert(std::get<UndoCall>(drawing.openStep[entry]));
    }
    for (const SlotChange& kept : operation.before) keep(kept.slot, restoreSlot(kept));
    std::ranges::move(drawing.openStep | std::views::drop(operation.firstEntry),
                      std::back_inserter(discarded));
    drawing.openStep.resize(operation.firstEntry);
    drawing.abandonedSteps.push_back(std::move(discarded));

    for (const std::size_t slot : touched)
        if (!stillLogged(drawing.openStep, slot)) drawing.slots[slot].loggedInStep = 0;
}

// Adds what the object holds, at every depth, members before their holders, each object once: a symbol's
// members are held by every instance of it. Each is marked out of date.
void collectHeld(ObjectHeader* object, std::vector<ObjectHeader*>& held,
                 std::unordered_set<const ObjectHeader*>& seen) {
    std::vector<ObjectHeader*> children;
    const ObjectProc collect = [](ObjectHeader* child, void* context) {
        static_cast<std::vector<ObjectHeader*>*>(context)->push_back(child);
    };
    hostForEachChild(object, collect, &children);
    for (ObjectHeader* child : children) {
        if (!seen.insert(child).second) continue;
        collectHeld(child, held, seen);
        child->setFlag(OBJECT_OUT_OF_DATE);
        held.push_back(child);
    }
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
    if (!isInDrawing(object)) return;
    Slot& slot = drawing.slots[object->drawingSlot];
    const bool loggedInStep = slot.loggedInStep == drawing.stepNumber;
    const bool keptForNet = !drawing.operation || slot.keptInOperation == drawing.operation->serial;
    if (loggedInStep && keptForNet) return;

    ObjectHeader* earlier = nullptr;
    if (hostDuplicateObject(object, &earlier) != 0) return;
    earlier->objectId = object->objectId;
    earlier->setFlag(OBJECT_SELECTED, object->hasFlag(OBJECT_SELECTED));
    if (!loggedInStep) return logChange(object->drawingSlot, Held<>(earlier));
    slot.keptInOperation = drawing.operation->serial;
    drawing.operation->before.push_back({object->drawingSlot, Held<>(earlier)});
}

bool beginOperation() {
    if (drawing.operation) return false;
    drawing.operation = Operation{.serial = ++drawing.lastOperation,
                                  .firstEntry = drawing.openStep.size(),
                                  .stepNumber = drawing.stepNumber};
    return true;
}

bool isOperationOpen() { return drawing.operation.has_value(); }

Failure endOperation() {
    std::optional<Operation> operation = std::exchange(drawing.operation, std::nullopt);
    // Undo, redo and the end of a step only go back to states that the drawing held.
    if (!operation || operation->stepNumber != drawing.stepNumber) return std::nullopt;
    const std::vector<std::size_t> touched = touchedSlots(*operation);
    Failure failure = operation->refusal;
    if (!failure && !touched.empty()) failure = whyUnsound(touched);
    if (!failure) return std::nullopt;
    undoOperation(*operation, touched);
    return "it was undone, since " + withoutPlace(*failure);
}

void refuseOperation(const ObjectHeader* object, std::string_view step) {
    if (drawing.operation && !drawing.operation->refusal)
        drawing.operation->refusal = formatText("a \"%s\" refused %.*s", className(object->classId),
                                                static_cast<int>(step.size()), step.data());
}

void noteRegenerated(ObjectHeader* object) {
    if (!drawing.operation || !isInDrawing(object)) return;
    Slot& slot = drawing.slots[object->drawingSlot];
    if (std::exchange(slot.regeneratedInOperation, drawing.operation->serial) != drawing.operation->serial)
        drawing.operation->regenerated.push_back(object->drawingSlot);
}

namespace {

// Why the objects, once written, could not be read back under the present settings: a reader makes each
// record anew before it reads it, which may ask more than the record that was written.
Failure whyUnreadable(std::span<const std::size_t> slots) {
    Failure failure;
    const std::optional<Bytes> bytes = writeStream(
        [&](ObjectStream* stream) {
            for (const std::size_t slot : slots)
                if (hostWriteObject(stream, drawing.slots[slot].object.get()) < 0) return -1;
            return 0;
        },
        kCurrentFileFormat, nullptr, &failure);
    if (!bytes) return failure;
    return readStream(*bytes, [&](ObjectStream* stream) {
        for (std::size_t count = 0; count < slots.size(); ++count) {
            ObjectHeader* copy = nullptr;
            const int status = hostReadObject(stream, &copy);
            hostReleaseObject(&copy);
            if (status < 0) return -1;
        }
        return 0;
    });
}

} // namespace

Failure regenerateDrawing() {
    std::vector<std::size_t> filled;
    std::vector<ObjectHeader*> held; // what the objects hold, each once, every member before its holder
    std::unordered_set<const ObjectHeader*> seen;
    for (std::size_t index = 0; index < drawing.slots.size(); ++index)
        if (ObjectHeader* object = drawing.slots[index].object.get()) {
            object->setFlag(OBJECT_OUT_OF_DATE);
            collectHeld(object, held, seen);
            filled.push_back(index);
        }
    for (ObjectHeader* member : held) hostSyncObject(member, 0);
    for (const std::size_t index : filled)
        if (ObjectHeader* object = drawing.slots[index].object.get()) hostSyncObject(object, 0);
    std::erase_if(filled, [](std::size_t index) { return !drawing.slots[index].object; });
    Failure failure = whyUnsound(filled);
    if (!failure) failure = whyUnreadable(filled);
    if (failure) return withoutPlace(*failure);
    return std::nullopt;
}

void trustInOperation(const ObjectHeader* object) {
    if (drawing.operation && isInDrawing(object))
        drawing.slots[object->drawingSlot].trustedInOperation = drawing.operation->serial;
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
