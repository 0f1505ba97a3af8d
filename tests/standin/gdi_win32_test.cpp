// Drawing with GDI: in the document window, and in the contexts of others.
#include <windows.h>

#include "standin/orvane/view/controls.h"
#include "tests/standin/stick.h"

using namespace standin;

namespace {

// Checks drawing by reading pixels back, from the host's window or from a 256 by 192 memory bitmap
// that takes direct drawing and played metafiles. The fixture makes the stick and the bitmap
// before a test and shares them through its fields. Scope objects direct the host's drawing to
// another context until their block ends, so results are read after it.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Has a blank bitmap context, and a red stick that runs from pixel (400, 300) to (496, 300) in the window.
class Gdi : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        stick = addStick({0, 0, 0}, {1, 0, 0}, 1);
        void* target = nullptr;
        hostGetDrawTarget(nullptr, &target);
        window = static_cast<HDC>(target);
        memory = CreateCompatibleDC(window);
        // Made from the window's context, since a new memory context holds a monochrome bitmap,
        // and one compatible with that could show no red.
        bitmap = CreateCompatibleBitmap(window, 256, 192);
        SelectObject(memory, bitmap);
        PatBlt(memory, 0, 0, 256, 192, WHITENESS);
    }

    // The context goes first, because a bitmap cannot be deleted while it is selected into one.
    void TearDown() override {
        DeleteDC(memory);
        DeleteObject(bitmap);
        HostTest::TearDown();
    }

    void drawStickOn(HDC dc) const {
        const DrawDCScope target(dc);
        hostDrawObject(stick);
    }

    // The number of red pixels in the bitmap's column.
    int redInColumn(int x) const {
        int count = 0;
        for (int y = 0; y < 192; ++y) count += GetPixel(memory, x, y) == kRed;
        return count;
    }

    // Takes over the picture and deletes it once played. Its frame is stretched over the whole
    // bitmap, so a column is a fraction of the frame's width.
    void play(HENHMETAFILE picture) const {
        ASSERT_NE(picture, nullptr);
        const RECT whole{0, 0, 256, 192};
        EXPECT_TRUE(PlayEnhMetaFile(memory, picture, &whole));
        DeleteEnhMetaFile(picture);
    }

    Stick* stick;
    HDC window;
    HDC memory;
    HBITMAP bitmap;
};

TEST_F(Gdi, TheWindowHasItsClassAndTrueXor) {
    void* handle = nullptr;
    hostGetDrawTarget(&handle, nullptr);
    char name[32] = "";
    GetClassNameA(static_cast<HWND>(handle), name, sizeof name);
    EXPECT_STREQ(name, "ulqdoc");
    const HDC screen = GetDC(static_cast<HWND>(handle));
    EXPECT_GE(GetDeviceCaps(screen, BITSPIXEL), 24);
    ReleaseDC(static_cast<HWND>(handle), screen);
    EXPECT_TRUE(IsWindow(static_cast<HWND>(hostGetFrameWindow())));
    EXPECT_EQ(hostGetFrameWindow(), hostGetWindowHandle(kFrameWindow));

    PALETTEENTRY entry{};
    GetPaletteEntries(static_cast<HPALETTE>(hostGetPalette()), 1, 1, &entry);
    EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), kRed);

    hostDrawWithProc(nullptr, kDrawXor, hostDrawObjectProc, stick);
    EXPECT_EQ(GetPixel(window, 450, 300), kRed);
    hostDrawWithProc(nullptr, kDrawXor, hostDrawObjectProc, stick);
    EXPECT_EQ(GetPixel(window, 450, 300), kWhite);
}

// A window size that is refused, since a pixel of the larger window would map beyond the doubles, leaves the
// window's pixels as they were, as well as its view.
TEST_F(Gdi, ARefusedWindowSizeKeepsThePixelsOfTheWindow) {
    // At 1e-303 pixels to a unit, half of 600 pixels reaches 3e305 below the centre, to
    // -1.793e308, which a double holds. Half of 3000 reaches 1.5e306, to -1.805e308, past the
    // largest double of about 1.798e308.
    ASSERT_TRUE(setViewCentre({0, -1.79e308, 0}, 1e-303));
    SetPixel(window, 10, 10, kRed);
    EXPECT_FALSE(setViewSize(800, 3000));
    void* target = nullptr;
    hostGetDrawTarget(nullptr, &target);
    EXPECT_EQ(target, window);
    EXPECT_EQ(GetPixel(static_cast<HDC>(target), 10, 10), kRed);
}

TEST_F(Gdi, AnotherContextKeepsItsMappingAndTheWindowIsLeftAlone) {
    // With this origin the stick's start at (400, 300) lands on bitmap pixel (10, 10), and (9, 10)
    // lies just left of it.
    SetWindowOrgEx(memory, 390, 290, nullptr);
    const double pageOrigin[2] = {100, -100};
    {
        const DrawToDCScope target(memory, pageOrigin, {390, 290, 646, 482});
        hostDrawObject(stick);
    }
    // GetPixel takes logical coordinates, so the origin returns to zero to address the bitmap's
    // own pixels.
    SetWindowOrgEx(memory, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(memory, 10, 10), kRed);
    EXPECT_EQ(GetPixel(memory, 9, 10), kWhite);
    EXPECT_EQ(GetCurrentObject(memory, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetPixel(window, 450, 300), kWhite);
}

TEST_F(Gdi, AWindowsMetafilePlaysBack) {
    const HDC recorder = CreateMetaFileA(nullptr);
    // The origin is recorded too, so playback puts the window's (440, 300), inside the stick, on
    // bitmap pixel (50, 10).
    SetWindowOrgEx(recorder, 390, 290, nullptr);
    drawStickOn(recorder);
    const HMETAFILE picture = CloseMetaFile(recorder);
    EXPECT_TRUE(PlayMetaFile(memory, picture));
    DeleteMetaFile(picture);
    SetWindowOrgEx(memory, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(memory, 50, 10), kRed);
}

TEST_F(Gdi, TheDocumentIsRedirectedIntoAnEnhancedMetafile) {
    // Without a given frame, GDI takes the bounds of what is drawn, which the background widens to
    // 400 by 300. A stick starting at the middle, 200, lands at 200 * 256 / 400 = 128, between the
    // two columns read.
    const HDC recorder = CreateEnhMetaFileA(window, nullptr, nullptr, nullptr);
    {
        const ViewRecord view{0, {}, {0, 0, 400, 300}};
        const DocDrawScope drawing(kPrintWindow, view);
        const RedirectScope redirect(recorder);
        hostDrawDeviceShape(kShapeBackground, view.rect);
        hostDrawDocument(drawing.handle(), hostGetCurrentDocument(), view, 400, 300, 0);
    }
    play(CloseEnhMetaFile(recorder));
    EXPECT_EQ(redInColumn(120), 0);
    EXPECT_EQ(redInColumn(140), 1);
}

TEST_F(Gdi, ThePreviewIsAnEnhancedMetafileOfTheFittedDrawing) {
    const std::vector<std::uint8_t> bytes = previewMetafile();
    play(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()));
    for (const auto& [column, red] : {std::pair{5, 0}, {20, 1}, {235, 1}, {250, 0}})
        EXPECT_EQ(redInColumn(column), red) << "column " << column;
}

} // namespace
