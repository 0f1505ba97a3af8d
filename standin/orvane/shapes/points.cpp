// Point handles, and their links to the key points of other objects.
#include "host/points.h"

#include "common/vec3.h"
#include "host/tracking.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace standin {
namespace {

// A handle lies on a key point when they agree to this fraction of their coordinates, or of one unit.
constexpr double kLinkTolerance = 1e-9;

struct Link {
    ObjectHeader* dependant = nullptr; // holds the handle
    ObjectHeader* source = nullptr;    // null for a handle that is not linked
    std::size_t keyPoint = 0;
};

struct PointHandles {
    std::unordered_map<const Vec3*, Link> links; // one for every handle that is alive
    std::unordered_multimap<const ObjectHeader*, const Vec3*> bySource;
};

PointHandles& pointHandles() {
    static auto& handles = *new PointHandles; // objects may be destroyed until the process ends
    return handles;
}

struct KeyPoint {
    Vec3 point;
    const Vec3* address; // only for comparing: it may be that of a temporary
};

std::vector<KeyPoint> keyPointsOf(ObjectHeader* object) {
    std::vector<KeyPoint> points;
    const HandleProc collect = [](const Vec3& point, void* context, int) {
        guarded([&] { static_cast<std::vector<KeyPoint>*>(context)->push_back({point, &point}); });
    };
    hostForEachKeyPoint(object, collect, &points, 0);
    return points;
}

void unlink(const Vec3* handle, Link& link) {
    auto& bySource = pointHandles().bySource;
    const auto [first, last] = bySource.equal_range(link.source);
    const auto entry = std::find_if(first, last, [&](const auto& other) { return other.second == handle; });
    if (entry != last) bySource.erase(entry);
    link = {};
}

// What holds the handle: the dependant itself, or the member of it, at any depth, whose handle it is, since a
// container's key points are its members' and each member follows its own links.
ObjectHeader* holderOf(ObjectHeader* dependant, const Vec3* handle) {
    for (ObjectHeader* member : childrenOf(dependant))
        if (std::ranges::any_of(keyPointsOf(member),
                                [&](const KeyPoint& key) { return key.address == handle; }))
            return holderOf(member, handle);
    return dependant;
}

// Whether a change of `object` reaches `target`: through what follows it, at any remove, and through the
// containers that hold it, since a container hears of each change of its members. Links never close a ring,
// so the walk ends; it visits each object once, at the cost of finding what holds each linked handle.
bool changeReaches(ObjectHeader* object, const ObjectHeader* target) {
    const PointHandles& handles = pointHandles();
    std::vector<ObjectHeader*> reached{object};
    std::unordered_set<const ObjectHeader*> seen{object};
    const auto reach = [&](ObjectHeader* next) {
        if (next && seen.insert(next).second) reached.push_back(next);
    };
    for (std::size_t at = 0; at < reached.size(); ++at) {
        ObjectHeader* changed = reached[at];
        if (changed == target) return true;
        reach(changed->owner);
        for (auto [entry, last] = handles.bySource.equal_range(changed); entry != last; ++entry)
            reach(holderOf(handles.links.at(entry->second).dependant, entry->second));
    }
    return false;
}

void updateDependants(ObjectHeader* source) {
    PointHandles& handles = pointHandles();
    std::vector<ObjectHeader*> holders; // what holds each linked handle, once
    for (auto [entry, last] = handles.bySource.equal_range(source); entry != last; ++entry) {
        ObjectHeader* holder = holderOf(handles.links.at(entry->second).dependant, entry->second);
        if (std::ranges::find(holders, holder) == holders.end()) holders.push_back(holder);
    }
    for (ObjectHeader* holder : holders) updateLinked(holder);
}

void forgetSource(ObjectHeader* source) {
    PointHandles& handles = pointHandles();
    for (auto [entry, last] = handles.bySource.equal_range(source); entry != last; ++entry)
        handles.links.at(entry->second) = {};
    handles.bySource.erase(source);
}

// What follows the object, or a member of it at any depth, follows the same place in `to`, a copy of it. A
// copy's members stand where the object's do; those of a symbol are the same objects.
void passFollowers(ObjectHeader* from, ObjectHeader* to) {
    if (from == to) return;
    PointHandles& handles = pointHandles();
    std::vector<const Vec3*> followers;
    for (auto [entry, last] = handles.bySource.equal_range(from); entry != last; ++entry)
        followers.push_back(entry->second);
    handles.bySource.erase(from);
    for (const Vec3* follower : followers) {
        handles.links.at(follower).source = to;
        handles.bySource.emplace(to, follower);
    }
    const std::vector<ObjectHeader*> was = childrenOf(from), now = childrenOf(to);
    for (std::size_t index = 0; index < std::min(was.size(), now.size()); ++index)
        passFollowers(was[index], now[index]);
}

} // namespace

