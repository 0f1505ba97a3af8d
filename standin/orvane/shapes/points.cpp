// Point handles, and their links to the key points of other objects.
#include "host/points.h"

#include "common/matrix4.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "host/shapes.h"
#include "host/tracking.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if ORVANE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace standin {
namespace {

// A handle lies on a key point when they agree to this fraction of the larger coordinate of the two: some
// thousands of times the rounding of either, which a point placed on it by a transform of its own or by a
// follow keeps, at any size; far tighter than a billionth, which at 1e20 would take in a handle 1e11 off the
// point. The rest of the source does not count: a line from the origin far out takes in no handle that
// stands a visible distance off its near end.
constexpr double kLinkTolerance = 1e-12;

// Up to this many objects, telling them apart by looking through them costs less than building a set of them.
constexpr std::size_t kFewToLookThrough = 8;

struct Link {
    ObjectHeader* holder = nullptr; // what follows: the dependant, or the member of it whose handle it is
    ObjectHeader* source = nullptr; // null for a handle that is not linked
    std::size_t keyPoint = 0;
    Link* previous = nullptr; // the neighbours among the handles linked to the same source
    Link* next = nullptr;
};

// The handles linked to one source, in the order they were linked.
struct Followers {
    Link* first = nullptr;
    Link* last = nullptr;
};

// A handle's point and its entry share a slot of a pool, so that making a handle searches nothing and the
// handles of an object lie side by side, however many handles the drawing and its undo log hold. A link is
// made, passed and undone without allocating: a handle's entry lives as long as the handle, and the followers
// of a source are a chain through the entries, so that a link is all or nothing and its cost does not grow
// with the other followers of its source.
struct HandleSlot {
    Vec3 point; // first: a handle is the address of its slot
    Link link;
};

// A free slot's link names this mark as its holder, which no link of a handle can; its point holds the next
// free slot.
alignas(ObjectHeader) char freeSlotMark;
ObjectHeader* const kFreeSlot = reinterpret_cast<ObjectHeader*>(&freeSlotMark);

// What lies in a free slot but its holder, which a sanitizer may then report read or written.
void markFree(HandleSlot& slot) {
#if ORVANE_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(&slot.point, sizeof slot.point);
    ASAN_POISON_MEMORY_REGION(&slot.link.source,
                              sizeof slot - offsetof(HandleSlot, link) - offsetof(Link, source));
#else
    (void)slot;
#endif
}

void markTaken(HandleSlot& slot) {
#if ORVANE_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(&slot, sizeof slot);
#else
    (void)slot;
#endif
}

// The slots, in chunks that are never freed, as the entries of a map would not be. Whether an address is that
// of a live handle is told from the chunks' places and the slot's holder, without reading anything else.
class HandlePool {
public:
    // A slot for a new handle, holding `point` and linked to nothing. Throws std::bad_alloc, and then takes
    // none.
    HandleSlot& take(const Vec3& point) {
        if (!firstFree) addChunk();
        HandleSlot& slot = *firstFree;
        markTaken(slot);
        std::memcpy(&firstFree, &slot.point, sizeof firstFree);
        slot = {point, {}};
        return slot;
    }

    void give(HandleSlot& slot) noexcept {
        slot.link = {.holder = kFreeSlot};
#if ORVANE_ADDRESS_SANITIZER
        // A freed slot is held back for a while, as the heap holds back a freed block, so that a handle used
        // after it was freed is reported rather than naming the next handle made.
        markFree(slot);
        HandleSlot* const oldest = std::exchange(heldBack[nextHeldBack], &slot);
        nextHeldBack = (nextHeldBack + 1) % heldBack.size();
        if (oldest) addFree(*oldest);
#else
        addFree(slot);
#endif
    }

    // The slot of the live handle at that address; null for any other address.
    HandleSlot* slotOf(const Vec3* address) const {
        const std::uintptr_t place = placeOf(address);
        const auto after = std::ranges::upper_bound(chunks, place, {}, startOf);
        if (after == chunks.begin()) return nullptr;
        const std::uintptr_t offset = place - startOf(*std::prev(after));
        if (offset >= kChunkSize * sizeof(HandleSlot) || offset % sizeof(HandleSlot) != 0) return nullptr;
        HandleSlot& slot = (*std::prev(after))[offset / sizeof(HandleSlot)];
        return slot.link.holder != kFreeSlot ? &slot : nullptr;
    }

private:
    using Chunk = std::unique_ptr<HandleSlot[]>;
    static constexpr std::size_t kChunkSize = 1024; // slots

    static std::uintptr_t placeOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }
    static std::uintptr_t startOf(const Chunk& chunk) { return placeOf(chunk.get()); }

    void addChunk() {
        chunks.reserve(chunks.size() + 1);
        Chunk chunk = std::make_unique<HandleSlot[]>(kChunkSize);
        for (std::size_t index = kChunkSize; index-- > 0;) {
            chunk[index].link = {.holder = kFreeSlot};
            addFree(chunk[index]);
        }
        chunks.insert(std::ranges::upper_bound(chunks, startOf(chunk), {}, startOf), std::move(chunk));
    }

