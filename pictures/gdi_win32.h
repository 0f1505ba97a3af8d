// Guards for GDI and the window system.
#pragma once

#include "common/drawing_dc_win32.h"
#include "common/guards.h"
#include "host/drawing.h"
#include "pictures/device.h"

#include <windows.h>

namespace pictures {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct EnhancedMetafileDeleter {
    void operator()(HENHMETAFILE picture) const { DeleteEnhMetaFile(picture); }
};

using Brush = std::unique_ptr<HBRUSH__, GdiObjectDeleter>;
using Palette = std::unique_ptr<HPALETTE__, GdiObjectDeleter>;
using EnhancedMetafile = std::unique_ptr<HENHMETAFILE__, EnhancedMetafileDeleter>;

// A memory context. A bitmap is selected into it for as long as it lives.
class MemoryDC : Pinned {
public:
    explicit MemoryDC(HDC like, HBITMAP bitmap = nullptr)
        : dc(CreateCompatibleDC(like)), selected(dc && bitmap && SelectObject(dc, bitmap)) {}
    ~MemoryDC() {
        if (dc) DeleteDC(dc);
    }

    bool hasBitmap() const { return selected; }
    operator HDC() const { return dc; }

private:
    HDC dc;
    bool selected;
};

// Whatever is selected into the context, or set in it, is put back at the end of the scope.
class SavedDC : Pinned {
public:
    explicit SavedDC(HDC dc) : dc(dc), level(SaveDC(dc)) {}
    // A Windows metafile recorder counts no levels.
    ~SavedDC() { RestoreDC(dc, GetObjectType(dc) == OBJ_METADC ? -1 : level); }

private:
    HDC dc;
    int level;
};

// Selects and realises a palette, which may be null, for the length of a scope.
class PaletteScope : Pinned {
public:
    PaletteScope(HDC dc, Palette palette, bool inBackground)
        : dc(dc), palette(std::move(palette)), inBackground(inBackground) {
        if (this->palette) previous = SelectPalette(dc, this->palette.get(), inBackground);
        if (previous) RealizePalette(dc);
    }
    ~PaletteScope() {
        if (previous) SelectPalette(dc, previous, inBackground);
    }

private:
    HDC dc;
    Palette palette;
    bool inBackground;
    HPALETTE previous = nullptr;
};

class WaitCursor : Pinned {
public:
    ~WaitCursor() { SetCursor(previous); }

private:
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
};

inline HDC targetDC() {
    void* dc = nullptr;
    hostGetDrawTarget(nullptr, &dc);
    return static_cast<HDC>(dc);
}

// Null while the target is a page.
inline HWND targetWindow() {
    void* window = nullptr;
    hostGetDrawTarget(&window, nullptr);
    return isPrinting() ? nullptr : static_cast<HWND>(window);
}

// All zero for a handle that is no bitmap.
inline BITMAP describeBitmap(HBITMAP bitmap) {
    BITMAP description{};
    if (GetObjectType(bitmap) == OBJ_BITMAP) GetObjectA(bitmap, sizeof description, &description);
    return description;
}

inline const BITMAPINFO* infoOf(const Dib& dib) {
    return reinterpret_cast<const BITMAPINFO*>(dib.bytes().data());
}

// A bitmap as dibFromBitmap would give it, but fetched a few rows at a time.
class BitmapRows {
public:
    // The header is from dibHeaderFor.
    BitmapRows(HBITMAP bitmap, const DibHeader& header);

    // The header and the colour table.
    const std::uint8_t* lead() const { return block.data(); }
    // Counted from the bottom, and valid until the next call; null when GDI refuses.
    const std::uint8_t* row(int number);

private:
    bool fetchBand(int first);

    HBITMAP bitmap;
    DibHeader header;
    WindowDC dc = getDrawingDC();
    Bytes block; // the lead, then one band
    int firstRow = -1;
};

std::optional<DibHeader> dibHeaderFor(HBITMAP bitmap, bool monochrome, bool forPrint);
Bitmap makeBitmap(HDC like, int width, int height, bool monochrome);
Palette makePalette(std::span<const PALETTEENTRY> entries);
// Keeps thin black lines when a monochrome bitmap shrinks.
void prepareStretch(HDC dc, bool monochrome);

} // namespace pictures
