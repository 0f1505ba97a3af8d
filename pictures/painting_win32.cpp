// Painting pictures on the host's drawing target.
#include "common/checked_math.h"
#include "pictures/gdi_win32.h"

namespace pictures {
namespace {

// GDI's coordinates have 27 bits.
constexpr double kFarthestPixel = (1 << 26) - 1;

// A bitmap is drawn upright while its edges are askew by no more than this many pixels.
constexpr double kUprightTolerance = 1;

int pixels(double length) { return truncateTo(std::clamp(length, -kFarthestPixel, kFarthestPixel)); }

POINT pixelOf(const Vec3& screen) { return {pixels(screen.x), pixels(screen.y)}; }

void fillPolygon(const Corners& screen, HGDIOBJ brush) {
    POINT points[kCornerCount];
    std::ranges::transform(screen, points, pixelOf);
    const HDC dc = targetDC();
    const SavedDC saved(dc);
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(dc, ALTERNATE);
    SetROP2(dc, R2_COPYPEN);
    Polygon(dc, points, kCornerCount);
}

struct Area {
    int left, top, width, height;
};

Area areaInside(const Corners& screen) {
    return {pixels(screen[0].x) + kBitmapInset, pixels(screen[0].y) + kBitmapInset,
            pixels(screen[1].x - screen[0].x) - 2 * kBitmapInset,
            pixels(screen[3].y - screen[0].y) - 2 * kBitmapInset};
}

bool isUpright(const Corners& screen) {
    return std::abs(screen[0].y - screen[1].y) <= kUprightTolerance &&
           std::abs(screen[1].x - screen[2].x) <= kUprightTolerance;
}

// A printer shares no bitmap format with the screen, so it gets a DIB.
bool stretchToPage(HDC dc, HBITMAP bitmap, const Area& area) {
    const std::optional<Dib> dib = dibFromBitmap(bitmap, false, true);
    if (!dib) return false;
    StretchDIBits(dc, area.left, area.top, area.width, area.height, 0, 0, dib->header().width,
                  dib->header().height, dib->rows().data(), infoOf(*dib), DIB_RGB_COLORS, SRCCOPY);
    return true;
}

bool stretchToScreen(HDC dc, HBITMAP bitmap, const Area& area) {
    const BITMAP size = describeBitmap(bitmap);
    const MemoryDC source(dc, bitmap);
    return source.hasBitmap() && StretchBlt(dc, area.left, area.top, area.width, area.height, source, 0, 0,
                                            size.bmWidth, size.bmHeight, SRCCOPY);
}

bool stretchBitmap(HDC dc, HBITMAP bitmap, const Corners& screen) {
    const SavedDC saved(dc);
    prepareStretch(dc, describeBitmap(bitmap).bmBitsPixel == 1);
    const Area area = areaInside(screen);
    // A page that is itself a bitmap, as in an export, can mostly do without the DIB.
    if ((!isPrinting() || GetObjectType(dc) == OBJ_MEMDC) && stretchToScreen(dc, bitmap, area)) return true;
    return isPrinting() && stretchToPage(dc, bitmap, area);
}

} // namespace

void prepareStretch(HDC dc, bool monochrome) {
    SetStretchBltMode(dc, monochrome ? BLACKONWHITE : COLORONCOLOR);
    if (!monochrome) return;
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
}

bool isPrinting() {
    void* window = nullptr;
    hostGetDrawTarget(&window, nullptr);
    return reinterpret_cast<std::intptr_t>(window) == kPrintWindow;
}

bool paintBitmap(BitmapHandle bitmap, const Corners& screen) {
    const HDC dc = targetDC();
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT)) return false;
    if (!bitmap || !isUpright(screen) || !stretchBitmap(dc, bitmap, screen)) paintGray(screen);
    return true;
}

void paintMetafile(MetafileHandle metafile, const PixelRect& extents, const Corners& screen) {
    const HDC dc = targetDC();
    const POINT origin = pixelOf(screen[0]), size = pixelOf(screen[2] - screen[0]);
    // A viewport is in device units, and an export may have given the context a mapping of its own.
    POINT viewport[] = {origin, {origin.x + size.x, origin.y + size.y}};
    if (GetObjectType(dc) != OBJ_METADC) LPtoDP(dc, viewport, 2);
    if (viewport[0].x == viewport[1].x || viewport[0].y == viewport[1].y) return;

    const SavedDC saved(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    if (extents.left != extents.right && extents.top != extents.bottom)
        SetWindowExtEx(dc, pixels(1.0 * extents.right - extents.left),
                       pixels(1.0 * extents.bottom - extents.top), nullptr);
    SetViewportOrgEx(dc, viewport[0].x, viewport[0].y, nullptr);
    SetViewportExtEx(dc, viewport[1].x - viewport[0].x, viewport[1].y - viewport[0].y, nullptr);
    PlayMetaFile(dc, metafile);
}

void paintGray(const Corners& screen) { fillPolygon(screen, GetStockObject(GRAY_BRUSH)); }

void paintBackground(const Corners& screen) { fillPolygon(screen, GetSysColorBrush(COLOR_WINDOW)); }

} // namespace pictures
