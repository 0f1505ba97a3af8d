// The objects of the drawing, the selection among them, and undo.
//
// The drawing is a row of slots that only grows. Every change, be it an addition, a deletion, an edit or a
// replacement, is logged as "this slot held that", so undo and redo are one and the same exchange.
//
// The same log makes the net under each operation: what an operation touched is tried by writing it once at
// its end, and an operation that left an object that cannot be stored is undone whole, out of the log. An
// object whose change was found sound before it was made, by the test that decides a transform whole, is not
// tried again, and the state from before a move of it can be made again from the log rather than copied.
#include "host/drawing.h"
#include "common/guards.h"
#include "common/matrix4.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "host/ellipse.h"
#include "host/shapes.h"
#include "host/tracking.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/streams.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>
#include <ranges>
#include <span>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace standin {
namespace {

// A move that was found sure before it was made is repeated on a copy of an earlier state at most this many
// times to make the state before the last one again; then a copy is kept instead, which bounds what an
// operation undone whole costs, and adds a copy for every so many moves of an object.
constexpr std::size_t kMostMovesRepeated = 64;
// The sure moves that the open step keeps; past them, each object moved is copied.
constexpr std::size_t kMostSureMoves = 4096;
// The objects handed to the drawing in one operation where it had no memory to take them, which it keeps
// alive for their callers until the operation ends (hostAddObjectToDrawing); past these, such an object is
// left to its caller.
constexpr std::size_t kMostUnplaced = 16;

// A move found sure, in the order of the open step: the slot moved, and the place of its matrix among the
// step's matrices.
struct SureMove {
    std::uint32_t slot;
    std::uint32_t matrix;
};

// How the slot's object came to be as it is within the open step, when it did only by moves that were found
// sure before they were made: `base` moved in turn by the first `count` of the step's sure moves of the slot
// from `from` on, as a transform moves an object that is not in the drawing. Its state before the last of
// them is then made again rather than copied. The end of the step lets go of it.
struct MovesSince {
    Held<> base;
    std::uint32_t from = 0;
    std::uint32_t count = 0;
};

struct Slot {
    Held<> object;
    // While the slot is empty, what it held last: a name that a script gave the object still means that.
    Held<> lastHeld;
    int loggedInStep = 0; // the last step that knows the slot's earlier state
    // Whether the object's last change in `judgedInOperation` was found sound before it was made: false once
    // it has changed otherwise in that operation.
    bool isDecided = false;
    bool isUnderSureMove = false; // while a move that was found sure moves it
    // Whether the object came back into the slot within a step that holds the very record as it was, which
    // it goes on holding once it is closed: the object's first change, in that step or a later one, gives
    // every step that holds it a copy of it first, and until then the slot is not kept apart from them.
    bool cameBackInStep = false;
    std::uint64_t judgedInOperation = 0;
    // The last operations that know the slot's state from before they began, that saw it regenerated, and
    // that put there what it holds from a file.
    std::uint64_t keptInOperation = 0, regeneratedInOperation = 0, trustedInOperation = 0;
    std::uint64_t triedInOperation = 0; // the last operation whose end has listed it to be tried
    // The last operation in which a change of it began that could not be kept: no later copy in it is the
    // state from before, and undo no longer reaches back past it once it has changed.
    std::uint64_t unkeptInOperation = 0;
    MovesSince moves;

    bool isDecidedIn(std::uint64_t operation) const { return isDecided && judgedInOperation == operation; }
};

struct SlotChange {
    std::size_t slot;
    Held<> earlier;
};

struct UndoCall {
    UndoProc procedure;
    MessageArg data, a, b;
};

// A change of the follows that an object out of the drawing owes (kOwedFollows): a source's change while it
// is out makes it owe one, and its entry back into the drawing settles what it owed. Reverted, the flags
// among `mask` are as `owed` has them, and the entry that goes back has them as they were.
struct OwedFollows {
    Held<> object;
    unsigned mask;
    unsigned owed;
};

// A symbol master that the drawing does not hold, and its state as it was, kept as a copy that its instances
// never show: reverted, the two exchange what they hold (exchangeSymbolStates), so that the master, which its
// instances and the names of it show, is as it was, and the copy holds the state to go back to. The copy
// names the master for as long as it lives (nameInPlaceOf), which holds the master.
class SymbolChange {
public:
    SymbolChange(ObjectHeader* master, ObjectHeader* earlier) : master(master), earlier(retain(earlier)) {}
    SymbolChange(const SymbolChange& other) : SymbolChange(other.master, other.earlier) {}
    SymbolChange& operator=(const SymbolChange&) = delete;
    ~SymbolChange() { letGo(earlier); }

    ObjectHeader* const master;
    ObjectHeader* const earlier;

private:
    // Out of line: a step's entries are destroyed in many places, and few of them are of a symbol.
    [[gnu::noinline]] static void letGo(ObjectHeader* earlier) { release(earlier); }
};

using Entry = std::variant<SlotChange, UndoCall, OwedFollows, SymbolChange>;
using Step = std::vector<Entry>;

// The state from before the operation of one of the host's own simple curves, kept without a copy: bytes of
// the operation's `curveStates`.
struct CurveBytes {
    std::size_t slot;
    ObjectHeader* curve; // in the slot, or in the entry of the operation that took it out
    std::size_t first, size;
};

// A slot whose state from before the operation is made again from the moves since an earlier state.
struct Repeated {
    std::size_t slot;
    MovesSince since;
    bool selected; // as the object was when the operation began
};

// What the net knows of the operation under way. Its changes are the open step's entries from `firstEntry`
// on; a slot that the step had logged before is kept in `before` when the operation first changes it (in
// `curvesBefore` for a simple curve), or in `repeated` when that change is a sure move that follows others. A
// linked dependant is kept the same way as it was when it first follows its links.
struct Operation {
    std::uint64_t serial = 0;
    std::size_t firstEntry = 0;
    std::uint64_t firstStamp = 0; // the drawing's stamp when it began
    int stepNumber = 0;
    std::vector<SlotChange> before;
    std::vector<CurveBytes> curvesBefore;
    std::vector<std::byte> curveStates;
    std::vector<Repeated> repeated;
    // Objects outside the drawing, which undo does not keep, as they were before the operation changed them;
    // held until it ends.
    std::vector<OutsideState> outside;
    std::vector<std::size_t> regenerated; // slots regenerated with no entry of the operation
    Failure refusal;                      // the first step of it that an object refused
    bool keptSymbols = false;             // whether it logged a SymbolChange