    // Puts a slot that holds no handle first in the free list.
    void addFree(HandleSlot& slot) noexcept {
        markTaken(slot);
        std::memcpy(&slot.point, &firstFree, sizeof firstFree);
        firstFree = &slot;
        markFree(slot);
    }

    std::vector<Chunk> chunks; // in the order of their places
    HandleSlot* firstFree = nullptr;
#if ORVANE_ADDRESS_SANITIZER
    std::array<HandleSlot*, 4 * kChunkSize> heldBack{}; // the slots freed last, oldest at `nextHeldBack`
    std::size_t nextHeldBack = 0;
#endif
};

struct KeyPoint {
    Vec3 point;
    const Vec3* address; // only for comparing: it may be that of a temporary
};

// How a source changed while follows were owed: moved as one body by `matrix`, or otherwise.
struct SourceChange {
    Matrix4 matrix;
    bool isBody;
};

// The scopes of FollowWhenAllHasMoved that last, and whether a follow was owed since the outermost began: a
// few stores about every transform, which outlast the objects destroyed as the process ends.
struct Owing {
    int scopes = 0;
    bool isAny = false;
};
Owing owing;

// The follows owed while a FollowWhenAllHasMoved lasts, and how the sources they follow changed meanwhile.
struct OwedFollows {
    std::vector<ObjectHeader*> owed; // in the order first owed; null for one settled or destroyed since
    // The place in `owed` of each owed since the scope began: still owed where that place holds it.
    std::unordered_map<const ObjectHeader*, std::size_t> owedAt;
    std::unordered_map<const ObjectHeader*, SourceChange> changed;
    // While they are settled, the key points of the sources that the followers refresh from, each listed once
    // until it changes again, so that following a clump of many members costs the followers and the clump's
    // key points, not their product.
    bool isSettling = false;
    std::unordered_map<const ObjectHeader*, std::vector<KeyPoint>> listed;

    bool isOwed(const ObjectHeader* holder) const {
        const auto place = owedAt.find(holder);
        return place != owedAt.end() && owed[place->second] == holder;
    }
};

struct PointHandles {
    HandlePool handles;                                          // one slot for every handle that is alive
    std::unordered_map<const ObjectHeader*, Followers> bySource; // only sources that something follows
    OwedFollows follows;
};

PointHandles& pointHandles() {
    static auto& handles = *new PointHandles; // objects may be destroyed until the process ends
    return handles;
}

// Throws when memory ran out for one of them, here or where the object lists them: a list with one left out
// would give the others' places.
std::vector<KeyPoint> keyPointsOf(ObjectHeader* object) {
    WholeListing<KeyPoint> listing;
    const HandleProc collect = [](const Vec3& point, void* context, int) {
        static_cast<WholeListing<KeyPoint>*>(context)->add({point, &point});
    };
    if (hostForEachKeyPoint(object, collect, &listing, 0) < 0) throw ToldShortage();
    return std::move(listing).take();
}

using Holders = std::unordered_map<const Vec3*, ObjectHeader*>;

// Notes what holds each of the points, the object's key points: the member of it, at any depth, whose handle
// it is, since a container's key points are its members' and each member follows its own links; or the
// object itself. The first member that lists a point holds it. One walk: each member lists its points once.
void findHolders(ObjectHeader* object, std::span<const KeyPoint> points, Holders& holders) {
    for (ObjectHeader* member : everyChildOf(object)) findHolders(member, keyPointsOf(member), holders);
    for (const KeyPoint& key : points) holders.try_emplace(key.address, object);
}

// Whether the object is an instance, or a container that holds one at any depth. Throws as everyChildOf does.
bool showsAnInstance(ObjectHeader* object) {
    if (isA(object, shapeClasses.instance)) return true;
    return std::ranges::any_of(everyChildOf(object), showsAnInstance);
}

void attach(Link& link, ObjectHeader* source, Followers& followers) {
    link.source = source;
    link.previous = followers.last;
    link.next = nullptr;
    (followers.last ? followers.last->next : followers.first) = &link;
    followers.last = &link;
}

// Puts `link` where `place` is among the followers of its source, and leaves `place` unlinked.
void replace(Link& place, Link& link) {
    Followers& followers = pointHandles().bySource.at(place.source);
    link.source = place.source;
    link.keyPoint = place.keyPoint;
    link.previous = place.previous;
    link.next = place.next;
    (link.previous ? link.previous->next : followers.first) = &link;
    (link.next ? link.next->previous : followers.last) = &link;
    place = {};
}

void unlink(Link& link) {
    if (!link.source) return;
    auto& bySource = pointHandles().bySource;
    const auto entry = bySource.find(link.source);
    Followers& followers = entry->second;
    (link.previous ? link.previous->next : followers.first) = link.next;
    (link.next ? link.next->previous : followers.last) = link.previous;
    if (!followers.first) bySource.erase(entry);
    link = {};
}

