// The classes "symbmast" and "instanc2".
#include "standin/orvane/shapes/symbol.h"

#include "common/checked_math.h"
#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/streams.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/streams.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace standin {
namespace {

// Symbols within symbols multiply, so a few bytes of a file could stand for endless work.
constexpr int kMaxSymbolDepth = 32;
constexpr double kMaxSymbolObjects = 1e6;

// What an object stands for once every instance in it is replaced by its members.
struct Expansion {
    int depth;
    double objects;

    bool isAllowed() const { return depth <= kMaxSymbolDepth && objects <= kMaxSymbolObjects; }
};

struct Master : SymbolMaster {
    Expansion expansion;
};

// The instances that show each master, so that a master takes no change that one of them could not show.
struct Placements {
    std::unordered_multimap<const SymbolMaster*, const SymbolInstance*> byMaster;

    void erase(const SymbolMaster* master, const SymbolInstance& instance) {
        const auto [first, last] = byMaster.equal_range(master);
        const auto entry =
            std::find_if(first, last, [&](const auto& each) { return each.second == &instance; });
        if (entry != last) byMaster.erase(entry);
    }
};
Placements placements;

// Whether the members can all be shown by an instance there: the matrices are finite, and each member takes
// the transform to the world.
bool canShow(std::span<ObjectHeader* const> members, const SymbolMaster& master, const Matrix4& transform) {
    const Matrix4 toWorld = concatenate(master.matrix, transform);
    return allFinite(transform.elements) && allFinite(toWorld.elements) && allTakeTransform(members, toWorld);
}

Expansion expansionOf(ObjectHeader* object) {
    if (isA(object, shapeClasses.instance)) {
        const auto* master = static_cast<Master*>(static_cast<SymbolInstance*>(object)->master);
        return master ? master->expansion : Expansion{};
    }
    Expansion total{0, 1};
    for (ObjectHeader* child : childrenOf(object)) {
        const Expansion part = expansionOf(child);
        total = {std::max(total.depth, part.depth + 1), total.objects + part.objects};
    }
    return total;
}

// Masters

int createMaster(Master** slot) {
    if (!createRecord(shapeClasses.symbolMaster, slot)) return 1;
    (*slot)->matrix = kIdentityMatrix;
    return 0;
}

int copyMaster(Master& source, ObjectHeader** slot) {
    Master* copy = beginCopy(shapeClasses.symbolMaster, source, slot);
    if (!copy || !setMembers(*copy, copy->firstMember, childrenOf(&source), true)) return 1;
    std::memmove(copy->name, source.name, sizeof source.name);
    copy->matrix = source.matrix;
    copy->expansion = source.expansion;
    return 0;
}

int streamMaster(Master& master, ObjectStream* stream, MessageArg slot) {
    StreamTotal total;
    total += sendToParent(shapeClasses.symbolMaster, CM_STREAM, &master, stream, slot);
    total +=
        hostStreamFields(stream, "*c16d", int{sizeof master.name} - 1, master.name, master.matrix.data());
    total += streamMembers(master, master.firstMember, stream);
    if (total.failed() || !stream->isReading()) return total.result();
    master.expansion = expansionOf(&master);
    if (!allFinite(master.matrix.elements)) return failStream(stream, "a symbol has no valid matrix");
    return master.expansion.isAllowed() ? total.result() : failStream(stream, "a symbol is too large");
}

// Each instance must be able to show the members where they are moved to: they are tried on copies first.
bool instancesCanShow(const Master& master, const Matrix4& matrix) {
    const auto [first, last] = placements.byMaster.equal_range(&master);
    if (first == last) return true;
    const std::optional<std::vector<Owned<>>> copies =
        transformedCopies(chainFrom(master.firstMember), matrix);
    if (!copies) return false;
    std::vector<ObjectHeader*> moved;
    for (const Owned<>& copy : *copies) moved.push_back(copy.get());
    return std::all_of(first, last,
                       [&](const auto& each) { return canShow(moved, master, each.second->transform); });
}

int transformMaster(Master& master, const Matrix4& matrix) {
    if (!instancesCanShow(master, matrix)) return 1;
    return transformMembers(master.firstMember, matrix);
}

int masterProc(Master* master, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = shapeClasses.symbolMaster;
    switch (message) {
    case CM_CREATE:        return createMaster(a.as<Master*>());
    case CM_COPY:          return copyMaster(*master, a.as<ObjectHeader*>());
    case CM_STREAM:        return streamMaster(*master, a.as<ObjectStream>(), b);
    case CM_ENUM_CHILDREN: return visitMembers(master->firstMember, a, b);
    case CM_TRANSFORM:     return transformMaster(*master, *a.as<const Matrix4>());
    case CM_DESTROY:       releaseMembers(master->firstMember); return sendToParent(self, message, master);
    default:               return answerFromMembers(self, master, message, a, b, c);
    }
}

// Instances

void setMaster(SymbolInstance& instance, SymbolMaster* master) {
    retain(master);
    placements.erase(instance.master, instance);
    release(instance.master);
    instance.master = master;
    if (master) placements.byMaster.emplace(master, &instance);
}

int createInstance(SymbolInstance** slot) {
    if (!createRecord(shapeClasses.instance, slot)) return 1;
    (*slot)->transform = kIdentityMatrix;
    return 0;
}

int copyInstance(SymbolInstance& source, ObjectHeader** slot) {
    SymbolInstance* copy = beginCopy(shapeClasses.instance, source, slot);
    if (!copy) return 1;
    setMaster(*copy, source.master);
    copy->transform = source.transform;
    return 0;
}

// What an instance must hold to be stored, and so to be read again: a symbol, and a place where each of its
// members can be shown. Its members may have been edited since it was placed, without its hearing of it.
bool isPlaceable(const ObjectHeader* master, const Matrix4& transform) {
    return isA(master, shapeClasses.symbolMaster) &&
           canPlace(*static_cast<const SymbolMaster*>(master), transform);
}

int streamInstance(SymbolInstance& instance, ObjectStream* stream, MessageArg slot) {
    if (!stream->isReading() && !isPlaceable(instance.master, instance.transform)) return -1;
    StreamTotal total;
    total += sendToParent(shapeClasses.instance, CM_STREAM, &instance, stream, slot);
    total += hostStreamFields(stream, "16d", instance.transform.data());
    ObjectHeader* master = stream->isReading() ? nullptr : instance.master;
    total += streamSharedObject(stream, &master);
    if (!stream->isReading()) return total.result();

    const bool isValid = isPlaceable(master, instance.transform);
    if (isValid) setMaster(instance, static_cast<SymbolMaster*>(master));
    release(master);
    return isValid ? total.result() : failStream(stream, "an instance has no symbol or no valid place");
}

int transformInstance(SymbolInstance& instance, const Matrix4& matrix) {
    const Matrix4 moved = concatenate(instance.transform, matrix);
    if (instance.master && !canPlace(*instance.master, moved)) return 1;
    instance.transform = moved;
    return 0;
}

int drawInstance(SymbolInstance& instance) {
    const DrawingSequence sequence;
    if (instance.color != kColorOfMembers) hostSetDrawColor(instance.color);
    return answerFromMembers(shapeClasses.instance, &instance, CM_DRAW, {}, {}, {});
}

int instanceProc(SymbolInstance* instance, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = shapeClasses.instance;
    switch (message) {
    case CM_CREATE:        return createInstance(a.as<SymbolInstance*>());
    case CM_COPY:          return copyInstance(*instance, a.as<ObjectHeader*>());
    case CM_STREAM:        return streamInstance(*instance, a.as<ObjectStream>(), b);
    case CM_ENUM_CHILDREN: return instance->master ? visitMembers(instance->master->firstMember, a, b) : 0;
    case CM_TRANSFORM:     return transformInstance(*instance, *a.as<const Matrix4>());
    case CM_DRAW:          return drawInstance(*instance);
    case CM_DESTROY:       setMaster(*instance, nullptr); return sendToParent(self, message, instance);
    default:               return answerFromMembers(self, instance, message, a, b, c);
    }
}

} // namespace

