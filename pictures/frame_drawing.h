// The outline and the markers of a picture's frame.
#pragma once

#include "host/drawing.h"
#include "pictures/pavro.h"

namespace pictures {

// A selected frame shows its outline on the screen, but not in what is drawn for a file, such as a preview.
inline bool showsOutline(const PictureFrame& frame) {
    return frame.hasFlag(OBJECT_SELECTED | OBJECT_HANDLES_SHOWN) &&
           !(hostSetDrawFlags(kQueryDrawFlags) & kDrawNoSelection);
}

// Each takes a draw mode.
void drawFrameOutline(const PictureFrame& frame, int mode);
void drawSelectedHandles(const PictureFrame& frame, int mode);
// The outline with all its markers.
void drawFeedback(const PictureFrame& frame, int mode);

// The first step of a drag erases the painted outline; the later ones take away their own XOR image.
inline int modeBeforeStep(int feedbackMode) { return feedbackMode > 0 ? kDrawXor : kDrawErase; }

void eraseFrame(PictureFrame& frame);

} // namespace pictures