const Link* firstFollowerOf(const ObjectHeader* source) {
    const auto& bySource = pointHandles().bySource;
    if (bySource.empty()) return nullptr; // nothing is linked
    const auto entry = bySource.find(source);
    return entry == bySource.end() ? nullptr : entry->second.first;
}

// The point of the handle whose entry the link is.
const Vec3& handleOf(const Link& link) {
    const auto* const slot = reinterpret_cast<const HandleSlot*>(reinterpret_cast<const char*>(&link) -
                                                                 offsetof(HandleSlot, link));
    return slot->point;
}

bool liesOn(const Vec3& handle, const Vec3& point) {
    return distance(handle, point) <= kLinkTolerance * std::max(maxNorm(point), maxNorm(handle));
}

// Whether a change of one of the objects reaches `target`: through what follows it, at any remove, and
// through the containers that hold it, since a container hears of each change of its members. Links never
// close a ring, so the walk ends; it visits each object once, from all of them at once.
bool changeReaches(std::span<ObjectHeader* const> objects, const ObjectHeader* target) {
    std::vector<ObjectHeader*> reached;
    std::unordered_set<const ObjectHeader*> seen;
    const auto reach = [&](ObjectHeader* next) {
        if (next && seen.insert(next).second) reached.push_back(next);
    };
    for (ObjectHeader* object : objects) reach(object);
    for (std::size_t at = 0; at < reached.size(); ++at) {
        ObjectHeader* changed = reached[at];
        if (changed == target) return true;
        reach(changed->owner);
        for (const Link* link = firstFollowerOf(changed); link; link = link->next) reach(link->holder);
    }
    return false;
}

// The key points of a source whose followers are following it, listed once for all of them when the first
// asks: a container's are all of its members', which each follower's handles would otherwise list again.
// Followers never reach their source, so that the listing holds while they follow.
class FollowedSource {
public:
    explicit FollowedSource(const ObjectHeader* source) : source_(source), outer_(innermost) {
        // A source changed again while its followers follow is listed anew.
        for (FollowedSource* scope = outer_; scope; scope = scope->outer_)
            if (scope->source_ == source) scope->points_.reset();
        innermost = this;
    }
    ~FollowedSource() { innermost = outer_; }
    FollowedSource(const FollowedSource&) = delete;
    FollowedSource& operator=(const FollowedSource&) = delete;

    // The key points of the source, listed at most once while its followers follow; those of any other
    // object listed as they stand. Throws as keyPointsOf does.
    static std::span<const KeyPoint> pointsOf(ObjectHeader* source, std::vector<KeyPoint>& listed) {
        for (FollowedSource* scope = innermost; scope; scope = scope->outer_) {
            if (scope->source_ != source) continue;
            if (!scope->points_) scope->points_ = keyPointsOf(source);
            return *scope->points_;
        }
        OwedFollows& follows = pointHandles().follows;
        if (follows.isSettling) {
            const auto [found, isNew] = follows.listed.try_emplace(source);
            if (isNew) {
                try {
                    found->second = keyPointsOf(source);
                } catch (...) {
                    follows.listed.erase(found);
                    throw;
                }
            }
            return found->second;
        }
        listed = keyPointsOf(source);
        return listed;
    }

private:
    const ObjectHeader* source_;
    std::optional<std::vector<KeyPoint>> points_;
    FollowedSource* outer_;
    static inline FollowedSource* innermost = nullptr;
};

// Whether what holds a handle lies, at any depth, in an object taken out of the drawing. Such a follower
// keeps its links but does not follow while it is out, so that it never refuses a change of what stays: what
// undo or redo puts back stands where its sources then stand, and what comes back otherwise, where a source
// changed meanwhile, follows them as it enters (followOnEntering). An object that was never in the drawing,
// as a plug-in's own, follows wherever it is. A member that was put into the drawing as well lies in it
// whatever becomes of its container.
bool isTakenOut(ObjectHeader* holder) {
    const ObjectHeader* const outermost = drawingObjectHolding(holder);
    return !isInDrawing(outermost) && outermost->hasFlag(OBJECT_REMOVED);
}

// Notes how the source changed, and that each of the holders owes a follow, but for one that could not
// follow now. Without memory for the notes none is owed, and the operation under way, which has moved what
// they follow, fails and is undone whole.
void oweFollows(const ObjectHeader* source, std::span<ObjectHeader* const> holders) {
    OwedFollows& follows = pointHandles().follows;
    owing.isAny = true;
    const bool isNoted = guarded(false, [&] {
        // Room first, growing as push_back grows, so that a move of many sources costs what they cost.
        if (const std::size_t needed = follows.owed.size() + holders.size(); needed > follows.owed.capacity())
            follows.owed.reserve(std::max(needed, 2 * follows.owed.capacity()));
        const Matrix4* const motion = MovingAsABody::motionOf(source, nullptr);
        const auto [change, isNew] = follows.changed.try_emplace(source, SourceChange{{}, motion != nullptr});
        if (motion && (isNew || (change->second.isBody && change->second.matrix == *motion)))
            change->second.matrix = *motion;
        else
            change->second.isBody = false;
        for (ObjectHeader* holder : holders) {
            if (!canFollowNow(holder) || follows.isOwed(holder)) continue;
            follows.owedAt.insert_or_assign(holder, follows.owed.size());
            follows.owed.push_back(holder);
        }
        return true;
    });
    if (!isNoted) failOperation("there is not enough memory to note what follows a changed object");
}

