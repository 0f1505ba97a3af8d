// Finding a selected dimension by its text under the mouse, and dragging that text.
#pragma once

#include "host/view.h"

namespace dimensions {

void aOverMeztorText(const PixelPoint& pixel, int& isOver);
// Follows the mouse with meztorDoTrack.
void aMeztorTrack();
void aMeztorDragText(const PixelPoint& pixel);

} // namespace dimensions
