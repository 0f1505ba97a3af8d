// Finding, measuring, moving and erasing objects of any class.
#include "launch/launch.h"

#include "common/checked_math.h"
#include "common/drawing.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "host/document.h"
#include "launch/queries.h"

using namespace launch;

namespace {

std::uint32_t idOf(const ObjectHeader* object) { return object->objectId & kObjectIdMask; }

PixelRect screenRectOf(const Bounds& box) {
    Bounds seen = boundsOf(worldToScreen(box.min));
    for (int corner = 1; corner < 8; ++corner) extend(seen, worldToScreen(cornerOf(box, corner)));
    return {truncateTo(seen.min.x), truncateTo(seen.min.y), truncateTo(seen.max.x), truncateTo(seen.max.y)};
}

void addUnlessSame(ObjectHeader* object, void* asked) {
    if (idOf(object) != idOf(static_cast<ObjectHeader*>(asked))) hostAddToGroupList(object);
}

} // namespace

int aGetRefCnt(const ScriptValue& value, int& count) {
    if (value.type() != ValueType::Object || !value.object) return ERR_TYPE;
    count = value.object->refCount;
    return OP_OK;
}

int aGetObjectByID(ObjectList* objects, int id, ObjectHeader*& found) {
    found = nullptr;
    for (ObjectHeader* object : membersOf(objects))
        if (idOf(object) == static_cast<std::uint32_t>(id)) found = object;
    return OP_OK;
}

int aObjEnvelope(ObjectHeader* object, Bounds& box) {
    const Query query;
    hostGetObjectBox(object, box);
    return OP_OK;
}

int aGrpCrossObj(ObjectHeader* object, ObjectList*& crossing) {
    DocumentRecord* document = hostGetCurrentDocument();
    if (!document) return ERR_NO_DOCUMENT;

    const Query query;
    GroupList found;
    hostForEachObjectInRect(document, addUnlessSame, object, 0, screenRectOf(boundsOf(object)), 0, 0);
    crossing = found.release();
    return crossing ? OP_OK : ERR_FAILED;
}

// The list is moved as one, as the host moves a list: all of its objects or none, each replacement stored
// back in the list, and what follows an object of it brought back onto its links once the whole has moved.
int aTransformOnly(ObjectList* objects, const Matrix4& matrix, ObjectList*& result) {
    ObjectHeader* moved = objects;
    const int status = hostTransformObject(objects, matrix, &moved, kNoFeedback);
    result = objects;
    return status == 0 ? OP_OK : ERR_FAILED;
}

int feEraseObj(ObjectList* objects) {
    const DrawingSequence erasing(kDrawErase);
    for (ObjectHeader* object : membersOf(objects)) hostDrawObject(object);
    return OP_OK;
}

int vObjDrawDefered(ObjectHeader* object) {
    hostDrawObjectDeferred(object);
    return OP_OK;
}
