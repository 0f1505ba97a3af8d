// The life of an object: made, copied, changed, transformed and destroyed, always through its class.
#include "standin/orvane/objects.h"

#include "common/matrix4.h"
#include "common/objects.h"
#include "host/drawing.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"

#include <algorithm>
#include <cstring>
#include <ranges>
#include <unordered_map>
#include <utility>

namespace standin {
namespace {

struct Updates {
    std::vector<const ObjectHeader*> underWay; // innermost last; never more than a few
    std::vector<ObjectObserver> observers;
    int queryDepth = 0;
    int transformsUnderWay = 0; // and scopes of decided transforms
    int followersStay = 0;
    OutermostTransform outermost;
    std::uint64_t changes = 0;
};

Updates updates;

using PutInPlace = std::list<std::pair<const ObjectHeader*, Held<>>>;

// Objects outside the drawing that a copy was put back in place of, each with that copy, or that a member
// made anew by a transform replaced, each with that member. Few: one for each word undone whole after it
// changed such an object, or each such member, while a script still names it.
struct PutInPlaceOfObjects {
    PutInPlace copies;
    PutInPlace spare; // an entry found before a transform that may replace a held object (leaveWayTo)
    bool isObserved = false;
};
// Never destroyed: at exit, what it holds would be let go after the ids it was given are forgotten.
PutInPlaceOfObjects& putInPlace = *new PutInPlaceOfObjects;

bool isBeingUpdated(const ObjectHeader* object) { return std::ranges::count(updates.underWay, object) > 0; }

class UpdateScope : Pinned {
public:
    explicit UpdateScope(const ObjectHeader* object) { updates.underWay.push_back(object); }
    ~UpdateScope() { updates.underWay.pop_back(); }
};

bool isOnScreen(const ObjectHeader* object) { return updates.queryDepth == 0 && isInDrawing(object); }

// The replacement is the same object to the user, as what undo and redo put in its place is: what follows the
// object follows the replacement, and what the object follows, the replacement follows. Without memory to
// pass the links, none are passed and the operation under way fails.
bool hasRoomToLeaveWay(const ObjectHeader* object);
void leaveWayTo(ObjectHeader* object, ObjectHeader* replacement);

void takeOver(ObjectHeader* object, ObjectHeader* replacement) {
    passIdentity(*object, *replacement);
    passLinks(object, replacement);
    if (isInDrawing(object)) {
        replaceInDrawing(object, replacement);
    } else {
        leaveWayTo(object, replacement);
        // A member changed on its own, as through a name of it, leaves its replacement in its container.
        if (object->owner) {
            retain(object);
            replaceInHolder(*object, *replacement);
            release(object);
        }
        dispose(object);
    }
}

// Keeps the object for undo and the net before it changes. A change begun outside any transform or update,
// as a word's or a plug-in's own, of a member of an object of the drawing changes that object, which is kept;
// within one, the change is part of what holds it, which was kept as that began.
void rememberChangeOf(ObjectHeader* object) {
    if (!isWithinAnotherChange()) object = drawingObjectHolding(object);
    rememberForUndo(object);
}

// Sends the transform to the object's class, and answers its status, with `transformed`, which holds the
// object as it is sent, then holding what the class left: the object, or a replacement.
[[gnu::always_inline]] inline int sendTransform(ObjectHeader* object, const Matrix4& matrix,
                                                ObjectHeader*& transformed, int feedbackMode) {
    int status = 0;
    {
        const DecidedTransforms underWay; // what the class moves in turn is part of this transform
        status = sendMessage(object, CM_TRANSFORM, &matrix, &transformed, feedbackMode);
    }
    if (!transformed) transformed = object;
    return status;
}

// Sends the transform, lets a replacement take the object's place, and brings the result up to date. A
// refused transform leaves the object as it was, and so what follows it where it is: one that undo left off
// its source is not to be brought onto it outside any kept change.
[[gnu::always_inline]] inline int transformAndUpdate(ObjectHeader* object, const Matrix4& matrix,
                                                     ObjectHeader*& transformed, int feedbackMode) {
    if (object->refCount >= 2 && putInPlace.spare.empty() && !hasRoomToLeaveWay(object)) {
        hostOutOfMemory();
        failOperation("there is not enough memory to keep what took an object's place");
        return 1;
    }
    const int status = sendTransform(object, matrix, transformed, feedbackMode);
    if (transformed != object) takeOver(object, transformed);
    transformed->setFlag(OBJECT_OUT_OF_DATE);
    const MovingAsABody moving(transformed, status == 0 ? &matrix : nullptr);
    std::optional<FollowersStay> refused;
    if (status != 0) refused.emplace();
    hostUpdateObject(transformed, 0);
    return status;
}

// The outermost transform of an object of the drawing looks at it once: that tells the net when it is sure,
// and the object's class whether its members move in place. What it found holds while it is under way.
int transformLooking(ObjectHeader* object, const Matrix4& matrix, ObjectHeader** result, int feedbackMode) {
    const TransformOutlook found = outlookOf(object, matrix);
    const ScopedValue<OutermostTransform> underWay(updates.outermost, {object, &matrix, found});
    const bool endsSureMove = found.isSure && rememberSureMove(object, matrix);
    if (!found.isSure) rememberForUndo(object);
    ObjectHeader* transformed = object;
    const int status = transformAndUpdate(object, matrix, transformed, feedbackMode);
    keepWhatTheWalkFound(object, found, transformed == object && status == 0, matrix);
    if (endsSureMove) endSureMove(transformed, status == 0);
    if (result) *result = transformed;
    return status;
}

// The outermost transform, of whatever moves it: what follows the object or its members follows once all of
// it has moved, whichever member moved first, and what follows its links within it and moved with them stays.
// A refusal leaves every object as it was, what moved first put back, and nothing followed: a plug-in's own
// outside any word then lets go of what was kept for it, so that undo goes on as though it had never begun,
// as the net lets go of a word's.
[[gnu::noinline]] int transformOutermost(ObjectHeader* object, const Matrix4& matrix, ObjectHeader** result,
                                         int feedbackMode) {
    const KeptMark kept = keptMark();
    const FollowWhenAllHasMoved follows;
    ObjectHeader* transformed = object;
    int status = 0;
    if (isInDrawing(object)) {
        status = transformLooking(object, matrix, &transformed, feedbackMode);
        // A plug-in's own move outside any word goes on where it could not be kept, as its change does
        // (hostBeginObjectChange): with the host's alert, undo no longer reaches back past it.
        if (!isOperationOpen() && !isKeptOrTold(transformed)) noteUnkeptChange(transformed);
    } else {
        rememberChangeOf(object);
        status = transformAndUpdate(object, matrix, transformed, feedbackMode);
    }
    if (status == 0) follows.follow({&transformed, 1}, &matrix);
    if (status != 0 && !isOperationOpen()) forgetKeptSince(kept);
    if (result) *result = transformed;
    return status;
}

} // namespace

std::size_t curveStateSize(const ObjectHeader* object) {
    return isPlainCurve(object->classId) ? blockSizeOf(object) : 0;
}

void keepCurveState(const ObjectHeader& curve, std::vector<std::byte>& states) {
    const auto* const bytes = reinterpret_cast<const std::byte*>(&curve);
    states.insert(states.end(), bytes, bytes + curveStateSize(&curve));
}

namespace {

// What makes the record the one it is, which a state put back leaves as it is now.
void takeIdentity(ObjectHeader& header, const ObjectHeader& identity) {
    header.refCount = identity.refCount;
    header.next = identity.next;
    header.owner = identity.owner;
    header.drawingSlot = identity.drawingSlot;
    header.setFlag(OBJECT_REMOVED, identity.hasFlag(OBJECT_REMOVED));
}

// Whether the record holds the state, the header's part of it and its bytes beyond the header (the state may
// be of the header alone). The references to the record, and its places, are not of its state.
bool holdsState(const ObjectHeader& record, std::span<const std::byte> state) {
    ObjectHeader header;
    std::memcpy(static_cast<void*>(&header), state.data(), sizeof header);
    takeIdentity(header, record);
    return std::memcmp(&header, &record, sizeof header) == 0 &&
           std::memcmp(reinterpret_cast<const std::byte*>(&record) + sizeof header,
                       state.data() + sizeof header, state.size() - sizeof header) == 0;
}

} // namespace

bool isCurveStateKept(const ObjectHeader& curve, std::span<const std::byte> state) {
    return curveStateSize(&curve) == state.size() && holdsState(curve, state);
}

void putBackCurveState(ObjectHeader& curve, std::span<const std::byte> state) {
    const ObjectHeader identity = curve;
    std::memcpy(static_cast<void*>(&curve), state.data(), state.size());
    takeIdentity(curve, identity);
    countChange();
}

namespace {

// Whether the object's state lies whole in records of the host's own.
bool liesInRecords(ObjectHeader* object) {
    if (isPlainCurve(object->classId)) return true;
    return movedChainOf(object, shapeClasses) && std::ranges::all_of(everyChildOf(object), liesInRecords);
}

} // namespace

// Of a container, the header: its chain is its members, kept with their own records.
void RecordState::keep(ObjectHeader* record, ObjectHeader* holder, std::size_t place) {
    const bool isCurve = isPlainCurve(record->classId);
    const std::size_t first = bytes_.size(), size = isCurve ? curveStateSize(record) : sizeof(ObjectHeader);
    bytes_.resize(first + size);
    std::memcpy(bytes_.data() + first, static_cast<const void*>(record), size);
    parts_.push_back({Held<>(record), first, size, holder, place, 0});
    if (isCurve) return;
    const std::vector<ObjectHeader*> members = everyChildOf(record);
    parts_.back().members = members.size();
    for (std::size_t index = 0; index < members.size(); ++index) keep(members[index], record, index);
}

ObjectHeader* RecordState::keptNext(const Part& part) const {
    ObjectHeader header;
    std::memcpy(static_cast<void*>(&header), bytes_.data() + part.first, sizeof header);
    return header.next;
}

// The members kept are held by the state, so no other record can take the place of one of them.
bool RecordState::isInItsPlace(const Part& part) const {
    if (!part.holder) return true;
    return part.record->owner == part.holder && part.record->next == keptNext(part) &&
           (part.place > 0 || *movedChainOf(part.holder, shapeClasses) == part.record.get());
}

std::optional<RecordState> RecordState::of(ObjectHeader* object) {
    if (!liesInRecords(object)) return std::nullopt;
    RecordState state;
    state.keep(object, nullptr, 0);
    return state;
}

bool RecordState::isAsKept() const {
    return std::ranges::all_of(parts_, [&](const Part& part) {
        return isInItsPlace(part) &&
               holdsState(*part.record, std::span(bytes_).subspan(part.first, part.size));
    });
}

namespace {

// Puts the member back in the place in its holder's chain that a replacement took, as the same object: the
// chain's count, and the links, go back to it.
void putBackInChain(ObjectHeader& member, ObjectHeader& holder, std::size_t place) {
    ObjectHeader** link = movedChainOf(&holder, shapeClasses);
    for (; *link && place > 0; --place) link = &(*link)->next;
    ObjectHeader* replacement = *link;
    if (!replacement) return;
    passLinks(replacement, &member);
    member.clearFlag(OBJECT_REMOVED);
    member.next = std::exchange(replacement->next, nullptr);
    member.owner = std::exchange(replacement->owner, nullptr);
    *link = retain(&member);
    release(replacement);
}

} // namespace

// A holder's header keeps the box of its members as they were. A chain that holds the members it held, in
// another order, takes their order back.
void RecordState::putBack() const {
    for (const Part& part : std::views::reverse(parts_)) {
        putBackCurveState(*part.record, std::span(bytes_).subspan(part.first, part.size));
        if (part.holder && part.record->owner != part.holder)
            putBackInChain(*part.record, *part.holder, part.place);
    }
    if (std::ranges::all_of(parts_, [&](const Part& part) { return isInItsPlace(part); })) return;
    const auto holdsKeptMembers = [&](const Part& part) {
        ObjectHeader** const chain =
            part.members > 0 ? movedChainOf(part.record.get(), shapeClasses) : nullptr;
        std::size_t count = 0;
        for (const ObjectHeader* member = chain ? *chain : nullptr; member; member = member->next) ++count;
        return !chain || count == part.members;
    };
    const bool areOwned = std::ranges::all_of(
        parts_, [](const Part& part) { return !part.holder || part.record->owner == part.holder; });
    if (!areOwned || !std::ranges::all_of(parts_, holdsKeptMembers)) return;
    for (const Part& part : parts_) {
        if (!part.holder) continue;
        part.record->next = keptNext(part);
        if (part.place == 0) *movedChainOf(part.holder, shapeClasses) = part.record.get();
    }
    countChange();
}

namespace {

// The copy is let go once the object has left the list, so that a copy put back in place of the copy,
// freed with it, finds the list whole.
void forgetPutInPlace(ObjectHeader* object) {
    if (putInPlace.copies.empty()) return;
    PutInPlace& copies = putInPlace.copies;
    const auto found = std::ranges::find(copies, object, &PutInPlace::value_type::first);
    if (found == copies.end()) return;
    PutInPlace gone;
    gone.splice(gone.end(), copies, found);
}

// Whether a copy of the object may stand in its place outside the drawing: what holds it as a member, or
// refers to it otherwise than by a script's name (an instance its symbol), would not follow.
bool isReplaceable(const ObjectHeader* object) {
    return !object->owner && isDrawable(object) && object->classId != shapeClasses.symbolMaster;
}

void observePutInPlace() {
    if (putInPlace.isObserved) return;
    addObjectObserver({nullptr, forgetPutInPlace});
    putInPlace.isObserved = true;
}

// Whether a replacement of the object outside the drawing would be listed: something holds it besides its
// one holder, which takes the replacement itself.
bool leavesWay(const ObjectHeader* object) {
    return object->refCount >= 2 && object->refCount != kNeverCounted && !isInDrawing(object);
}

// Before a transform of such an object, the entry that a replacement would take is found, so that nothing
// wants memory once the transform is made. False without memory for it.
bool hasRoomToLeaveWay(const ObjectHeader* object) {
    if (!leavesWay(object) || !putInPlace.spare.empty()) return true;
    try {
        observePutInPlace();
        putInPlace.spare.emplace_back();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Outside the drawing, an object that a replacement takes the place of, as a container's member that a
// transform made anew, is taken out, and a name of it names the replacement (putInPlaceOf).
void leaveWayTo(ObjectHeader* object, ObjectHeader* replacement) {
    if (!leavesWay(object) || putInPlace.spare.empty()) return;
    PutInPlace& copies = putInPlace.copies;
    copies.splice(copies.end(), putInPlace.spare);
    copies.back() = {object, Held<>(replacement)};
    object->setFlag(OBJECT_REMOVED);
}

} // namespace

std::optional<OutsideState> OutsideState::of(ObjectHeader* object) {
    OutsideState state;
    state.records_ = RecordState::of(object);
    if (state.records_) return state;
    object = drawingObjectHolding(object);
    if (!isReplaceable(object)) return std::nullopt;
    observePutInPlace();
    ObjectHeader* copy = nullptr;
    if (hostDuplicateKeepingIds(object, &copy) != 0) throw std::bad_alloc();
    // Taken out of the drawing, and owing what it owed, as the object was: what follows it or what it follows
    // goes on as for the object.
    copy->setFlag(OBJECT_REMOVED | kOwedFollows, false);
    copy->setFlag(object->flags & (OBJECT_REMOVED | kOwedFollows));
    state.copy_ = Held<>(copy);
    state.object_ = Held<>(object);
    state.place_.emplace_back(object, Held<>());
    return state;
}

void OutsideState::putBack() const {
    if (records_) return records_->putBack();
    if (place_.empty()) return;
    // An object kept more than once in an operation is put back last to its first state.
    ObjectHeader* const object = putInPlaceOf(object_.get());
    passLinks(object, copy_.get());
    object->setFlag(OBJECT_REMOVED);
    place_.front() = {object, copy_};
    putInPlace.copies.splice(putInPlace.copies.end(), place_);
}

void nameInPlaceOf(ObjectHeader& record, ObjectHeader& object) {
    observePutInPlace();
    putInPlace.copies.emplace_back(&record, Held<>(&object));
    record.setFlag(OBJECT_REMOVED);
}

ObjectHeader* putInPlaceOf(ObjectHeader* object) {
    for (std::size_t steps = putInPlace.copies.size(); steps > 0 && object->hasFlag(OBJECT_REMOVED);
         --steps) {
        const auto found = std::ranges::find(putInPlace.copies, object, &PutInPlace::value_type::first);
        if (found == putInPlace.copies.end()) break;
        object = found->second.get();
    }
    return object;
}

namespace {

// What lies in the same place of `replacement` as `at` lies in `outermost`, which `replacement` took the
// place of; null where `replacement` has no such place. Of a holder that keeps no chain, the member with the
// same id.
ObjectHeader* inSamePlace(const ObjectHeader* at, const ObjectHeader* outermost, ObjectHeader* replacement) {
    if (at == outermost) return replacement;
    ObjectHeader* const holder = inSamePlace(at->owner, outermost, replacement);
    if (!holder) return nullptr;
    ObjectHeader** const was = movedChainOf(at->owner, shapeClasses);
    ObjectHeader** const now = movedChainOf(holder, shapeClasses);
    // A holder that keeps its members otherwise than in a chain (a box its sides), but an instance, whose
    // children are its symbol's.
    if (!was && !now) return isA(holder, shapeClasses.instance) ? nullptr : childWithId(holder, at->objectId);
    if (!was || !now) return nullptr;
    ObjectHeader* found = *now;
    for (const ObjectHeader* other = *was; other != at; other = other->next, found = found->next)
        if (!other || !found) return nullptr;
    return found;
}

} // namespace

// The container's place is told from its owners' chains alone, so that a name of a member that stays where it
// is costs the walk up to what holds it in the drawing, and allocates nothing.
ObjectHeader* inPlaceOfMember(ObjectHeader* member) {
    ObjectHeader* outermost = member;
    while (outermost->owner && !isInDrawing(outermost)) outermost = outermost->owner;
    if (isInDrawing(outermost) || !outermost->hasFlag(OBJECT_REMOVED)) return member;
    ObjectHeader* const replacement = inPlaceOfRemoved(outermost);
    if (replacement == outermost) return member;
    // A member of any other container stays itself.
    ObjectHeader* const found = inSamePlace(member, outermost, replacement);
    return found && found->objectId == member->objectId ? inPlaceOf(found) : member;
}

void passIdentity(const ObjectHeader& object, ObjectHeader& replacement) {
    takeIdOf(object, replacement);
    replacement.viewId = object.viewId;
    replacement.displayFlags = object.displayFlags;
    replacement.flags =
        static_cast<std::uint16_t>((replacement.flags & ~kLastingFlags) | (object.flags & kLastingFlags));
}

namespace {

struct ObjectIds {
    std::uint32_t next = 1;
    // Since the ids last started again: the ids that objects held then, ascending, and how many of them the
    // ids given since have passed.
    std::vector<std::uint32_t> held;
    std::size_t passed = 0;
    // Every object given an id, until it is forgotten. Each keeps its place in the list, plus 1, in its
    // header's reserved bytes, which no class uses.
    std::vector<const ObjectHeader*> holders;
    // The ids from here to `next` were given one after the other: each is held by the object that it was
    // given, if any, and by the records that took it from that object, each of which is listed once in
    // `taken` until one of the holders lets it go. Some of those that their objects let go, ascending.
    std::uint32_t ownFrom = 1;
    std::vector<std::uint32_t> letGo;
    std::vector<std::uint32_t> taken;
    // Copies under way that stand for their objects: each copy made within them takes the id of what it
    // copies.
    int copiesKeepingIds = 0;
};

// Enough for an object and its parts, let go in any order, and for the copies that stand for them.
constexpr std::size_t kMostLetGo = 16;
constexpr std::size_t kMostTaken = 16;

ObjectIds ids;

std::uint32_t placeAmongHolders(const ObjectHeader& object) {
    std::uint32_t place = 0;
    std::memcpy(&place, object.reserved, sizeof place);
    return place;
}

void setPlaceAmongHolders(const ObjectHeader& object, std::uint32_t place) {
    std::memcpy(const_cast<std::uint8_t*>(object.reserved), &place, sizeof place);
}

// Where the object is in the list, or the end. A record copied whole from another, header and all, has the
// other's place, and is looked for.
std::vector<const ObjectHeader*>::iterator placeOf(const ObjectHeader& object) {
    const std::uint32_t place = placeAmongHolders(object);
    if (place == 0) return ids.holders.end();
    if (place <= ids.holders.size() && ids.holders[place - 1] == &object)
        return ids.holders.begin() + (place - 1);
    return std::ranges::find(ids.holders, &object);
}

// Answers false without memory for the list's entry: an object that the list does not know could keep an id
// that the ids, started again, would give another.
bool addHolder(const ObjectHeader& object) {
    if (placeOf(object) != ids.holders.end()) return true;
    try {
        ids.holders.push_back(&object);
    } catch (const std::bad_alloc&) {
        return false;
    }
    setPlaceAmongHolders(object, static_cast<std::uint32_t>(ids.holders.size()));
    return true;
}

void removeHolder(const ObjectHeader& object) {
    const auto found = placeOf(object);
    if (found == ids.holders.end()) return;
    *found = ids.holders.back();
    setPlaceAmongHolders(**found, static_cast<std::uint32_t>(found - ids.holders.begin() + 1));
    ids.holders.pop_back();
    setPlaceAmongHolders(object, 0);
}

void passHeld() {
    for (; ids.passed < ids.held.size() && ids.held[ids.passed] <= ids.next; ++ids.passed)
        if (ids.held[ids.passed] == ids.next) ++ids.next;
}

// From `from` on, passing over the ids that objects hold.
bool startIdsAgain(std::uint32_t from = 1) {
    std::vector<std::uint32_t> held;
    try {
        held.reserve(ids.holders.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const ObjectHeader* object : ids.holders)
        if (const std::uint32_t id = object->objectId & kObjectIdMask) held.push_back(id);
    std::ranges::sort(held);
    held.erase(std::ranges::unique(held).begin(), held.end());
    ids.held = std::move(held);
    ids.passed = static_cast<std::size_t>(std::ranges::lower_bound(ids.held, from) - ids.held.begin());
    ids.next = from;
    passHeld();
    ids.ownFrom = ids.next;
    ids.letGo.clear();
    ids.taken.clear();
    return ids.next <= kObjectIdMask;
}

void raiseOwnFrom(std::uint32_t id) {
    ids.ownFrom = std::max(ids.ownFrom, id);
    std::erase_if(ids.letGo, [](std::uint32_t held) { return held < ids.ownFrom; });
    std::erase_if(ids.taken, [](std::uint32_t held) { return held < ids.ownFrom; });
}

// Another record holds the id, which goes back only once every holder has let it go.
void noteTaken(std::uint32_t id) {
    if (id < ids.ownFrom || id >= ids.next) return;
    if (ids.taken.size() < kMostTaken) {
        try {
            ids.taken.push_back(id);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    raiseOwnFrom(id + 1); // it cannot go back
}

// The ids that their objects let go go back once they are the last given, so that objects made and destroyed
// in turn or together spend none.
void giveBack(std::uint32_t id) {
    if (id < ids.ownFrom || id >= ids.next) return;
    if (const auto holder = std::ranges::find(ids.taken, id); holder != ids.taken.end()) {
        ids.taken.erase(holder); // another still holds it
        return;
    }
    if (id + 1 < ids.next) {
        if (ids.letGo.size() == kMostLetGo) raiseOwnFrom(ids.letGo.front() + 1);
        try {
            ids.letGo.insert(std::ranges::upper_bound(ids.letGo, id), id);
        } catch (const std::bad_alloc&) {
            raiseOwnFrom(id + 1); // those below cannot go back
        }
        return;
    }
    ids.next = id;
    while (!ids.letGo.empty() && ids.letGo.back() + 1 == ids.next) {
        ids.next = ids.letGo.back();
        ids.letGo.pop_back();
    }
}

} // namespace

bool giveNewId(ObjectHeader& object) {
    if ((ids.next > kObjectIdMask && !startIdsAgain()) || !addHolder(object)) {
        hostOutOfMemory();
        return false;
    }
    object.objectId = ids.next++;
    const std::uint32_t following = ids.next;
    passHeld();
    if (ids.next != following) raiseOwnFrom(ids.next); // the ids passed over cannot be given back
    return true;
}

void takeIdOf(const ObjectHeader& object, ObjectHeader& record) {
    const std::uint32_t id = object.objectId & kObjectIdMask;
    if (&record == &object || (record.objectId & kObjectIdMask) == id) return;
    giveBack(record.objectId & kObjectIdMask);
    noteTaken(id);
    record.objectId = object.objectId;
}

void forgetId(const ObjectHeader& object) {
    removeHolder(object);
    giveBack(object.objectId & kObjectIdMask);
}

std::uint32_t nextObjectId() { return ids.next; }

void setNextObjectId(std::uint32_t id) { startIdsAgain(id); }

void addObjectObserver(const ObjectObserver& observer) { updates.observers.push_back(observer); }

bool isKeptOrTold(std::span<ObjectHeader* const> objects) {
    if (std::ranges::all_of(objects, isKeptForUndo)) return true;
    hostOutOfMemory();
    return false;
}

bool canFollowNow(const ObjectHeader* dependant) {
    return updates.followersStay == 0 && !isBeingUpdated(dependant);
}

void updateLinked(ObjectHeader* dependant) {
    if (!canFollowNow(dependant)) return;
    {
        const UpdateScope scope(dependant);
        const TransformsDecidedAnew ownChange;
        // What could not be kept does not follow: the operation is undone whole, and it stays with the rest.
        if (!rememberBeforeFollowing(dependant) && isOperationOpen() &&
            (!isInDrawing(drawingObjectHolding(dependant)) || !isKeptOrTold(dependant)))
            return failOperation("there is not enough memory to keep what follows a changed object");
        // One that gives up for want of memory, having told the host, did not refuse.
        const long shortages = memoryAlertCount();
        if (sendMessage(dependant, CM_UPDATE_LINKED) < 0) {
            if (memoryAlertCount() != shortages)
                failOperation("there is not enough memory to follow a changed object");
            else
                refuseOperation(dependant, "to follow its links");
        }
    }
    hostUpdateObject(dependant, 1);
}

int queryNestingDepth() { return updates.queryDepth; }

std::uint64_t changeCount() { return updates.changes; }
void countChange() { ++updates.changes; }

bool decidesTransformWhole() { return updates.transformsUnderWay <= 1; }

FollowersStay::FollowersStay() { ++updates.followersStay; }
FollowersStay::~FollowersStay() { --updates.followersStay; }

bool isWithinAnotherChange() { return !updates.underWay.empty() || updates.transformsUnderWay > 0; }

const OutermostTransform* outermostTransform(const Matrix4& matrix) {
    const OutermostTransform& outermost = updates.outermost;
    return updates.transformsUnderWay == 1 && outermost.matrix == &matrix ? &outermost : nullptr;
}

bool isSurelyTaken(const Matrix4& matrix) {
    return updates.outermost.matrix == &matrix && updates.outermost.outlook.isSure;
}

SurelyTakenTransform::SurelyTakenTransform(const ObjectHeader* objects, const Matrix4& matrix,
                                           const TransformOutlook& outlook)
    : outer_(updates.outermost) {
    if (outlook.isSure) updates.outermost = {objects, &matrix, outlook};
}
SurelyTakenTransform::~SurelyTakenTransform() { updates.outermost = outer_; }

DecidedTransforms::DecidedTransforms() { ++updates.transformsUnderWay; }
DecidedTransforms::~DecidedTransforms() { --updates.transformsUnderWay; }

TransformsDecidedAnew::TransformsDecidedAnew()
    : outer_(std::exchange(updates.transformsUnderWay, 0)), outermost_(std::exchange(updates.outermost, {})) {
}
TransformsDecidedAnew::~TransformsDecidedAnew() {
    updates.transformsUnderWay = outer_;
    updates.outermost = outermost_;
}

} // namespace standin

using namespace standin;

ObjectHeader* hostNewObject(ClassId classId) {
    ObjectHeader prototype{.classId = classId};
    ObjectHeader* object = nullptr;
    if (sendMessage(&prototype, CM_CREATE, &object) == 0) return object;
    hostDestroyObject(object);
    return nullptr;
}

void hostDestroyObject(ObjectHeader* object) {
    if (object) sendMessage(object, CM_DESTROY);
}

void hostReleaseObject(ObjectHeader** slot) {
    ObjectHeader* object = std::exchange(*slot, nullptr);
    if (!object || object->refCount == kNeverCounted) return;
    if (object->refCount > 0) --object->refCount;
    dispose(object);
}

void hostUnregisterObject(ObjectHeader* object) {
    ++updates.changes; // its place may hold another object next
    forgetId(*object);
    if (isInDrawing(object)) {
        hostReportInternalError("A %s is destroyed while it is in the drawing", className(object->classId));
        abandonInDrawing(object);
    }
    for (const ObjectObserver& observer : updates.observers)
        if (observer.unregistered) observer.unregistered(object);
}

int hostDuplicateObject(ObjectHeader* object, ObjectHeader** copy) {
    ObjectHeader* made = nullptr;
    if (sendMessage(object, CM_COPY, &made) != 0)
        hostDestroyObject(std::exchange(made, nullptr));
    else if (made && ids.copiesKeepingIds > 0)
        takeIdOf(*object, *made);
    *copy = made;
    return made ? 0 : 1;
}

// The copies of its parts that a class makes while it copies the object are made here, within.
int hostDuplicateKeepingIds(ObjectHeader* object, ObjectHeader** copy) {
    ++ids.copiesKeepingIds;
    const ScopeExit done([] { --ids.copiesKeepingIds; });
    return hostDuplicateObject(object, copy);
}

void hostCopyObjectAttrs(const ObjectHeader* source, ObjectHeader* destination) {
    destination->pen = source->pen;
    destination->color = source->color;
    destination->layer = source->layer;
    destination->lineWidth = source->lineWidth;
}

int hostTransformObject(ObjectHeader* object, const Matrix4& matrix, ObjectHeader** result,
                        int feedbackMode) {
    if (updates.transformsUnderWay == 0) return transformOutermost(object, matrix, result, feedbackMode);
    // Most transforms lie within another: this is the cost of each member at every depth.
    rememberForUndo(object);
    ObjectHeader* transformed = object;
    const int status = transformAndUpdate(object, matrix, transformed, feedbackMode);
    if (result) *result = transformed;
    return status;
}

// The copy's transform lies within a decided one, as within hostCopyTransformedObject, but the copy is not
// brought up to date: nothing sees it before it is destroyed, and only its answer counts.
// A copy that cannot be made is a lack of memory, which the host is told of.
bool standin::takesTransformOnCopy(ObjectHeader* object, const Matrix4& matrix) {
    ObjectHeader* copy = nullptr;
    if (hostDuplicateObject(object, &copy) != 0) {
        hostOutOfMemory();
        return false;
    }
    Owned<> tried(copy);
    ObjectHeader* transformed = copy;
    int status = 0;
    {
        const DecidedTransforms asACopy;
        status = sendTransform(copy, matrix, transformed, kNoFeedback);
    }
    if (transformed != copy) tried.reset(transformed);
    return status == 0;
}

// A copy that refuses is destroyed, so its transform needs no decision of its own.
int hostCopyTransformedObject(ObjectHeader* object, const Matrix4& matrix, ObjectHeader** copy) {
    if (hostDuplicateObject(object, copy) != 0) return 1;
    const DecidedTransforms tried;
    if (hostTransformObject(*copy, matrix, copy, kNoFeedback) == 0) return 0;
    hostDestroyObject(std::exchange(*copy, nullptr));
    return 1;
}

void standin::beginUndoableChange(ObjectHeader* object) {
    ++updates.changes;
    if (isBeingUpdated(object)) return;
    rememberChangeOf(object);
    if (isOnScreen(object)) hostEraseObject(object);
}

// A plug-in goes on with its change whatever happens here, and the host's answer says nothing: where the
// object could not be kept for undo, for want of memory, the change stands with the host's alert, and undo no
// longer reaches back past it. Failing the operation instead would say that the change was not made.
void standin::noteIfUnkept(ObjectHeader* object) {
    if (!isKeptOrTold(object)) noteUnkeptChange(object);
}

void hostBeginObjectChange(ObjectHeader* object, int undoable) {
    if (!undoable || isBeingUpdated(object)) return countChange();
    beginUndoableChange(object);
    noteIfUnkept(object);
}

void hostBeginListChange(ObjectList* list, int undoable) {
    for (ObjectHeader* object : membersOf(list)) hostBeginObjectChange(object, undoable);
}

void hostUpdateObject(ObjectHeader* object, int redraw) {
    ++updates.changes;
    if (isBeingUpdated(object)) return;
    {
        const UpdateScope scope(object);
        sendMessage(object, CM_REGENERATE);
        object->clearFlag(OBJECT_OUT_OF_DATE);
        noteChange(object);
        for (const ObjectObserver& observer : updates.observers)
            if (observer.updated) observer.updated(object);
        if (object->owner) updateLinked(object->owner);
    }
    if (redraw && isOnScreen(object)) hostRedrawObject(object);
}

void hostSyncObject(ObjectHeader* object, int) {
    if (!object->hasFlag(OBJECT_OUT_OF_DATE)) return;
    const ScopedValue<ObjectHeader*> untold(object->owner, nullptr);
    hostUpdateObject(object, 0);
}

void hostGetObjectBox(ObjectHeader* object, Bounds& box) {
    if (object->hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(object, 0);
    box = {};
    sendMessage(object, CM_BOUNDS, &box);
}

void hostCombineBoxCorners(const Bounds& box, BoxRecord& record) {
    record = {static_cast<float>(box.min.x), static_cast<float>(box.min.y), static_cast<float>(box.max.x),
              static_cast<float>(box.max.y)};
}

int hostTestBox(const BoxRecord& record) { return record.maxX <= record.minX && record.maxY <= record.minY; }

void hostStepQueryNesting(int step) { updates.queryDepth += step; }
