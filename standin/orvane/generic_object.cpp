// "gobject", the root class: it looks after the header, and gives the default answer to every other message.
#include "common/objects.h"
#include "host/streams.h"
#include "standin/orvane/attributes.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/output.h"

#include <cmath>
#include <cstring>

namespace standin {
namespace {

// A record that its class filled by a copy before passing this on has its id already.
int createObject(const ObjectHeader* receiver, ObjectHeader** slot) {
    // A derived class may hand over a record it made itself. An empty slot gets only a bare header
    // here, so a class with fields of its own must fill the slot before it passes CM_CREATE on.
    if (!*slot) *slot = allocateBlock<ObjectHeader>();
    if (!*slot) return -1;

    ObjectHeader& object = **slot;
    // The receiver of CM_CREATE is read as a ClassId and nothing more, so its other header fields
    // must not be used here.
    if (!object.classId) std::memcpy(&object.classId, static_cast<const void*>(receiver), sizeof(ClassId));
    object.pen = currentStyle().pen;
    object.color = currentStyle().color;
    object.layer = currentStyle().layer;
    return object.objectId || giveNewId(object) ? 0 : -1;
}

// Fills the header alone. copyList in lists.cpp calls this first through sendToParent, then
// replaces the members in the same slot.
int copyObject(const ObjectHeader& source, ObjectHeader** slot) {
    if (!*slot) *slot = hostNewObject(source.classId);
    if (!*slot) return -1;

    ObjectHeader& copy = **slot;
    hostCopyObjectAttrs(&source, &copy);
    copy.displayFlags = source.displayFlags;
    copy.viewId = source.viewId;
    // The copy keeps its own passing bits and takes the lasting ones from the source. Were the
    // mask 0x0F, a copy with 0x30 and a source with 0x45 would give 0x35.
    copy.flags = static_cast<std::uint16_t>((copy.flags & ~kLastingFlags) | (source.flags & kLastingFlags));
    return copy.objectId || giveNewId(copy) ? 0 : -1;
}

int streamObject(ObjectHeader& object, ObjectStream* stream) {
    // Streaming through a local keeps passing bits out of the stream, and on reading keeps the
    // object's own passing bits from being overwritten.
    auto flags = static_cast<std::uint16_t>(object.flags & kLastingFlags);
    const int result = hostStreamFields(stream, "sbbbbf", &flags, &object.pen, &object.color, &object.layer,
                                        &object.viewId, &object.lineWidth);
    if (stream->isReading()) {
        if (!std::isfinite(object.lineWidth)) return failStream(stream, "an object has no valid line width");
        object.flags = static_cast<std::uint16_t>((object.flags & ~kLastingFlags) | (flags & kLastingFlags));
        object.layer = layerOfStoredIndex(stream, object.layer);
        // Only an object without an id gets one, so reading into an object that has one keeps its
        // identity.
        if (!object.objectId && !giveNewId(object)) return failStream(stream, "there is not enough memory");
    }
    return result;
}

// Must come last in a class's own clean-up, since the block is gone afterwards: listProc empties
// its list before it passes CM_DESTROY on.
int destroyObject(ObjectHeader* object) {
    hostUnregisterObject(object);
    freeBlock(object);
    return 0;
}

int genericProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_CREATE:                return createObject(object, a.as<ObjectHeader*>());
    case CM_DESTROY:               return destroyObject(object);
    case CM_DISPOSE:               dispose(object); return 0;
    case CM_COPY:                  return copyObject(*object, a.as<ObjectHeader*>());
    case CM_STREAM:                return streamObject(*object, a.as<ObjectStream>());
    // Only selects the pen; the shape itself is left to the derived class.
    case CM_DRAW:                  usePenOf(*object); return 0;
    case CM_ERASE:                 hostDrawWithProc(nullptr, kDrawErase, hostDrawObject, object); return 0;
    case CM_REDISPLAY:             hostDrawObjectDeferred(object); return 0;
    case CM_RECT_HIT:              return outlineMeetsSelectionRect(object);
    case CM_GET_ATTR:              return getGenericAttribute(object, *a.as<ScriptValue>(), *b.as<ScriptValue>());
    case CM_SET_ATTR:              return setGenericAttribute(object, *a.as<ScriptValue>(), *b.as<ScriptValue>());
    case CM_FILL_PROPERTIES:       hostAddCommonAttrs(object, COMMON_ATTR_ALL); return 0;
    case CM_DESCRIBE:              *a.as<const char*>() = className(object->classId); return 1;
    // This class adds no handles, so the value passed in c goes back unchanged.
    case CM_ENUM_HANDLES:
    case CM_ENUM_SELECTED_HANDLES: return c.asInt();
    // A class that leaves these to us cannot do them.
    case CM_RANGE_BOUNDS:
    case CM_EVALUATE:
    case CM_SPLIT_RANGE:
    case CM_ARC_LENGTH:
    case CM_HIT_TEST:
    case CM_FLATTEN:
    case CM_EXPLODE:
    case CM_TANGENT_PERPENDICULAR: return -1;
    default:                       return 0;
    }
}

} // namespace

// Parent 0 makes this the root. It has to be registered before registerListClass, which looks up
// "gobject" by name.
void registerGenericClass() { registerClass<genericProc>("gobject", 0); }

} // namespace standin