// Lets each holder that `list` puts in the vector it is given follow its links once, in that order; where
// they follow `changed`, a source, while a FollowWhenAllHasMoved lasts, they owe the follow instead. Without
// memory to list them none follows, and the operation under way, which has moved what they follow, fails and
// is undone whole.
template <class List>
void letFollow(const ObjectHeader* changed, List&& list) {
    std::vector<ObjectHeader*> holders;
    const bool isListed = guarded(false, [&] {
        list(holders);
        return true;
    });
    if (!isListed) return failOperation("there is not enough memory to follow a changed object");
    if (changed && owing.scopes > 0) return oweFollows(changed, holders);
    for (ObjectHeader* holder : holders) updateLinked(holder);
}

// Lets what holds each handle linked to the source follow it, once, in the order they were linked, but for
// what is taken out of the drawing, which owes the follow as it comes back; so does a source out of the
// drawing to what follows it, which undo may take back from this change. Most sources have a few followers,
// so that the holders are told apart by looking through those found so far; past that, by a set, so that the
// cost grows as the followers do.
void updateDependants(ObjectHeader* source) {
    const Link* const first = firstFollowerOf(source);
    if (!first) return; // as for most
    if (isTakenOut(source)) drawingObjectHolding(source)->setFlag(kChangedWhileOut);
    if (owing.isAny) pointHandles().follows.listed.erase(source);
    const FollowedSource followed(source);
    letFollow(source, [&](std::vector<ObjectHeader*>& holders) {
        std::optional<std::unordered_set<const ObjectHeader*>> seen;
        for (const Link* link = first; link; link = link->next) {
            ObjectHeader* holder = link->holder;
            if (isTakenOut(holder)) {
                noteSourceChangedWhileOut(drawingObjectHolding(holder));
                continue;
            }
            const bool isNew =
                seen ? seen->insert(holder).second : std::ranges::find(holders, holder) == holders.end();
            if (!isNew) continue;
            holders.push_back(holder);
            if (!seen && holders.size() == kFewToLookThrough) seen.emplace(holders.begin(), holders.end());
        }
    });
}

// What owes a follow, or changed while follows are owed, and is destroyed takes no part in them: its place
// may hold another object next.
void forgetOwedFollow(const ObjectHeader* object) noexcept {
    OwedFollows& follows = pointHandles().follows;
    follows.changed.erase(object);
    follows.listed.erase(object);
    if (const auto owed = follows.owedAt.find(object); owed != follows.owedAt.end()) {
        if (follows.owed[owed->second] == object) follows.owed[owed->second] = nullptr;
        follows.owedAt.erase(owed);
    }
}

void forgetSource(ObjectHeader* source) {
    PointHandles& handles = pointHandles();
    if (owing.isAny) forgetOwedFollow(source);
    const auto entry = handles.bySource.find(source);
    if (entry == handles.bySource.end()) return;
    for (Link* link = entry->second.first; link;) *std::exchange(link, link->next) = {};
    handles.bySource.erase(entry);
}

// The object and its copy, then each member of the object at any depth and the copy's member in the same
// place: what follows one of them follows the other once links are passed. A copy's members stand where the
// object's do; those of a symbol are the same objects, and are left out. Throws as everyChildOf does.
void pairWithCopy(ObjectHeader* from, ObjectHeader* to,
                  std::vector<std::pair<ObjectHeader*, ObjectHeader*>>& pairs) {
    if (from == to) return;
    pairs.emplace_back(from, to);
    const std::vector<ObjectHeader*> was = everyChildOf(from), now = everyChildOf(to);
    for (std::size_t index = 0; index < std::min(was.size(), now.size()); ++index)
        pairWithCopy(was[index], now[index], pairs);
}

// A copy that takes the place of what owes a follow owes it instead, and stands for it as a changed source.
// Allocates nothing: the entries are taken over.
void passOwedFollow(const ObjectHeader* from, ObjectHeader* to) noexcept {
    if (!owing.isAny) return;
    OwedFollows& follows = pointHandles().follows;
    if (auto change = follows.changed.extract(from)) {
        change.key() = to;
        follows.changed.insert(std::move(change));
    }
    follows.listed.erase(from);
    if (!follows.isOwed(from)) return;
    auto owed = follows.owedAt.extract(from);
    const std::size_t place = owed.mapped();
    if (follows.isOwed(to)) {
        follows.owed[place] = nullptr;
        return;
    }
    follows.owed[place] = to;
    if (const auto settled = follows.owedAt.find(to); settled != follows.owedAt.end()) {
        settled->second = place;
        return;
    }
    owed.key() = to;
    follows.owedAt.insert(std::move(owed));
}

