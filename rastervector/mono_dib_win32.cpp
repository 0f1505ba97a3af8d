// GDI decides which pixels of a bitmap are dark.
#include "rastervector/mono_dib.h"

#include "common/drawing_dc_win32.h"

namespace rastervector {
namespace {

// A BITMAPINFO with room for both colours.
struct MonoInfo {
    BITMAPINFOHEADER header;
    std::array<DibColor, 2> colors;

    // GDI writes the colour table past the one entry that BITMAPINFO declares, so both colours
    // must lie right behind the header.
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

} // namespace

std::optional<MonoDib> bitmapToMonoDib(BitmapHandle bitmap) {
    if (!bitmap) return std::nullopt;
    const WindowDC dc = getDrawingDC();
    MonoInfo info{};
    info.header.biSize = sizeof info.header;
    // Without a buffer and with a bit count of zero, GDI only fills in the header, from which the
    // size is then taken.
    if (GetDIBits(dc, bitmap, 0, 0, nullptr, info.get(), DIB_RGB_COLORS) == 0) return std::nullopt;

    std::optional<MonoDib> dib = blankMonoDib(info.header.biWidth, std::abs(info.header.biHeight));
    if (!dib) return std::nullopt;
    // A positive height asks for rows from the bottom up, as MonoDib keeps them, and a bit count
    // of one makes GDI convert the colours.
    info.header = {.biSize = sizeof info.header,
                   .biWidth = dib->width,
                   .biHeight = dib->height,
                   .biPlanes = 1,
                   .biBitCount = 1,
                   .biCompression = BI_RGB,
                   .biSizeImage = static_cast<DWORD>(dib->height * dib->stride())};
    if (GetDIBits(dc, bitmap, 0, dib->height, dib->rows.get(), info.get(), DIB_RGB_COLORS) <= 0)
        return std::nullopt;
    dib->colors = info.colors;
    return dib;
}

} // namespace rastervector
