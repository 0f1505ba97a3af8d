// The nine handles of a box: the middles of its sides, its corners and its centre.
#pragma once

#include "boxtool/box.h"

namespace boxtool {

// Both answer the index after the box's last handle.
int enumerateHandles(const Box& box, HandleProc visit, void* context, int firstIndex);
int enumerateSelectedHandles(const Box& box, HandleProc visit, void* context, int firstIndex);

void selectHandle(Box& box, const Vec3& point, int selection, int index);
void drawSelectedHandles(Box& box);

// False when there is no memory; the box then ignores the move.
bool beginHandleMove(Box& box);
void moveHandles(Box& box, const Vec3& displacement);
void endHandleMove(Box& box);

} // namespace boxtool
