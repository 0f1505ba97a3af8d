// Device bitmaps and metafiles, and painting them. This is all that the classes and the imports ask of GDI.
#pragma once

#include "pictures/dib.h"
#include "pictures/frame.h"

#include <memory>
#include <string>

namespace pictures {

struct BitmapDeleter {
    void operator()(BitmapHandle bitmap) const;
};
struct MetafileDeleter {
    void operator()(MetafileHandle metafile) const;
};

// Whatever answers one of these answers null when the system refuses.
using Bitmap = std::unique_ptr<HBITMAP__, BitmapDeleter>;
using Metafile = std::unique_ptr<HMETAFILE__, MetafileDeleter>;

// Rows from the top, as a device keeps them.
struct DeviceBitsLayout {
    std::int16_t width, height, bitCount, planes, rowSize;

    // A row holds each plane, padded to 16 bits.
    bool isValid() const {
        return width > 0 && height > 0 && planes > 0 && isLegalDepth(bitCount) &&
               rowSize / planes >= (width * bitCount + 15) / 16 * 2;
    }
};

// For a device context, or for null the drawing context. One bit per pixel gives a monochrome bitmap.
Bitmap bitmapFromDib(const Dib& dib, HDC__* dc = nullptr);
Bitmap bitmapFromDeviceBits(const DeviceBitsLayout& layout, std::span<const std::uint8_t> bits);
Bitmap copyBitmap(BitmapHandle bitmap);
// In the bitmap's own depth, but 24 bits for 32, and when it is for a printer also for 16.
std::optional<Dib> dibFromBitmap(BitmapHandle bitmap, bool monochrome, bool forPrint);

// The bits must have passed checkedMetafileBits.
Metafile metafileFromBits(std::span<const std::uint8_t> bits);
Metafile copyMetafile(MetafileHandle metafile);
// Empty when they cannot be had.
Bytes metafileBits(MetafileHandle metafile);

// Painting on the host's drawing target, between screen corners.

// A bitmap keeps this many pixels clear of its frame on every side.
constexpr int kBitmapInset = 2;

bool isPrinting();
// Gray for a bitmap that is null or turned. False when the device cannot show bitmaps at all.
bool paintBitmap(BitmapHandle bitmap, const Corners& screen);
void paintMetafile(MetafileHandle metafile, const PixelRect& extents, const Corners& screen);
void paintGray(const Corners& screen);
void paintBackground(const Corners& screen);

// Asking the user

void showMessageBox(const char* title, const char* text, bool isError);
// None when the user cancels.
std::optional<std::string> askForPngFileName();

} // namespace pictures
