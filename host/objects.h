// Objects, their classes, and lists of them.
//
// Ownership: a new object has a reference count of 0 and belongs to whoever made it. Each holder (a list, the
// drawing, a script value, another object) counts itself, and the last one to let go destroys the object.
#pragma once

#include "host/records.h"
#include "host/space.h"

using ClassId = std::uint16_t; // 0 is no class

constexpr std::uint8_t kNeverCounted = 255; // a reference count that stays: the object lives for good

enum ObjectFlag : std::uint16_t {
    OBJECT_SELECTED = 0x0001, // as a whole; cleared when one of its handles is selected
    OBJECT_MARKED = 0x0010,
    OBJECT_HANDLES_SHOWN = 0x0020,
    OBJECT_HANDLE_SELECTED = 0x0040,
    OBJECT_OUT_OF_DATE = 0x0100, // needs CM_REGENERATE
    OBJECT_REMOVED = 0x0200,     // taken out of the drawing or of its container, but still held
    OBJECT_LOCKED = 0x2000,
    OBJECT_HIDDEN = 0x4000,
};

constexpr std::uint8_t kPenDashMask = 0x1f;
constexpr int kPenWeightShift = 5;
constexpr std::uint32_t kObjectIdMask = 0x00ffffff;

BEGIN_RECORDS

// An object's extent in x and y.
struct BoxRecord {
    float minX, minY, maxX, maxY;
};

// The start of every object record. It belongs to the host's generic class "gobject".
struct ObjectHeader {
    ClassId classId;
    std::uint8_t refCount;
    std::uint8_t displayFlags;
    ObjectHeader* next;  // the next member of the container that chains this object
    std::uint16_t flags; // ObjectFlag bits
    std::uint8_t pen;    // dash pattern and weight
    std::uint8_t color;  // palette index
    BoxRecord box;
    std::uint8_t viewId; // the only view that shows the object; 0 for all
    std::uint8_t layer;
    float lineWidth;        // in drawing units; 0 leaves it to the pen's weight
    std::uint32_t objectId; // in the low 24 bits
    ObjectHeader* owner;    // is sent CM_UPDATE_LINKED when this object is edited; not counted
    std::uint32_t drawingSlot;
    std::uint8_t reserved[18];

    bool hasFlag(unsigned mask) const { return (flags & mask) != 0; }
    void setFlag(unsigned mask, bool on = true) {
        flags = static_cast<std::uint16_t>(on ? flags | mask : flags & ~mask);
    }
    void clearFlag(unsigned mask) { setFlag(mask, false); }

    int dashPattern() const { return pen & kPenDashMask; }
    int penWeight() const { return pen >> kPenWeightShift; }
    void setDashPattern(int index) {
        pen = static_cast<std::uint8_t>((pen & ~kPenDashMask) | (index & kPenDashMask));
    }
    void setPenWeight(int weight) {
        pen = static_cast<std::uint8_t>(dashPattern() | weight << kPenWeightShift);
    }
};
ASSERT_RECORD_SIZE(ObjectHeader, 64);
ASSERT_FIELD_OFFSET(ObjectHeader, next, 4);
ASSERT_FIELD_OFFSET(ObjectHeader, flags, 8);
ASSERT_FIELD_OFFSET(ObjectHeader, box, 12);
ASSERT_FIELD_OFFSET(ObjectHeader, viewId, 28);
ASSERT_FIELD_OFFSET(ObjectHeader, objectId, 34);

// One block of an object list. The first block is the list: an object of class "group", which holds a
// reference on each member. Only the host makes and frees blocks; walk them with membersOf() of
// common/objects.h.
struct ObjectList : ObjectHeader {
    static constexpr int kBlockCapacity = 31;

    ObjectList* nextBlock;
    ObjectHeader* objects[kBlockCapacity + 1]; // ends with a null
};

END_RECORDS

// One word of a class message: an int or a pointer, as the message says.
class MessageArg {
public:
    MessageArg() = default;
    MessageArg(std::nullptr_t) {}
    MessageArg(int value) : word(value) {}
    template <class T>
    MessageArg(T* pointer) : word(reinterpret_cast<std::intptr_t>(pointer)) {}

    int asInt() const { return static_cast<int>(word); }
    // A pointer to T.
    template <class T>
    T* as() const {
        return reinterpret_cast<T*>(word);
    }
    // A procedure of the pointer type Proc.
    template <class Proc>
    Proc asProc() const {
        return reinterpret_cast<Proc>(word);
    }

private:
    std::intptr_t word = 0;
};

