// Painting pictures on the host's drawing target.
#include "common/checked_math.h"
#include "pictures/gdi_win32.h"

namespace pictures {
namespace {

// GDI's coordinates have 27 bits.
constexpr double kFarthestPixel = (1 << 26) - 1;

// A bitmap is drawn upright while its edges are askew by no more than this many pixels.
constexpr double kUprightTolerance = 1;

// The most pixels, across or down, that are spent on the image of a metafile.
constexpr int kLargestMetafileImage = 2000;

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

// For printers and recorders, which share no bitmap format with the screen.
bool stretchAsDib(HDC dc, HBITMAP bitmap, const Area& area, DWORD operation) {
    const std::optional<Dib> dib = dibFromBitmap(bitmap, false, true);
    if (!dib) return false;
    StretchDIBits(dc, area.left, area.top, area.width, area.height, 0, 0, dib->header().width,
                  dib->header().height, dib->rows().data(), infoOf(*dib), DIB_RGB_COLORS, operation);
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
    return isPrinting() && stretchAsDib(dc, bitmap, area, SRCCOPY);
}

// The viewport is in device units.
void playMetafile(HDC dc, HMETAFILE metafile, const PixelRect& extents, const Area& viewport) {
    if (viewport.width == 0 || viewport.height == 0) return;
    const SavedDC saved(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    if (extents.left != extents.right && extents.top != extents.bottom)
        SetWindowExtEx(dc, pixels(1.0 * extents.right - extents.left),
                       pixels(1.0 * extents.bottom - extents.top), nullptr);
    SetViewportOrgEx(dc, viewport.left, viewport.top, nullptr);
    SetViewportExtEx(dc, viewport.width, viewport.height, nullptr);
    PlayMetaFile(dc, metafile);
}

// One Windows metafile cannot hold another: the viewport belongs to whoever plays it, so a recorded one would
// put the picture anywhere. The recorder gets an image instead, through whose white the drawing shows.
void recordImageOf(HDC recorder, HMETAFILE metafile, const PixelRect& extents, const Area& area) {
    const int width = std::min(std::abs(area.width), kLargestMetafileImage);
    const int height = std::min(std::abs(area.height), kLargestMetafileImage);
    const WindowDC screen = getDrawingDC();
    const Bitmap image = makeBitmap(screen, width, height, false);
    if (const MemoryDC dc(screen, image.get()); dc.hasBitmap()) {
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        playMetafile(dc, metafile, extents, {0, 0, width, height});
    }
    stretchAsDib(recorder, image.get(), area, SRCAND);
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
    if (GetObjectType(dc) == OBJ_METADC)
        return recordImageOf(dc, metafile, extents, {origin.x, origin.y, size.x, size.y});

    // An export may have given the context a mapping of its own.
    POINT ends[] = {origin, {origin.x + size.x, origin.y + size.y}};
    LPtoDP(dc, ends, 2);
    playMetafile(dc, metafile, extents, {ends[0].x, ends[0].y, ends[1].x - ends[0].x, ends[1].y - ends[0].y});
}

void paintGray(const Corners& screen) { fillPolygon(screen, GetStockObject(GRAY_BRUSH)); }

void paintBackground(const Corners& screen) { fillPolygon(screen, GetSysColorBrush(COLOR_WINDOW)); }

} // namespace pictures
