// Showing the user groups and conflicts, over the geometry as it was drawn. All is drawn in XOR mode, so
// drawing a highlight again removes it.
#pragma once

#include "constraints/plane.h"
#include "host/space.h"

namespace cazmer {

constexpr Vec3 inSpace(Vec2 p) { return {p.x, p.y, 0}; }

void highlightPoint(Vec2 p);

// The operators. Each highlight replaces the last of its sort, and a negative number only removes that.
int aDrawGroup(int ordinal);
int aNConflicts(int& count);
int aDrawConflict(int index, char*& text, int& length);

} // namespace cazmer
