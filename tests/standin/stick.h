// "stick", a straight line with a handle at each end: the least class that the view can draw, pick and drag.
#pragma once

#include <cmath>
#include <vector>

#include "common/drawing.h"
#include "common/matrix4.h"
#include "host/script.h"
#include "tests/support/host_test.h"

struct Stick : ObjectHeader {
    Vec3 ends[2];
    int selectedEnd;
    bool replacesItself; // a handle move ends with a new object
};

// A handle move that would take an end farther along x is refused, and the stick stays as it was.
constexpr double kStickReach = 1e100;

// The feedback modes of the handle moves so far.
inline std::vector<int> stickFeedbackModes;

inline int stickProc(Stick* stick, int message, MessageArg a, MessageArg b, MessageArg c);

inline ClassId stickClass() {
    static const ClassId id = registerClass<stickProc>("stick", hostClassIdByName("gobject"));
    return id;
}

inline int hitStick(const Stick& stick, const HitTestRequest& request) {
    const auto flat = [](const Vec3& screen) { return Vec3{screen.x, screen.y, 0}; };
    const Vec3 start = flat(worldToScreen(stick.ends[0]));
    const Vec3 run = flat(worldToScreen(stick.ends[1])) - start;
    const Vec3 offset = Vec3{request.point[0], request.point[1], 0} - start;
    *request.distance = distanceSquared(offset, run * std::clamp(dot(offset, run) / dot(run, run), 0.0, 1.0));
    return 0;
}

inline int stickProc(Stick* stick, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(stickClass(), message, stick, a, b, c); };
    switch (message) {
    case CM_CREATE:   return createRecord(stickClass(), a.as<Stick*>()) ? 0 : -1;
    case CM_DRAW:     drawLine(stick->ends[0], stick->ends[1]); return 0;
    case CM_HIT_TEST: return hitStick(*stick, *a.as<HitTestRequest>());
    case CM_COPY:
        if (passOn() != 0) return -1;
        std::ranges::copy(stick->ends, (*a.as<Stick*>())->ends);
        return 0;
    case CM_BOUNDS:
        *a.as<Bounds>() = boundsOf(stick->ends[0]);
        extend(*a.as<Bounds>(), stick->ends[1]);
        return 0;
    case CM_TRANSFORM:
        for (Vec3& end : stick->ends) end = transformPoint(*a.as<Matrix4>(), end);
        return 0;
    case CM_ENUM_HANDLES:
        for (const int end : {0, 1}) a.asProc<HandleProc>()(stick->ends[end], b.as<void>(), c.asInt() + end);
        return c.asInt() + 2;
    case CM_SELECT_HANDLE:
        stick->selectedEnd = c.asInt();
        stick->setFlag(OBJECT_HANDLE_SELECTED);
        return 0;
    case CM_MOVE_HANDLES:
        if (std::abs((stick->ends[stick->selectedEnd] + *a.as<Vec3>()).x) > kStickReach) return -1;
        stick->ends[stick->selectedEnd] += *a.as<Vec3>();
        stickFeedbackModes.push_back(b.asInt());
        return 0;
    case CM_END_HANDLE_MOVE:
        return stick->replacesItself ? hostDuplicateObject(stick, a.as<ObjectHeader*>()) : 0;
    default: return passOn();
    }
}

// A new stick from one point to the other, not yet in the drawing.
inline Stick* newStick(const Vec3& from, const Vec3& to) {
    auto* stick = static_cast<Stick*>(hostNewObject(stickClass()));
    stick->ends[0] = from;
    stick->ends[1] = to;
    return stick;
}

// An operator "A{DDD}A{DDD}#Q" that makes a stick from one point to the other.
inline int makeStick(const Vec3& from, const Vec3& to, ObjectHeader** made) {
    *made = newStick(from, to);
    return OP_OK;
}

// A new stick in the drawing.
inline Stick* addStick(const Vec3& from, const Vec3& to, std::uint8_t color = 0) {
    Stick* stick = newStick(from, to);
    stick->color = color;
    hostAddObjectToDrawing(stick, 1);
    return stick;
}
