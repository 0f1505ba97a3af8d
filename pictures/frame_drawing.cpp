// Drawing and erasing the frame.
#include "pictures/frame_drawing.h"

#include "common/drawing.h"
#include "pictures/device.h"

namespace pictures {

// Draws a frame's outline and corner markers in a given mode, and clears a frame from the screen.
// drawFeedback puts the selected markers over the outline and the plain ones, while eraseFrame
// ends by painting the background over the frame's screen corners.
void drawFrameOutline(const PictureFrame& frame, int mode) {
    const DrawingSequence sequence(mode);
    hostSetLinePattern(kSolidLine);
    hostSetPenWidth(1);
    drawOutline(frame.corners);
}

void drawSelectedHandles(const PictureFrame& frame, int mode) {
    // Bit i stands for corner i, so a mask of 5 marks corners 0 and 2.
    for (int i = 0; i < kCornerCount; ++i)
        if (frame.selectedHandles & 1 << i) hostDrawHandleState(frame.corners[i], kHandleSelected, mode);
}

void drawFeedback(const PictureFrame& frame, int mode) {
    drawFrameOutline(frame, mode);
    if (frame.hasFlag(OBJECT_HANDLES_SHOWN))
        for (const Vec3& corner : frame.corners) hostDrawHandleState(corner, kHandlePlain, mode);
    drawSelectedHandles(frame, mode);
}

void eraseFrame(PictureFrame& frame) {
    if (showsOutline(frame)) drawOutline(frame.corners);
    if (frame.hasFlag(OBJECT_HANDLES_SHOWN))
        hostForEachKeyPoint(&frame, drawHandleAs<kHandlePlain>, nullptr, 0);
    paintBackground(screenCorners(frame));
}

} // namespace pictures