SymbolMaster* makeSymbol(ObjectList* members, std::string_view name, const Matrix4& matrix) {
    return guarded(nullptr, [&]() -> SymbolMaster* {
        const std::vector<ObjectHeader*> objects(membersOf(members).begin(), membersOf(members).end());
        Owned<Master> master(allFinite(matrix.elements) ? newShape<Master>(shapeClasses.symbolMaster)
                                                        : nullptr);
        if (!master || !setMembers(*master, master->firstMember, objects)) return nullptr;
        name.copy(master->name, sizeof master->name - 1);
        master->matrix = matrix;
        master->expansion = expansionOf(master.get());
        return master->expansion.isAllowed() ? master.release() : nullptr;
    });
}

bool canPlace(const SymbolMaster& master, const Matrix4& transform) {
    return canShow(chainFrom(master.firstMember), master, transform);
}

SymbolInstance* makeInstance(SymbolMaster* master, const Matrix4& transform) {
    auto* instance = canPlace(*master, transform) ? newShape<SymbolInstance>(shapeClasses.instance) : nullptr;
    if (!instance) return nullptr;
    setMaster(*instance, master);
    instance->transform = transform;
    instance->color = kColorOfMembers;
    return instance;
}

namespace {

using ObjectSet = std::unordered_set<const ObjectHeader*>;

// What the object holds itself: an instance its symbol, and a container its members.
std::vector<ObjectHeader*> heldBy(ObjectHeader* object) {
    if (!isA(object, shapeClasses.instance)) return childrenOf(object);
    if (ObjectHeader* master = static_cast<SymbolInstance*>(object)->master) return {master};
    return {};
}

// Adds the object and all that it holds to `found`, visiting each once.
void collectHeld(ObjectHeader* object, ObjectSet& found) {
    if (!found.insert(object).second) return;
    for (ObjectHeader* held : heldBy(object)) collectHeld(held, found);
}

} // namespace

bool anyWithinAnother(std::span<ObjectHeader* const> objects) {
    const ObjectSet listed(objects.begin(), objects.end());
    if (listed.size() < objects.size()) return true;
    for (ObjectHeader* object : objects) {
        ObjectSet held;
        for (ObjectHeader* each : heldBy(object)) collectHeld(each, held);
        if (std::ranges::any_of(held, [&](const ObjectHeader* each) { return listed.contains(each); }))
            return true;
    }
    return false;
}

ObjectList* placedMembersOf(const SymbolInstance& instance) {
    GroupList placed;
    if (!instance.master) return placed.release();
    const Matrix4 toWorld = concatenate(instance.master->matrix, instance.transform);
    for (ObjectHeader* member = instance.master->firstMember; member; member = member->next)
        if (ObjectHeader* copy = nullptr; hostCopyTransformedObject(member, toWorld, &copy) == 0)
            hostAddToGroupList(copy);
    return placed.release();
}

void registerSymbolClasses() {
    shapeClasses.symbolMaster = registerClass<masterProc>("symbmast", shapeClasses.generic);
    shapeClasses.instance = registerClass<instanceProc>("instanc2", shapeClasses.generic);
}

} // namespace standin

void hostGetSymbolMatrix(const SymbolMaster* master, Matrix4& matrix) {
    matrix = master ? master->matrix : kIdentityMatrix;
}