// What follows `from` follows `to` instead, after whatever follows `to` already. Allocates nothing: the
// entry of `from` takes the key of `to` where `to` has none, and the map keeps its size.
void passFollowers(ObjectHeader* from, ObjectHeader* to) noexcept {
    passOwedFollow(from, to);
    auto& bySource = pointHandles().bySource;
    const auto was = bySource.find(from);
    if (was == bySource.end()) return;
    if (const auto now = bySource.find(to); now != bySource.end()) {
        for (Link* link = was->second.first; link;) attach(*std::exchange(link, link->next), to, now->second);
        bySource.erase(was);
        return;
    }
    auto entry = bySource.extract(was);
    entry.key() = to;
    for (Link* link = entry.mapped().first; link; link = link->next) link->source = to;
    bySource.insert(std::move(entry));
}

// The dependant that is settling the follow it owed, and how the scope that owed it moved it.
struct Settling {
    const ObjectHeader* follower;
    bool isMoved;               // by the scope, with what holds it
    const Matrix4* move;        // as one body; null where it moved otherwise
    const Matrix4* back;        // the inverse of that move; null where it has none
    mutable Matrix4 relative{}; // the last answer that is neither the move, its inverse nor the identity
};
const Settling* settling = nullptr;

// How the source moved relative to the settling dependant, as one body; null where it changed otherwise, or
// where the dependant moved and the inverse of its move is not known. A source that the scope did not change
// stands still, so that it moves by the inverse of the dependant's own move; one moved with it by the same
// move stays where it is to it.
const Matrix4* motionRelativeTo(const Settling& settling, const ObjectHeader* source) {
    const OwedFollows& follows = pointHandles().follows;
    const auto change = follows.changed.find(source);
    const SourceChange* const changed = change == follows.changed.end() ? nullptr : &change->second;
    if (changed && !changed->isBody) return nullptr;
    if (!settling.isMoved) return changed ? &changed->matrix : nullptr;
    if (!settling.back) return nullptr;
    if (!changed) return settling.back;
    if (changed->matrix == *settling.move) return &kIdentityMatrix;
    settling.relative = concatenate(*settling.back, changed->matrix);
    return &settling.relative;
}

} // namespace

const Matrix4* MovingAsABody::motionOf(const ObjectHeader* source, const ObjectHeader* follower) {
    for (const MovingAsABody* scope = innermost; scope; scope = scope->outer_)
        if (scope->object_ == source) return scope->matrix_;
    if (settling && follower && settling->follower == follower) return motionRelativeTo(*settling, source);
    return nullptr;
}

namespace {

// What a move moved, and the members of a list among them, which a list moves and does not hold: told apart
// by looking through them where they are few, and past that by a set.
class MovedObjects {
public:
    // Throws std::bad_alloc.
    explicit MovedObjects(std::span<ObjectHeader* const> moved) {
        for (ObjectHeader* object : moved) {
            moved_.push_back(object);
            if (!isListObject(object)) continue;
            for (ObjectHeader* member : membersOf(static_cast<ObjectList*>(object))) moved_.push_back(member);
        }
        if (moved_.size() > kFewToLookThrough) set_.emplace(moved_.begin(), moved_.end());
    }

    // Whether the object, or what holds it at any depth, is one of them.
    bool holds(const ObjectHeader* object) const {
        for (; object; object = object->owner)
            if (set_ ? set_->contains(object) : std::ranges::find(moved_, object) != moved_.end())
                return true;
        return false;
    }

private:
    std::vector<const ObjectHeader*> moved_;
    std::optional<std::unordered_set<const ObjectHeader*>> set_;
};

// Whether the settling dependant stands where its links put it: it moved with each of its sources by the
// same move, and each of its linked handles lies on the point it follows, which a source that the move
// replaced, as a circle by an ellipse, may hold elsewhere. Throws as keyPointsOf does.
bool standsWithItsSources(ObjectHeader* follower, const Settling& settling) {
    if (!settling.isMoved) return false;
    const ObjectHeader* listed = nullptr;
    std::vector<KeyPoint> points; // of `listed`
    for (const KeyPoint& key : keyPointsOf(follower)) {
        const HandleSlot* const handle = pointHandles().handles.slotOf(key.address);
        if (!handle || !handle->link.source || handle->link.holder != follower) continue;
        const Link& link = handle->link;
        if (motionRelativeTo(settling, link.source) != &kIdentityMatrix) return false;
        if (std::exchange(listed, link.source) != link.source) points = keyPointsOf(link.source);
        if (link.keyPoint >= points.size() || !liesOn(key.point, points[link.keyPoint].point)) return false;
    }
    return true;
}

} // namespace

FollowWhenAllHasMoved::FollowWhenAllHasMoved() : isOutermost_(owing.scopes++ == 0) {}

FollowWhenAllHasMoved::~FollowWhenAllHasMoved() {
    if (--owing.scopes > 0 || !std::exchange(owing.isAny, false)) return;
    OwedFollows& follows = pointHandles().follows;
    follows.owed = {};
    follows.owedAt = {};
    follows.changed = {};
    follows.listed = {};
}

