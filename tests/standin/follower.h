// "pointpair", a stick whose ends are point handles, which may be linked to the key points of other objects
// and follow them. It stores its ends, so that what follows is seen in its bytes, and it is picked as a stick
// is.
#pragma once

#include "host/points.h"
#include "host/streams.h"
#include "tests/standin/stick.h"

#include <algorithm>

struct Follower : ObjectHeader {
    PointHandle ends[2];
};

inline int followerProc(Follower* follower, int message, MessageArg a, MessageArg b, MessageArg c);

inline ClassId followerClass() {
    static const ClassId id = registerClass<followerProc>("pointpair", hostClassIdByName("gobject"));
    return id;
}

inline int followerProc(Follower* follower, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(followerClass(), message, follower, a, b, c); };
    switch (message) {
    case CM_CREATE:
        if (!createRecord(followerClass(), a.as<Follower*>())) return -1;
        for (PointHandle& end : (*a.as<Follower*>())->ends)
            if (!(end = hostNewPoint({}))) return -1;
        return 0;
    case CM_DESTROY:
        for (PointHandle& end : follower->ends) hostFreePoint(&end);
        return passOn();
    case CM_COPY:
        if (passOn() != 0) return -1;
        for (int end : {0, 1}) hostSetPoint((*a.as<Follower*>())->ends[end], *follower->ends[end]);
        return 0;
    case CM_STREAM: {
        const int header = passOn();
        if (header < 0) return header;
        const int ends = hostStreamFields(a.as<ObjectStream>(), "2V", follower->ends);
        return ends < 0 ? ends : header + ends;
    }
    case CM_DRAW:     drawLine(*follower->ends[0], *follower->ends[1]); return 0;
    case CM_HIT_TEST: {
        Stick seen{};
        std::ranges::transform(follower->ends, seen.ends, [](PointHandle end) { return *end; });
        return hitStick(seen, *a.as<HitTestRequest>());
    }
    case CM_BOUNDS:
        *a.as<Bounds>() = boundsOf(*follower->ends[0]);
        extend(*a.as<Bounds>(), *follower->ends[1]);
        return 0;
    case CM_TRANSFORM:
        for (PointHandle end : follower->ends) hostSetPoint(end, transformPoint(*a.as<Matrix4>(), *end));
        return 0;
    case CM_ENUM_HANDLES:
        for (const int end : {0, 1})
            a.asProc<HandleProc>()(*follower->ends[end], b.as<void>(), c.asInt() + end);
        return c.asInt() + 2;
    case CM_UPDATE_LINKED:
        for (PointHandle end : follower->ends) hostRefreshPoint(end);
        return 0;
    default: return passOn();
    }
}

// A new follower from one point to the other, not yet in the drawing.
inline Follower* newFollower(const Vec3& from, const Vec3& to) {
    auto* follower = static_cast<Follower*>(hostNewObject(followerClass()));
    hostSetPoint(follower->ends[0], from);
    hostSetPoint(follower->ends[1], to);
    return follower;
}
