// The classes "contain", for objects that keep their own children, and "clump" and "wall", for objects that
// act as one.
#include "common/streams.h"
#include "host/annotations.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/streams.h"

namespace standin {
namespace {

// A derived class draws, bounds and stores itself, and answers CM_ENUM_CHILDREN.
int containProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = shapeClasses.contain;
    switch (message) {
    case CM_CREATE:             return createAbstract(self, object, a.as<ObjectHeader*>());
    case CM_INTERSECT_ITERATOR: return hostIntersectCurves(a.as<IntersectRequest>());
    case CM_EXPLODE:            return answerFromMembers(self, object, message, a, b, c);
    default:                    return sendToParent(self, message, object, a, b, c);
    }
}

template <class Record>
int copyClump(ClassId self, Record& source, ObjectHeader** slot) {
    // All of them, or a lack of memory: a copy without one of its members is no copy.
    const std::vector<ObjectHeader*> members = everyChildOf(&source);
    Record* copy = beginCopy(self, source, slot);
    return copy && setMembers(*copy, copy->firstMember, members, true) ? 0 : 1;
}

template <class Record>
int streamClump(ClassId self, Record& clump, ObjectStream* stream, MessageArg slot) {
    StreamTotal total;
    total += sendToParent(self, CM_STREAM, &clump, stream, slot);
    total += streamMembers(clump, clump.firstMember, stream);
    return total.result();
}

// A wall differs from a clump only in its record.
template <class Record, ClassId ShapeClasses::* id>
int clumpProc(Record* clump, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = shapeClasses.*id;
    switch (message) {
    case CM_CREATE:        return createRecord(self, a.as<Record*>()) ? 0 : 1;
    case CM_COPY:          return copyClump(self, *clump, a.as<ObjectHeader*>());
    case CM_STREAM:        return streamClump(self, *clump, a.as<ObjectStream>(), b);
    case CM_ENUM_CHILDREN: return visitMembers(clump->firstMember, a, b);
    case CM_TRANSFORM:     return transformMembers(clump->firstMember, *a.as<const Matrix4>());
    case CM_SET_ATTR:
        return setWithMembers(self, clump, *a.as<const ScriptValue>(), *b.as<const ScriptValue>());
    case CM_DESTROY: releaseMembers(clump->firstMember); return sendToParent(self, message, clump);
    default:         return answerFromMembers(self, clump, message, a, b, c);
    }
}

// A wall is read and written as a clump is, and asks its own test of the record either way.
int streamWall(WallObject& wall, ObjectStream* stream, MessageArg slot) {
    return streamSoundly(
        stream, [&] { return isSound(wall); }, "a wall holds an object that is not a shape",
        [&] { return streamClump(shapeClasses.wall, wall, stream, slot); });
}

int wallProc(WallObject* wall, int message, MessageArg a, MessageArg b, MessageArg c) {
    if (message == CM_STREAM) return streamWall(*wall, a.as<ObjectStream>(), b);
    return clumpProc<WallObject, &ShapeClasses::wall>(wall, message, a, b, c);
}

} // namespace

// A wall has no numbers of its own, and each member's class keeps that member sound: the wall is sound when
// every member is a shape.
bool isSound(const WallObject& wall) {
    for (const ObjectHeader* member = wall.firstMember; member; member = member->next)
        if (!isDrawable(member)) return false;
    return true;
}

void registerContainerClasses() {
    shapeClasses.contain = registerClass<containProc>("contain", shapeClasses.generic);
    shapeClasses.clump =
        registerClass<clumpProc<ClumpObject, &ShapeClasses::clump>>("clump", shapeClasses.generic);
    shapeClasses.wall = registerClass<wallProc>("wall", shapeClasses.generic);
}

} // namespace standin

int hostGroupObjectList(ObjectList* list, int, ObjectList** grouped) {
    using namespace standin;
    *grouped = guarded(nullptr, [&]() -> ObjectList* {
        const std::vector<ObjectHeader*> members(membersOf(list).begin(), membersOf(list).end());
        Owned<ClumpObject> clump(members.empty() ? nullptr : newShape<ClumpObject>(shapeClasses.clump));
        // What the clump copies follows what the object follows, as the object would in the clump.
        if (!clump || !setMembers(*clump, clump->firstMember, members) ||
            !copyLinks(members, chainFrom(clump->firstMember)))
            return nullptr;
        clump->layer = members.front()->layer;
        return hostMakeObjectList(clump.release());
    });
    return *grouped ? 0 : 1;
}
