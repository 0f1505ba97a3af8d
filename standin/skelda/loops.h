// The trimming loops of a surface object.
#pragma once

#include "host/skelda.h"

#include <span>
#include <vector>

namespace skelda {

using Curves = std::vector<ObjectHeader*>;
using Polyline = std::vector<Vec3>;

bool isCurve(const ObjectHeader* object);
Curves curvesOf(const SkeldaLoop& loop);

// Replaces the loop table by `count` empty loops, of which loop 1, or a lone loop 0, is the outer one.
// False, and no loops, without memory.
[[nodiscard]] bool resetLoops(SkeldaObject& surface, int count);
// Replaces the loops by copies of the curves, likewise. False, with the surface unchanged, without memory.
[[nodiscard]] bool storeLoops(SkeldaObject& surface, std::span<const Curves> loops);
void freeLoops(SkeldaObject& surface);
// Replaces the loops as storeLoops does, and keeps them only when the surface is sound with them; else the
// surface keeps its loops and flags as they were. Without loops it is no longer trimmed.
[[nodiscard]] bool storeLoopsSoundly(SkeldaObject& surface, std::span<const Curves> loops);

// The curves of a loop, flattened and joined at their nearest ends, whatever their order and direction.
struct Outline {
    std::vector<Polyline> rings; // each ends on its first point
    double widestGap = 0;        // that was bridged
};

Outline outlineOf(std::span<ObjectHeader* const> curves);

// The outline of the loop's curves, worked out once for each loop. The curves lie in the unit square and are
// the loop's own: a transform of the surface leaves them as they are, and they change only when the loop
// table is replaced or freed (skeldaFreeTrimLoops), which drops the outline kept.
const Outline& keptOutlineOf(const SkeldaLoop& loop);

} // namespace skelda