void followLinkedGeometry() { addObjectObserver({updateDependants, forgetSource}); }

std::vector<PointHandle> pointHandlesOf(ObjectHeader* object) {
    std::vector<PointHandle> handles;
    for (const KeyPoint& key : keyPointsOf(object))
        if (pointHandles().links.contains(key.address))
            handles.push_back(const_cast<PointHandle>(key.address));
    return handles;
}

int linkPoints(ObjectHeader* dependant, ObjectHeader* source) {
    if (dependant == source) return kClosesARing;
    return guarded(0, [&] {
        PointHandles& handles = pointHandles();
        const std::vector<KeyPoint> targets = keyPointsOf(source);
        std::vector<std::pair<const Vec3*, std::size_t>> made; // each handle, and the key point it follows
        for (const KeyPoint& own : keyPointsOf(dependant)) {
            const auto target = std::ranges::find_if(targets, [&](const KeyPoint& other) {
                return distance(own.point, other.point) <= kLinkTolerance * std::max(1.0, maxNorm(own.point));
            });
            if (handles.links.contains(own.address) && target != targets.end())
                made.emplace_back(own.address, static_cast<std::size_t>(target - targets.begin()));
        }
        // All or none: a handle whose holder already moves the source would follow its own move.
        for (const auto& [handle, keyPoint] : made)
            if (changeReaches(holderOf(dependant, handle), source)) return kClosesARing;
        for (const auto& [handle, keyPoint] : made) {
            Link& link = handles.links.at(handle);
            unlink(handle, link);
            handles.bySource.emplace(source, handle);
            link = {dependant, source, keyPoint};
        }
        return static_cast<int>(made.size());
    });
}

void passLinks(ObjectHeader* from, ObjectHeader* to) {
    PointHandles& handles = pointHandles();
    if (from == to || handles.bySource.empty()) return; // nothing is linked
    guarded([&] {
        const std::vector<KeyPoint> was = keyPointsOf(from), now = keyPointsOf(to);
        for (std::size_t index = 0; index < std::min(was.size(), now.size()); ++index) {
            const auto old = handles.links.find(was[index].address);
            const auto fresh = handles.links.find(now[index].address);
            if (old == handles.links.end() || fresh == handles.links.end() || !old->second.source) continue;
            const Link link = old->second;
            unlink(was[index].address, old->second);
            if (fresh->second.source) unlink(now[index].address, fresh->second);
            handles.bySource.emplace(link.source, now[index].address);
            fresh->second = {to, link.source, link.keyPoint};
        }
        passFollowers(from, to);
    });
}

} // namespace standin

using namespace standin;

PointHandle hostNewPoint(const Vec3& point) {
    return guarded(nullptr, [&]() -> PointHandle {
        HostBlock<Vec3> handle(allocateBlock<Vec3>());
        if (!handle) return nullptr;
        *handle = point;
        pointHandles().links[handle.get()] = {};
        return handle.release();
    });
}

void hostSetPoint(PointHandle handle, const Vec3& point) {
    if (handle) *handle = point;
}

int hostRefreshPoint(PointHandle handle) {
    const auto entry = pointHandles().links.find(handle);
    if (entry == pointHandles().links.end() || !entry->second.source) return 0;
    const Link link = entry->second;
    return guarded(0, [&]() -> int {
        const std::vector<KeyPoint> points = keyPointsOf(link.source);
        if (link.keyPoint >= points.size()) return 0;
        return std::exchange(*handle, points[link.keyPoint].point) != points[link.keyPoint].point;
    });
}

void hostFreePoint(PointHandle* handle) {
    if (auto entry = pointHandles().links.extract(*handle)) unlink(*handle, entry.mapped());
    freeBlock(*handle);
}
