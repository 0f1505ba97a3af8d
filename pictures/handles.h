// The four corner handles, and resizing by them.
#pragma once

#include "pictures/frame.h"

// While it exists, and if a handle is being moved, the picture's corners are in frame coordinates.
struct HandleEditRecord {
    Vec3 viewDirection;      // zero when the corners stay in the world
    Matrix4 frameMatrix;     // from frame coordinates to the world
    Matrix4 frameViewMatrix; // and to the screen
    pictures::Corners savedCorners;
    Vec3 xAxis, yAxis; // along the top and the left edge, in frame coordinates

    bool isMovingHandles() const { return viewDirection != Vec3{}; }
};

namespace pictures {

constexpr int kAllHandles = (1 << kCornerCount) - 1;

// Visits the corners of a mask, and answers the index after the last corner.
int enumerateHandles(const PictureFrame& frame, int mask, HandleProc visit, void* context, int first);
void selectHandle(PictureFrame& frame, const Vec3& handle, int selection, int index);

void beginHandleMove(PictureFrame& frame);
void moveHandles(PictureFrame& frame, const Vec3& displacement, int feedbackMode);
void endHandleMove(PictureFrame& frame);

} // namespace pictures