    // Whether it has left the drawing as it found it and kept no curve outside it, as most words do;
    // `entries` is the length of the open step.
    bool changedNothing(std::size_t entries) const {
        return entries == firstEntry && before.empty() && curvesBefore.empty() && repeated.empty() &&
               outside.empty() && regenerated.empty() && !refusal;
    }
};

struct Drawing {
    std::vector<Slot> slots;
    Step openStep;
    int stepNumber = 1;
    Operation* operation = nullptr; // the one under way, which is `lastOpened`
    // The lists of the last operation opened are kept, emptied, for the next one, which saves allocating
    // them for each word.
    Operation lastOpened;
    std::uint64_t lastOperation = 0;
    std::uint64_t stamp = 0;
    std::vector<Step> undoSteps, redoSteps;
    // Steps that can no longer be redone still hold their objects: undoing an edit puts a copy in the slot
    // and the object itself in such a step, while an earlier step's call may name it.
    std::vector<Step> abandonedSteps;
    std::vector<SureMove> sureMoves; // of the open step
    // The matrices of its sure moves, each kept once while moves in a row share it, as a word's do.
    std::vector<Matrix4> sureMatrices;
    std::vector<std::size_t> movedSurely;  // the slots that know moves of the open step
    std::vector<std::size_t> touchedSlots; // of the operation that ends
    // What undo, redo or the net put back, by id, for the containers that hold it too (shareWithContainers).
    std::vector<std::pair<std::uint32_t, ObjectHeader*>> placedById;
    // The emptied slots that undo or redo fills again, each with what it held last, where that was a member
    // of a container, or a container that comes back as another record (shareWithHolders).
    std::vector<std::pair<std::size_t, Held<>>> filledAgain;
    bool historyLost = false; // a change could not be kept: the undo log goes as the operation ends
    // What hostAddObjectToDrawing had no memory to take, from the first: let go as the operation under way
    // ends, or outside any, as the next one ends.
    std::array<Held<>, kMostUnplaced> unplaced;
};

// Never destroyed: at exit, the modules whose objects it holds may be gone already.
Drawing& drawing = *new Drawing;

template <class T>
[[gnu::noinline]] void growFor(std::vector<T>& vector, std::size_t needed) {
    vector.reserve(std::max(needed, 2 * vector.capacity()));
}

// Makes room for `more` elements beyond those the vector holds, growing it as adding them would, so that
// adding them then wants no memory: what runs out of memory does so before anything changes. The growth is
// out of line, since every change asks and few grow the vector.
template <class T>
void makeRoom(std::vector<T>& vector, std::size_t more) {
    const std::size_t needed = vector.size() + more;
    if (needed > vector.capacity()) growFor(vector, needed);
}

// Whether the object is in the drawing. Inline where every object added or moved asks it.
[[gnu::always_inline]] inline bool holdsInSlot(const ObjectHeader* object) {
    return object && object->drawingSlot < drawing.slots.size() &&
           drawing.slots[object->drawingSlot].object.get() == object;
}

// The slot is known logged only once it is.
void logChange(std::size_t index, Held<> earlier) {
    drawing.openStep.emplace_back(SlotChange{index, std::move(earlier)});
    Slot& slot = drawing.slots[index];
    slot.loggedInStep = drawing.stepNumber;
    if (drawing.operation) slot.keptInOperation = drawing.operation->serial;
}

void forgetMoves(Slot& slot) { slot.moves = {}; }

bool knowsMoves(const Slot& slot) { return bool(slot.moves.base); }

// The slot's object has changed otherwise than by a sure move.
void noteUndecidedChange(Slot& slot) {
    forgetMoves(slot);
    slot.isDecided = false;
    slot.judgedInOperation = drawing.operation ? drawing.operation->serial : 0;
}

void noteSlotChanged(std::size_t index) {
    ++drawing.stamp;
    noteUndecidedChange(drawing.slots[index]);
}

// Answers what the slot, the one at the index, held.
[[gnu::always_inline]] inline Held<> placeInSlot(Slot& slot, std::size_t index, ObjectHeader* object) {
    ++drawing.stamp;
    noteUndecidedChange(slot);
    Held<> earlier = std::exchange(slot.object, Held<>(object));
    if (earlier) earlier->setFlag(OBJECT_REMOVED);
    if (object) {
        object->clearFlag(OBJECT_REMOVED);
        object->drawingSlot = static_cast<std::uint32_t>(index);
        slot.lastHeld = {};
    } else if (earlier) {
        slot.lastHeld = earlier;
    }
    return earlier;
}

Held<> placeInSlot(std::size_t index, ObjectHeader* object) {
    return placeInSlot(drawing.slots[index], index, object);
}

void putInSlot(std::size_t index, ObjectHeader* object) {
    makeRoom(drawing.openStep, 1);
    logChange(index, placeInSlot(index, object));
}

// Puts back what a slot held, on the screen too, and answers what it holds now. The links to the object and
// from its points follow it back, so that what is linked to it goes on following it, and it goes on following
// what it is linked to. `linked` tells whether they did: without memory for them, none did, and the operation
// under way fails.
// An emptied slot passes them from what it held last, which took them out with it.
Held<> restoreSlot(const SlotChange& change, bool& linked) {
    if (const Held<>& present = drawing.slots[change.slot].object) hostInvalidateObject(present.get(), 0);
    const Held<> lastHeld = drawing.slots[change.slot].lastHeld;
    Held<> present = placeInSlot(change.slot, change.earlier.get());
    ObjectHeader* const linkedFrom = present ? present.get() : lastHeld.get();
    linked = !linkedFrom || !change.earlier || passLinks(linkedFrom, change.earlier.get());
    if (change.earlier) hostDrawObjectDeferred(change.earlier.get());
    return present;
}

// The same where a lack of memory for the links is left to the operation's failure, as the net's own undo
// of an operation, which has nothing to fall back on, leaves it.
Held<> restoreSlot(const SlotChange& change) {
    bool linked = true;
    return restoreSlot(change, linked);
}

// Answers whether the links followed; the step's room was reserved, so logging wants no memory.
bool revert(const SlotChange& change) {
    const Slot& slot = drawing.slots[change.slot];
    if (!slot.object && change.earlier && slot.lastHeld &&
        (slot.lastHeld->owner || slot.lastHeld.get() != change.earlier.get()))
        drawing.filledAgain.emplace_back(change.slot, slot.lastHeld);
    bool linked = true;
    logChange(change.slot, restoreSlot(change, linked));
    return linked;
}

bool revert(const UndoCall& call) {
    call.procedure(call.data, call.a, call.b);
    return true;
}

// Out of line, as the next two: few steps reach a symbol that the drawing does not hold.
[[gnu::noinline]] void exchange(const SymbolChange& change) {
    exchangeSymbolStates(*static_cast<SymbolMaster*>(change.master),
                         *static_cast<SymbolMaster*>(change.earlier));
}

// The step's room was reserved, so logging wants no memory.
[[gnu::noinline]] bool revert(const SymbolChange& change) {
    exchange(change);
    drawing.openStep.emplace_back(change);
    return true;
}

// What the net and a revert taken back do, logging nothing.
void settleOwed(const OwedFollows& owed) {
    ObjectHeader& object = *owed.object;
    object.flags = (object.flags & ~owed.mask) | (owed.owed & owed.mask);
}

// The step's room was reserved, so logging wants no memory.
bool revert(const OwedFollows& owed) {
    const unsigned was = owed.object->flags & owed.mask;
    settleOwed(owed);
    drawing.openStep.emplace_back(OwedFollows{owed.object, owed.mask, was});
    return true;
}

// A layer that a step made waits, as the step is reverted, until all else that the step holds is: only then
// does the layer know whether anything still uses it. What is reverted before it logs the way back first, so
// that the reverse puts the layer back before what stands on it.
bool waitsForTheRest(const Entry& entry) {
    const auto* call = std::get_if<UndoCall>(&entry);
    return call && isLayerTakeOut(call->procedure);
}

// Reverts the entries from `first` to `end` of the step, from the last to the first, with those that wait for
// the rest last, after `thenRest`; false, at once, where a revert failed. By index, since a revert may log in
// the step that it walks.
template <class Revert, class ThenRest>
bool revertInTurns(const Step& step, std::size_t first, std::size_t end, const Revert& revert,
                   const ThenRest& thenRest) {
    bool anyWaits = false;
    for (std::size_t entry = end; entry-- > first;) {
        if (waitsForTheRest(step[entry]))
            anyWaits = true;
        else if (!revert(step[entry]))
            return false;
    }
    thenRest();
    for (std::size_t entry = end; anyWaits && entry-- > first;)
        if (waitsForTheRest(step[entry]) && !revert(step[entry])) return false;
    return true;
}

template <class Revert>
bool revertInTurns(const Step& step, const Revert& revert) {
    return revertInTurns(step, 0, step.size(), revert, [] {});
}

// Reverts the entry as the net and a revert taken back do, logging nothing of its own: what a slot's change
// takes out of the slot goes to `takenOut` with the slot. A plug-in's call logs its way back as it runs.
template <class TakenOut>
bool revertUnlogged(const Entry& entry, const TakenOut& takenOut) {
    if (const auto* change = std::get_if<SlotChange>(&entry))
        takenOut(change->slot, restoreSlot(*change));
    else if (const auto* call = std::get_if<UndoCall>(&entry))
        revert(*call);
    else if (const auto* symbol = std::get_if<SymbolChange>(&entry))
        exchange(*symbol);
    else
        settleOwed(std::get<OwedFollows>(entry));
    return true;
}

Step takeOpenStep() {
    ++drawing.stepNumber;
    // The states that the moves started from are let go with them.
    for (const std::size_t slot : drawing.movedSurely) forgetMoves(drawing.slots[slot]);
    drawing.movedSurely.clear();
    drawing.sureMoves.clear();
    drawing.sureMatrices.clear();
    return std::exchange(drawing.openStep, {});
}

// Undo and redo no longer reach back past a change that could not be kept. The steps are let go with those
// that can no longer be redone, where a plug-in's call may still name what they hold; without memory for
// that, they are let go at once.
void dropHistory() noexcept {
    drawing.historyLost = false;
    try {
        makeRoom(drawing.abandonedSteps, drawing.undoSteps.size() + drawing.redoSteps.size() + 1);
    } catch (const std::bad_alloc&) {
        drawing.undoSteps.clear();
        drawing.redoSteps.clear();
        takeOpenStep();
        return;
    }
    std::ranges::move(drawing.undoSteps, std::back_inserter(drawing.abandonedSteps));
    std::ranges::move(drawing.redoSteps, std::back_inserter(drawing.abandonedSteps));
    drawing.undoSteps.clear();
    drawing.redoSteps.clear();
    drawing.abandonedSteps.push_back(takeOpenStep());
}

// Takes back what a step that could not be reverted whole has reverted so far, out of the open step, which
// logged it: the drawing is as it was, and the step stays where it was to be taken from. Should memory still
// be short for the links as they go back, the drawing keeps the objects as they were, without those links.
void takeBackPartOfStep(Step step, std::vector<Step>& from) {
    drawing.filledAgain.clear();
    // A plug-in's call logs its own way back as it runs: that is abandoned with the rest.
    Step reverted = takeOpenStep();
    revertInTurns(reverted,
                  [](const Entry& entry) { return revertUnlogged(entry, [](std::size_t, Held<>) {}); });
    from.push_back(std::move(step));                       // into the room that it left
    drawing.abandonedSteps.push_back(std::move(reverted)); // into the room kept for them
    drawing.abandonedSteps.push_back(takeOpenStep());
}

using PlacedById = std::span<std::pair<std::uint32_t, ObjectHeader*>>;

// The record of that id that the drawing put back, if any.
std::pair<std::uint32_t, ObjectHeader*>* placedWithId(PlacedById placed, std::uint32_t id) {
    const auto found =
        std::ranges::lower_bound(placed, id, {}, &std::pair<std::uint32_t, ObjectHeader*>::first);
    return found != placed.end() && found->first == id ? &*found : nullptr;
}

// The drawing holds the container's member in place of the record of the same id that it put back, which
// passes it its links. Without memory for them, the drawing keeps its record, and the operation under way
// fails.
void holdMemberInPlaceOf(ObjectHeader* placed, ObjectHeader* member) {
    if (!passLinks(placed, member)) return;
    member->setFlag(OBJECT_SELECTED, placed->hasFlag(OBJECT_SELECTED));
    placeInSlot(placed->drawingSlot, member);
}

// A container that holds its members otherwise than in a chain, as a plug-in's may (a box its sides, a fill
// its boundary), has copies of them in a copy of it, and only it can set them. Where it was put back, the
// drawing holds its members in place of what it holds of the same ids: a record put back with it, or a
// member of the container that it replaced (`replaced`), which a change of the container alone left as it
// was. Either way the two records hold one state, so nothing else is put back. An instance's members are its
// symbol's, which putting it back leaves alone. A container holds a few such members: each is looked for
// among those of the one it replaced. Inline in the walk of a container's members, which asks it of each.
[[gnu::always_inline]] inline void shareMembersOf(ObjectHeader* container, ObjectHeader* replaced,
                                                  PlacedById placed) {
    if (isA(container, shapeClasses.instance)) return;
    struct Sharing {
        PlacedById placed;
        ObjectHeader* replaced;
    } sharing{placed, replaced && !isA(replaced, shapeClasses.instance) ? replaced : nullptr};
    const ObjectProc share = [](ObjectHeader* member, void* context) {
        if (isInDrawing(member)) return;
        auto& [placed, replaced] = *static_cast<Sharing*>(context);
        auto* const found = placedWithId(placed, member->objectId);
        ObjectHeader* held = found && !found->second->owner ? found->second : nullptr;
        if (!held && replaced) held = childWithId(replaced, member->objectId, isInDrawing);
        if (!held || held == member || !isInDrawing(held)) return;
        holdMemberInPlaceOf(held, member);
        if (found && isInDrawing(member)) found->second = member;
    };
    sendMessage(container, CM_ENUM_CHILDREN, share, &sharing, 0);
}

// Whether what runs short of memory as a revert settles what it put back is taken back with the revert, as
// undo's and redo's are, or stands, as the net's undo of an operation must.
enum class Shortage : bool { stands, isTakenBack };

// A record that a container in the drawing holds as a member, and the drawing holds too, stays one record
// when undo, redo or the net put either back. A container that held what the drawing held in a place now
// holds what the drawing put there; one that was put back in place of `replaced` holds, in place of its copy
// of a member, the record that the drawing put back with it, at any depth, or gives the drawing its own
// (shareMembersOf). `placed` lists those records by id, sorted.
void holdAsTheDrawingDoes(ObjectHeader* container, ObjectHeader* replaced, PlacedById placed,
                          Shortage shortage) {
    ObjectHeader** const chain = movedChainOf(container, shapeClasses);
    if (!chain) return shareMembersOf(container, replaced, placed);
    // The member in the same place of the container replaced, while the two chains hold the same ids and
    // other records.
    ObjectHeader* const* const replacedChain = replaced ? movedChainOf(replaced, shapeClasses) : nullptr;
    Held<> was(replacedChain ? *replacedChain : nullptr);
    for (ObjectHeader** link = chain; *link; link = &(*link)->next) {
        ObjectHeader* const member = *link;
        if (was && (was.get() == member || was->objectId != member->objectId)) was = {};
        const auto* found = placedWithId(placed, member->objectId);
        // The container's copy took the links of the member as the container was put back: the drawing's
        // record takes them from it, so that what follows the member follows what the drawing holds. Without
        // memory for them the operation under way fails. A revert that is then taken back keeps the copy's
        // member, whose links go back with it as the container does; one that stands holds the drawing's
        // record all the same.
        if (found && found->second != member && !found->second->owner &&
            (passLinks(member, found->second) || shortage == Shortage::stands))
            replaceInChain(*member, *found->second);
        holdAsTheDrawingDoes(*link, was.get(), placed, shortage);
        if (was) was = Held<>(was->next);
    }
}

// The room for `placedById` was found before the entries were put back.
void shareWithContainers(std::span<const Entry> putBack, Shortage shortage) {
    auto& placed = drawing.placedById;
    placed.clear();
    for (const auto& entry : putBack) {
        const auto* change = std::get_if<SlotChange>(&entry);
        ObjectHeader* const object = change ? drawing.slots[change->slot].object.get() : nullptr;
        if (!object || object == change->earlier.get()) continue;
        ObjectHeader* const replaced = change->earlier.get();
        if (replaced && replaced->owner && !object->owner) {
            ObjectHeader* const holder = drawingObjectHolding(replaced->owner);
            if (isInDrawing(holder)) {
                ++drawing.stamp;
                replaceInChain(*replaced, *object);
            } else if (isShownSymbolOutside(holder)) {
                replaceMemberOfSymbol(*replaced, *object);
            }
        }
        if (replaced && isA(replaced, shapeClasses.symbolMaster) && isA(object, shapeClasses.symbolMaster))
            passInstances(*static_cast<SymbolMaster*>(replaced), *static_cast<SymbolMaster*>(object));
        if (!object->owner) placed.emplace_back(object->objectId, object);
    }
    std::ranges::sort(placed);
    for (const auto& entry : putBack) {
        if (const auto* symbol = std::get_if<SymbolChange>(&entry)) {
            shareMembersOf(symbol->master, symbol->earlier, placed);
            continue;
        }
        const auto* change = std::get_if<SlotChange>(&entry);
        ObjectHeader* const object = change ? drawing.slots[change->slot].object.get() : nullptr;
        if (object && object != change->earlier.get() && !object->owner)
            holdAsTheDrawingDoes(object, change->earlier.get(), placed, shortage);
    }
}

// A member of a container that the drawing holds too, taken out of the drawing alone and put back by undo or
// redo, is the container's member again, whatever record the step held: the steps undone since may have put
// back a copy of the container, with copies of its members, and the history takes a copy of the member as the
// container moves it while it is out. The drawing holds the container's member, which passes it the links
// of the record put back; the two hold one state, since undo has taken both back to the same time. Without
// memory for the links the drawing keeps its record, and the operation under way fails.
void shareWithHolder(ObjectHeader* placed, ObjectHeader* left) {
    ObjectHeader* const holder = inPlaceOf(left->owner);
    if (isA(holder, shapeClasses.instance) || !isInDrawing(drawingObjectHolding(holder))) return;
    ObjectHeader* const member = childWithId(holder, placed->objectId);
    if (member && member != placed && !isInDrawing(member)) holdMemberInPlaceOf(placed, member);
}

// A container taken out alone and changed by its name while it was out comes back as the copy that the
// history kept of it, whose members are copies: the drawing holds them in place of its own records of the
// same ids, which the steps undone since put back, so that what the container moves is what the drawing
// shows. The members of every such copy are listed once, and the drawing's objects looked through once for
// them. Without memory for the list, the host is told, and the revert is taken back.
void shareWithCopiesOfHolders(std::span<const std::pair<std::size_t, Held<>>> copied) {
    std::vector<std::pair<std::uint32_t, ObjectHeader*>> members;
    struct Listing {
        std::vector<std::pair<std::uint32_t, ObjectHeader*>>& members;
        bool isShort = false;
    } listing{members};
    const ObjectProc add = [](ObjectHeader* member, void* context) {
        auto& listing = *static_cast<Listing*>(context);
        if (listing.isShort || isInDrawing(member)) return;
        try {
            listing.members.emplace_back(member->objectId, member);
        } catch (const std::bad_alloc&) {
            listing.isShort = true;
        }
    };
    for (const auto& [slot, left] : copied)
        if (ObjectHeader* const copy = drawing.slots[slot].object.get();
            copy && !isA(copy, shapeClasses.instance))
            sendMessage(copy, CM_ENUM_CHILDREN, add, &listing, 0);
    if (listing.isShort) return hostOutOfMemory();
    if (members.empty()) return;
    std::ranges::sort(members);
    for (Slot& slot : drawing.slots) {
        ObjectHeader* const held = slot.object.get();
        if (!held || held->owner) continue;
        const auto* const found = placedWithId(members, held->objectId);
        if (found && found->second != held) holdMemberInPlaceOf(held, found->second);
    }
}

// What undo or redo put back into emptied places: a member goes back to its holder at once; containers that
// came back as copies are gathered at the front, to be shared with the drawing's records in one look.
void shareWithHolders() {
    auto& filled = drawing.filledAgain;
    std::size_t copies = 0;
    for (auto& entry : filled) {
        ObjectHeader* const placed = drawing.slots[entry.first].object.get();
        ObjectHeader* const left = entry.second.get();
        if (!placed || placed->objectId != left->objectId) continue;
        if (left->owner)
            shareWithHolder(placed, left);
        else if (placed != left)
            std::swap(filled[copies++], entry);
    }
    shareWithCopiesOfHolders(std::span(filled).first(copies));
    filled.clear();
}

void bringPutBackUpToDate(const Step& replaced, std::span<const CurveBytes> curves);

// What undo, redo or the net put back is shared with the containers that hold it too, and brought up to date.
void settlePutBack(const Step& putBack, Shortage shortage, std::span<const CurveBytes> curves = {}) {
    shareWithContainers(putBack, shortage);
    shareWithHolders();
    bringPutBackUpToDate(putBack, curves);
}

// What the step's slots hold, or held last while they are empty: what reverting it replaces.
std::vector<ObjectHeader*> replacedBy(const Step& step) {
    std::vector<ObjectHeader*> replaced;
    for (const auto& entry : step)
        if (const auto* change = std::get_if<SlotChange>(&entry)) {
            const Slot& slot = drawing.slots[change->slot];
            if (ObjectHeader* const object = slot.object ? slot.object.get() : slot.lastHeld.get())
                replaced.push_back(object);
        }
    return replaced;
}

// The selected handles are listed whole before any is deselected, so that a lack of memory, thrown as
// std::bad_alloc once the object's walk is done and never through its class, leaves them all selected.
void deselectHandles(ObjectHeader* object) {
    WholeListing<std::pair<Vec3, int>> listing;
    const HandleProc collect = [](const Vec3& point, void* context, int index) {
        static_cast<WholeListing<std::pair<Vec3, int>>*>(context)->add({point, index});
    };
    sendMessage(object, CM_ENUM_SELECTED_HANDLES, collect, &listing, 0);
    for (const auto& [point, index] : std::move(listing).take())
        sendMessage(object, CM_SELECT_HANDLE, &point, HANDLE_DESELECT, index);
}

// The selection of the objects in the slots that a revert changes, as it finds them, and given back to what
// stands in each slot afterwards: the selection is no part of the drawing, and undo, redo and the net's undo
// of an operation leave it as they find it, whole and by the handles. What they put in an object's place is
// a copy kept for undo, which holds the selection as it was when kept and none of the handles, or a record
// that held the selection as it was when it was taken out. The slots' handles are given back where the same
// class stands there, since an index names a point of the class. A slot that is empty as the revert begins
// has nothing to give: what it puts there keeps its own.
class SelectionFound {
public:
    // Where memory runs short for noting it, what could not be noted is lost, as a copy holds none, and the
    // revert goes on: the selection must not keep it from being made. A slot named twice is noted twice,
    // which gives it the same selection twice.
    SelectionFound(std::span<const Entry> entries, std::span<const SlotChange> kept = {}) noexcept {
        try {
            unselected_.reserve(entries.size() + kept.size());
            for (const auto& entry : entries)
                if (const auto* change = std::get_if<SlotChange>(&entry)) note(change->slot);
            for (const SlotChange& each : kept) note(each.slot);
        } catch (const std::bad_alloc&) {
        }
    }

