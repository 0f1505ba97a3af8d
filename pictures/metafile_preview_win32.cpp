// Playing an enhanced metafile into a rectangle, for the previews of the file dialogs.
#include "common/checked_math.h"
#include "pictures/gdi_win32.h"

namespace pictures {
namespace {

// Narrows the rectangle about its centre to the shape of the picture, if that has one.
void keepAspect(RECT& rect, HENHMETAFILE picture) {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(picture, sizeof header, &header);
    const RECTL& bounds = header.rclBounds;
    // An empty picture, or a header that could not be read and stays zero, leaves the rectangle
    // alone and would otherwise bring a zero into the divisions below.
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;

    const double aspect = (1.0 * bounds.right - bounds.left) / (1.0 * bounds.bottom - bounds.top);
    const double width = 1.0 * rect.right - rect.left, height = 1.0 * rect.bottom - rect.top;
    const auto narrow = [](LONG& low, LONG& high, double length) {
        const double centre = (1.0 * low + high) / 2;
        low = truncateTo(centre - length / 2);
        high = truncateTo(centre + length / 2);
    };
    // The side that is too long shrinks, so the result stays within the given rectangle. For 200
    // by 100 and an aspect of 4, 200 < 400 and the height becomes 200 / 4 = 50; for an aspect of 1
    // the width becomes 100.
    if (width < height * aspect)
        narrow(rect.top, rect.bottom, width / aspect);
    else
        narrow(rect.left, rect.right, height * aspect);
}

Palette paletteOf(HENHMETAFILE picture, UINT count) {
    // A logical palette counts its entries in 16 bits, hence the limit.
    std::vector<PALETTEENTRY> entries(std::min<UINT>(count, MAXWORD));
    if (count > 0) GetEnhMetaFilePaletteEntries(picture, static_cast<UINT>(entries.size()), entries.data());
    return makePalette(entries);
}

} // namespace
} // namespace pictures

using namespace pictures;

int DrawMetaFile(HDC dc, RECT* rect, HENHMETAFILE picture, int flags) {
    if (!picture) return ERR_FAILED;
    const UINT colorCount = GetEnhMetaFilePaletteEntries(picture, 0, nullptr);
    if (!(flags & kStretchToRect)) keepAspect(*rect, picture);
    if (colorCount == GDI_ERROR) return ERR_FAILED;
    return guarded(int{ERR_FAILED}, [&]() -> int {
        // The palette has to be in the context before the records play.
        const PaletteScope colors(dc, paletteOf(picture, colorCount), false);
        return PlayEnhMetaFile(dc, picture, rect);
    });
}
