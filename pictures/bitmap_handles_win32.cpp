// Bitmaps for the host's own use, outside any drawing.
#include "pictures/bitmap_handles.h"

#include "common/drawing_dc_win32.h"
#include "pictures/file_bytes.h"
#include "pictures/gdi_win32.h"
#include "pictures/import.h"

namespace pictures {
namespace {

// Loaded once and shared by later calls; null before the first load and after the release. Callers
// get its handle but must not delete it.
HBITMAP dimensionDiagram = nullptr;

// The variable is cleared as the handle is taken out, so a later call of loadDimensionDiagram
// loads a new bitmap instead of handing out a deleted one.
void releaseDimensionDiagram(void*) { DeleteObject(std::exchange(dimensionDiagram, nullptr)); }

WindowDC mainWindowDC() { return {hostGetMainWindow(), hostGetViewPalette()}; }

// Leaves ownership as it was. Only the low word of the handle goes out: 0x0A0512F3 becomes 0x12F3,
// or 4851.
int handOut(HBITMAP bitmap, int& handle, int& width, int& height) {
    const BITMAP description = describeBitmap(bitmap);
    handle = LOWORD(bitmap);
    width = description.bmWidth;
    height = description.bmHeight;
    return OP_OK;
}

Bitmap stretched(HDC like, const LoadedBitmap& loaded, int width, int height) {
    const bool monochrome = loaded.bitCount == 1;
    Bitmap bitmap = makeBitmap(like, width, height, monochrome);
    const MemoryDC source(like, loaded.bitmap.get()), target(like, bitmap.get());
    // This also covers a file that could not be loaded, which leaves no bitmap to select into the
    // source.
    if (!source.hasBitmap() || !target.hasBitmap()) return nullptr;
    // StretchBlt takes its stretching mode from the target context, so that one is prepared before
    // the copy.
    prepareStretch(target, monochrome);
    // The whole source fills the whole target and proportions are not kept: 100 by 50 pixels
    // stretched to 80 by 80 shrink across and grow down.
    StretchBlt(target, 0, 0, width, height, source, 0, 0, loaded.width, loaded.height, SRCCOPY);
    return bitmap;
}

} // namespace

int loadBitmapHandle(const char* path, int pathLength, int& handle, int& width, int& height) {
    return handOut(loadBmpAsBitmap(mainWindowDC(), pathOf(path, pathLength)).bitmap.release(), handle, width,
                   height);
}

int loadDimensionDiagram(int& handle, int& width, int& height) {
    if (!dimensionDiagram) {
        dimensionDiagram = LoadBitmapA(static_cast<HINSTANCE>(hostGetAppInstance()), "bm_dimedit");
        // Registered only after a successful load, so each load has one release. After a failure
        // the variable stays null and the next call tries again.
        if (dimensionDiagram) hostAddCleanupCallback(releaseDimensionDiagram, nullptr);
    }
    return handOut(dimensionDiagram, handle, width, height);
}

int saveBitmapHandle(const char* path, int handle) {
    return pcSaveBitmap(path, static_cast<HBITMAP>(LongToHandle(handle)));
}

} // namespace pictures

using namespace pictures;

int pcBmpHandleWH(const char* path, int pathLength, int width, int height, BitmapHandle* bitmap) {
    *bitmap = guarded(nullptr, [&] {
        const WindowDC dc = mainWindowDC();
        return stretched(dc, loadBmpAsBitmap(dc, pathOf(path, pathLength)), width, height).release();
    });
    // The status is OP_OK even when no bitmap was made; callers have to test the handle for null.
    // A bitmap that was made is theirs to delete.
    return OP_OK;
}