    void giveBack() const noexcept {
        for (const std::size_t slot : unselected_)
            if (ObjectHeader* const object = drawing.slots[slot].object.get())
                if (object->hasFlag(OBJECT_SELECTED | OBJECT_HANDLE_SELECTED))
                    selectAgain(*object, {slot, object->classId, false, {}});
        for (const Selection& selection : selections_)
            if (ObjectHeader* const object = drawing.slots[selection.slot].object.get())
                selectAgain(*object, selection);
    }

private:
    struct Selection {
        std::size_t slot;
        ClassId classId; // what the handles' indices are points of
        bool whole;
        std::vector<int> handles;
    };

    // The handles are gathered whole or not at all, so that no lack of memory is thrown through the object's
    // enumeration.
    void note(std::size_t slot) {
        ObjectHeader* const object = drawing.slots[slot].object.get();
        if (!object) return;
        if (!object->hasFlag(OBJECT_SELECTED | OBJECT_HANDLE_SELECTED)) return unselected_.push_back(slot);
        WholeListing<int> handles;
        const HandleProc collect = [](const Vec3&, void* context, int index) {
            static_cast<WholeListing<int>*>(context)->add(index);
        };
        if (object->hasFlag(OBJECT_HANDLE_SELECTED))
            sendMessage(object, CM_ENUM_SELECTED_HANDLES, collect, &handles, 0);
        selections_.push_back(
            {slot, object->classId, object->hasFlag(OBJECT_SELECTED), std::move(handles).take()});
    }

