// Objects that are made of other objects.
#include "standin/orvane/shapes/members.h"

#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/streams.h"
#include "host/annotations.h"
#include "host/ellipse.h"
#include "host/fill.h"
#include "host/shapes.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/streams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace standin {
namespace {

// The members of a chain, as a range that allocates nothing.
class ChainMembers {
public:
    class Iterator {
    public:
        using value_type = ObjectHeader*;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(ObjectHeader* member) : member(member) {}
        ObjectHeader* operator*() const { return member; }
        Iterator& operator++() {
            member = member->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        ObjectHeader* member = nullptr;
    };

    explicit ChainMembers(ObjectHeader* first) : first(first) {}
    Iterator begin() const { return Iterator(first); }
    Iterator end() const { return {}; }

private:
    ObjectHeader* first;
};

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

// Visits the members where the object shows them. A container's own members are where it shows them, and are
// walked without memory; an instance shows placed copies, which need it. Where they cannot be made nothing is
// visited, and the operation under way fails rather than go on as if the instance had no members: for want of
// memory, once the host has been told, or for a member that its place would take beyond what a record holds,
// with the reason that placedMembersOf gave first. The answer is then false.
template <class Visit>
bool forEachShownMember(ObjectHeader* object, Visit&& visit) {
    if (!isA(object, shapeClasses.instance)) {
        const ObjectProc each = [](ObjectHeader* member, void* context) {
            (*static_cast<std::remove_reference_t<Visit>*>(context))(member);
        };
        hostForEachChild(object, each, &visit);
        return true;
    }
    const Owned<ObjectList> placed(hostGetMemberList(object));
    if (!placed) {
        failOperation("there is not enough memory");
        return false;
    }
    for (ObjectHeader* member : membersOf(placed.get())) visit(member);
    return true;
}

// The box of the members where they are shown. Without memory for an instance's, the box is not known: it is
// left empty, and the operation under way fails rather than go on with a wrong one.
int membersBounds(ObjectHeader* object, Bounds& box) {
    std::optional<Bounds> all;
    box = {};
    const bool isKnown = forEachShownMember(object, [&](ObjectHeader* member) {
        const Bounds memberBox = boundsOf(member);
        if (all)
            extend(*all, memberBox);
        else
            all = memberBox;
    });
    if (!isKnown) return 1;
    if (all) box = *all;
    return 0;
}

// An instance draws copies placed for the drawing and then let go, which leaves it as it was: so it is as
// drawn, and its copies need not be made to ask.
int anyMemberIsNotAsDrawn(ObjectHeader* object) {
    if (isA(object, shapeClasses.instance)) return 0;
    bool any = false;
    forEachShownMember(object,
                       [&](ObjectHeader* member) { any = any || sendMessage(member, CM_NOT_AS_DRAWN) == 1; });
    return any ? 1 : 0;
}

int drawMembers(ObjectHeader* object) {
    return forEachShownMember(object,
                              [](ObjectHeader* member) {
                                  if (isShown(*member)) hostDrawObject(member);
                              })
               ? 0
               : 1;
}

int hitNearestMember(ObjectHeader* object, const HitTestRequest& request) {
    std::optional<double> nearest;
    forEachShownMember(object, [&](ObjectHeader* member) {
        double distance = 0, parameter = 0;
        HitTestRequest ask{request.point, request.tolerance, &distance, &parameter, request.extra};
        if (sendMessage(member, CM_HIT_TEST, &ask) != 0 || (nearest && *nearest <= distance)) return;
        nearest = distance;
        store(request.distance, distance);
        store(request.parameter, parameter);
    });
    return nearest ? 0 : 1;
}

int anyMemberMeetsRect(ObjectHeader* object) {
    bool any = false;
    forEachShownMember(object,
                       [&](ObjectHeader* member) { any = any || sendMessage(member, CM_RECT_HIT) == 1; });
    return any ? 1 : 0;
}

// Fails, answering -1, where the members cannot all be listed, rather than leave some out of the outline.
int flattenMembers(ObjectHeader* object, MessageArg request) {
    return forEachShownMember(object, [&](ObjectHeader* member) { sendMessage(member, CM_FLATTEN, request); })
               ? 0
               : -1;
}

// Fails, answering -1, where the members cannot all be listed: a list with one left out would give the
// others' points the wrong places.
int visitKeyPoints(ObjectHeader* object, HandleProc visit, void* context, int index) {
    const bool isListed = forEachShownMember(object, [&](ObjectHeader* member) {
        if (index >= 0) index = hostForEachKeyPoint(member, visit, context, index);
    });
    return isListed ? index : -1;
}

// The pieces follow what the members follow, as the members did in the container.
int explode(ObjectHeader* object, ObjectList** out) {
    const Owned<ObjectList> members(hostGetMemberList(object));
    Owned<ObjectList> pieces(hostDuplicateObjectList(members.get(), 1));
    if (!pieces) return *out = nullptr, 1;
    const bool linked = guarded(false, [&] {
        std::vector<ObjectHeader*> was, now;
        for (ObjectHeader* member : membersOf(members.get())) was.push_back(member);
        for (ObjectHeader* piece : membersOf(pieces.get())) now.push_back(piece);
        return copyLinks(was, now);
    });
    *out = linked ? pieces.release() : nullptr;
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

ObjectHeader* childWithId(ObjectHeader* object, std::uint32_t id, bool (*takes)(const ObjectHeader*)) {
    struct Search {
        std::uint32_t id;
        bool (*takes)(const ObjectHeader*);
        ObjectHeader* found = nullptr;
    } search{id, takes};
    const ObjectProc look = [](ObjectHeader* child, void* context) {
        auto& search = *static_cast<Search*>(context);
        if (!search.found && child->objectId == search.id && (!search.takes || search.takes(child)))
            search.found = child;
    };
    sendMessage(object, CM_ENUM_CHILDREN, look, &search, 0);
    return search.found;
}

std::vector<ObjectHeader*> everyChildOf(ObjectHeader* object) {
    WholeListing<ObjectHeader*> listing;
    const ObjectProc collect = [](ObjectHeader* child, void* context) {
        static_cast<WholeListing<ObjectHeader*>*>(context)->add(child);
    };
    hostForEachChild(object, collect, &listing);
    return std::move(listing).take();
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

namespace {

// The numbers that a map works with stay within this: their squares, and products of four, are numbers, and
// they leave room for an arrowhead of any size that fits where the shape was.
constexpr double kFarWithinRange = 1e50;

// A size of a shape stays above this, so that its square is far above the smallest numbers.
constexpr double kLeastSoundSize = 1e-100;

// And above this fraction of the largest number that the map works with where it lies: rounding, a few parts
// in 1e16 of that, then moves no point by more than a hundred-millionth of the size.
constexpr double kLeastSizeToPlace = 1e-8;

// Whether a shape of known reach surely moves where it is: an arc becomes an ellipse under unequal scales.
bool movesInPlace(ClassId id, const Matrix4& matrix) {
    return id == shapeClasses.line || id == shapeClasses.ellipse || id == shapeClasses.instance ||
           isMove(matrix);
}

// The size that the curve keeps apart: an arc's radius, and at most the smaller semi-axis of an ellipse,
// whose conjugate axes span the same area. Nothing for a line.
double leastSizeOf(ObjectHeader* curve) {
    if (curve->classId == shapeClasses.line) return std::numeric_limits<double>::infinity();
    if (curve->classId != shapeClasses.ellipse) return static_cast<ArcObject*>(curve)->radius;
    const auto& ellipse = *static_cast<EllipseObject*>(curve);
    const Vec3 x = ellipse.xAxis(), y = ellipse.yAxis();
    const double size = length(cross(x, y)) / std::sqrt(lengthSquared(x) + lengthSquared(y));
    return std::isfinite(size) ? size : 0;
}

// The union of reaches.
struct ReachSum {
    SoundReach reach;
    bool isEmpty = true;
    bool hasArcs = false;      // which become ellipses, and so need memory, under unequal scales
    bool hasInstances = false; // whose reach follows their symbols too

    void add(const SoundReach& part) {
        if (std::exchange(isEmpty, false)) {
            reach = part;
            return;
        }
        reach.extendBy(part);
    }

    // A line's reach: the box of its ends, and no size.
    void addEnds(const Vec3& start, const Vec3& end) {
        if (std::exchange(isEmpty, false)) {
            reach.box = boundsOf(start);
        } else {
            extend(reach.box, start);
        }
        extend(reach.box, end);
    }

    bool keepsSound(const Matrix4& matrix) const { return isEmpty || surelyKeepsSound(matrix, reach); }
};

bool addChainReach(ObjectHeader* first, ReachSum& sum);

// Adds the reach of an object that is not a clump; false when it has none. A line is read directly, since
// this is asked of every member at every move.
bool addShapeReach(ObjectHeader* object, ReachSum& sum) {
    const ClassId id = object->classId;
    if (id == shapeClasses.line) {
        const auto& line = *static_cast<LineObject*>(object);
        if (!isFinite(*line.start) || !isFinite(*line.end)) return false;
        sum.addEnds(*line.start, *line.end);
        return true;
    }
    if (isPlainCurve(id)) {
        const Bounds box = boundsOf(object);
        if (!isFinite(box.min) || !isFinite(box.max)) return false;
        sum.add({box, leastSizeOf(object)});
        sum.hasArcs = sum.hasArcs || id != shapeClasses.ellipse;
        return true;
    }
    if (id == shapeClasses.instance) {
        const std::optional<SoundReach> reach = soundReachOfInstance(*static_cast<SymbolInstance*>(object));
        if (reach) sum.add(*reach);
        sum.hasInstances = true;
        return reach.has_value();
    }
    if (id == shapeClasses.wall) return addChainReach(static_cast<WallObject*>(object)->firstMember, sum);
    if (id == shapeClasses.fill)
        return std::ranges::all_of(membersOf(static_cast<FillObject*>(object)->boundary),
                                   [&](ObjectHeader* curve) { return addShapeReach(curve, sum); });
    return false;
}

// Adds the reach of the members of a chain, at every depth of the clumps among them; false when one has none.
// Clumps nest deeply, so they are walked with a stack of the member to go on with at each depth, rather than
// by a call for each.
bool addChainReach(ObjectHeader* first, ReachSum& sum) {
    constexpr std::size_t kDepth = 64; // deeper clumps take a walk of their own
    std::array<ObjectHeader*, kDepth> resume;
    std::size_t depth = 0;
    const ClassId clump = shapeClasses.clump;
    for (ObjectHeader* member = first;;) {
        if (!member) {
            if (depth == 0) return true;
            member = resume[--depth];
        } else if (member->classId != clump) {
            if (!addShapeReach(member, sum)) return false;
            member = member->next;
        } else if (depth < kDepth) {
            resume[depth++] = member->next;
            member = static_cast<ClumpObject*>(member)->firstMember;
        } else {
            if (!addChainReach(static_cast<ClumpObject*>(member)->firstMember, sum)) return false;
            member = member->next;
        }
    }
}

// Adds the object's reach to the sum; false when it has none.
bool addSoundReach(ObjectHeader* object, ReachSum& sum) {
    if (object->classId == shapeClasses.clump)
        return addChainReach(static_cast<ClumpObject*>(object)->firstMember, sum);
    return addShapeReach(object, sum);
}

bool takesOnACopy(ObjectHeader* object, const Matrix4& matrix) {
    if (!takesTransformOnCopy(object, matrix)) return false;
    return !isA(object, shapeClasses.symbolMaster) ||
           instancesCanShowMoved(*static_cast<SymbolMaster*>(object), matrix);
}

bool allTakeOnCopies(auto&& objects, const Matrix4& matrix) {
    return std::ranges::all_of(objects, [&](ObjectHeader* object) { return takesOnACopy(object, matrix); });
}

// No length shrinks under the map to less than this part of itself: the least singular value of its axes is
// at least |det| / trace(AᵀA), since the least eigenvalue of AᵀA is at least its determinant over the square
// of the largest, and that is at most the trace: a third of the truth for a rotation.
double leastStretch(const Matrix4& map) {
    const Vec3 x = columnOf(map, 0), y = columnOf(map, 1), z = columnOf(map, 2);
    return std::abs(dot(x, cross(y, z))) / (lengthSquared(x) + lengthSquared(y) + lengthSquared(z));
}

// The largest number that the map works with on points of the box: each coordinate of the image is a sum of
// terms no larger than these. NaN where a number is not one.
double largestTerm(const Matrix4& map, const Bounds& box) {
    const Vec3 far = {std::max(std::abs(box.min.x), std::abs(box.max.x)),
                      std::max(std::abs(box.min.y), std::abs(box.max.y)),
                      std::max(std::abs(box.min.z), std::abs(box.max.z))};
    double largest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double sum = std::abs(map(axis, 0)) * far.x + std::abs(map(axis, 1)) * far.y +
                           std::abs(map(axis, 2)) * far.z + std::abs(map(axis, 3));
        if (std::isnan(sum)) return sum;
        largest = std::max(largest, sum);
    }
    return largest;
}

// Whether shapes of that reach surely keep sound under a move.
bool surelyKeepsSoundMoved(const Matrix4& map, const SoundReach& reach) {
    return isShiftWithin(map, soundShiftOf(reach));
}

} // namespace

// Compared bit for bit, as this is asked at every move and every placing of an instance: a map with a -0 is
// taken as any other map, which costs more.
bool isMove(const Matrix4& map) {
    const auto sameAsIdentity = [&](int first, int count) {
        const std::size_t bytes = count * sizeof(double);
        return std::memcmp(&map.elements[first], &kIdentityMatrix.elements[first], bytes) == 0;
    };
    return sameAsIdentity(0, 3) && sameAsIdentity(4, 3) && sameAsIdentity(8, 3) && sameAsIdentity(12, 4);
}

// A move adds only its shift to each coordinate of a finite box: on each axis the largest number must stay
// far within range, and the size far above rounding there.
Vec3 soundShiftOf(const SoundReach& reach) {
    if (!(reach.leastSize >= kLeastSoundSize)) return {-1, -1, -1};
    const double largest = std::min(kFarWithinRange, reach.leastSize / kLeastSizeToPlace);
    const auto room = [&](double low, double high) {
        return largest - std::max(std::abs(low), std::abs(high));
    };
    const Bounds& box = reach.box;
    return {room(box.min.x, box.max.x), room(box.min.y, box.max.y), room(box.min.z, box.max.z)};
}

// A shift that is not a number fails each comparison.
bool isShiftWithin(const Matrix4& move, const Vec3& soundShift) {
    return std::abs(move(0, 3)) <= soundShift.x && std::abs(move(1, 3)) <= soundShift.y &&
           std::abs(move(2, 3)) <= soundShift.z;
}

bool isAffine(const Matrix4& map) {
    return map(3, 0) == 0 && map(3, 1) == 0 && map(3, 2) == 0 && map(3, 3) == 1;
}

SoundReach reachUnder(const Matrix4& map, const SoundReach& reach) {
    // The centre of the box moved, and its half-size through the matrix of absolute values.
    const Vec3 centre = transformPoint(map, midpoint(reach.box.min, reach.box.max));
    const Vec3 half = (reach.box.max - reach.box.min) * 0.5;
    Vec3 extent;
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = std::abs(map(axis, 0)) * half.x + std::abs(map(axis, 1)) * half.y +
                       std::abs(map(axis, 2)) * half.z;
    return {{centre - extent, centre + extent}, reach.leastSize * (isMove(map) ? 1 : leastStretch(map))};
}

bool surelyKeepsSound(const Matrix4& map, const SoundReach& reach) {
    if (isMove(map)) return surelyKeepsSoundMoved(map, reach);
    if (!isAffine(map)) return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (!(std::abs(map(row, column)) <= kFarWithinRange)) return false;
    const double largest = largestTerm(map, reach.box);
    const double size = reach.leastSize * leastStretch(map);
    return largest <= kFarWithinRange && size >= kLeastSoundSize && size >= kLeastSizeToPlace * largest;
}

std::optional<SoundReach> soundReachOf(ObjectHeader* object) {
    ReachSum sum;
    if (!addSoundReach(object, sum) || sum.isEmpty) return std::nullopt;
    return sum.reach;
}

namespace {

// An object that is moved again and again, as a drag or a nudge moves it, is walked at its first move: its
// reach, moved with it, then stands for each next move while the host hears of no change of any object (a
// reach that follows symbols is not kept), and the walk tells which move found it.
struct KeptReach {
    const ObjectHeader* object = nullptr;
    std::uint64_t walk = 0;
    std::uint64_t changes = 0; // the count of changes once the move was made
    bool isMoved = false;
    SoundReach reach;
    bool hasArcs = false;
};

struct Walks {
    std::uint64_t count = 0;
    KeptReach kept;
};
Walks walks;

// What a walk found of shapes of that reach.
TransformOutlook outlookFrom(bool isSure, bool hasArcs, const Matrix4& matrix) {
    return {.isSure = isSure, .movesInPlace = isSure && (!hasArcs || isMove(matrix)), .walk = ++walks.count};
}

// Whether the transforms of the object go through its members as its walk does.
bool walksMembersOf(const ObjectHeader* object) {
    const ClassId id = object->classId;
    return id == shapeClasses.clump || id == shapeClasses.wall || id == shapeClasses.fill;
}

TransformOutlook outlookOfMembers(auto&& members, const Matrix4& matrix) {
    ReachSum sum;
    const bool isSure =
        std::ranges::all_of(members, [&](ObjectHeader* member) { return addSoundReach(member, sum); }) &&
        sum.keepsSound(matrix);
    return outlookFrom(isSure, sum.hasArcs, matrix);
}

} // namespace

TransformOutlook outlookOf(std::span<ObjectHeader* const> objects, const Matrix4& matrix) {
    return outlookOfMembers(objects, matrix);
}

bool surelyTakeTransform(std::span<ObjectHeader* const> objects, const Matrix4& matrix) {
    return outlookOf(objects, matrix).isSure;
}

TransformOutlook outlookOf(ObjectHeader* object, const Matrix4& matrix) {
    KeptReach& kept = walks.kept;
    const bool moves = isMove(matrix);
    if (moves && kept.object == object && kept.isMoved && kept.changes == changeCount()) {
        const TransformOutlook outlook =
            outlookFrom(surelyKeepsSoundMoved(matrix, kept.reach), kept.hasArcs, matrix);
        kept.walk = outlook.walk;
        kept.isMoved = false;
        return outlook;
    }
    ReachSum sum;
    const bool isSure = addSoundReach(object, sum) && sum.keepsSound(matrix);
    const TransformOutlook outlook = outlookFrom(isSure, sum.hasArcs, matrix);
    kept = {};
    if (moves && isSure && !sum.isEmpty && !sum.hasInstances)
        kept = {.object = object, .walk = outlook.walk, .reach = sum.reach, .hasArcs = sum.hasArcs};
    return outlook;
}

void keepWhatTheWalkFound(const ObjectHeader* object, const TransformOutlook& outlook, bool moved,
                          const Matrix4& matrix) {
    KeptReach& kept = walks.kept;
    if (kept.object != object || kept.walk != outlook.walk || kept.isMoved) return;
    if (!moved || !outlook.isSure) {
        kept = {};
        return;
    }
    // A move adds its shift to every coordinate, each rounded once: the moved box is that of the moved
    // coordinates, to a rounding far below the margins that the test of a reach keeps.
    const Vec3 shift = columnOf(matrix, 3);
    kept.reach.box = {kept.reach.box.min + shift, kept.reach.box.max + shift};
    kept.changes = changeCount();
    kept.isMoved = true;
}

bool allTakeTransform(std::span<ObjectHeader* const> objects, const Matrix4& matrix) {
    return surelyTakeTransform(objects, matrix) || allTakeOnCopies(objects, matrix);
}

bool allTakeTransform(const ObjectList* objects, const Matrix4& matrix) {
    const std::vector<ObjectHeader*> members(membersOf(objects).begin(), membersOf(objects).end());
    return allTakeTransform(members, matrix);
}

ObjectHeader** movedChainOf(ObjectHeader* object, const ShapeClasses& classes) {
    if (object->classId == classes.clump) return &static_cast<ClumpObject*>(object)->firstMember;
    if (object->classId == classes.wall) return &static_cast<WallObject*>(object)->firstMember;
    return nullptr;
}

namespace {

// Puts the record in the member's place, which holds a reference, and makes it what its holder owns.
void putInPlaceOfMember(ObjectHeader*& place, ObjectHeader& member, ObjectHeader& record) {
    record.owner = std::exchange(member.owner, nullptr);
    ObjectHeader* replaced = std::exchange(place, retain(&record));
    release(replaced);
}

void replaceInChainFrom(ObjectHeader** link, ObjectHeader& member, ObjectHeader& record) {
    while (*link && *link != &member) link = &(*link)->next;
    if (!*link) return;
    record.next = std::exchange(member.next, nullptr);
    putInPlaceOfMember(*link, member, record);
}

} // namespace

void replaceInChain(ObjectHeader& member, ObjectHeader& record) {
    if (ObjectHeader** chain = member.owner ? movedChainOf(member.owner, shapeClasses) : nullptr)
        replaceInChainFrom(chain, member, record);
}

void replaceInHolder(ObjectHeader& member, ObjectHeader& record) {
    ObjectHeader* const holder = member.owner;
    if (!holder) return;
    if (ObjectHeader** chain = movedChainOf(holder, shapeClasses))
        return replaceInChainFrom(chain, member, record);
    if (holder->classId == shapeClasses.symbolMaster)
        return replaceInChainFrom(&static_cast<SymbolMaster*>(holder)->firstMember, member, record);
    if (holder->classId != shapeClasses.fill) return;
    for (ObjectHeader*& place : membersOf(static_cast<FillObject*>(holder)->boundary))
        if (place == &member) return putInPlaceOfMember(place, member, record);
}

namespace {

// A transform decided whole moves the members of containers in two passes. First, each member that may refuse
// it or need memory to move (the "first movers") moves on its own, as an outermost transform, with a record
// of it as it was kept for every one but the last, to be put back should a later one fail: a member that
// refuses stays as it was. Then the rest, which surely take the transform and move where they are, move with
// their containers, which pass over the members already moved. So a record is kept only of what might fail,
// and only objects that the caller holds are ever tried on a copy.

// Where a member lies while it moves: in a chain, whose links stay with the slot, or in a list. A member of
// the list that a transform was given may be held by its caller too, and so keeps its identity whenever a
// transform is refused.
struct MemberSlot {
    ObjectHeader** slot;
    bool isInChain;
    bool isListed = false;
};

// The first movers of the transform under way, sorted, which the containers' second pass leaves alone.
struct MovedFirst {
    std::vector<const ObjectHeader*> objects;
};
MovedFirst movedFirst;

inline bool wasMovedFirst(const ObjectHeader* object) {
    const std::vector<const ObjectHeader*>& moved = movedFirst.objects;
    return moved.size() == 1 ? moved.front() == object : std::ranges::binary_search(moved, object);
}

// The same for a member of a list: the caller's, or a fill's boundary, whose curves the fill owns.
[[gnu::noinline]] int moveInList(const MemberSlot& member, const Matrix4& matrix) {
    ObjectHeader*& object = *member.slot;
    if (member.isListed) return transformHeld(object, matrix);
    ObjectHeader* const owner = std::exchange(object->owner, nullptr);
    const int status = transformHeld(object, matrix);
    object->owner = owner;
    return status;
}

// Moves the member in its slot. A member of a container is off it while it changes: it may be replaced, and
// its owner need not hear of every one.
int moveInSlot(const MemberSlot& member, const Matrix4& matrix) {
    if (!member.isInChain) return moveInList(member, matrix);
    ObjectHeader*& object = *member.slot;
    ObjectHeader* next = std::exchange(object->next, nullptr);
    ObjectHeader* owner = std::exchange(object->owner, nullptr);
    const int status = transformHeld(object, matrix);
    object->next = next;
    object->owner = owner;
    return status;
}

// Puts the record in the member's place, as the same object, in the drawing too for a member of it.
void putBackInSlot(const MemberSlot& member, Owned<>& record) {
    ObjectHeader*& object = *member.slot;
    passIdentity(*object, *record);
    passLinks(object, record.get());
    if (member.isInChain) record->next = std::exchange(object->next, nullptr);
    if (!member.isListed) record->owner = std::exchange(object->owner, nullptr);
    replaceInDrawing(object, record.get());
    ObjectHeader* moved = std::exchange(object, retain(record.release()));
    release(moved);
}

// Calls `visit` with the slot of each member that a transform moves, at every depth of the containers that
// only move their members (clumps, walls and fills), in an order that no move of a member changes.
template <class Visit>
void forEachMovedMember(const MemberSlot& member, Visit& visit) {
    // Chains nest deeply, and are walked with a stack of the link to go on with at each depth.
    constexpr std::size_t kDepth = 64; // deeper chains take a walk of their own
    std::array<ObjectHeader**, kDepth> resume;
    std::size_t depth = 0;
    const ShapeClasses& classes = shapeClasses;
    for (MemberSlot at = member;;) {
        ObjectHeader* object = *at.slot;
        ObjectHeader** chain = movedChainOf(object, classes);
        if (chain && *chain && depth < kDepth) {
            ObjectHeader** const after = depth > 0 ? &object->next : nullptr;
            resume[depth++] = after;
            at = {chain, true};
            continue;
        }
        if (chain) {
            for (ObjectHeader** link = chain; *link; link = &(*link)->next)
                forEachMovedMember({link, true}, visit);
        } else if (object->classId == classes.fill) {
            for (ObjectHeader*& curve : membersOf(static_cast<FillObject*>(object)->boundary))
                forEachMovedMember({&curve, false}, visit);
        } else {
            visit(at);
        }
        // The member after this one, or after the chain that holds it; the one asked for has none.
        ObjectHeader** next = depth > 0 ? &object->next : nullptr;
        while (!next || !*next) {
            if (depth == 0) return;
            next = resume[--depth];
        }
        at = {next, true};
    }
}

// Whether the net puts the member back, should the transform fail after it moved: it lies in an object of the
// drawing that undo has kept as it is.
bool isPutBackByNet(ObjectHeader* member, PutBack putBack) {
    return putBack == PutBack::byNet && isInDrawing(drawingObjectHolding(member)) && isKeptForUndo(member);
}

// The members that a container moves itself: a chain, or a list. Each is reached through a slot that stays
// valid while members before it are replaced.
struct MovedMembers {
    ObjectHeader** chain = nullptr;
    ObjectList* list = nullptr;
    // Of the list, those that the net puts back, or those that it does not; all where it puts back none.
    PutBack putBack = PutBack::byRecords;
    bool outsideTheNet = false;

    template <class Visit>
    void forEach(Visit&& visit) const {
        if (chain)
            for (ObjectHeader** link = chain; *link; link = &(*link)->next) visit(MemberSlot{link, true});
        for (ObjectHeader*& object : membersOf(list))
            if (putBack == PutBack::byRecords || isPutBackByNet(object, putBack) != outsideTheNet)
                visit(MemberSlot{&object, false, true});
    }
};

template <class Visit>
void forEachMovedMember(const MovedMembers& members, Visit visit) {
    members.forEach([&](const MemberSlot& member) { forEachMovedMember(member, visit); });
}

// Whether the member moves first; otherwise its reach joins that of the rest.
bool movesFirst(ObjectHeader* object, const Matrix4& matrix, ReachSum& rest) {
    const ClassId id = object->classId;
    const bool isKnown = isPlainCurve(id) || id == shapeClasses.instance;
    return !isKnown || !movesInPlace(id, matrix) || !addSoundReach(object, rest);
}

// Whether no member moves first, found in one walk that asks for no memory: the usual case. The outermost
// transform may have walked them already.
bool noneMovesFirst(auto&& members, const Matrix4& matrix) {
    const OutermostTransform* outermost = outermostTransform(matrix);
    if (outermost && walksMembersOf(outermost->object)) return outermost->outlook.movesInPlace;
    return outlookOfMembers(members, matrix).movesInPlace;
}

// The members that move first, in the order in which they move: any whose reach is unknown or that may need
// memory, and every member when the reach of the rest is not surely kept sound. Those that the caller holds
// move last.
std::vector<MemberSlot> firstMoversOf(const MovedMembers& members, const Matrix4& matrix) {
    std::vector<MemberSlot> first, listed;
    ReachSum rest;
    forEachMovedMember(members, [&](const MemberSlot& member) {
        if (movesFirst(*member.slot, matrix, rest)) (member.isListed ? listed : first).push_back(member);
    });
    if (!rest.keepsSound(matrix)) {
        first.clear();
        listed.clear();
        forEachMovedMember(
            members, [&](const MemberSlot& member) { (member.isListed ? listed : first).push_back(member); });
    }
    first.insert(first.end(), listed.begin(), listed.end());
    return first;
}

// Puts `replacement` in the member's slot in place of what is there, and keeps the slot of the member after
// it, which may lie in the one replaced, pointing where it now lies.
void replaceInChainOrder(std::span<MemberSlot> later, ObjectHeader* replaced, ObjectHeader* replacement) {
    if (replaced != replacement && !later.empty() && later.front().slot == &replaced->next)
        later.front().slot = &replacement->next;
}

// Keeps for undo each object of the drawing that holds a first mover, as a clump or a fill that the drawing
// holds too, before the members move on their own: such a holder is not transformed itself, which would keep
// it, since a transform decided whole moves the members of its containers in their places. Members of one
// container that come one after another share its holders, which are walked once for the run. False, after
// the host's alert, where memory for a copy ran out.
bool keepHoldersInDrawing(std::span<const MemberSlot> first) {
    const ObjectHeader* walked = nullptr;
    for (const MemberSlot& member : first) {
        ObjectHeader* const owner = (*member.slot)->owner;
        if (owner == walked) continue;
        walked = owner;
        for (ObjectHeader* holder = owner; holder; holder = holder->owner) {
            if (!isInDrawing(holder)) continue;
            rememberForUndo(holder);
            if (!isKeptOrTold(holder)) return false;
        }
    }
    return true;
}

// Takes a record of each first mover that the net does not put back, before any of them moves: a move may
// make a later one follow it, and a refusal then puts that one back as it was too. A single one needs none:
// one that fails stays as it was. False, after the host's alert, where memory for a copy ran out.
bool keepRecords(std::span<const MemberSlot> first, const std::vector<bool>& byNet,
                 std::vector<Owned<>>& records) {
    if (first.size() < 2) return true;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (byNet[i]) continue;
        ObjectHeader* record = nullptr;
        if (hostDuplicateObject(*first[i].slot, &record) != 0) {
            hostOutOfMemory();
            return false;
        }
        records[i].reset(record);
    }
    return true;
}

// Moves the first movers, each on its own, and answers them as they are then; none, with every member as it
// was, when one fails. What the net puts back moves as it is, and the net undoes the whole operation should a
// later one fail. Any other keeps a record, and one that the caller holds is tried on a copy first, unless it
// is the only one, so that only memory failing puts it back. Where one fails, each that moved, or followed
// one that moved, is put back from its record.
std::optional<std::vector<const ObjectHeader*>> moveFirstMovers(std::vector<MemberSlot> first,
                                                                const Matrix4& matrix, PutBack putBack) {
    if (!keepHoldersInDrawing(first)) return std::nullopt;
    std::vector<bool> byNet;
    byNet.reserve(first.size());
    for (const MemberSlot& member : first) byNet.push_back(isPutBackByNet(*member.slot, putBack));
    if (first.size() > 1) {
        std::vector<ObjectHeader*> listed;
        for (std::size_t i = 0; i < first.size(); ++i)
            if (first[i].isListed && !byNet[i]) listed.push_back(*first[i].slot);
        if (!allTakeOnCopies(listed, matrix)) return std::nullopt;
    }
    // Room first: running out once a member has moved would leave it moved, and its record unowned.
    std::vector<const ObjectHeader*> moved;
    std::vector<Owned<>> records(first.size());
    moved.reserve(first.size());
    if (!keepRecords(first, byNet, records)) return std::nullopt;
    bool failed = false;
    for (std::size_t i = 0; i < first.size() && !failed; ++i) {
        ObjectHeader* before = *first[i].slot;
        const TransformsDecidedAnew onItsOwn;
        failed = moveInSlot(first[i], matrix) != 0;
        replaceInChainOrder(std::span(first).subspan(i + 1), before, *first[i].slot);
        if (!failed) moved.push_back(*first[i].slot);
    }
    if (moved.size() == first.size()) return moved;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (byNet[i]) {
            if (i < moved.size()) failOperation("an object refused the transform");
            continue;
        }
        // What follows waits until all has moved, so only what moved is put back.
        if (!records[i] || i >= moved.size()) continue;
        ObjectHeader* now = *first[i].slot;
        putBackInSlot(first[i], records[i]);
        replaceInChainOrder(std::span(first).subspan(i + 1), now, *first[i].slot);
    }
    return std::nullopt;
}

// The second pass, which moves what the first movers leave.
bool moveTheRest(const MovedMembers& members, const Matrix4& matrix) {
    const bool passesOver = !movedFirst.objects.empty();
    bool allMoved = true;
    members.forEach([&](const MemberSlot& member) {
        if (!(passesOver && wasMovedFirst(*member.slot)) && moveInSlot(member, matrix) != 0) allMoved = false;
    });
    return allMoved;
}

// The same for a chain, walked as each transform within a decided one walks it.
int moveRestOfChain(ObjectHeader*& first, const Matrix4& matrix) {
    const bool passesOver = !movedFirst.objects.empty();
    int status = 0;
    for (ObjectHeader** link = &first; *link; link = &(*link)->next)
        if (!(passesOver && wasMovedFirst(*link)) && moveInSlot({link, true}, matrix) != 0) status = 1;
    return status;
}

// Moves every member or none, in a transform decided whole here.
bool moveWhole(const MovedMembers& members, const Matrix4& matrix) {
    std::optional<std::vector<const ObjectHeader*>> moved =
        moveFirstMovers(firstMoversOf(members, matrix), matrix, members.putBack);
    if (!moved) return false;
    std::ranges::sort(*moved);
    const ScopedValue passedOver(movedFirst.objects, std::move(*moved));
    const DecidedTransforms decided;
    return moveTheRest(members, matrix);
}

// The same for a list of which the net puts back the objects of the drawing. Those move first, with what
// follows them; then, unless the net is to undo the operation by then, those outside the drawing, which the
// net does not put back, as any list's are moved: should they fail, the net undoes the whole.
bool moveWholeUnderNet(ObjectList* list, const Matrix4& matrix) {
    if (!moveWhole({.list = list, .putBack = PutBack::byNet}, matrix)) return false;
    const bool hasOutside = std::ranges::any_of(
        membersOf(list), [](ObjectHeader* object) { return !isPutBackByNet(object, PutBack::byNet); });
    if (!hasOutside) return true;
    if (isOperationRefused()) return false;
    if (moveWhole({.list = list, .putBack = PutBack::byNet, .outsideTheNet = true}, matrix)) return true;
    failOperation("an object refused the transform");
    return false;
}

[[gnu::noinline]] int transformChainWhole(ObjectHeader*& first, const Matrix4& matrix) {
    if (!noneMovesFirst(ChainMembers(first), matrix)) return moveWhole({.chain = &first}, matrix) ? 0 : 1;
    const DecidedTransforms decided;
    return moveRestOfChain(first, matrix);
}

} // namespace

// In the outermost transform the members are decided whole; within a transform decided already, this is its
// second pass.
bool transformAllOrNone(ObjectList* objects, const Matrix4& matrix) {
    if (!decidesTransformWhole()) return moveTheRest({.list = objects}, matrix);
    return transformAllOrNone(objects, matrix, {.movesInPlace = noneMovesFirst(membersOf(objects), matrix)});
}

bool transformAllOrNone(ObjectList* objects, const Matrix4& matrix, const TransformOutlook& outlook,
                        PutBack putBack) {
    const MovedMembers members{.list = objects};
    if (!decidesTransformWhole()) return moveTheRest(members, matrix);
    if (!outlook.movesInPlace)
        return putBack == PutBack::byNet ? moveWholeUnderNet(objects, matrix) : moveWhole(members, matrix);
    const DecidedTransforms decided;
    return moveTheRest(members, matrix);
}

int transformMembers(ObjectHeader*& first, const Matrix4& matrix) {
    // Most transforms of a chain lie within one decided already, and pass straight on: the cost of a level.
    if (decidesTransformWhole()) return transformChainWhole(first, matrix);
    return moveRestOfChain(first, matrix);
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
    // The members are listed first, so that memory running out for the list leaves the container as it was.
    const std::vector<ObjectHeader*> members = everyChildOf(container);
    // A member that the drawing holds too is kept for undo as the drawing's own object, as a transform of the
    // container keeps it: the container's kept copy holds only a copy of it. Without memory for that, nothing
    // changes.
    for (ObjectHeader* member : members)
        if (isInDrawing(member)) rememberForUndo(member);
    if (!std::ranges::all_of(
            members, [](ObjectHeader* member) { return !isInDrawing(member) || isKeptForUndo(member); })) {
        hostOutOfMemory();
        return ERR_FAILED;
    }
    int status = sendToParent(classId, CM_SET_ATTR, container, &key, &value);
    // Where its own record or a member refuses, as for want of memory, the container refuses whole: its
    // caller puts it back. What took the change before the refusal is no longer as it was, which the drawing
    // learns, so that the word is undone rather than its keeps let go. A member without the key is left as it
    // is.
    if (status != OP_OK && status != ERR_UNDEFINED) return status;
    for (ObjectHeader* member : members) {
        const ScopedValue untold(member->owner, nullptr);
        const int set = hostSetObjectAttrValue(member, key, value);
        if (set != OP_OK && set != ERR_UNDEFINED) {
            if (status == OP_OK) noteChange(drawingObjectHolding(container));
            return set;
        }
        if (set == OP_OK) status = OP_OK;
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
    case CM_NOT_AS_DRAWN: return anyMemberIsNotAsDrawn(object);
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
    return guarded(nullptr, [&] {
        if (isA(object, shapeClasses.instance)) return placedMembersOf(*static_cast<SymbolInstance*>(object));
        ObjectList* members = makeList(everyChildOf(object));
        if (!members) throw std::bad_alloc(); // told as any other lack of memory
        return members;
    });
}
