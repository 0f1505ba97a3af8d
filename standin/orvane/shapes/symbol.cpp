// The classes "symbmast" and "instanc2".
#include "standin/orvane/shapes/symbol.h"

#include "common/checked_math.h"
#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/streams.h"
#include "host/drawing.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/streams.h"

#include <algorithm>
#include <cstring>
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

// Where the members of a master reach, kept until any master's members change: a master's members may be
// instances of another.
struct Reach {
    std::uint64_t generation = 0; // of the symbols when it was worked out; 0 for never
    // Every member is of a kind whose soundness its box decides (soundReachOf), or an instance that can show
    // its own symbol's members, which are of such kinds.
    bool isSure = false;
    std::optional<SoundReach> members; // none without members
    Vec3 soundShift{};                 // of the members, for the many instances that are only moved
    bool isUnmoved = false;            // the master's matrix is the identity
};

struct Instance;

struct Master : SymbolMaster {
    Expansion expansion;
    mutable Reach reach;
    // The first of the instances that show it, so that it takes no change that one of them could not show.
    Instance* firstInstance;
};

// Chained to the other instances of its master.
struct Instance : SymbolInstance {
    Instance* previousOfMaster;
    Instance* nextOfMaster;
};

struct Symbols {
    std::uint64_t generation = 1; // advances with every change of a master's members
};
Symbols symbols;

void noteMembersChanged() { ++symbols.generation; }

Master* masterOf(const SymbolInstance& instance) { return static_cast<Master*>(instance.master); }

Matrix4 toWorldOf(const SymbolMaster& master, const Matrix4& transform) {
    return concatenate(master.matrix, transform);
}

bool isIdentity(const Matrix4& matrix) {
    return std::ranges::equal(matrix.elements, kIdentityMatrix.elements);
}

const Reach& reachAnew(const Master& master);

// Asked at every placing of an instance; worked out again only once a master's members have changed.
[[gnu::always_inline]] inline const Reach& reachOf(const Master& master) {
    return master.reach.generation == symbols.generation ? master.reach : reachAnew(master);
}

bool canShow(std::span<ObjectHeader* const> members, const SymbolMaster& master, const Matrix4& transform);

// The map to the world of an instance there; for most symbols its own transform.
Matrix4 toWorldOf(const Master& master, const Reach& reach, const Matrix4& transform) {
    return reach.isUnmoved ? transform : toWorldOf(master, transform);
}

// What a member adds to its master's reach. An instance among them counts when its own symbol's members are
// of the kinds that their boxes decide, and it can show them, be it surely or after trying them.
std::optional<SoundReach> memberReach(ObjectHeader* member) {
    if (member->classId != shapeClasses.instance) return soundReachOf(member);
    const auto& instance = *static_cast<SymbolInstance*>(member);
    const Master* master = masterOf(instance);
    if (!master) return std::nullopt;
    const Reach& reach = reachOf(*master);
    if (!reach.isSure || !reach.members) return std::nullopt;
    const Matrix4 toWorld = toWorldOf(*master, reach, instance.transform);
    if (!isAffine(toWorld)) return std::nullopt;
    if (!surelyKeepsSound(toWorld, *reach.members) &&
        !canShow(chainFrom(master->firstMember), *master, instance.transform))
        return std::nullopt;
    return reachUnder(toWorld, *reach.members);
}

const Reach& reachAnew(const Master& master) {
    Reach& reach = master.reach;
    reach = {.isSure = true, .isUnmoved = isIdentity(master.matrix)};
    for (ObjectHeader* member = master.firstMember; member && reach.isSure; member = member->next) {
        const std::optional<SoundReach> part = memberReach(member);
        if (!part) {
            reach.isSure = false;
        } else if (!reach.members) {
            reach.members = part;
        } else {
            reach.members->extendBy(*part);
        }
    }
    if (reach.members) reach.soundShift = soundShiftOf(*reach.members);
    // Taken last: a member that was out of date has told its master while it was brought up to date.
    reach.generation = symbols.generation;
    return reach;
}

