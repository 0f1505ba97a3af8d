// The control net and the knots of a surface object.
#pragma once

#include "host/skelda.h"

#include <vector>

namespace skelda {

struct Direction {
    int order = 0;
    int count = 0;
    std::vector<double> knots;
};

// A surface's defining data as values, the u index outer.
struct Net {
    Direction u, v;
    std::vector<Vec3> points;
    std::vector<double> weights; // empty unless rational
};

// Whether a net of these sizes can exist; to be asked before anything is read or allocated by them.
bool hasSoundSizes(const Net& net);
// Whether its numbers make a surface.
bool hasSoundValues(const Net& net);

// Whether every point worked out from a net of sound values is finite, whatever its parameters; when false it
// may still be, and only drawing it tells.
bool evaluatesFinitely(const Net& net);

// Gives the object a sound net, with the knots rescaled to the unit square. False, and no net, without
// memory.
[[nodiscard]] bool storeNet(const Net& net, SkeldaObject& surface);
// Empty for an object that has none yet.
Net netOf(const SkeldaObject& surface);
void freeNet(SkeldaObject& surface);

// The one test of a sound surface object: its net makes a surface, and what it draws, and so its box, is
// finite. Its reader, its writer and every change ask it.
bool isSound(const SkeldaObject& surface);

// The box of the control points that weigh in the span of the net that begins at a row and a column.
struct SpanHull {
    int firstRow = -1, firstColumn = -1;
    Bounds hull;
};

// The point at (uv.x, uv.y), which is moved into the unit square.
Vec3 surfacePoint(const SkeldaObject& surface, const Vec3& uv);
// The same, for one of many points of the same surface asked in turn: `kept` is the hull of the span of the
// point asked before, and becomes that of this one's.
Vec3 surfacePoint(const SkeldaObject& surface, const Vec3& uv, SpanHull& kept);

} // namespace skelda
