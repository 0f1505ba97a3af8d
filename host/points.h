// Point handles: host blocks of three doubles in which objects keep their defining points. The host may link
// a handle to a place on another object; it then sends CM_UPDATE_LINKED to the handle's owner when that
// object changes, and the owner refreshes its handles. Streams store a handle as a "V" item.
#pragma once

#include "host/space.h"

using PointHandle = Vec3*;

extern "C" {

// A new handle that holds `point` and is linked to nothing; null when memory runs out.
PointHandle hostNewPoint(const Vec3& point);

// Stores `point` in the handle. A link stays in force.
void hostSetPoint(PointHandle handle, const Vec3& point);

// Brings a linked handle up to date from its geometry. Answers nonzero when the point has changed.
int hostRefreshPoint(PointHandle handle);

// How a linked handle moves while what holds it follows: 1, with the transform, where its source was
// transformed as one body by the move that the follower follows, relative to the follower where the same
// move took it too (the identity for a source moved with it, the inverse of the move for one that stayed);
// 0 where the source changes otherwise, or not at all; -1 for a handle that is not linked. A follower that
// knows the transform can take along what its points alone do not tell, such as the side that its plane
// faces, or a leg about a point that the transform keeps.
int hostGetLinkMotion(PointHandle handle, Matrix4* motion);

// Frees the handle, if there is one, with its link, and clears the caller's pointer.
void hostFreePoint(PointHandle* handle);
}
