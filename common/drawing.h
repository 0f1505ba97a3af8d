// Figures and mappings that several plug-ins need.
#pragma once

#include <cstddef>
#include <span>

#include "common/drawing_guards.h"
#include "host/drawing.h"
#include "host/tracking.h"
#include "host/view.h"

inline Vec3 worldToScreen(const Vec3& world) {
    Vec3 screen;
    hostMapWorldToScreen(world, screen);
    return screen;
}

inline Vec3 worldToPlane(const Vec3& world) {
    Vec3 point;
    hostConvertPlanePoint(kWorldToPlane, world, nullptr, point);
    return point;
}

inline Vec3 planeToWorld(const Vec3& point) {
    Vec3 world;
    hostConvertPlanePoint(kPlaneToWorld, point, nullptr, world);
    return world;
}

inline void drawLine(const Vec3& from, const Vec3& to) {
    hostMovePenTo(from);
    hostDrawLineTo(to);
}

// The closed outline, from the last corner through all of them.
inline void drawOutline(std::span<const Vec3> corners) {
    if (corners.empty()) return;
    hostMovePenTo(corners.back());
    for (const Vec3& corner : corners) hostDrawLineTo(corner);
}

// A HandleProc that draws markers of one kind: hostForEachHandle(box, drawHandleAs<kHandleSelected>, nullptr,
// 0).
template <int Kind>
void drawHandleAs(const Vec3& point, void*, int) {
    hostDrawHandle(point, Kind);
}

// The picks of the last tracking.
inline std::span<TrackPick> trackPicks() {
    TrackPick* picks = nullptr;
    const int count = hostGetTrackPicks(&picks);
    return {picks, static_cast<std::size_t>(count)};
}
