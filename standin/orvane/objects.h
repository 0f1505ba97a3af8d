// The stand-in's side of classes, objects and lists.
#pragma once

#include "common/guards.h"
#include "host/objects.h"
#include "standin/orvane/api.h"
#include "standin/orvane/shapes/members.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace standin {

// The header flags that describe the object itself; the others describe what is being done with it.
constexpr unsigned kLastingFlags = OBJECT_LOCKED | OBJECT_HIDDEN;

// Follows that an object taken out of the drawing owes as it comes back by another way than undo and redo,
// set where a change reached its links while it was out and never copied or stored: a source it follows
// changed, so that it follows its links as it enters; or it changed itself, so that what follows it in the
// drawing, which undo may have taken back from that change, follows it as it enters. Nothing else takes a
// follower along as an object enters, so that one the user moved off an unchanged source stays off it, as it
// does where undo took the source's change back (noteSourceChangedWhileOut).
constexpr unsigned kSourceChangedWhileOut = 0x0400;
constexpr unsigned kChangedWhileOut = 0x0800;
constexpr unsigned kOwedFollows = kSourceChangedWhileOut | kChangedWhileOut;

// In the order of registration, and so by class id from 1 on.
STANDIN_API std::vector<std::string> classNames();
// Empty for an unknown id.
STANDIN_API const char* className(ClassId classId);
// True when `classId` is `ancestor` or derived from it.
STANDIN_API bool isKindOf(ClassId classId, ClassId ancestor);

// A new list that holds the objects. Without memory it is null, and those that nothing holds are destroyed.
STANDIN_API ObjectList* makeList(std::span<ObjectHeader* const> objects);
// Whether the object is a list ("group", or a class derived from it), by its class id rather than the name
// that a module asks by: the script asks it of every operand.
bool isListObject(const ObjectHeader* object);

// Lets a part of the host follow objects without holding them. Either procedure may be null.
struct ObjectObserver {
    void (*updated)(ObjectHeader* object);      // after each hostUpdateObject
    void (*unregistered)(ObjectHeader* object); // just before its record is freed
};

void addObjectObserver(const ObjectObserver& observer);

// What hostBeginObjectChange does for a change of the host's own, which asks isKeptOrTold before it goes on.
void beginUndoableChange(ObjectHeader* object);

// Whether undo, and the net under the operation under way, can put back each of the objects, which were kept
// for undo (by rememberForUndo or hostBeginObjectChange). Where one cannot, for want of memory for its copy,
// the host is told, and the caller leaves the objects as they are and fails.
bool isKeptOrTold(std::span<ObjectHeader* const> objects);
inline bool isKeptOrTold(ObjectHeader* object) { return isKeptOrTold({&object, 1}); }
// For a change that goes on whatever undo could keep, as a plug-in's does: where the object could not be
// kept, its change stands, with the host's alert, and undo no longer reaches back past it.
void noteIfUnkept(ObjectHeader* object);

// Sends CM_UPDATE_LINKED and then regenerates, unless the object is itself being updated.
void updateLinked(ObjectHeader* dependant);
// Whether updateLinked would let the dependant follow now: it is not being brought up to date itself, and no
// FollowersStay lasts.
bool canFollowNow(const ObjectHeader* dependant);

void registerGenericClass(); // "gobject", the root of all that can be drawn
void registerListClass();    // "group", the class of an ObjectList
int openGroupListCount();
void discardOpenGroupLists();
int queryNestingDepth();

// The host's own simple curves hold the whole of their state in their records, whose pointers point into the
// records themselves, so that the bytes of one put back into the same record make that state again, as a
// change that the curve's test refuses is taken back. Keeping them costs a small part of a copy of the
// object. The number of those bytes; 0 for an object of another class.
std::size_t curveStateSize(const ObjectHeader* object);
// Appends them to `states`, or, without memory for them, throws std::bad_alloc with `states` as it was.
void keepCurveState(const ObjectHeader& curve, std::vector<std::byte>& states);
// Puts them back. What makes the record the one it is stays as it is now: the references to it, its place in
// a container and in the drawing, and whether it is out of the drawing. The curve is not brought up to date.
void putBackCurveState(ObjectHeader& curve, std::span<const std::byte> state);
// Whether the curve's record holds these bytes as they are.
bool isCurveStateKept(const ObjectHeader& curve, std::span<const std::byte> state);

// The state of an object that lies whole in records of the host's own: one of its simple curves, or a clump
// or wall of them at any depth, whose state is its header with its members' records. Kept on its own, and put
// back into the same records, so that whatever names the object or one of its members names it as it was.
class STANDIN_API RecordState {
public:
    // None for an object of another class, or for a container that holds one. Throws std::bad_alloc.
    static std::optional<RecordState> of(ObjectHeader* object);

    ObjectHeader* object() const { return parts_.front().record.get(); }
    bool isAsKept() const;
    // Members go back before what holds them. Wants no memory.
    void putBack() const;

private:
    struct Part {
        Held<> record;           // the object, or a member of it, which the state keeps alive
        std::size_t first, size; // of its bytes in `bytes_`
        ObjectHeader* holder;    // the container whose chain holds it; null for the object
        std::size_t place;       // in that chain
        std::size_t members;     // of its own chain
    };
    // What followed the member in its holder's chain, as its kept header says.
    ObjectHeader* keptNext(const Part& part) const;
    // Whether the member lies in its place in its holder's chain, and the chain ends where it did.
    bool isInItsPlace(const Part& part) const;
    void keep(ObjectHeader* record, ObjectHeader* holder, std::size_t place);

    std::vector<Part> parts_; // the object first, each holder before its members
    std::vector<std::byte> bytes_;
};

