// Object lists: the class "group", and the stack of group lists that are being filled.
#include "common/objects.h"
#include "common/streams.h"
#include "common/vec3.h"
#include "host/drawing.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/members.h"

#include <algorithm>

namespace standin {
namespace {

ClassId listClassId;

// Appends to an empty list in constant time. Once memory has run out it only disposes of what it is given.
class ListBuilder {
public:
    explicit ListBuilder(ObjectHeader* emptyList = hostNewObject(listClassId))
        : list(static_cast<ObjectList*>(emptyList)), last(list) {}

    bool append(ObjectHeader* object) {
        if (last && filled == ObjectList::kBlockCapacity) {
            last = last->nextBlock = allocateBlock<ObjectList>();
            filled = 0;
        }
        if (last)
            last->objects[filled++] = retain(object);
        else
            dispose(object);
        return !failed();
    }

    bool appendCopies(const ObjectList* source) {
        return std::ranges::all_of(membersOf(source), [&](ObjectHeader* object) {
            ObjectHeader* copy = nullptr;
            if (hostDuplicateObject(object, &copy) != 0) last = nullptr;
            return append(copy);
        });
    }

    bool failed() const { return !last; }

    // The list, or null and nothing left over when a member is missing.
    ObjectList* finish() {
        if (failed()) hostDestroyObject(std::exchange(list, nullptr));
        return list;
    }

private:
    ObjectList* list;
    ObjectList* last;
    int filled = 0;
};

std::vector<ListBuilder> openLists;

void emptyList(ObjectList& list) {
    for (ObjectHeader* object : membersOf(&list)) release(object);
    std::ranges::fill(list.objects, nullptr);
    for (ObjectList* block = std::exchange(list.nextBlock, nullptr); block;) {
        ObjectList* spent = std::exchange(block, block->nextBlock);
        freeBlock(spent);
    }
}

int copyList(ObjectList& list, ObjectList** slot) {
    if (sendToParent(listClassId, CM_COPY, &list, slot) != 0) return -1;
    emptyList(**slot);
    return ListBuilder(*slot).appendCopies(&list) ? 0 : -1;
}

int readMembers(ObjectList& list, ObjectStream* stream, std::int32_t count) {
    emptyList(list);
    ListBuilder builder(&list);
    StreamTotal total;
    for (; count > 0; --count) {
        ObjectHeader* object = nullptr;
        total += hostReadObject(stream, &object);
        if (!object || !builder.append(object)) return -1;
    }
    return total.result();
}

int streamList(ObjectList& list, ObjectStream* stream) {
    std::int32_t count = membersOf(&list).size();
    StreamTotal total;
    total += sendToParent(listClassId, CM_STREAM, &list, stream);
    total += hostStreamFields(stream, "l", &count);
    if (stream->isReading())
        total += readMembers(list, stream, count);
    else
        for (ObjectHeader* object : membersOf(&list)) total += hostWriteObject(stream, object);
    return total.result();
}

int listBounds(ObjectList& list, Bounds& box) {
    bool first = true;
    for (ObjectHeader* object : membersOf(&list)) {
        if (std::exchange(first, false))
            box = boundsOf(object);
        else
            extend(box, boundsOf(object));
    }
    return 0;
}

// All of the members or none, decided in the outermost transform: a member that refuses fails the whole.
// What undo needs of each member is kept before any of them moves, since a member's own members may be moved
// first, before the member itself: without memory for it, the move stands with the host's alert, and undo
// no longer reaches back past it.
// A refusal that may have touched the drawing fails the operation under way, as the host's own move of a list
// does: the operation is then undone whole, from the states kept before anything moved, so that neither what
// moved before the refusal nor what follows it is left changed.
int transformList(ObjectList& list, const Matrix4& matrix) {
    for (ObjectHeader* object : membersOf(&list)) {
        rememberForUndo(object);
        noteIfUnkept(object);
    }
    if (transformAllOrNone(&list, matrix)) return 0;
    const auto ofTheDrawing = [](ObjectHeader* object) { return isInDrawing(drawingObjectHolding(object)); };
    if (std::ranges::any_of(membersOf(&list), ofTheDrawing)) failOperation("an object refused the transform");
    return -1;
}

int listProc(ObjectList* list, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto forEachMember = [&](auto action) {
        for (ObjectHeader* object : membersOf(list)) action(object);
        return 0;
    };
    switch (message) {
    case CM_CREATE:    return createRecord(listClassId, a.as<ObjectList*>()) ? 0 : -1;
    case CM_DESTROY:   emptyList(*list); break;
    case CM_COPY:      return copyList(*list, a.as<ObjectList*>());
    case CM_STREAM:    return streamList(*list, a.as<ObjectStream>());
    case CM_BOUNDS:    return listBounds(*list, *a.as<Bounds>());
    case CM_DRAW:      return forEachMember(hostDrawObject);
    case CM_TRANSFORM: return transformList(*list, *a.as<Matrix4>());
    case CM_ENUM_CHILDREN:
        return forEachMember([&](ObjectHeader* object) { a.asProc<ObjectProc>()(object, b.as<void>()); });
    }
    return sendToParent(listClassId, message, list, a, b, c);
}

} // namespace

void registerListClass() { listClassId = registerClass<listProc>("group", hostClassIdByName("gobject")); }

bool isListObject(const ObjectHeader* object) { return object && isKindOf(object->classId, listClassId); }

ObjectList* makeList(std::span<ObjectHeader* const> objects) {
    ListBuilder builder;
    for (ObjectHeader* object : objects) builder.append(object);
    return builder.finish();
}

int openGroupListCount() { return static_cast<int>(openLists.size()); }

void discardOpenGroupLists() {
    while (!openLists.empty()) hostDestroyObject(hostEndGroupList());
}

} // namespace standin

using namespace standin;

ObjectList* hostMakeObjectList(ObjectHeader* object) { return makeList({&object, object ? 1u : 0u}); }

ObjectList* hostDuplicateObjectList(const ObjectList* list, int deep) {
    if (!list) return nullptr;
    ListBuilder builder;
    if (deep)
        builder.appendCopies(list);
    else
        for (ObjectHeader* object : membersOf(list)) builder.append(object);
    return builder.finish();
}

int hostCompareObjectLists(const ObjectList* a, const ObjectList* b) {
    return std::ranges::equal(membersOf(a), membersOf(b)) ? 0 : 1;
}

void hostBeginGroupList() { openLists.emplace_back(); }

int hostAddToGroupList(ObjectHeader* object) {
    if (!object) return 1;
    if (!openLists.empty()) return openLists.back().append(object) ? 0 : 1;
    hostReportInternalError("An object is added while no group list is open");
    dispose(object);
    return 1;
}

ObjectList* hostEndGroupList() {
    if (openLists.empty()) {
        hostReportInternalError("A group list is closed that was never opened");
        return nullptr;
    }
    ListBuilder builder = openLists.back();
    openLists.pop_back();
    return builder.finish();
}