    // Without memory for the list of its handles, the object keeps the selection it has.
    static void selectAgain(ObjectHeader& object, const Selection& selection) noexcept {
        try {
            std::vector<Vec3> handles;
            if (!selection.handles.empty() && object.classId == selection.classId) {
                WholeListing<Vec3> listing;
                const HandleProc add = [](const Vec3& handle, void* all, int) {
                    static_cast<WholeListing<Vec3>*>(all)->add(handle);
                };
                hostForEachKeyPoint(&object, add, &listing, 0);
                handles = std::move(listing).take();
            }
            if (object.hasFlag(OBJECT_HANDLE_SELECTED)) deselectHandles(&object);
            object.setFlag(OBJECT_SELECTED, selection.whole);
            for (const int index : selection.handles)
                if (index >= 0 && index < std::ssize(handles))
                    sendMessage(&object, CM_SELECT_HANDLE, &handles[static_cast<std::size_t>(index)],
                                HANDLE_SELECT, index);
        } catch (const std::bad_alloc&) {
        }
    }

    std::vector<std::size_t> unselected_;
    std::vector<Selection> selections_;
};

// Lets what lay on the sources that a revert put back follow them, as part of the revert. One that refuses
// stays where it is, and the revert does not fail for it. False where memory ran out, after the host's alert.
bool followWhatLay(const WhereFollowersLay& lay) {
    const long shortages = memoryAlertCount();
    const bool wasRefused = isOperationRefused();
    lay.follow();
    if (memoryAlertCount() != shortages) return false;
    if (!wasRefused && isOperationRefused()) drawing.operation->refusal.reset();
    return true;
}

// Reverts the last step of `from`, whole or not at all. What that changes is logged as usual, and is the step
// that goes back again. The room for it is found first; where memory runs out for the links that follow an
// object back, as it is shared with its containers, or for what lay on it to follow it, what was reverted is
// taken back, and the operation under way fails. What it puts back is brought up to date at once, as the
// net's undo does, while what follows it stays; then what the step did not hold follows it where it lay on
// what the step replaced, and stays where the user had moved it off. The selection is left as it was found.
bool revertStep(std::vector<Step>& from, std::vector<Step>& to) {
    closeUndoStep();
    if (from.empty()) return false;
    makeRoom(to, 1);
    makeRoom(drawing.abandonedSteps, 2);
    makeRoom(drawing.openStep, from.back().size());
    makeRoom(drawing.placedById, from.back().size());
    drawing.filledAgain.clear(); // of a revert taken back
    makeRoom(drawing.filledAgain, from.back().size());
    const WhereFollowersLay lay(replacedBy(from.back()));
    const SelectionFound selection(from.back());
    Step step = std::move(from.back());
    from.pop_back();
    if (!revertInTurns(step, [](const Entry& entry) {
            return std::visit([](const auto& e) { return revert(e); }, entry);
        })) {
        takeBackPartOfStep(std::move(step), from);
        return true;
    }
    const long shortages = memoryAlertCount();
    settlePutBack(drawing.openStep, Shortage::isTakenBack);
    if (memoryAlertCount() != shortages) {
        // A shortage told as what was put back was shared or brought up to date, as an object's layout may
        // tell one and go on: the revert is taken back, and fails, rather than stand half settled.
        failOperation("there is not enough memory to bring up to date what a step put back");
        takeBackPartOfStep(std::move(step), from);
        return true;
    }
    if (!followWhatLay(lay)) {
        takeBackPartOfStep(std::move(step), from);
        return true;
    }
    to.push_back(takeOpenStep());
    selection.giveBack();
    return true;
}

// The net

// The entries of the open step that the operation under way logged, or, outside any, all of them.
std::span<const Entry> entriesOfOperation() {
    const Operation* const operation = drawing.operation;
    const std::size_t first =
        operation && operation->stepNumber == drawing.stepNumber ? operation->firstEntry : 0;
    return std::span(drawing.openStep).subspan(std::min(first, drawing.openStep.size()));
}

// The slots that an operation changed or saw regenerated, each once, but for those filled from a file.
void listTouchedSlots(const Operation& operation, std::vector<std::size_t>& touched) {
    touched.clear();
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
    for (const CurveBytes& kept : operation.curvesBefore) add(kept.slot);
}

// A symbol that changed otherwise than by a move found sure may no longer be shown where its instances place
// it, as where a member of it changed on its own, of which they do not hear: the instances that the drawing
// shows are tried with it, by the test of their records, and one that fails it could not be stored.
// So too a symbol that the drawing does not hold: one that the operation kept, and one that holds an object
// of the drawing that changed.
[[gnu::noinline]] Failure whyUnshown(const Operation& operation, std::span<const std::size_t> slots) {
    const auto unshown = [](const ObjectHeader* symbol) {
        return !canShowWherePlaced(*static_cast<const SymbolMaster*>(symbol));
    };
    bool isUnshown = false;
    for (const std::size_t index : slots) {
        const Slot& slot = drawing.slots[index];
        const ObjectHeader* const object = slot.object.get();
        if (object->owner) {
            const ObjectHeader* const holder = drawingObjectHolding(object->owner);
            isUnshown = isShownSymbolOutside(holder) && unshown(holder);
        } else if (object->classId == shapeClasses.symbolMaster && !slot.isDecidedIn(operation.serial)) {
            isUnshown = unshown(object);
        }
        if (isUnshown) break;
    }
    if (!isUnshown && operation.keptSymbols)
        isUnshown = std::ranges::any_of(entriesOfOperation(), [&](const Entry& entry) {
            const auto* change = std::get_if<SymbolChange>(&entry);
            return change && unshown(change->master);
        });
    if (!isUnshown) return std::nullopt;
    return formatText("a \"%s\" cannot be stored", className(shapeClasses.instance));
}

// The host's own simple curves are written exactly when their one test holds, and then their box is finite,
// so that test answers for a trial write of them.
bool passesOwnTest(ObjectHeader* object) {
    const ClassId id = object->classId;
    if (id == shapeClasses.line) return isSound(*static_cast<const LineObject*>(object));
    if (id == shapeClasses.ellipse) return isSound(*static_cast<const EllipseObject*>(object));
    return isSound(*static_cast<const ArcObject*>(object));
}

// Why one of the objects in the slots could not be kept: it cannot be written, or it has no finite box. One
// whose last change was found sound before it was made in the operation is not tried again.
Failure whyUnsound(std::span<const std::size_t> slots, std::uint64_t operation = 0) {
    std::vector<ObjectHeader*> written;
    for (const std::size_t slot : slots) {
        if (operation && drawing.slots[slot].isDecidedIn(operation)) continue;
        ObjectHeader* object = drawing.slots[slot].object.get();
        if (!isPlainCurve(object->classId))
            written.push_back(object);
        else if (!passesOwnTest(object))
            return formatText("an object of class %s has no valid shape", className(object->classId));
    }
    if (written.empty()) return std::nullopt;
    // A class whose write or box ran out of memory, of which the host was told, cannot say so: that is no
    // record that cannot be stored, nor one found sound, as a box that left out what it had no memory for is.
    const long alerts = memoryAlertCount();
    Failure failure = whyUnwritable(written);
    for (auto object = written.begin(); !failure && object != written.end(); ++object)
        if (!hasFiniteBox(*object))
            failure = formatText("a \"%s\" has no finite box", className((*object)->classId));
    if (memoryAlertCount() != alerts) throw ToldShortage();
    return failure;
}

// A stream's failure names the place in its bytes, which means nothing for a stream that is not kept.
std::string withoutPlace(std::string reason) {
    const std::size_t place = reason.rfind(", at byte ");
    return place == std::string::npos ? reason : reason.substr(0, place);
}

bool stillLogged(std::span<const Entry> entries, std::size_t slot) {
    return std::ranges::any_of(entries, [&](const auto& entry) {
        const auto* change = std::get_if<SlotChange>(&entry);
        return change && change->slot == slot;
    });
}

// The state of the slot's object before the operation, made again: a copy of the base, moved as the object
// was since. None when there is no memory for it.
Held<> repeatMoves(const Repeated& repeated) {
    const MovesSince& since = repeated.since;
    ObjectHeader* copy = nullptr;
    if (hostDuplicateKeepingIds(since.base.get(), &copy) != 0) return {};
    std::size_t left = since.count;
    for (const SureMove& move : std::span(drawing.sureMoves).subspan(since.from)) {
        if (left == 0) break;
        if (move.slot != repeated.slot) continue;
        --left;
        if (hostTransformObject(copy, drawing.sureMatrices[move.matrix], &copy, kNoFeedback) != 0) {
            hostDestroyObject(copy);
            return {};
        }
    }
    copy->setFlag(OBJECT_SELECTED, repeated.selected);
    return Held<>(copy);
}

// The entries put back before it have put the curve back in its slot, where it is shown again.
void putBack(const Operation& operation, const CurveBytes& kept) {
    ObjectHeader* const curve = kept.curve;
    if (isInDrawing(curve)) hostInvalidateObject(curve, 0);
    putBackCurveState(*curve, std::span(operation.curveStates).subspan(kept.first, kept.size));
    noteSlotChanged(kept.slot);
    if (isInDrawing(curve)) hostDrawObjectDeferred(curve);
}

// Brings the object up to date, and before it what it holds at any depth. An instance shows its symbol's
// members, which putting the instance back leaves as they were and which every instance of the symbol shares:
// walked for each, a symbol of instances of symbols would cost twice as much for each level. Throws
// std::bad_alloc where its members cannot be listed.
void updateWithMembers(ObjectHeader* object) {
    if (!isA(object, shapeClasses.instance))
        for (ObjectHeader* member : everyChildOf(object)) updateWithMembers(member);
    if (object->hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(object, 0);
}

// A copy that the net, undo or redo puts back may have been made out of date, as a dimension's copy is. It is
// brought up to date at once, where what follows it was put back with it or was not changed since: left for
// the next word, its update would have what follows it follow again, and a follower that refused would fail
// that word for a change that was taken back already. A container put back may hold a member
// that is out of date while it is not: its members are brought up to date with it, at any depth. Without
// memory to list them, what is not yet up to date is left for the next word, which tells of it if it must.
void bringPutBackUpToDate(const Step& replaced, std::span<const CurveBytes> curves) {
    const FollowersStay followersStay;
    const auto update = [](std::size_t index) {
        ObjectHeader* object = drawing.slots[index].object.get();
        try {
            if (object) updateWithMembers(object);
        } catch (const std::bad_alloc&) {
        }
    };
    // An object brought up to date may log what a follower of it out of the drawing comes to owe, after these
    // entries and into the same log, which may then move.
    const std::size_t entries = replaced.size();
    for (std::size_t entry = 0; entry < entries; ++entry)
        if (const auto* change = std::get_if<SlotChange>(&replaced[entry])) update(change->slot);
    for (const CurveBytes& kept : curves) update(kept.slot);
}

// Takes the drawing back to where it was when the operation began, linked dependants included, and drops the
// operation's entries, so that the steps before it undo and redo as they did. What the operation left is kept
// alive beside the abandoned steps, since a plug-in's undo call may still name it. The selection is left as
// it was, of the objects and of their handles.
void undoOperation(Operation& operation) {
    // The room is found before anything changes, so that it is put back whole. The states made again from
    // moves are made first, while the moves since their bases are known.
    std::vector<SlotChange> repeated;
    repeated.reserve(operation.repeated.size());
    for (const Repeated& state : operation.repeated)
        if (Held<> earlier = repeatMoves(state)) repeated.push_back({state.slot, std::move(earlier)});
    if (repeated.size() < operation.repeated.size()) throw std::bad_alloc();
    Step discarded;
    const std::size_t entries = drawing.openStep.size() - operation.firstEntry;
    discarded.reserve(2 * entries + operation.before.size() + repeated.size());
    makeRoom(drawing.abandonedSteps, 1);
    makeRoom(drawing.placedById, discarded.capacity());
    const SelectionFound selection(std::span(drawing.openStep).subspan(operation.firstEntry),
                                   operation.before);
    const auto keep = [&](std::size_t slot, Held<> object) {
        if (object) discarded.emplace_back(SlotChange{slot, std::move(object)});
    };
    // Curves outside the drawing go back first, before what follows them; the first state kept of one last.
    for (const OutsideState& kept : std::views::reverse(operation.outside)) kept.putBack();
    const auto revertEntry = [&](const Entry& entry) { return revertUnlogged(entry, keep); };
    revertInTurns(drawing.openStep, operation.firstEntry, drawing.openStep.size(), revertEntry, [&] {
        for (const SlotChange& kept : operation.before) keep(kept.slot, restoreSlot(kept));
        for (const CurveBytes& kept : operation.curvesBefore) putBack(operation, kept);
        for (const SlotChange& kept : repeated) keep(kept.slot, restoreSlot(kept));
    });
    std::ranges::move(drawing.openStep | std::views::drop(operation.firstEntry),
                      std::back_inserter(discarded));
    drawing.openStep.resize(operation.firstEntry);
    settlePutBack(discarded, Shortage::stands, operation.curvesBefore);
    selection.giveBack();
    // What the operation logged is known by the entries it leaves.
    for (const auto& entry : discarded)
        if (const auto* change = std::get_if<SlotChange>(&entry);
            change && !stillLogged(drawing.openStep, change->slot))
            drawing.slots[change->slot].loggedInStep = 0;
    drawing.abandonedSteps.push_back(std::move(discarded));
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

bool isInDrawing(const ObjectHeader* object) { return holdsInSlot(object); }

// What took the object's place may itself have gone on: put into the drawing again by its name, into a slot
// of its own, and taken out of that; or, outside the drawing, replaced by a copy that the net put back, which
// may have been moved since. The places are walked until one holds the object, each object once, since such
// a copy names the slot of what it replaced. A member that the drawing took out, whose place is empty while
// a container of the drawing holds it, is what the drawing holds: that place may last have held a copy of it
// that a copy of the container held, whose place in the container in the drawing is the member again.
ObjectHeader* inPlaceOfRemoved(ObjectHeader* object) {
    std::array<const ObjectHeader*, 16> walked{};
    std::size_t count = 0;
    const auto isWalked = [&](const ObjectHeader* next) {
        return std::find(walked.begin(), walked.begin() + count, next) != walked.begin() + count;
    };
    while (object->hasFlag(OBJECT_REMOVED) && count < walked.size()) {
        walked[count++] = object;
        ObjectHeader* next = nullptr;
        if (object->drawingSlot < drawing.slots.size()) {
            const Slot& slot = drawing.slots[object->drawingSlot];
            if (!slot.object && object->owner && isInDrawing(drawingObjectHolding(object))) break;
            ObjectHeader* const placed = slot.object ? slot.object.get() : slot.lastHeld.get();
            if (placed && placed->objectId == object->objectId && !isWalked(placed)) next = placed;
        }
        if (!next) {
            ObjectHeader* const put = putInPlaceOf(object);
            if (put != object && !isWalked(put)) next = put;
        }
        if (!next) break;
        object = next;
    }
    return object;
}

ObjectHeader* drawingObjectHolding(ObjectHeader* object) {
    while (object->owner && !holdsInSlot(object)) object = object->owner;
    return object;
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

void noteChange(const ObjectHeader* object) { drawing.stamp += holdsInSlot(object); }

void abandonInDrawing(ObjectHeader* object) {
    ++drawing.stamp;
    object->refCount = kNeverCounted;
    drawing.slots[object->drawingSlot].object = {};
}

namespace {

bool isLoggedInStep(const Slot& slot) { return slot.loggedInStep == drawing.stepNumber; }

bool isKeptInOperation(const Slot& slot) {
    return drawing.operation && slot.keptInOperation == drawing.operation->serial;
}

// For the net, without memory for them leaves the slot not kept.
void keepCurveBytes(ObjectHeader* curve, Slot& slot, std::size_t size) noexcept {
    Operation& operation = *drawing.operation;
    const std::size_t first = operation.curveStates.size();
    try {
        keepCurveState(*curve, operation.curveStates);
        operation.curvesBefore.push_back({curve->drawingSlot, curve, first, size});
    } catch (const std::bad_alloc&) {
        operation.curveStates.resize(first);
        return;
    }
    slot.keptInOperation = operation.serial;
}

bool giveHistoryItsOwn(ObjectHeader* object, bool withOpenStep);

// The container in the drawing that holds the object, itself in the drawing, otherwise than in a chain, as a
// box holds its sides: the container cannot be given another record of the object, so it is kept with it,
// and what undo puts back of the two is one record again (shareMembersOf). Null for any other object.
ObjectHeader* holderKeptWith(ObjectHeader* object) {
    ObjectHeader* const owner = object->owner;
    if (!owner || movedChainOf(owner, shapeClasses)) return nullptr;
    ObjectHeader* const holder = drawingObjectHolding(owner);
    return holder != object && isInDrawing(holder) ? holder : nullptr;
}

// Keeps a copy of the object as it is where the open step or the net will need it: in the step, the first
// time the step changes the slot, and for the net, the first time the operation changes a slot that the step
// had logged before. Answers the copy, if it took one.
Held<> keepState(ObjectHeader* object, Slot& slot) noexcept {
    if (object->owner)
        if (ObjectHeader* const holder = holderKeptWith(object)) rememberForUndo(holder);
    if (drawing.operation && slot.unkeptInOperation == drawing.operation->serial) return {};
    if (slot.cameBackInStep) {
        // Without memory for the copy the slot stays not kept, and the change is told of as unkept.
        if (!giveHistoryItsOwn(object, true)) return {};
        slot.cameBackInStep = false;
    }
    const bool loggedInStep = isLoggedInStep(slot);
    if (loggedInStep && (!drawing.operation || isKeptInOperation(slot))) return {};
    if (const std::size_t size = curveStateSize(object); loggedInStep && size > 0) {
        keepCurveBytes(object, slot, size);
        return {};
    }

    ObjectHeader* copy = nullptr;
    if (hostDuplicateKeepingIds(object, &copy) != 0) return {};
    Held<> earlier(copy);
    earlier->setFlag(OBJECT_SELECTED, object->hasFlag(OBJECT_SELECTED));
    // Without memory to log the copy, the slot is not kept, which its caller tells.
    try {
        if (!loggedInStep) {
            logChange(object->drawingSlot, earlier);
        } else {
            drawing.operation->before.push_back({object->drawingSlot, earlier});
            slot.keptInOperation = drawing.operation->serial;
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
    return earlier;
}

// Whether the open step, and the operation under way, know the slot's state as it is now.
bool isKept(const Slot& slot) {
    return !slot.cameBackInStep && isLoggedInStep(slot) && (!drawing.operation || isKeptInOperation(slot));
}

// Gives each step that would put the object back a copy of it in its place, so that what is done to the
// object from now on changes nothing that undo or redo puts back. The step under way is given one only where
// `withOpenStep`: an object that comes back into the drawing within it is given its copy at its first change
// there (keepState), so that a plug-in that takes its object out and puts it back in one step finds that same
// object after an undo of it. False, with nothing changed, without memory for the copy.
bool giveHistoryItsOwn(ObjectHeader* object, bool withOpenStep) {
    Held<> copy;
    const auto give = [&](Step& step) {
        for (auto& entry : step) {
            auto* const change = std::get_if<SlotChange>(&entry);
            if (!change || change->earlier.get() != object) continue;
            if (!copy) {
                ObjectHeader* made = nullptr;
                if (hostDuplicateKeepingIds(object, &made) != 0) return false;
                copy = Held<>(made);
                copy->setFlag(OBJECT_REMOVED);
                copy->setFlag(OBJECT_SELECTED, object->hasFlag(OBJECT_SELECTED));
            }
            change->earlier = copy;
        }
        return true;
    };
    return (!withOpenStep || give(drawing.openStep)) && std::ranges::all_of(drawing.undoSteps, give) &&
           std::ranges::all_of(drawing.redoSteps, give);
}

// A change of an object that the drawing held, made while it is out, by a name that a script still holds: the
// history takes its own copy of it first, or, without memory for that, is let go, after the host's alert.
void keepHistoryApartFrom(ObjectHeader* object) {
    if (!object->hasFlag(OBJECT_REMOVED) || giveHistoryItsOwn(object, true)) return;
    hostOutOfMemory();
    if (!drawing.operation) return dropHistory();
    drawing.historyLost = true;
}

// Whether the symbol's state from before the operation under way is kept, or, outside any, from before the
// open step.
[[gnu::noinline]] bool isSymbolKept(const ObjectHeader* master) {
    return std::ranges::any_of(entriesOfOperation(), [&](const Entry& entry) {
        const auto* change = std::get_if<SymbolChange>(&entry);
        return change && change->master == master;
    });
}

// Keeps the state of a symbol that its instances show, but the drawing does not hold, before a change of it
// or of a member of it: once in each operation, or in each step outside any, so that undo and the net put
// the symbol back whole. A name of the copy's members names the symbol's. Without memory for the copy or its
// entry nothing is kept, which isKeptForUndo tells.
[[gnu::noinline]] void keepSymbol(ObjectHeader* master) noexcept {
    if (isSymbolKept(master)) return;
    try {
        ObjectHeader* copy = nullptr;
        if (hostDuplicateKeepingIds(master, &copy) != 0) return;
        Held<> earlier(copy);
        makeRoom(drawing.openStep, 1);
        nameInPlaceOf(*copy, *master);
        drawing.openStep.emplace_back(std::in_place_type<SymbolChange>, master, earlier.get());
        if (drawing.operation) drawing.operation->keptSymbols = true;
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

void rememberForUndo(ObjectHeader* object) {
    if (!holdsInSlot(object)) {
        keepHistoryApartFrom(object);
        if (isShownSymbolOutside(object)) keepSymbol(object);
        return;
    }
    Slot& slot = drawing.slots[object->drawingSlot];
    if (!slot.isUnderSureMove) noteUndecidedChange(slot);
    keepState(object, slot);
}

bool isKeptForUndo(ObjectHeader* object) {
    object = drawingObjectHolding(object);
    if (!holdsInSlot(object)) return !isShownSymbolOutside(object) || isSymbolKept(object);
    if (!isKept(drawing.slots[object->drawingSlot])) return false;
    const ObjectHeader* const holder = object->owner ? holderKeptWith(object) : nullptr;
    return !holder || isKept(drawing.slots[holder->drawingSlot]);
}

KeptMark keptMark() {
    const Operation* operation = drawing.operation;
    return {drawing.openStep.size(), operation ? operation->before.size() : 0,
            operation ? operation->curvesBefore.size() : 0};
}

namespace {

bool forgetKept(const KeptMark& mark) {
    const auto logged = std::span(drawing.openStep).subspan(mark.entries);
    const auto isForgettable = [](const auto& entry) {
        const auto* call = std::get_if<UndoCall>(&entry);
        return !call || isLayerCall(call->procedure);
    };
    if (!std::ranges::all_of(logged, isForgettable)) return false;
    Operation* const operation = drawing.operation;
    if (operation && !operation->repeated.empty()) return false;
    // Listed before anything changes, since the list may want memory.
    std::vector<std::size_t> slots;
    for (const auto& entry : logged)
        if (const auto* change = std::get_if<SlotChange>(&entry)) slots.push_back(change->slot);
    if (operation) {
        for (const SlotChange& kept : std::span(operation->before).subspan(mark.keptBefore))
            slots.push_back(kept.slot);
        for (const CurveBytes& kept : std::span(operation->curvesBefore).subspan(mark.curvesBefore))
            slots.push_back(kept.slot);
    }
    // What a follower out of the drawing came to owe is owed no longer.
    for (const auto& entry : logged | std::views::reverse)
        if (const auto* owed = std::get_if<OwedFollows>(&entry)) settleOwed(*owed);
    drawing.openStep.resize(mark.entries);
    if (operation) {
        operation->before.resize(mark.keptBefore);
        if (mark.curvesBefore < operation->curvesBefore.size())
            operation->curveStates.resize(operation->curvesBefore[mark.curvesBefore].first);
        operation->curvesBefore.resize(mark.curvesBefore);
    }
    for (const std::size_t index : slots) {
        Slot& slot = drawing.slots[index];
        if (!stillLogged(drawing.openStep, index)) slot.loggedInStep = 0;
        slot.keptInOperation = 0;
    }
    return true;
}

} // namespace

bool isKeptSinceOnlyOf(const KeptMark& mark, std::span<ObjectHeader* const> objects) {
    const auto isOfThem = [&](std::size_t slot) {
        return std::ranges::any_of(objects, [&](const ObjectHeader* object) {
            return isInDrawing(object) && object->drawingSlot == slot;
        });
    };
    const auto isStateOfThem = [&](const auto& entry) {
        const auto* change = std::get_if<SlotChange>(&entry);
        return change && isOfThem(change->slot);
    };
    const Operation* const operation = drawing.operation;
    return std::ranges::all_of(std::span(drawing.openStep).subspan(mark.entries), isStateOfThem) &&
           (!operation || (std::ranges::all_of(std::span(operation->before).subspan(mark.keptBefore),
                                               [&](const SlotChange& kept) { return isOfThem(kept.slot); }) &&
                           operation->curvesBefore.size() == mark.curvesBefore));
}

bool forgetKeptSince(const KeptMark& mark) noexcept {
    try {
        return forgetKept(mark);
    } catch (const std::bad_alloc&) {
        return false; // with nothing forgotten
    }
}

namespace {

// Where the matrix is kept among the open step's. Matrices are compared bit for bit, since a move is made
// again with exactly the matrix it was made with.
std::uint32_t sureMatrixPlace(const Matrix4& matrix) {
    std::vector<Matrix4>& matrices = drawing.sureMatrices;
    if (matrices.empty() || std::memcmp(&matrices.back(), &matrix, sizeof matrix) != 0)
        matrices.push_back(matrix);
    return static_cast<std::uint32_t>(matrices.size() - 1);
}

} // namespace

bool rememberSureMove(ObjectHeader* object, const Matrix4& matrix) {
    if (!holdsInSlot(object)) {
        keepHistoryApartFrom(object);
        return false;
    }
    const std::size_t index = object->drawingSlot;
    Slot& slot = drawing.slots[index];
    if (std::exchange(slot.isUnderSureMove, true)) return false;
    // What the selection of handles holds is not repeated.
    const bool keepsMoves =
        !object->hasFlag(OBJECT_HANDLE_SELECTED) && drawing.sureMoves.size() < kMostSureMoves;
    const bool repeats = drawing.operation && isLoggedInStep(slot) && !isKeptInOperation(slot) &&
                         knowsMoves(slot) && slot.moves.count < kMostMovesRepeated && keepsMoves;
    if (repeats) {
        slot.keptInOperation = drawing.operation->serial;
        drawing.operation->repeated.push_back({index, slot.moves, object->hasFlag(OBJECT_SELECTED)});
    } else if (Held<> earlier = keepState(object, slot); earlier && keepsMoves) {
        slot.moves = {.base = std::move(earlier),
                      .from = static_cast<std::uint32_t>(drawing.sureMoves.size())};
        drawing.movedSurely.push_back(index);
    }
    if (!keepsMoves) forgetMoves(slot);
    if (knowsMoves(slot)) {
        drawing.sureMoves.push_back({static_cast<std::uint32_t>(index), sureMatrixPlace(matrix)});
        ++slot.moves.count;
    }
    return true;
}

void endSureMove(ObjectHeader* object, bool moved) {
    if (!holdsInSlot(object)) return;
    Slot& slot = drawing.slots[object->drawingSlot];
    if (!std::exchange(slot.isUnderSureMove, false)) return;
    if (!moved) return noteUndecidedChange(slot);
    // A move decides only for an object that was sound as the operation found it.
    if (drawing.operation && slot.judgedInOperation != drawing.operation->serial) {
        slot.isDecided = true;
        slot.judgedInOperation = drawing.operation->serial;
    }
}

bool rememberBeforeFollowing(ObjectHeader* dependant) {
    // A member that follows changes what holds it, so the object of the drawing that holds it is kept.
    ObjectHeader* kept = drawingObjectHolding(dependant);
    // Outside the drawing, undo keeps nothing of it, and only the net puts it back. One that nothing counts
    // is a plug-in's own, which only it can hold or put back: the net leaves it where it follows to.
    // A symbol that hears of its member's update follows nothing itself: what changed the member kept it.
    if (!isInDrawing(kept)) {
        if (kept != dependant && isShownSymbolOutside(kept)) {
            keepSymbol(kept);
            if (isSymbolKept(kept)) return true;
        } else if (kept->refCount == 0 || keepOutsideForOperation(dependant)) {
            return true;
        }
        hostOutOfMemory();
        return false;
    }
    Slot& slot = drawing.slots[kept->drawingSlot];
    // A change of it that could not be kept stands already, and what follows it stands with it: undo can no
    // longer reach back past them.
    if (drawing.operation && slot.unkeptInOperation == drawing.operation->serial) {
        drawing.historyLost = true;
        return true;
    }
    keepState(kept, slot);
    return isKept(slot);
}

bool keepOutsideForOperation(ObjectHeader* object) noexcept {
    Operation* const operation = drawing.operation;
    if (!operation || isInDrawing(drawingObjectHolding(object))) return true;
    try {
        makeRoom(operation->outside, 1);
        if (std::optional<OutsideState> before = OutsideState::of(object))
            operation->outside.push_back(std::move(*before));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool beginOperation() {
    if (drawing.operation) return false;
    Operation& operation = drawing.lastOpened;
    operation.serial = ++drawing.lastOperation;
    operation.firstEntry = drawing.openStep.size();
    operation.firstStamp = drawing.stamp;
    operation.stepNumber = drawing.stepNumber;
    operation.refusal.reset();
    operation.keptSymbols = false;
    drawing.operation = &operation;
    tellShortageAnew();
    return true;
}

bool isOperationOpen() { return drawing.operation != nullptr; }

std::uint64_t operationSerial() { return drawing.operation ? drawing.operation->serial : 0; }

std::optional<OperationStart> operationStart() {
    if (!drawing.operation) return std::nullopt;
    return OperationStart{{drawing.operation->firstEntry, 0}, drawing.operation->firstStamp};
}

namespace {

constexpr std::string_view kUndoneSince = "it was undone, since ";

// Undoes the operation whole for the reason given.
std::string undoForFailure(Operation& operation, std::string why) {
    std::string said = std::string(kUndoneSince) + withoutPlace(why);
    // What undoing calls may open operations of its own.
    Operation undone = std::move(operation);
    undoOperation(undone);
    return said;
}

// Too short of memory to undo it, the operation stays as it left the drawing, and says so; without memory for
// that, in a few words.
Failure notUndoneForMemory() noexcept {
    try {
        return std::string("there is not enough memory to undo it");
    } catch (const std::bad_alloc&) {
        return std::string("no memory"); // short enough to need none
    }
}

// Why the operation must be undone, if it must: a step of it failed, or it left an object unsound. Where
// memory runs out for the trial, what it changed cannot be known sound, and it is undone too, after the
// host's alert, told once.
Failure whyUndone(Operation& operation) {
    std::vector<std::size_t>& touched = drawing.touchedSlots;
    try {
        if (operation.refusal) return std::move(operation.refusal);
        listTouchedSlots(operation, touched);
        if (Failure failure = whyUnsound(touched, operation.serial)) return failure;
        return whyUnshown(operation, touched);
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return std::string("there is not enough memory to try what it changed");
    }
}

// Out of line, since few operations keep a curve outside the drawing, or an object it could not take.
[[gnu::noinline]] void letGoOfOutside(Operation& operation) noexcept { operation.outside.clear(); }
[[gnu::noinline]] void letGoOfUnplaced() noexcept { std::ranges::fill(drawing.unplaced, Held<>()); }

} // namespace

Failure endOperation() {
    Operation* const operation = std::exchange(drawing.operation, nullptr);
    if (!operation) return std::nullopt;
    const ScopeExit ended([] {
        if (drawing.unplaced.front()) letGoOfUnplaced(); // filled from the first
        endOperationShortages();
        if (drawing.historyLost) dropHistory();
    });
    if (operation->changedNothing(drawing.openStep.size())) return std::nullopt;
    const ScopeExit empty([&] {
        operation->before.clear();
        operation->curvesBefore.clear();
        operation->curveStates.clear();
        operation->repeated.clear();
        if (!operation->outside.empty()) letGoOfOutside(*operation);
        operation->regenerated.clear();
        drawing.touchedSlots.clear();
    });
    // Undo, redo and the end of a step only go back to states that the drawing held, and are not undone; one
    // that a step of it failed still fails, for that reason, as an undo that could not pass links on does.
    if (operation->stepNumber != drawing.stepNumber) return std::move(operation->refusal);
    Failure why = whyUndone(*operation);
    if (!why) return std::nullopt;
    try {
        return undoForFailure(*operation, std::move(*why));
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return notUndoneForMemory();
    }
}

void beginFailedOperation(std::string_view failure) {
    if (!beginOperation()) return;
    failOperation(failure.starts_with(kUndoneSince) ? failure.substr(kUndoneSince.size()) : failure);
}

bool isOperationRefused() { return drawing.operation && drawing.operation->refusal; }

void refuseOperation(const ObjectHeader* object, std::string_view step) {
    if (drawing.operation && !drawing.operation->refusal)
        drawing.operation->refusal = formatText("a \"%s\" refused %.*s", className(object->classId),
                                                static_cast<int>(step.size()), step.data());
}

void failOperation(std::string_view reason) noexcept {
    if (!drawing.operation || drawing.operation->refusal) return;
    try {
        drawing.operation->refusal = std::string(reason);
    } catch (const std::bad_alloc&) {
        drawing.operation->refusal = std::string("no memory"); // short enough to need none
    }
}

namespace {

// Out of line, so that the test before it costs what it does: most objects regenerated in a move of a clump
// are its members, which are not in the drawing.
// Without memory to list the slot, the net could not try it: the operation fails, after the host's alert,
// and is undone whole.
[[gnu::noinline]] void noteRegeneratedSlot(std::size_t index) noexcept {
    Slot& slot = drawing.slots[index];
    if (!slot.isUnderSureMove) noteUndecidedChange(slot);
    Operation* const operation = drawing.operation;
    if (!operation) return;
    if (slot.unkeptInOperation == operation->serial) drawing.historyLost = true;
    if (slot.regeneratedInOperation == operation->serial) return;
    try {
        operation->regenerated.push_back(index);
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return failOperation("there is not enough memory to try what changed");
    }
    slot.regeneratedInOperation = operation->serial;
}

} // namespace

void noteRegenerated(ObjectHeader* object) {
    if (holdsInSlot(object)) noteRegeneratedSlot(object->drawingSlot);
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

namespace {

Failure regenerateAll() {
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

} // namespace

// Without memory for the trial, the objects cannot be known to be storable, after the host's alert.
Failure regenerateDrawing() {
    try {
        return regenerateAll();
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return std::string("there is not enough memory");
    }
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

void noteUnkeptChange(ObjectHeader* object) {
    object = drawingObjectHolding(object);
    if (!isInDrawing(object)) return;
    if (!drawing.operation) return dropHistory();
    // The log goes once the change is seen to be made: the object brought up to date, or followed.
    drawing.slots[object->drawingSlot].unkeptInOperation = drawing.operation->serial;
}

void noteSourceChangedWhileOut(ObjectHeader* object) {
    if (object->hasFlag(kSourceChangedWhileOut)) return; // an earlier change logged the debt
    try {
        drawing.openStep.emplace_back(OwedFollows{Held<>(object), kSourceChangedWhileOut, 0});
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        if (drawing.operation)
            return failOperation("there is not enough memory to note what follows a changed object");
    }
    object->setFlag(kSourceChangedWhileOut);
}

// The room for the step is found before the step is taken, so that memory cannot run out with it taken.
void closeUndoStep() {
    if (drawing.openStep.empty()) return;
    makeRoom(drawing.undoSteps, 1);
    makeRoom(drawing.abandonedSteps, drawing.redoSteps.size());
    drawing.undoSteps.push_back(takeOpenStep());
    std::ranges::move(drawing.redoSteps, std::back_inserter(drawing.abandonedSteps));
    drawing.redoSteps.clear();
}

bool undo() { return revertStep(drawing.undoSteps, drawing.redoSteps); }
bool redo() { return revertStep(drawing.redoSteps, drawing.undoSteps); }

void resetDrawing() {
    tellShortageAnew();
    // The objects die only after the drawing has let go of them. The stamp runs on, so that no stamp is
    // shared by two drawings.
    const Drawing old = std::exchange(drawing, {.stamp = drawing.stamp + 1});
}

} // namespace standin

using namespace standin;

namespace {

// The room for a new slot and its entry in the undo log is found first, so that the object is placed and
// logged whole. False, with nothing changed, without memory for it. Inline, since most objects added are new.
[[gnu::always_inline]] inline bool placeInNewSlot(ObjectHeader* object) noexcept {
    try {
        makeRoom(drawing.slots, 1);
        makeRoom(drawing.openStep, 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::size_t index = drawing.slots.size();
    logChange(index, placeInSlot(drawing.slots.emplace_back(), index, object));
    return true;
}

// The slot that held the object last, while it is empty: the object's own place among the drawing's.
std::optional<std::size_t> emptiedPlaceOf(const ObjectHeader& object) {
    if (object.drawingSlot >= drawing.slots.size()) return std::nullopt;
    const Slot& slot = drawing.slots[object.drawingSlot];
    if (slot.object || !slot.lastHeld || slot.lastHeld->objectId != object.objectId) return std::nullopt;
    return object.drawingSlot;
}

// An object that the drawing held comes back into its own place while that is empty, so that it stands
// where it stood among the drawing's objects, and a script's name of what takes its place there names that
// (inPlaceOfRemoved); the steps of the history that held it hold a copy from then on. Answers whether it
// entered, false with nothing changed without memory for it; none where its place is taken, so that it
// enters a new one. Out of line, since few come back so.
[[gnu::noinline]] std::optional<bool> placeAgain(ObjectHeader* object) {
    // What the history is given is the object's state either way, whether it then enters or not.
    if (!giveHistoryItsOwn(object, false)) return false;
    const std::optional<std::size_t> place = emptiedPlaceOf(*object);
    if (!place) return std::nullopt;
    try {
        makeRoom(drawing.openStep, 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    putInSlot(*place, object);
    drawing.slots[*place].cameBackInStep = true;
    return true;
}

// The highest layer that the object or what it holds at any depth names. An instance's symbol is left out, as
// updateWithMembers leaves it. Throws std::bad_alloc where members cannot be listed.
std::size_t highestLayerIn(ObjectHeader* object) {
    std::size_t highest = object->layer;
    if (!isA(object, shapeClasses.instance))
        for (ObjectHeader* member : everyChildOf(object)) highest = std::max(highest, highestLayerIn(member));
    return highest;
}

// Undo may have taken out the layer of an object that was kept outside the drawing, or of a member of it:
// each is made again as the object enters. False where memory runs out for it, which the host has told.
bool hasLayer(ObjectHeader* object) {
    if (!anyLayerTakenOut() && object->layer < layers().size()) return true;
    try {
        makeLayersUpTo(highestLayerIn(object));
        return true;
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return false;
    }
}

// The object has followed its sources as it entered, which undo cannot take back once it is out again, since
// undo keeps nothing of what is out: undo of a change of a source made while it was out no longer takes the
// debt back, but leaves it owed, as the follow did not lie where the source goes back to. Only the history
// holds such entries, so this costs nothing but for an object that comes back owing a follow.
void keepOwingOnceFollowed(const ObjectHeader* object) {
    const auto keepOwing = [&](Step& step) {
        for (Entry& entry : step)
            if (auto* owed = std::get_if<OwedFollows>(&entry); owed && owed->object.get() == object)
                owed->owed |= owed->mask & kSourceChangedWhileOut;
    };
    for (Step& step : drawing.undoSteps) keepOwing(step);
    keepOwing(drawing.openStep);
}

// Settles the follows that an object coming back owes, before it enters, while the net keeps it as an object
// outside the drawing: where the operation is undone whole, it goes back out as it was and owes them still,
// as it does once the step of its entry is undone. False, with the host's alert and the operation failed,
// without room to log them, and then it does not enter.
bool settleFollowsOwed(ObjectHeader* object) {
    const unsigned owed = object->flags & kOwedFollows;
    try {
        makeRoom(drawing.openStep, 2); // this entry and its own place's
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        failOperation("there is not enough memory to put an object into the drawing");
        return false;
    }
    if (owed & kSourceChangedWhileOut) rememberForUndo(object); // it follows: the history keeps its own first
    followOnEntering(object);
    object->clearFlag(kOwedFollows);
    drawing.openStep.emplace_back(OwedFollows{Held<>(object), owed, owed});
    // An operation to be undone whole puts it back out as it was, unfollowed.
    if ((owed & kSourceChangedWhileOut) && !isOperationRefused()) keepOwingOnceFollowed(object);
    return true;
}

} // namespace

void hostAddObjectToDrawing(ObjectHeader* object, int draw) {
    if (!object) return;
    const bool comesBack = object->hasFlag(OBJECT_REMOVED);
    if (comesBack && object->hasFlag(kOwedFollows) && !isInDrawing(object) && !settleFollowsOwed(object))
        return;
    // It enters all the same, and goes with the operation that fails.
    if (!hasLayer(object)) failOperation("there is not enough memory to make the layer of an object");
    std::optional<bool> placed;
    if (holdsInSlot(object))
        placed = true;
    else if (comesBack)
        placed = placeAgain(object);
    if (!placed) placed = placeInNewSlot(object);
    if (!*placed) {
        const auto free = std::ranges::find_if(drawing.unplaced, [](const Held<>& held) { return !held; });
        if (free != drawing.unplaced.end()) *free = Held<>(object);
        hostOutOfMemory();
        return failOperation("there is not enough memory to put an object into the drawing");
    }
    if (object->hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(object, 0);
    if (draw) hostRedrawObject(object);
}

void hostInsertObjectList(ObjectList* list) {
    for (ObjectHeader* object : membersOf(list)) hostAddObjectToDrawing(object, 1);
    dispose(list);
}

// Without memory to log the deletion for undo, the object stays in the drawing, after the host's alert, and
// the operation under way fails: a plug-in's call carries no exception.
void hostDeleteObject(ObjectHeader* object, int erase) {
    if (!isInDrawing(object)) return dispose(object);
    try {
        makeRoom(drawing.openStep, 1);
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return failOperation("there is not enough memory to take an object out of the drawing");
    }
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

// Without memory to log the call, the plug-in's change stands and cannot be undone: as for a change that
// could not be kept, the host tells of it, and undo no longer reaches back past it once the operation ends.
void hostRegisterUndo(UndoProc procedure, MessageArg data, MessageArg a, MessageArg b) {
    try {
        drawing.openStep.emplace_back(UndoCall{procedure, data, a, b});
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        if (!drawing.operation) return dropHistory();
        drawing.historyLost = true;
    }
}