// An object outside the drawing, which undo does not keep, as it was before a change: its records where its
// state lies whole in them, and otherwise a copy that stands for it (hostDuplicateKeepingIds). A copy put
// back takes the object's place: what follows the object follows the copy, what the object follows the copy
// follows, and a name that a script gave the object names the copy from then on (inPlaceOf), while the
// object, taken out, is held by whoever held it. Whatever names a member of such an object names the member
// as it moved.
class OutsideState {
public:
    // None where no copy can stand in for what holds the object, as for a symbol, which its instances refer
    // to. Throws std::bad_alloc without memory for its records or for the copy.
    static std::optional<OutsideState> of(ObjectHeader* object);

    // Wants no memory but for the links, which are left where they are without it, as undo leaves them.
    void putBack() const;

private:
    std::optional<RecordState> records_;
    Held<> object_, copy_;
    // The place, made beforehand, that the copy takes among those put in place of objects.
    mutable std::list<std::pair<const ObjectHeader*, Held<>>> place_;
};

// Has a name of `record`, which stands for `object` as a state of it kept for undo does, or of a member of
// it, name `object` or its member with the same id: the record is taken out, so that once the two exchange
// what they hold, what names the one that is no longer shown names what is. Throws std::bad_alloc without
// memory for the entry.
void nameInPlaceOf(ObjectHeader& record, ObjectHeader& object);

// What was put back in the object's place outside the drawing, at any remove; else the object.
ObjectHeader* putInPlaceOf(ObjectHeader* object);

// What makes the replacement the same object to the user and to scripts, which a class cannot give it.
void passIdentity(const ObjectHeader& object, ObjectHeader& replacement);

// Object ids. An object that is made, or read without one, is given the next id of 24 bits, and a record that
// stands for another object (its state kept for undo, a replacement, and the copies of its parts made within
// hostDuplicateKeepingIds) takes that object's id instead. The id given last goes back when every record
// given it or taking it lets it go before another id is given: a copy that takes another's id, or one that
// is destroyed at once, spends none. When the ids run out, they start again from 1,
// passing over every id that an object holds; the host knows each object given an id until its class frees
// it (hostUnregisterObject). False, and no id, when every id is held or there is not the memory to list the
// object among those holding one: the object cannot be made, and the host tells of it as of any lack of
// memory.
[[nodiscard]] bool giveNewId(ObjectHeader& object);
void takeIdOf(const ObjectHeader& object, ObjectHeader& record);
void forgetId(const ObjectHeader& object);

// For tests: the next id to give, and where to start giving them again, passing over the ids that objects
// hold.
STANDIN_API std::uint32_t nextObjectId();
STANDIN_API void setNextObjectId(std::uint32_t id);

// The outermost transform under way: the object it moves, and what it found of it before it was made.
struct OutermostTransform {
    const ObjectHeader* object = nullptr;
    const Matrix4* matrix = nullptr;
    TransformOutlook outlook;
};

// The outermost transform under way, for the class procedure of the object it moves, which is given the same
// matrix (known by its address): none in any other transform, and where the outermost transform did not look.
const OutermostTransform* outermostTransform(const Matrix4& matrix);

// Whether the outermost transform under way found that the object it moves, and so each of its members,
// surely stays sound under the matrix: a class then need not test its record again.
bool isSurelyTaken(const Matrix4& matrix);

// Whether the object takes the transform, tried on a copy of it: what hostCopyTransformedObject answers,
// without the copy's update, for a caller that only asks.
bool takesTransformOnCopy(ObjectHeader* object, const Matrix4& matrix);

// Counts every change of any object that the host hears of: an update, the start of a change, a shape set
// anew, an object destroyed. What is known of an object holds while the count stays where it was.
std::uint64_t changeCount();
void countChange();

// Whether a container that moves its members one at a time must first decide that they all take the transform
// that it is given: true within the outermost transform only. A transform within another one, or one of an
// object that is only being tried, is already decided whole, so a change costs as much as what it touches at
// every depth.
bool decidesTransformWhole();

// Within its scope, objects brought up to date leave what follows them where it is: objects put back
// together, as the net puts back an operation, already agree with what follows them.
class FollowersStay : Pinned {
public:
    FollowersStay();
    ~FollowersStay();
};

// Whether an object's transform or update is under way: a change begun within one is part of it, and that
// change decides for it.
bool isWithinAnotherChange();

// Within its scope, transforms count as decided: the caller has found that every object it moves takes the
// transform, and containers move their members without asking again.
class DecidedTransforms : Pinned {
public:
    DecidedTransforms();
    ~DecidedTransforms();
};

// Within its scope, a transform of the objects of a list by the matrix (known by its address), which the
// caller found surely sound under it in one walk of them all (`outlook`, as outlookOf finds it), is taken as
// the outermost transform that looked at them: their classes need not test their records again
// (isSurelyTaken). The same walk lets the net leave the moved objects untried. Where the outlook is not sure,
// nothing changes.
class SurelyTakenTransform : Pinned {
public:
    SurelyTakenTransform(const ObjectHeader* objects, const Matrix4& matrix, const TransformOutlook& outlook);
    ~SurelyTakenTransform();

private:
    OutermostTransform outer_;
};

// Within its scope, a transform that begins is an outermost one again, and decides whole for what it moves: a
// linked update is a change of its own, and so is a member that a transform decided whole moves on its own.
class TransformsDecidedAnew : Pinned {
public:
    TransformsDecidedAnew();
    ~TransformsDecidedAnew();

private:
    int outer_;
    OutermostTransform outermost_;
};

} // namespace standin
