// The geometry of a picture's frame.
#pragma once

#include "common/matrix4.h"
#include "host/messages.h"
#include "pictures/pavro.h"

#include <array>

namespace pictures {

constexpr int kCornerCount = 4;

using Corners = std::array<Vec3, kCornerCount>;

struct Size {
    double width, height;
};

inline Corners cornersOf(const PictureFrame& frame) { return std::to_array(frame.corners); }
inline void setCorners(PictureFrame& frame, const Corners& corners) {
    for (int i = 0; i < kCornerCount; ++i) frame.corners[i] = corners[i];
}

// The one test of a sound "bitmap" or "meta": every number of the frame is finite, so that its box and what
// it draws are too. Their own fields are handles and whole numbers, which cannot break it.
bool isSound(const PictureFrame& frame);
// The same test of the frame with these corners in place of its own, so that a move is tried before it is
// made.
bool isSoundWith(const PictureFrame& frame, const Corners& corners);

// An upright rectangle, parallel to the XY plane.
Corners cornersAround(const Vec3& centre, const Size& size);
Corners transformed(Corners corners, const Matrix4& matrix);
Corners screenCorners(const PictureFrame& frame);

// These set the stored plane and up vector from the corners.
void deriveFramePlane(PictureFrame& frame);
void deriveFrameUp(PictureFrame& frame);

// Frame coordinates, by the corners as they are now: corner 0 is the origin, x runs along the top edge and y
// down the picture.
struct Placement {
    explicit Placement(const PictureFrame& frame);

    Matrix4 toFrame;
    Matrix4 toWorld;
};

Size sizeOf(const PictureFrame& frame);
// The frame as a rectangle of another size, with corner 0 and the turn kept.
Corners resized(const PictureFrame& frame, const Size& size);

Bounds frameBounds(const PictureFrame& frame);
void flattenFrame(const PictureFrame& frame, const FlattenRequest& request);
void hitDistance(const PictureFrame& frame, const HitTestRequest& request);

} // namespace pictures
