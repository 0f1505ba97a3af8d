// Objects that are made of other objects.
#include "standin/orvane/shapes/members.h"

#include "common/drawing.h"
#include "common/streams.h"
#include "host/shapes.h"
#include "standin/orvane/document.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/streams.h"

namespace standin {
namespace {

// An object has one link and one owner, and so one place.
bool isPlaced(const ObjectHeader* object) {
    return object->owner || object->hasFlag(OBJECT_REMOVED) || isInDrawing(object);
}

// Adds to a chain whose last link is `tail`.
void append(ObjectHeader& container, ObjectHeader**& tail, ObjectHeader* member) {
    member->owner = &container;
    member->next = nullptr;
    *tail = retain(member);
    tail = &member->next;
}

// The members in world position, kept alive while they are looked at.
class WorldMembers {
public:
    explicit WorldMembers(ObjectHeader* object) : list(hostGetMemberList(object)) {}
    ListIterator begin() const { return membersOf(list.get()).begin(); }
    ListIterator end() const { return {}; }

private:
    Owned<ObjectList> list;
};

int membersBounds(ObjectHeader* object, Bounds& box) {
    box = {};
    bool isFirst = true;
    for (ObjectHeader* member : WorldMembers(object)) {
        if (std::exchange(isFirst, false))
            box = boundsOf(member);
        else
            extend(box, boundsOf(member));
    }
    return 0;
}

int drawMembers(ObjectHeader* object) {
    for (ObjectHeader* member : WorldMembers(object))
        if (isShown(*member)) hostDrawObject(member);
    return 0;
}

int hitNearestMember(ObjectHeader* object, const HitTestRequest& request) {
    std::optional<double> nearest;
    for (ObjectHeader* member : WorldMembers(object)) {
        double distance = 0, parameter = 0;
        HitTestRequest ask{request.point, request.tolerance, &distance, &parameter, request.extra};
        if (sendMessage(member, CM_HIT_TEST, &ask) != 0 || (nearest && *nearest <= distance)) continue;
        nearest = distance;
        store(request.distance, distance);
        store(request.parameter, parameter);
    }
    return nearest ? 0 : 1;
}

int anyMemberMeetsRect(ObjectHeader* object) {
    for (ObjectHeader* member : WorldMembers(object))
        if (sendMessage(member, CM_RECT_HIT) == 1) return 1;
    return 0;
}

int flattenMembers(ObjectHeader* object, MessageArg request) {
    for (ObjectHeader* member : WorldMembers(object)) sendMessage(member, CM_FLATTEN, request);
    return 0;
}

int visitKeyPoints(ObjectHeader* object, HandleProc visit, void* context, int index) {
    for (ObjectHeader* member : WorldMembers(object))
        index = hostForEachKeyPoint(member, visit, context, index);
    return index;
}

int explode(ObjectHeader* object, ObjectList** out) {
    const Owned<ObjectList> members(hostGetMemberList(object));
    *out = hostDuplicateObjectList(members.get(), 1);
    return *out ? 0 : 1;
}

} // namespace

std::vector<ObjectHeader*> childrenOf(ObjectHeader* object) {
    std::vector<ObjectHeader*> children;
    const ObjectProc collect = [](ObjectHeader* child, void* context) {
        guarded([&] { static_cast<std::vector<ObjectHeader*>*>(context)->push_back(child); });
    };
    hostForEachChild(object, collect, &children);
    return children;
}

bool setMembers(ObjectHeader& container, ObjectHeader*& first, std::span<ObjectHeader* const> objects,
                bool copyAll) {
    ObjectHeader* chain = nullptr;
    ObjectHeader** tail = &chain;
    const ScopeExit releaseUnused([&] { releaseMembers(chain); });
    for (ObjectHeader* member : objects) {
        if ((copyAll || isPlaced(member)) && hostDuplicateObject(member, &member) != 0) return false;
        append(container, tail, member);
    }
    std::swap(first, chain);
    return true;
}

void releaseMembers(ObjectHeader*& first) {
    while (ObjectHeader* member = first) {
        first = std::exchange(member->next, nullptr);
        member->owner = nullptr;
        release(member);
    }
}

int visitMembers(ObjectHeader* first, MessageArg visit, MessageArg context) {
    for (ObjectHeader* member = first; member; member = member->next)
        visit.asProc<ObjectProc>()(member, context.as<void>());
    return 0;
}

std::vector<ObjectHeader*> chainFrom(ObjectHeader* first) {
    std::vector<ObjectHeader*> members;
    for (ObjectHeader* member = first; member; member = member->next) members.push_back(member);
    return members;
}

std::optional<std::vector<Owned<>>> transformedCopies(std::span<ObjectHeader* const> objects,
                                                      const Matrix4& matrix) {
    std::vector<Owned<>> copies;
    copies.reserve(objects.size());
    for (ObjectHeader* object : objects) {
        ObjectHeader* copy = nullptr;
        if (hostCopyTransformedObject(object, matrix, &copy) != 0) return std::nullopt;
        copies.emplace_back(copy);
    }
    return copies;
}

bool allTakeTransform(std::span<ObjectHeader* const> objects, const Matrix4& matrix) {
    return transformedCopies(objects, matrix).has_value();
}

bool allTakeTransform(const ObjectList* objects, const Matrix4& matrix) {
    const std::vector<ObjectHeader*> members(membersOf(objects).begin(), membersOf(objects).end());
    return allTakeTransform(members, matrix);
}

// Each member is off the chain while it changes: it may be replaced, and its owner need not hear of every
// one.
int transformMembers(ObjectHeader*& first, const Matrix4& matrix) {
    if (!allTakeTransform(chainFrom(first), matrix)) return 1;
    int status = 0;
    for (ObjectHeader** link = &first; *link; link = &(*link)->next) {
        ObjectHeader* next = std::exchange((*link)->next, nullptr);
        ObjectHeader* owner = std::exchange((*link)->owner, nullptr);
        if (transformHeld(*link, matrix) != 0) status = 1;
        (*link)->next = next;
        (*link)->owner = owner;
    }
    return status;
}

// The members one after another, and a null object after the last.
int streamMembers(ObjectHeader& container, ObjectHeader*& first, ObjectStream* stream) {
    StreamTotal total;
    if (!stream->isReading()) {
        for (ObjectHeader* member = first; member; member = member->next)
            total += hostWriteObject(stream, member);
        total += hostWriteObject(stream, nullptr);
        return total.result();
    }
    releaseMembers(first);
    for (ObjectHeader** tail = &first; !total.failed();) {
        ObjectHeader* member = nullptr;
        total += hostReadObject(stream, &member);
        if (!member) break;
        append(container, tail, member);
        if (!isDrawable(member)) return failStream(stream, "a member of a container cannot be drawn");
    }
    return total.result();
}

int setWithMembers(ClassId classId, ObjectHeader* container, const ScriptValue& key,
                   const ScriptValue& value) {
    int status = sendToParent(classId, CM_SET_ATTR, container, &key, &value);
    for (ObjectHeader* member : childrenOf(container)) {
        const ScopedValue untold(member->owner, nullptr);
        if (hostSetObjectAttrValue(member, key, value) == OP_OK) status = OP_OK;
    }
    return status;
}

int answerFromMembers(ClassId classId, ObjectHeader* object, int message, MessageArg a, MessageArg b,
                      MessageArg c) {
    switch (message) {
    case CM_BOUNDS:       return membersBounds(object, *a.as<Bounds>());
    case CM_DRAW:         return drawMembers(object);
    case CM_HIT_TEST:     return hitNearestMember(object, *a.as<HitTestRequest>());
    case CM_RECT_HIT:     return anyMemberMeetsRect(object);
    case CM_FLATTEN:      return flattenMembers(object, a);
    case CM_ENUM_HANDLES: return visitKeyPoints(object, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    case CM_EXPLODE:      return explode(object, a.as<ObjectList*>());
    default:              return sendToParent(classId, message, object, a, b, c);
    }
}

} // namespace standin

using namespace standin;

void hostForEachChild(ObjectHeader* object, ObjectProc visit, void* context) {
    if (object) sendMessage(object, CM_ENUM_CHILDREN, visit, context);
}

int hostHasChildren(ObjectHeader* object) {
    bool found = false;
    hostForEachChild(
        object, [](ObjectHeader*, void* context) { *static_cast<bool*>(context) = true; }, &found);
    return found;
}

ObjectList* hostGetMemberList(ObjectHeader* object) {
    if (isA(object, shapeClasses.instance)) return placedMembersOf(*static_cast<SymbolInstance*>(object));
    return guarded(nullptr, [&] { return makeList(childrenOf(object)); });
}