// Whether the map surely keeps every member sound: they are sound where they are, and it keeps them so.
// Without members it cannot say, though the members' test is then quick.
bool surelyKeepsMembersSound(const Reach& reach, const Matrix4& map) {
    if (!reach.isSure || !reach.members) return false;
    return isMove(map) ? isShiftWithin(map, reach.soundShift) : surelyKeepsSound(map, *reach.members);
}

// The same for an instance there.
bool surelyShows(const SymbolMaster& symbol, const Matrix4& transform) {
    const auto& master = static_cast<const Master&>(symbol);
    const Reach& reach = reachOf(master);
    if (reach.isUnmoved) return surelyKeepsMembersSound(reach, transform);
    return surelyKeepsMembersSound(reach, toWorldOf(master, transform));
}

// Whether the members can all be shown by an instance there: the matrices are finite, and each member takes
// the transform to the world, tried on a copy unless it surely does.
bool canShow(std::span<ObjectHeader* const> members, const SymbolMaster& master, const Matrix4& transform) {
    const Matrix4 toWorld = toWorldOf(master, transform);
    return allFinite(transform.elements) && allFinite(toWorld.elements) && allTakeTransform(members, toWorld);
}

// Calls `visit` with each instance of the master until it answers false.
template <class Visit>
bool allInstancesOf(const Master& master, Visit visit) {
    for (const Instance* each = master.firstInstance; each; each = each->nextOfMaster)
        if (!visit(*each)) return false;
    return true;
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
    // All of them, or a lack of memory: a copy without one of its members is no copy.
    const std::vector<ObjectHeader*> members = everyChildOf(&source);
    Master* copy = beginCopy(shapeClasses.symbolMaster, source, slot);
    if (!copy || !setMembers(*copy, copy->firstMember, members, true)) return 1;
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

int transformMaster(Master& master, const Matrix4& matrix) {
    if (!instancesCanShowMoved(master, matrix)) return 1;
    const int status = transformMembers(master.firstMember, matrix);
    noteMembersChanged();
    return status;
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
    case CM_UPDATE_LINKED:
    case CM_REGENERATE:    noteMembersChanged(); return answerFromMembers(self, master, message, a, b, c);
    default:               return answerFromMembers(self, master, message, a, b, c);
    }
}

// Instances

void unlink(Instance& instance) {
    Master* master = masterOf(instance);
    if (!master) return;
    (instance.previousOfMaster ? instance.previousOfMaster->nextOfMaster : master->firstInstance) =
        instance.nextOfMaster;
    if (instance.nextOfMaster) instance.nextOfMaster->previousOfMaster = instance.previousOfMaster;
    instance.previousOfMaster = instance.nextOfMaster = nullptr;
}

// Makes the instance, which has no symbol, one of the master's, and holds the master.
void linkToMaster(Instance& instance, SymbolMaster* master) {
    instance.master = retain(master);
    Instance*& first = masterOf(instance)->firstInstance;
    instance.nextOfMaster = std::exchange(first, &instance);
    if (instance.nextOfMaster) instance.nextOfMaster->previousOfMaster = &instance;
}

void setMaster(Instance& instance, SymbolMaster* master) {
    const Held<SymbolMaster> kept(master); // while the one before is let go, should it be the same
    unlink(instance);
    release(instance.master);
    if (master) linkToMaster(instance, master);
}

int createInstance(Instance** slot) {
    if (!createRecord(shapeClasses.instance, slot)) return 1;
    (*slot)->transform = kIdentityMatrix;
    return 0;
}