// Answers the messages of host/messages.h, and passes to the parent class those that it does not know.
using ClassProc = int (*)(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c);

constexpr int kNoFeedback = -1; // the feedback mode of a transformation or handle move that draws nothing

extern "C" {

// Registers a class under `parent` (0 for none) and gives its id.
ClassId hostRegisterClass(const char* name, ClassId parent, ClassProc procedure, int flags);
// 0 when there is no such class.
ClassId hostClassIdByName(const char* name);
ClassId hostParentClassId(ClassId classId);
// Calls the procedure of `classId`, which is the object's class or one of its ancestors; 0 for no class.
int hostSendClassMessage(ClassId classId, int message, ObjectHeader* object, MessageArg a, MessageArg b,
                         MessageArg c);
// Nonzero when the object, which may be null, is of the class or of one derived from it.
int hostIsObjectOfClass(const ObjectHeader* object, const char* className);

// A new object made by CM_CREATE; null when the class makes none.
ObjectHeader* hostNewObject(ClassId classId);
// Sends CM_DESTROY, whoever holds the object. Accepts null.
void hostDestroyObject(ObjectHeader* object);
// Gives up one reference on *object, destroys it when none is left, and clears the pointer. Accepts null.
void hostReleaseObject(ObjectHeader** object);
// Makes the host forget an object whose class is about to free its record.
void hostUnregisterObject(ObjectHeader* object);

// Stores a copy made by CM_COPY; nonzero, and null, when none was made.
int hostDuplicateObject(ObjectHeader* object, ObjectHeader** copy);
// The same, for a copy that stands for the object, as one kept to be put back in its place: it takes the
// object's id, and so does each copy that its class makes of what the object holds while it is copied.
int hostDuplicateKeepingIds(ObjectHeader* object, ObjectHeader** copy);
// Gives `destination` the pen, colour, layer and line width of `source`.
void hostCopyObjectAttrs(const ObjectHeader* source, ObjectHeader* destination);
// Transforms the object in place and regenerates it; 0 when done. *result is the object, or the replacement
// that its class made. A replacement takes the object's place in the drawing, and an object that nothing
// holds is then destroyed; any other holder must exchange the two itself.
int hostTransformObject(ObjectHeader* object, const Matrix4& matrix, ObjectHeader** result, int feedbackMode);
// Stores a transformed copy; nonzero, and null, when none was made.
int hostCopyTransformedObject(ObjectHeader* object, const Matrix4& matrix, ObjectHeader** copy);

// Announces a change. With `undoable` an object in the drawing is erased and its state is kept for undo.
void hostBeginObjectChange(ObjectHeader* object, int undoable);
// The same for each member of a list.
void hostBeginListChange(ObjectList* list, int undoable);
// Ends a change: sends CM_REGENERATE (never from within the object's own), clears OBJECT_OUT_OF_DATE and
// tells what depends on the object. With `redraw` an object in the drawing is drawn again.
void hostUpdateObject(ObjectHeader* object, int redraw);
// Regenerates the object if it is out of date, without telling its owner. `depth` is how far links are
// followed.
void hostSyncObject(ObjectHeader* object, int depth);

// The object's box in the world (CM_BOUNDS), after bringing it up to date.
void hostGetObjectBox(ObjectHeader* object, Bounds& box);
// Stores the corners of a world box in a box record.
void hostCombineBoxCorners(const Bounds& box, BoxRecord& record);
// Nonzero when the record has no extent at all.
int hostTestBox(const BoxRecord& record);
// Adds `step` to the depth of geometry queries under way, during which nothing is redrawn.
void hostStepQueryNesting(int step);

// A new list of one object, or an empty one for null. Without memory it is null, and an object that nothing
// holds is destroyed.
ObjectList* hostMakeObjectList(ObjectHeader* object);
// A new list of copies of the members (`deep`) or of the members themselves; null for null or without memory.
ObjectList* hostDuplicateObjectList(const ObjectList* list, int deep);
// 0 when both lists (null is empty) have the same members in the same order.
int hostCompareObjectLists(const ObjectList* a, const ObjectList* b);
// Opens a new list. Open lists nest; common/objects.h has the guard.
void hostBeginGroupList();
// Appends to the innermost open list. Nonzero without memory; an object that nothing holds is then destroyed.
int hostAddToGroupList(ObjectHeader* object);
// Closes the innermost open list and gives it to the caller; null when memory ran out while it was open.
ObjectList* hostEndGroupList();
}