void FollowWhenAllHasMoved::follow(std::span<ObjectHeader* const> moved, const Matrix4* move) const {
    if (!isOutermost_ || !owing.isAny) return;
    OwedFollows& follows = pointHandles().follows;
    const std::optional<Matrix4> back = move ? inverse(*move) : std::nullopt;
    std::optional<MovedObjects> movedOnes;
    if (!guarded(false, [&] { return movedOnes.emplace(moved), true; }))
        return failOperation("there is not enough memory to follow a changed object");
    const ScopedValue isSettling(follows.isSettling, true);
    // What a follow changes in turn is owed after the rest, and settled in the same way.
    for (std::size_t at = 0; at < follows.owed.size(); ++at) {
        ObjectHeader* const follower = std::exchange(follows.owed[at], nullptr);
        if (!follower) continue;
        const Settling settles{follower, movedOnes->holds(follower), move, back ? &*back : nullptr};
        const std::optional<bool> stands = guarded(
            std::optional<bool>(), [&] { return std::optional(standsWithItsSources(follower, settles)); });
        if (!stands) return failOperation("there is not enough memory to follow a changed object");
        if (*stands) continue;
        const ScopedValue<const Settling*> under(settling, &settles);
        updateLinked(follower);
    }
}

void FollowWhenAllHasMoved::follow(const ObjectList* moved, const Matrix4* move) const {
    if (!isOutermost_ || !owing.isAny) return;
    std::vector<ObjectHeader*> listed;
    const bool isListed = guarded(false, [&] {
        for (ObjectHeader* object : membersOf(moved)) listed.push_back(object);
        return true;
    });
    if (!isListed) return failOperation("there is not enough memory to follow a changed object");
    follow(listed, move);
}

void followLinkedGeometry() { addObjectObserver({updateDependants, forgetSource}); }

std::optional<std::vector<PointHandle>> pointHandlesOf(ObjectHeader* object) {
    return guarded(std::optional<std::vector<PointHandle>>(), [&] {
        std::vector<PointHandle> handles;
        for (const KeyPoint& key : keyPointsOf(object))
            if (pointHandles().handles.slotOf(key.address))
                handles.push_back(const_cast<PointHandle>(key.address));
        return std::optional(std::move(handles));
    });
}

int linkPoints(ObjectHeader* dependant, ObjectHeader* source) {
    if (dependant == source) return kClosesARing;
    return guarded(kNoMemoryToLink, [&] {
        PointHandles& handles = pointHandles();
        const std::vector<KeyPoint> targets = keyPointsOf(source), own = keyPointsOf(dependant);
        struct Made {
            const Vec3* handle;
            Link* link;
            std::size_t keyPoint; // the one of the source's that it follows
        };
        std::vector<Made> made;
        for (const KeyPoint& point : own) {
            // The nearest of the source's key points, where it lies within the tolerance: far out, that may
            // span several of them, and the first would take the handle to another's place.
            const auto target = std::ranges::min_element(
                targets, {}, [&](const KeyPoint& other) { return distance(point.point, other.point); });
            const bool liesOnIt = target != targets.end() && liesOn(point.point, target->point);
            HandleSlot* const handle = handles.handles.slotOf(point.address);
            if (handle && liesOnIt)
                made.push_back(
                    {point.address, &handle->link, static_cast<std::size_t>(target - targets.begin())});
        }
        if (made.empty()) return showsAnInstance(dependant) ? kInstanceCannotFollow : 0;
        Holders holders;
        findHolders(dependant, own, holders);
        // All or none: a handle whose holder already moves the source would follow its own move.
        std::vector<ObjectHeader*> followers;
        for (const Made& each : made) followers.push_back(holders.at(each.handle));
        if (changeReaches(followers, source)) return kClosesARing;
        // The last that may want memory; from here on nothing does.
        Followers& linked = handles.bySource[source];
        for (const auto& [handle, link, keyPoint] : made) {
            if (link->source != source) {
                unlink(*link);
                attach(*link, source, linked);
            }
            link->holder = holders.at(handle);
            link->keyPoint = keyPoint;
        }
        return static_cast<int>(made.size());
    });
}

