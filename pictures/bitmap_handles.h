// Bitmaps that the host's scripts hold by their handles.
#pragma once

namespace pictures {

// These two give the low 16 bits of the handle and the size; all 0 when the bitmap cannot be loaded.

// A BMP file. The bitmap is the caller's.
int loadBitmapHandle(const char* path, int pathLength, int& handle, int& width, int& height);
// The host's picture for the dimension dialog. It lasts until the command ends.
int loadDimensionDiagram(int& handle, int& width, int& height);

// pcSaveBitmap, for a handle of 32 bits.
int saveBitmapHandle(const char* path, int handle);

} // namespace pictures
