// Windows and GDI. The windows are never shown: the document window's pixels live in a bitmap, so that
// drawing works with no display.
#include "standin/orvane/view/platform.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>

#include <windows.h>

#include "host/memory.h"
#include "standin/orvane/view/device.h"
#include "standin/orvane/view/views.h"

namespace standin::platform {
namespace {

// Pens, brushes and clipping act on memory contexts whose bitmaps can be read back as images. The
// windows, the palette and the two lasting bitmaps are made when first asked for and kept in
// `handles`, so later calls get the same ones; `renderOnDC` instead makes a bitmap for one call.
// `paintOnDC` wraps whatever context it is given in a `GdiDevice`, which turns a mark into GDI
// calls. The address range functions stand apart and share none of this state.
constexpr int kPaletteSize = 256;

BYTE red(Rgb color) { return static_cast<BYTE>(color >> 16); }
BYTE green(Rgb color) { return static_cast<BYTE>(color >> 8); }
BYTE blue(Rgb color) { return static_cast<BYTE>(color); }
// A COLORREF has red in its low byte, the reverse of Rgb: 0x112233 becomes 0x332211.
COLORREF toColorRef(Rgb color) { return RGB(red(color), green(color), blue(color)); }

// A memory context with a bitmap, blank at first. Its 24-bit colours take 32 bits as the screen's do, so that
// bitmaps made for the one suit the other.
class BitmapDC {
public:
    BitmapDC(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = std::max(width, 1);
        // A negative height puts the top row first in memory, the order in which `image` copies
        // the pixels. A bitmap cannot have a side of zero, hence the minimum of 1.
        info.bmiHeader.biHeight = -std::max(height, 1);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, width, height, WHITENESS);
    }
    ~BitmapDC() {
        // The context goes first, because a bitmap cannot be deleted while it is selected into
        // one.
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;

    HDC dc() const { return dc_; }

    std::optional<Image> image() const {
        // The pixels are null when the bitmap could not be created.
        if (!bits_) return std::nullopt;
        // GDI may hold drawing calls back in a batch; they must be carried out before the memory
        // is read directly.
        GdiFlush();
        Image image(width_, height_);
        // At 32 bits a pixel the rows have no padding, so the whole bitmap reads as one run. The
        // mask drops the top byte, which carries no colour.
        std::transform(static_cast<const Rgb*>(bits_), static_cast<const Rgb*>(bits_) + image.pixels.size(),
                       image.pixels.begin(), [](Rgb pixel) { return pixel & 0xFFFFFF; });
        return image;
    }

private:
    int width_;
    int height_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
};

class GdiDevice final : public Device {
public:
    explicit GdiDevice(HDC dc) : dc_(dc) {}

    void polyline(std::span<const PixelPoint> points, const Ink& ink) override {
        // Width 0 stays one pixel under any mapping.
        const HPEN pen = CreatePen(PS_SOLID, ink.width > 1 ? ink.width : 0, toColorRef(ink.color));
        const std::vector<POINT> corners = toPoints(points);
        drawWith(pen, ink, [&] { Polyline(dc_, corners.data(), static_cast<int>(corners.size())); });
    }

    void fill(std::span<const PixelPoint> points, std::span<const int> loopSizes, const Ink& ink) override {
        const std::vector<POINT> corners = toPoints(points);
        drawWith(CreateSolidBrush(toColorRef(ink.color)), ink, [&] {
            // Without this the context's pen would outline each loop. It is selected after
            // drawWith has saved the state, so it is undone with the rest.
            SelectObject(dc_, GetStockObject(NULL_PEN));
            // With the alternate rule, a loop inside another leaves a hole, whichever way the
            // loops run.
            SetPolyFillMode(dc_, ALTERNATE);
            // The loops lie end to end in `corners`: sizes 4 and 3 take corners 0 to 3 and then 4
            // to 6.
            PolyPolygon(dc_, corners.data(), loopSizes.data(), static_cast<int>(loopSizes.size()));
        });
    }

    void clip(const PixelRect* rect) override {
        // IntersectClipRect can only narrow the region, so the former clip is removed first; a
        // null `rect` leaves no clip at all.
        SelectClipRgn(dc_, nullptr);
        // A PixelRect includes its right and bottom pixels and GDI leaves them out: columns 2 to 5
        // are passed as 2 and 6.
        if (rect) IntersectClipRect(dc_, rect->left, rect->top, rect->right + 1, rect->bottom + 1);
    }

    void move(const PixelRect& rect, int dx, int dy) override {
        BitBlt(dc_, rect.left + dx, rect.top + dy, rect.right - rect.left + 1, rect.bottom - rect.top + 1,
               dc_, rect.left, rect.top, SRCCOPY);
    }

private:
    static std::vector<POINT> toPoints(std::span<const PixelPoint> pixels) {
        std::vector<POINT> points;
        for (const PixelPoint& pixel : pixels) points.push_back({pixel.x, pixel.y});
        return points;
    }