bool copyLinks(std::span<ObjectHeader* const> objects, std::span<ObjectHeader* const> copies) {
    PointHandles& handles = pointHandles();
    if (handles.bySource.empty()) return true; // nothing is linked
    const bool copied = guarded(false, [&] {
        std::vector<std::pair<ObjectHeader*, ObjectHeader*>> pairs;
        for (std::size_t index = 0; index < objects.size(); ++index)
            pairWithCopy(objects[index], copies[index], pairs);
        const std::unordered_map<const ObjectHeader*, ObjectHeader*> copyOf(pairs.begin(), pairs.end());
        struct Copied {
            Link* fresh;
            ObjectHeader* source;
            std::size_t keyPoint;
            ObjectHeader* holder;
            Followers* followers = nullptr;
        };
        std::vector<Copied> made;
        for (std::size_t index = 0; index < objects.size(); ++index) {
            if (objects[index] == copies[index]) continue;
            const std::vector<KeyPoint> was = keyPointsOf(objects[index]), now = keyPointsOf(copies[index]);
            Holders holders;
            for (std::size_t point = 0; point < std::min(was.size(), now.size()); ++point) {
                const HandleSlot* const old = handles.handles.slotOf(was[point].address);
                HandleSlot* const fresh = handles.handles.slotOf(now[point].address);
                if (!old || !fresh || old == fresh || !old->link.source || fresh->link.source) continue;
                if (holders.empty()) findHolders(copies[index], now, holders);
                const auto inCopy = copyOf.find(old->link.source);
                made.push_back({&fresh->link, inCopy == copyOf.end() ? old->link.source : inCopy->second,
                                old->link.keyPoint, holders.at(now[point].address)});
            }
        }
        // The followers of sources that have none yet are made room for first; without memory, none is left.
        try {
            for (Copied& each : made) each.followers = &handles.bySource[each.source];
        } catch (const std::bad_alloc&) {
            std::erase_if(handles.bySource, [](const auto& entry) { return !entry.second.first; });
            throw;
        }
        // From here on nothing wants memory.
        for (const Copied& each : made) {
            each.fresh->holder = each.holder;
            each.fresh->keyPoint = each.keyPoint;
            attach(*each.fresh, each.source, *each.followers);
        }
        return true;
    });
    return copied;
}

void followOnEntering(ObjectHeader* object) {
    PointHandles& handles = pointHandles();
    if (handles.bySource.empty()) return; // nothing is linked
    letFollow(nullptr, [&](std::vector<ObjectHeader*>& holders) {
        const auto add = [&](ObjectHeader* holder) {
            if (std::ranges::find(holders, holder) == holders.end()) holders.push_back(holder);
        };
        if (object->hasFlag(kSourceChangedWhileOut)) {
            const std::vector<KeyPoint> own = keyPointsOf(object);
            std::vector<const KeyPoint*> linked;
            for (const KeyPoint& point : own)
                if (const HandleSlot* handle = handles.handles.slotOf(point.address);
                    handle && handle->link.source)
                    linked.push_back(&point);
            Holders found;
            if (!linked.empty()) findHolders(object, own, found);
            for (const KeyPoint* point : linked) add(found.at(point->address));
        }
        if (object->hasFlag(kChangedWhileOut)) {
            // What follows the object or a member of it from the drawing; what follows within it moved with
            // it.
            std::vector<ObjectHeader*> sources{object};
            for (std::size_t at = 0; at < sources.size(); ++at)
                std::ranges::copy(everyChildOf(sources[at]), std::back_inserter(sources));
            for (ObjectHeader* source : sources)
                for (const Link* link = firstFollowerOf(source); link; link = link->next)
                    if (!isTakenOut(link->holder)) add(link->holder);
        }
    });
}

namespace {

// The point that a handle noted by WhereFollowersLay follows now, where its link still holds and its source
// is in the drawing. The handles are noted source by source, so that the last source's points serve the next
// most often. Throws std::bad_alloc where memory runs out for them.
struct FollowedSources {
    const ObjectHeader* last = nullptr;
    std::vector<KeyPoint> points; // of the last
};

const KeyPoint* pointNowFollowed(const Vec3* handle, const ObjectHeader* holder, FollowedSources& sources) {
    const HandleSlot* const slot = pointHandles().handles.slotOf(handle);
    if (!slot || slot->link.holder != holder || !slot->link.source || isTakenOut(slot->link.source))
        return nullptr;
    if (sources.last != slot->link.source) {
        sources.last = slot->link.source;
        sources.points = keyPointsOf(slot->link.source);
    }
    const std::size_t keyPoint = slot->link.keyPoint;
    return keyPoint < sources.points.size() ? &sources.points[keyPoint] : nullptr;
}

} // namespace

WhereFollowersLay::WhereFollowersLay(std::span<ObjectHeader* const> replaced) {
    PointHandles& handles = pointHandles();
    if (handles.bySource.empty()) return; // nothing is linked
    std::vector<ObjectHeader*> sources(replaced.begin(), replaced.end());
    for (std::size_t at = 0; at < sources.size(); ++at)
        std::ranges::copy(everyChildOf(sources[at]), std::back_inserter(sources));
    const std::unordered_set<const ObjectHeader*> putBack(replaced.begin(), replaced.end());
    std::unordered_set<const ObjectHeader*> listed;
    for (ObjectHeader* source : sources) {
        const Link* link = firstFollowerOf(source);
        if (!link || !listed.insert(source).second) continue;
        const std::vector<KeyPoint> points = keyPointsOf(source);
        for (; link; link = link->next) {
            ObjectHeader* const holder = link->holder;
            if (link->keyPoint >= points.size() || isTakenOut(holder) ||
                putBack.contains(drawingObjectHolding(holder)))
                continue;
            const Vec3& handle = handleOf(*link);
            const Vec3& was = points[link->keyPoint].point;
            noted_.push_back({&handle, holder, was, liesOn(handle, was)});
        }
    }
}

