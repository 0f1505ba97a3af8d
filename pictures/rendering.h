// Drawing objects and the document into bitmaps and metafiles.
#pragma once

#include "pictures/device.h"

namespace pictures {

// The shortest side, in pixels, of a picture of the document.
constexpr int kSmallestPicture = 64;

// All zero for an empty list.
Bounds boundsOfObjects(const ObjectList* objects);
// The pixels that the objects cover in the current view, with a margin.
PixelRect objectsScreenRect(const ObjectList* objects);

inline PixelRect grownBy(PixelRect rect, int pixels) {
    hostInsetRect(rect, -pixels, -pixels);
    return rect;
}

// Draws on a device context as for another program: all the objects, wherever they lie, and no handles.
void drawObjectsOn(HDC__* dc, ObjectList* objects);
// Draws the document into the view's rectangle on a device context.
void drawDocumentOn(HDC__* dc, DocumentRecord* document, const ViewRecord& view, bool selectionOnly,
                    bool withBackground);

// Whether a Windows metafile, which holds its coordinates in 16 bits, can hold the rectangle's sides and its
// width and height.
bool fitsMetafile(const PixelRect& window);
// A recorder of a Windows metafile whose window is the rectangle, which the caller has found to fit it
// (fitsMetafile); null when none can be made. A null path keeps it in memory.
HDC__* startMetafile(const char* path, const PixelRect& window);

// These answer null when no bitmap can be had. Their flags are kPictureOfSelection and kExportMonochrome.

// The screen rectangle, sides included, pixel for pixel, in a bitmap that suits the context `like`.
Bitmap drawObjectsToBitmap(HDC__* like, ObjectList* objects, const PixelRect& rect, int flags);
// The objects as large as they fit, in the middle.
Bitmap drawFittedToBitmap(ObjectList* objects, int flags, int width, int height);
// The same for all objects or the selected ones; never monochrome.
Bitmap drawScopeToBitmap(int flags, int width, int height);
// What the view shows.
Bitmap drawDocumentToBitmap(int flags, int width, int height);

} // namespace pictures