    // Uses up a pen or brush. A metafile context does not tell what was selected, so its state is saved
    // whole.
    template <class Draw>
    void drawWith(HGDIOBJ tool, const Ink& ink, const Draw& draw) {
        SaveDC(dc_);
        SelectObject(dc_, tool);
        // In exclusive-or mode, drawing the same thing a second time brings the former pixels
        // back.
        SetROP2(dc_, ink.exclusiveOr ? R2_XORPEN : R2_COPYPEN);
        draw();
        // Restoring also deselects the tool, which has to happen before it can be deleted.
        RestoreDC(dc_, -1);
        DeleteObject(tool);
    }

    HDC dc_;
};

struct Handles {
    HWND frame = nullptr;
    HWND document = nullptr;
    HPALETTE palette = nullptr;
    std::unique_ptr<BitmapDC> window;
    std::unique_ptr<BitmapDC> scratch;
} handles;

HINSTANCE hostModule() {
    HMODULE module = nullptr;
    // Any address inside this module identifies it, so this finds the right one in a program or a
    // DLL. The reference count is left alone, so nothing has to be freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&handles), &module);
    return module;
}

HWND makeWindow(const char* className, DWORD style, HWND parent) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = hostModule();
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    const auto create = [&](DWORD windowStyle, HWND windowParent) {
        return CreateWindowExA(0, className, "Orvane", windowStyle, 0, 0, windowView().width(),
                               windowView().height(), windowParent, nullptr, hostModule(), nullptr);
    };
    // With no display, a window that only takes messages can still own the clipboard and give a context.
    const HWND window = create(style, parent);
    // If this fails too, the result is null, and the callers try again at their next call.
    return window ? window : create(0, HWND_MESSAGE);
}

HWND frameWindow() {
    if (!handles.frame) handles.frame = makeWindow("ulqframe", WS_OVERLAPPEDWINDOW, nullptr);
    return handles.frame;
}

HWND documentWindow() {
    if (!handles.document) handles.document = makeWindow("ulqdoc", WS_CHILD, frameWindow());
    return handles.document;
}

HPALETTE currentPalette() {
    // Laid out as a LOGPALETTE, whose own entry array is declared with a single element, so that
    // it can be passed as one with all 256.
    struct {
        WORD version = 0x300;
        WORD count = kPaletteSize;
        std::array<PALETTEENTRY, kPaletteSize> entries{};
    } colors;
    for (int i = 0; i < kPaletteSize; ++i) {
        const Rgb color = paletteColor(i);
        colors.entries[static_cast<std::size_t>(i)] = {red(color), green(color), blue(color), 0};
    }
    // An existing palette is refilled on each call, so a handle given out earlier shows the
    // current colours too.
    if (handles.palette)
        SetPaletteEntries(handles.palette, 0, kPaletteSize, colors.entries.data());
    else
        handles.palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&colors));
    return handles.palette;
}

// Made once, or told of as a lack of memory each time it is asked for.
BitmapDC* madeOnce(std::unique_ptr<BitmapDC>& made, int width, int height) {
    // The size counts only when the bitmap is made; a later call with another size gets the
    // existing one.
    if (!made) made.reset(new (std::nothrow) BitmapDC(width, height));
    if (!made) hostOutOfMemory();
    return made.get();
}
} // namespace

void* windowDC() {
    const BitmapDC* made = madeOnce(handles.window, windowView().width(), windowView().height());
    return made ? made->dc() : nullptr;
}

void* existingWindowDC() { return handles.window ? handles.window->dc() : nullptr; }

void dropWindowDC() { handles.window.reset(); }

void* scratchDC() {
    const BitmapDC* made = madeOnce(handles.scratch, 1, 1);
    return made ? made->dc() : nullptr;
}

void paintOnDC(void* dc, const Mark& mark) {
    GdiDevice device(static_cast<HDC>(dc));
    paintMark(device, mark);
}

std::optional<Image> renderOnDC(int width, int height, const std::function<void(void* dc)>& draw) {
    // The bitmap is freed on return, so `draw` must not keep the context; the image is a copy.
    const BitmapDC bitmap(width, height);
    draw(bitmap.dc());
    return bitmap.image();
}

void* reserveAddresses(std::size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS); }
bool backAddresses(void* start, std::size_t bytes) {
    return VirtualAlloc(start, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}
// Decommitting keeps the addresses reserved, so nothing else can be placed there and they can be
// backed again.
void dropAddresses(void* start, std::size_t bytes) { VirtualFree(start, bytes, MEM_DECOMMIT); }
// Windows releases a reservation only whole: `start` must be the address that reserving gave, and
// the size must be 0.
void releaseAddresses(void* start, std::size_t) { VirtualFree(start, 0, MEM_RELEASE); }

} // namespace standin::platform

using namespace standin::platform;

void* hostGetMainWindow() { return frameWindow(); }
void* hostGetFrameWindow() { return frameWindow(); }
// Any value other than kDocumentWindow gets the frame.
void* hostGetWindowHandle(int which) { return which == kDocumentWindow ? documentWindow() : frameWindow(); }
void* hostGetFilterWindowRef() { return hostModule(); }
void* hostGetAppInstance() { return hostModule(); }
void* hostGetPalette() { return currentPalette(); }
void* hostGetViewPalette() { return currentPalette(); }
void* hostGetBackgroundBrush() { return GetStockObject(WHITE_BRUSH); }
