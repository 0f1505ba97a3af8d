// Has the host draw on device contexts of our own.
#include "pictures/rendering.h"

#include <cstdint>
#include <limits>

#include "common/drawing.h"
#include "common/objects.h"
#include "host/document.h"
#include "pictures/gdi_win32.h"

namespace pictures {
namespace {

// Room for line widths and markers, in pixels.
constexpr int kScreenMargin = 4;

// Keeps the sums and differences of a rectangle's sides within an int.
constexpr double kFarthestPixel = 1 << 29;

// Clamps before rounding, since a projected coordinate may lie beyond the range of a long.
int roundedPixel(Rounding mode, double coordinate) {
    return hostRoundToLong(mode, std::clamp(coordinate, -kFarthestPixel, kFarthestPixel));
}

// Fills from logical 0, 0, so callers clear before they set a window origin or a mapping mode. The
// background colour stays set on the context for the drawing that follows.
void clearBitmap(HDC dc, int width, int height, bool monochrome) {
    const RECT whole{0, 0, width, height};
    if (monochrome) return void(PatBlt(dc, 0, 0, width, height, WHITENESS));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    FillRect(dc, &whole, GetSysColorBrush(COLOR_WINDOW));
}

// A new bitmap as `draw` leaves it, which gets a context with the bitmap and the host's palette.
template <class Draw>
Bitmap drawnBitmap(HDC like, int width, int height, bool monochrome, const Draw& draw) {
    Bitmap bitmap = makeBitmap(like, width, height, monochrome);
    // Declared after `bitmap` and so destroyed before it: when the function gives up early, no
    // bitmap is deleted while a context still holds it.
    const MemoryDC dc(like, bitmap.get());
    if (!dc.hasBitmap()) return nullptr;
    SelectPalette(dc, static_cast<HPALETTE>(hostGetPalette()), TRUE);
    draw(dc);
    return bitmap;
}

// The user must not work in the window while its drawing goes elsewhere.
class DisabledWindow : Pinned {
public:
    // EnableWindow answers nonzero for a window that was already disabled. Such a window is not
    // remembered, so the destructor leaves it disabled for whoever did that.
    explicit DisabledWindow(HWND window)
        : window(window && !EnableWindow(window, FALSE) ? window : nullptr) {}
    ~DisabledWindow() {
        if (window) EnableWindow(window, TRUE);
    }

private:
    HWND window;
};

} // namespace

Bounds boundsOfObjects(const ObjectList* objects) {
    const ListMembers members = membersOf(objects);
    // Starts from the first member, because a zero box would pull in the origin: a lone object
    // from 5 to 7 would measure 0 to 7.
    Bounds box = members.empty() ? Bounds{} : boundsOf(members.front());
    for (ObjectHeader* object : members) extend(box, boundsOf(object));
    return box;
}

// Projects all eight corners, since in a turned view any of them may be outermost, and rounds
// outwards. Sides at 10.2 and 20.7 become 10 and 21, then 6 and 25 with the margin.
PixelRect objectsScreenRect(const ObjectList* objects) {
    const Bounds box = boundsOfObjects(objects);
    Bounds screen = boundsOf(worldToScreen(box.min));
    for (int corner = 1; corner < 8; ++corner) extend(screen, worldToScreen(cornerOf(box, corner)));
    return grownBy({roundedPixel(ROUND_DOWN, screen.min.x), roundedPixel(ROUND_DOWN, screen.min.y),
                    roundedPixel(ROUND_UP, screen.max.x), roundedPixel(ROUND_UP, screen.max.y)},
                   kScreenMargin);
}

// Sets no mapping and clears nothing; the caller does both beforehand.
void drawObjectsOn(HDC dc, ObjectList* objects) {
    const DrawingSequence sequence;
    const DrawDCScope target(dc);
    const DrawFlagsScope plain(kDrawForExport);
    const DrawOutsideViewScope everything;
    hostSetDefaultDrawStyle();
    hostDrawObjectList(objects);
}

void drawDocumentOn(HDC dc, DocumentRecord* document, const ViewRecord& view, bool selectionOnly,
                    bool withBackground) {
    const HWND window = targetWindow();
    const int width = view.rect.right, height = view.rect.bottom;
    const double pageOrigin[] = {1.0 * view.origin.x, -1.0 * view.origin.y};

    // The scopes end in reverse order, so the redirection is over before the window is enabled
    // again.
    const DrawingSequence sequence;
    const DocDrawScope drawing(kPrintWindow, view);
    const DisabledWindow disabled(window);
    const RedirectScope redirect(dc);
    const DrawOutsideViewScope everything;
    const DrawToDCScope target(dc, pageOrigin, view.rect);
    // The shape's sides are included, hence the - 1: a view 100 pixels wide is filled from 0 to
    // 99.
    if (withBackground)
        hostDrawDeviceShape(kShapeBackground, {view.rect.left, view.rect.top, width - 1, height - 1});
    hostDrawDocument(drawing.handle(), document, view, width, height, selectionOnly ? kDrawSelectionOnly : 0);
}

bool fitsMetafile(const PixelRect& window) {
    // Takes 64 bits because the difference of two int sides may overflow an int. Width needs its
    // own test: -20000 and 20000 both fit, but the 40000 between them does not.
    const auto fits = [](std::int64_t coordinate) {
        return coordinate >= std::numeric_limits<std::int16_t>::min() &&
               coordinate <= std::numeric_limits<std::int16_t>::max();
    };
    return fits(window.left) && fits(window.top) && fits(window.right) && fits(window.bottom) &&
           fits(std::int64_t{window.right} - window.left) && fits(std::int64_t{window.bottom} - window.top);
}

HDC startMetafile(const char* path, const PixelRect& window) {
    const HDC recorder = CreateMetaFileA(path);
    if (!recorder) return nullptr;
    // Origin and extent are recorded as the first records, so a player can scale the picture to
    // its own frame. The extent is also what setsItsScale looks for when such a file is read back.
    // The caller ends the recorder with CloseMetaFile.
    SetWindowOrgEx(recorder, window.left, window.top, nullptr);
    SetWindowExtEx(recorder, window.right - window.left, window.bottom - window.top, nullptr);
    return recorder;
}

Bitmap drawObjectsToBitmap(HDC like, ObjectList* objects, const PixelRect& rect, int flags) {
    // Both sides belong to the picture, so 10 to 19 makes 10 pixels.
    const int width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
    const bool monochrome = flags & kExportMonochrome;
    return drawnBitmap(like, width, height, monochrome, [&](HDC dc) {
        clearBitmap(dc, width, height, monochrome);
        SetWindowOrgEx(dc, rect.left, rect.top, nullptr);
        drawObjectsOn(dc, objects);
    });
}

Bitmap drawFittedToBitmap(ObjectList* objects, int flags, int width, int height) {
    const PixelRect rect = objectsScreenRect(objects);
    const bool monochrome = flags & kExportMonochrome;
    return drawnBitmap(targetDC(), width, height, monochrome, [&](HDC dc) {
        clearBitmap(dc, width, height, monochrome);
        // In this mode GDI shrinks the viewport extent to keep units square, which needs the
        // window extent set first. A rectangle of 200 by 100 in a bitmap of 100 by 100 is drawn at
        // half size, 100 by 50.
        SetMapMode(dc, MM_ISOTROPIC);
        SetWindowExtEx(dc, rect.right - rect.left + 1, rect.bottom - rect.top + 1, nullptr);
        SetViewportExtEx(dc, width, height, nullptr);
        // Puts the rectangle's middle on the bitmap's middle, which shares the spare room between
        // both sides.
        SetWindowOrgEx(dc, (rect.right + rect.left) / 2, (rect.bottom + rect.top) / 2, nullptr);
        SetViewportOrgEx(dc, width / 2, height / 2, nullptr);
        drawObjectsOn(dc, objects);
    });
}

Bitmap drawScopeToBitmap(int flags, int width, int height) {
    ObjectList* collected = nullptr;
    if (hostCollectObjects(flags & kPictureOfSelection ? "selected" : "all", &collected) != 0) return nullptr;
    const Owned<ObjectList> objects(collected);
    // The list is released on return, after the drawing is done.
    return drawFittedToBitmap(objects.get(), 0, width, height);
}

Bitmap drawDocumentToBitmap(int flags, int width, int height) {
    DocumentRecord* document = hostGetDocumentRecord();
    if (!document) return nullptr;
    const bool monochrome = flags & kExportMonochrome;
    return drawnBitmap(targetDC(), width, height, monochrome, [&](HDC dc) {
        // Cleared first, since a drawing begun without memory paints nothing, not even its background.
        clearBitmap(dc, width, height, monochrome);
        ViewRecord view{};
        hostMapViewToDC(dc, view);
        // Set after the mapping call, so that the bitmap's size replaces any rectangle left there.
        view.rect = {0, 0, width, height};
        drawDocumentOn(dc, document, view, flags & kPictureOfSelection, !monochrome);
    });
}

} // namespace pictures