int copyInstance(Instance& source, ObjectHeader** slot) {
    Instance* copy = beginCopy(shapeClasses.instance, source, slot);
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

int streamInstance(Instance& instance, ObjectStream* stream, MessageArg slot) {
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

int instanceProc(Instance* instance, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = shapeClasses.instance;
    switch (message) {
    case CM_CREATE:        return createInstance(a.as<Instance*>());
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
    return surelyShows(master, transform) || canShow(chainFrom(master.firstMember), master, transform);
}

std::optional<SoundReach> soundReachOfInstance(const SymbolInstance& instance) {
    const Master* master = masterOf(instance);
    if (!master) return std::nullopt;
    const Reach& reach = reachOf(*master);
    const Matrix4 toWorld = toWorldOf(*master, reach, instance.transform);
    if (!surelyKeepsMembersSound(reach, toWorld)) return std::nullopt;
    return reachUnder(toWorld, *reach.members);
}

// Each instance must be able to show the members where they are moved to: surely, or they are tried on
// copies.
bool instancesCanShowMoved(const SymbolMaster& symbol, const Matrix4& matrix) {
    const auto& master = static_cast<const Master&>(symbol);
    if (allInstancesOf(master, [&](const Instance& each) {
            return surelyKeepsMembersSound(reachOf(master),
                                           concatenate(matrix, toWorldOf(master, each.transform)));
        }))
        return true;
    std::vector<Owned<>> copies;
    for (ObjectHeader* member = master.firstMember; member; member = member->next) {
        ObjectHeader* copy = nullptr;
        if (hostCopyTransformedObject(member, matrix, &copy) != 0) return false;
        copies.emplace_back(copy);
    }
    std::vector<ObjectHeader*> moved;
    for (const Owned<>& copy : copies) moved.push_back(copy.get());
    return allInstancesOf(master,
                          [&](const Instance& each) { return canShow(moved, master, each.transform); });
}

SymbolInstance* makeInstance(SymbolMaster* master, const Matrix4& transform) {
    auto* instance = canPlace(*master, transform) ? newShape<Instance>(shapeClasses.instance) : nullptr;
    if (!instance) return nullptr;
    linkToMaster(*instance, master);
    instance->transform = transform;
    instance->color = kColorOfMembers;
    return instance;
}

bool canShowWherePlaced(const SymbolMaster& symbol) {
    // Symbols nest without cycles; a symbol that instances of another hold twice is walked once.
    std::vector<const Master*> walked{&static_cast<const Master&>(symbol)};
    for (std::size_t next = 0; next < walked.size(); ++next) {
        const bool shown = allInstancesOf(*walked[next], [&](const Instance& each) {
            ObjectHeader* const holder = drawingObjectHolding(const_cast<Instance*>(&each));
            if (isInDrawing(holder)) return canPlace(*walked[next], each.transform);
            if (holder->classId == shapeClasses.symbolMaster &&
                std::ranges::find(walked, holder) == walked.end())
                walked.push_back(static_cast<const Master*>(holder));
            return true;
        });
        if (!shown) return false;
    }
    return true;
}

bool isShownSymbolOutside(const ObjectHeader* object) {
    return object->classId == shapeClasses.symbolMaster && !object->owner && !isInDrawing(object) &&
           static_cast<const Master*>(object)->firstInstance;
}

void exchangeSymbolStates(SymbolMaster& symbol, SymbolMaster& other) {
    auto& master = static_cast<Master&>(symbol);
    auto& kept = static_cast<Master&>(other);
    const auto showAgain = [&](auto show) {
        allInstancesOf(master, [&](const Instance& each) {
            ObjectHeader* const holder = drawingObjectHolding(const_cast<Instance*>(&each));
            if (isInDrawing(holder)) show(holder);
            return true;
        });
    };
    showAgain([](ObjectHeader* shown) { hostInvalidateObject(shown, 0); });
    std::swap(master.firstMember, kept.firstMember);
    for (ObjectHeader* member = master.firstMember; member; member = member->next) member->owner = &master;
    for (ObjectHeader* member = kept.firstMember; member; member = member->next) member->owner = &kept;
    std::swap(master.name, kept.name);
    std::swap(master.matrix, kept.matrix);
    std::swap(master.cachedBrep, kept.cachedBrep);
    std::swap(master.expansion, kept.expansion);
    noteMembersChanged();
    countChange();
    showAgain([](ObjectHeader* shown) {
        noteChange(shown);
        hostDrawObjectDeferred(shown);
    });
}

void replaceMemberOfSymbol(ObjectHeader& member, ObjectHeader& record) {
    replaceInHolder(member, record);
    noteMembersChanged();
    countChange();
}

void passInstances(SymbolMaster& from, SymbolMaster& to) {
    Master& master = static_cast<Master&>(from);
    if (&from == &to || !master.firstInstance) return;
    while (Instance* instance = master.firstInstance) {
        const bool isShown = isInDrawing(instance);
        if (isShown) hostInvalidateObject(instance, 0);
        setMaster(*instance, &to);
        if (isShown) hostDrawObjectDeferred(instance);
    }
    countChange();
}

namespace {

// What the object holds itself: an instance its symbol, and a container its members. A simple curve of the
// host's holds nothing, which is known without asking, since a word may list thousands of them.
std::vector<ObjectHeader*> heldBy(ObjectHeader* object) {
    if (isPlainCurve(object->classId)) return {};
    if (!isA(object, shapeClasses.instance)) return everyChildOf(object); // all, or a lack of memory
    if (ObjectHeader* master = static_cast<SymbolInstance*>(object)->master) return {master};
    return {};
}

// The listed objects, sorted, to be looked up.
class Listed {
public:
    explicit Listed(std::span<ObjectHeader* const> objects) : sorted_(objects.begin(), objects.end()) {
        std::ranges::sort(sorted_);
    }
    bool hasTwice() const { return std::ranges::adjacent_find(sorted_) != sorted_.end(); }
    bool contains(const ObjectHeader* object) const { return std::ranges::binary_search(sorted_, object); }

private:
    std::vector<const ObjectHeader*> sorted_;
};

// Whether the object holds, at any depth, one of the listed objects. What `seen` holds was walked already,
// from the object or another, and held none of them; so each object is walked once for the whole list.
bool holdsListed(ObjectHeader* object, const Listed& listed, std::unordered_set<const ObjectHeader*>& seen) {
    for (ObjectHeader* held : heldBy(object)) {
        if (listed.contains(held)) return true;
        if (seen.insert(held).second && holdsListed(held, listed, seen)) return true;
    }
    return false;
}

} // namespace

bool anyWithinAnother(std::span<ObjectHeader* const> objects) {
    if (objects.size() < 2) return false; // nothing holds itself
    const Listed listed(objects);
    if (listed.hasTwice()) return true;
    std::unordered_set<const ObjectHeader*> seen;
    return std::ranges::any_of(objects,
                               [&](ObjectHeader* object) { return holdsListed(object, listed, seen); });
}

ObjectList* placedMembersOf(const SymbolInstance& instance) {
    const long refused = failedAllocationCount(), told = memoryAlertCount();
    GroupList list;
    bool isWhole = true;
    if (const SymbolMaster* master = instance.master) {
        const Matrix4 toWorld = toWorldOf(*master, instance.transform);
        for (ObjectHeader* member = master->firstMember; member && isWhole; member = member->next) {
            ObjectHeader* copy = nullptr;
            isWhole = hostCopyTransformedObject(member, toWorld, &copy) == 0 && hostAddToGroupList(copy) == 0;
        }
    }
    Owned<ObjectList> placed(list.release());
    if (placed && isWhole) return placed.release();
    // A copy or a list that memory could not be had for is told of once; otherwise a member would be taken
    // beyond what a record holds in this place, which is why the instance cannot be stored either.
    if (memoryAlertCount() == told) {
        if (failedAllocationCount() != refused)
            hostOutOfMemory();
        else
            failOperation(formatText("a \"%s\" cannot be stored", className(instance.classId)));
    }
    return nullptr;
}

void registerSymbolClasses() {
    shapeClasses.symbolMaster = registerClass<masterProc>("symbmast", shapeClasses.generic);
    shapeClasses.instance = registerClass<instanceProc>("instanc2", shapeClasses.generic);
}

} // namespace standin

void hostGetSymbolMatrix(const SymbolMaster* master, Matrix4& matrix) {
    matrix = master ? master->matrix : kIdentityMatrix;
}
