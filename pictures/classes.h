// The object classes: "win", the frame alone, and under it "bitmap" and "meta".
#pragma once

#include "pictures/device.h"

namespace pictures {

void registerFrameClass();
void registerBitmapClass();
void registerMetaClass();

// The makers answer a new list of the one object, or null when there is no memory.

// In the middle of the view. The size is in inches.
ObjectList* makeBitmapObject(Bitmap bitmap, const Size& size, int bitCount);
// The size is in drawing units.
ObjectList* makeMetaObject(Metafile metafile, const PixelRect& extents, const Size& size, const Vec3& centre);

} // namespace pictures