void WhereFollowersLay::follow() const {
    if (noted_.empty()) return;
    letFollow(nullptr, [&](std::vector<ObjectHeader*>& holders) {
        FollowedSources sources;
        const auto hasMoved = [&](const Noted& each) {
            const KeyPoint* const now = pointNowFollowed(each.handle, each.holder, sources);
            return now && now->point != each.was;
        };
        // Most reverts move no point that a follower lay on: then none is listed.
        if (std::ranges::none_of(noted_, [&](const Noted& each) { return each.lay && hasMoved(each); }))
            return;
        struct Verdict {
            ObjectHeader* holder;
            bool lay = true, moved = false;
        };
        std::vector<Verdict> verdicts; // in the order noted
        std::unordered_map<const ObjectHeader*, std::size_t> verdictOf;
        for (const Noted& each : noted_) {
            const auto [found, isNew] = verdictOf.try_emplace(each.holder, verdicts.size());
            if (isNew) verdicts.push_back({each.holder});
            Verdict& verdict = verdicts[found->second];
            verdict.lay = verdict.lay && each.lay;
            if (verdict.lay && hasMoved(each)) verdict.moved = true;
        }
        for (const Verdict& verdict : verdicts)
            if (verdict.lay && verdict.moved) holders.push_back(verdict.holder);
    });
}

bool passLinks(ObjectHeader* from, ObjectHeader* to) {
    PointHandles& handles = pointHandles();
    if (from == to || handles.bySource.empty()) return true; // nothing is linked
    const bool passed = guarded(false, [&] {
        const std::vector<KeyPoint> was = keyPointsOf(from), now = keyPointsOf(to);
        struct Passed {
            Link *old, *fresh;
            const Vec3* handle; // the fresh one
        };
        std::vector<Passed> passed;
        for (std::size_t index = 0; index < std::min(was.size(), now.size()); ++index) {
            HandleSlot* const old = handles.handles.slotOf(was[index].address);
            HandleSlot* const fresh = handles.handles.slotOf(now[index].address);
            if (old && fresh && old != fresh && old->link.source)
                passed.push_back({&old->link, &fresh->link, now[index].address});
        }
        Holders holders;
        if (!passed.empty()) findHolders(to, now, holders);
        std::vector<std::pair<ObjectHeader*, ObjectHeader*>> copies;
        pairWithCopy(from, to, copies);
        // From here on nothing wants memory. A handle listed twice is passed once.
        for (const auto& [old, fresh, handle] : passed) {
            if (!old->source) continue;
            unlink(*fresh); // the old handle keeps its source's followers until the new one takes its place
            fresh->holder = holders.at(handle);
            replace(*old, *fresh);
        }
        for (const auto& [original, copy] : copies) passFollowers(original, copy);
        return true;
    });
    if (!passed) failOperation("there is not enough memory to pass on the links of a copy");
    return passed;
}

} // namespace standin

using namespace standin;

PointHandle hostNewPoint(const Vec3& point) {
    return guarded(nullptr, [&]() -> PointHandle {
        HandlePool& handles = pointHandles().handles;
        HandleSlot& slot = handles.take(point);
        if (admitPooledBlock()) return &slot.point;
        handles.give(slot);
        return nullptr;
    });
}

void hostSetPoint(PointHandle handle, const Vec3& point) {
    if (handle) *handle = point;
}

int hostRefreshPoint(PointHandle handle) {
    const HandleSlot* const slot = pointHandles().handles.slotOf(handle);
    if (!slot || !slot->link.source) return 0;
    const Link link = slot->link;
    // Without memory to list the source's key points the handle stays, off its source: the operation under
    // way fails, and is undone whole.
    const std::optional<int> moved = guarded(std::optional<int>(), [&]() -> std::optional<int> {
        std::vector<KeyPoint> listed;
        const std::span<const KeyPoint> points = FollowedSource::pointsOf(link.source, listed);
        if (link.keyPoint >= points.size()) return 0;
        return std::exchange(*handle, points[link.keyPoint].point) != points[link.keyPoint].point;
    });
    if (!moved) failOperation("there is not enough memory to follow a linked point");
    return moved.value_or(0);
}

int hostGetLinkMotion(PointHandle handle, Matrix4* motion) {
    const HandleSlot* const slot = pointHandles().handles.slotOf(handle);
    if (!slot || !slot->link.source) return -1;
    const Matrix4* const matrix = MovingAsABody::motionOf(slot->link.source, slot->link.holder);
    if (!matrix) return 0;
    if (motion) *motion = *matrix;
    return 1;
}

void hostFreePoint(PointHandle* handle) {
    if (!*handle) return;
    HandlePool& handles = pointHandles().handles;
    HandleSlot* const slot = handles.slotOf(*handle);
    if (!slot) {
        std::fputs("Orvane: a point handle was freed twice, or does not come from the host\n", stderr);
        std::abort();
    }
    unlink(slot->link);
    handles.give(*slot);
    releasePooledBlock();
    *handle = nullptr;
}
