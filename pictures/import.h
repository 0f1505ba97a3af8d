// Bringing pictures into the drawing, and where they land.
#pragma once

#include "pictures/device.h"

namespace pictures {

// The world point in the middle of the view.
Vec3 viewCentre();
// That point, moved on a few pixels for each picture that was placed since the cascade was last restarted.
Vec3 nextCascadePoint();
void restartCascade();

// Length on the screen over length in the world.
double viewScale();

// The inches of a frame that shows a bitmap at `resolution` pixels per inch in the present view.
Size frameSizeFor(int width, int height, double resolution);

struct LoadedBitmap {
    Bitmap bitmap;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int pixelsPerInch = 0; // 0 when the file does not say
};

// For a device context, or for null the drawing context. After an alert it is all null and zero.
LoadedBitmap loadBmpAsBitmap(HDC__* dc, const std::string& path);

} // namespace pictures
