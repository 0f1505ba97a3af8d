// The exports that hand bitmaps and DIB sections to callers outside the drawing.
#include "tests/pictures/fixture.h"

#include <windows.h>

namespace {

// Calls the bitmap functions of the loaded module, some by export number and some by name or from
// scripts, and checks the results with GDI itself. Sections are filled through their bits, stored,
// loaded and drawn on a canvas whose pixels are then read. The tests own the GDI objects that they
// get and delete them. A bitmap can be selected into only one device context at a time, so a
// context is deleted before its bitmap is used elsewhere.
template <class Function>
Function* exportNumber(int ordinal) {
    // GetModuleHandleA loads nothing, so the module must already be in the process when the
    // fixture is constructed, which is before SetUp.
    const FARPROC address = GetProcAddress(GetModuleHandleA("Pavro"), MAKEINTRESOURCEA(ordinal));
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
}

COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
    const HDC dc = CreateCompatibleDC(nullptr);
    // Runs after GetPixel has given its result. Deleting the context also frees the bitmap for
    // other contexts and for DeleteObject.
    const ScopeExit end([&] { DeleteDC(dc); });
    SelectObject(dc, bitmap);
    return GetPixel(dc, x, y);
}

class Handles : public PictureTest {
protected:
    // decltype takes just the signature from the header. The number picks the export, so the two
    // must be kept in step by hand.
    decltype(DSCreateDIBSection)* create = exportNumber<decltype(DSCreateDIBSection)>(13);
    decltype(DSLoadDIBSectionFromBMPFile)* load = exportNumber<decltype(DSLoadDIBSectionFromBMPFile)>(14);
    decltype(DSDrawDIBSectionOnDC)* draw = exportNumber<decltype(DSDrawDIBSectionOnDC)>(15);
    decltype(DSStoreDIBSectionInBMPFile)* store = exportNumber<decltype(DSStoreDIBSectionInBMPFile)>(16);
    decltype(DSGetBITMAPINFOForDIBSection)* infoOf = exportNumber<decltype(DSGetBITMAPINFOForDIBSection)>(18);
    decltype(DSGetPointerToDIBSectionImageBits)* bitsOf =
        exportNumber<decltype(DSGetPointerToDIBSectionImageBits)>(19);
};

TEST_F(Handles, SectionsOfEveryDepthAreStoredLoadedAndDrawn) {
    // Depth, first bytes, resulting colour and number of colours. At 1 bit, 0x80 sets the first
    // pixel to index 1; at 4 bits, 0x10 does the same. At 16 bits, 0x7C00 fills the five red bits.
    // At 24, the low byte comes first and is blue, so 0x010203 is red 1, green 2, blue 3.
    const std::tuple<int, unsigned, COLORREF, UINT> cases[] = {
        {1, 0x80, RGB(255, 255, 255), 2},  {4, 0x10, RGB(0, 0, 128), 16},
        {8, 0x4A, RGB(64, 32, 64), 256},   {16, 0x7C00, RGB(255, 0, 0), 256},
        {24, 0x010203, RGB(1, 2, 3), 256}, {32, 0x010203, RGB(1, 2, 3), 256}};
    const std::string path = scratchFile("section.bmp");
    const HBITMAP canvas = create(6, 4, 32);
    for (const auto& [depth, firstPixel, color, colorCount] : cases) {
        SCOPED_TRACE(depth);
        const HBITMAP made = create(3, 2, depth);
        std::memcpy(bitsOf(made), &firstPixel, sizeof firstPixel);
        BITMAPINFO* info = infoOf(made);
        EXPECT_EQ(info->bmiHeader.biClrUsed, colorCount);
        // The caller owns the info and releases it with std::free.
        std::free(info);
        ASSERT_EQ(store(path.c_str(), made), 1);

        HBITMAP loaded = nullptr;
        HPALETTE palette = nullptr;
        ASSERT_EQ(load(path.c_str(), &loaded, &palette), 1);
        // Without a buffer, GetPaletteEntries returns the number of entries in the palette.
        EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), colorCount);
        const HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, canvas);
        const RECT whole{0, 0, 6, 4};
        EXPECT_TRUE(draw(dc, loaded, &whole));
        // The first row in memory is the bottom one, and 3 by 2 is drawn at twice its size. The
        // first pixel thus covers x 0 to 1 and y 2 to 3, and x = 2 belongs to its black neighbour.
        EXPECT_EQ(GetPixel(dc, 1, 3), color);
        EXPECT_EQ(GetPixel(dc, 2, 3), RGB(0, 0, 0));
        DeleteDC(dc);
        for (const HGDIOBJ object : std::initializer_list<HGDIOBJ>{made, loaded, palette})
            DeleteObject(object);
    }
    EXPECT_EQ(store(scratchFile("no/file").c_str(), canvas), 0);
    DeleteObject(canvas);
}

TEST_F(Handles, ADeviceThatIsNoDisplayGetsTheRows) {
    const HBITMAP section = create(1, 1, 24), canvas = create(2, 2, 32);
    std::memcpy(bitsOf(section), "\3\2\1", 3);
    // A metafile records calls and has no pixels of its own, so the image has to be in the record
    // for PlayMetaFile to show it.
    const HDC recorder = CreateMetaFileA(nullptr), dc = CreateCompatibleDC(nullptr);
    const RECT whole{0, 0, 2, 2};
    EXPECT_TRUE(draw(recorder, section, &whole));
    const HMETAFILE recorded = CloseMetaFile(recorder);
    SelectObject(dc, canvas);
    PlayMetaFile(dc, recorded);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(1, 2, 3));
    DeleteDC(dc);
    DeleteMetaFile(recorded);
    DeleteObject(section);
    DeleteObject(canvas);
}

TEST_F(Handles, SectionsThatCannotBeHadAreNull) {
    EXPECT_EQ(create(3, 2, 7), nullptr);
    // ElementsAre also fails on a second alert.
    EXPECT_THAT(takeAlerts(), testing::ElementsAre(testing::StartsWith("Error: Error ")));
    HBITMAP section = nullptr;
    EXPECT_EQ(load(scratchFile("missing").c_str(), &section, nullptr), 0);
    EXPECT_EQ(infoOf(nullptr), nullptr);
}

TEST_F(Handles, ScriptsGetSixteenBitsAndTheSize) {
    fileWith("a.bmp", kChequers.file());
    // aBmpHandle leaves handle, width and height. The roll brings the handle to the top, where
    // aWidenHandle makes it fit for aSaveBitmap; the size 3 2 remains.
    EXPECT_EQ(resultOf(quoted("a.bmp") + "aBmpHandle 3 -1 roll aWidenHandle " + quoted("b.bmp") +
                       "exch aSaveBitmap"),
              "3 2");
    EXPECT_EQ(contentOf("b.bmp"), kChequers.file());
    EXPECT_EQ(resultOf(quoted("missing") + "aBmpHandle"), "0 0 0");

    EXPECT_EQ(resultOf("aDimDiagBmpHandle 3 -1 roll /diagram exch def diagram aWidenHandle 0 ne"),
              "16 8 true");
    // The handle lasts until the command ends; after that, widening it gives 0.
    standin::endCommand();
    EXPECT_EQ(resultOf("diagram aWidenHandle"), "0");
}

// The pixels of a bitmap as GDI gives them in 24 bits, top row first.
Bytes rgbRowsOf(HBITMAP bitmap, int width, int height) {
    // A negative height asks for the top row first.
    BITMAPINFOHEADER header{sizeof header, width, -height, 1, 24};
    // Rows are padded to four bytes: 3 pixels take 9 bytes, stored as 12.
    Bytes rows(static_cast<std::size_t>((3 * width + 3) / 4 * 4 * height));
    const HDC screen = GetDC(nullptr);
    const int fetched = GetDIBits(screen, bitmap, 0, height, rows.data(),
                                  reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return fetched == height ? rows : Bytes();
}

// GDI's own reader of BMP files judges what pcSaveBitmap makes of a bitmap of each depth.
TEST_F(Handles, BitmapsOfEveryDepthAreSavedAsGdiReadsThemBack) {
    // Depth, saved depth and compression. 3 is BI_BITFIELDS, where colour masks follow the header;
    // 32 bits are saved as 24.
    const std::tuple<int, std::int16_t, int> cases[] = {{1, 1, 0}, {16, 16, 3}, {24, 24, 0}, {32, 24, 0}};
    const std::string path = scratchFile("depth.bmp");
    for (const auto& [depth, savedDepth, compression] : cases) {
        SCOPED_TRACE(depth);
        const HBITMAP bitmap = CreateBitmap(3, 2, 1, depth, nullptr);
        // 64 bytes are more than any case needs: 3 by 2 pixels at 32 bits take 24.
        Bytes pattern(64);
        for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(37 * i + 11);
        SetBitmapBits(bitmap, static_cast<DWORD>(pattern.size()), pattern.data());
        ASSERT_EQ(pcSaveBitmap(path.c_str(), bitmap), 0);

        const Bytes file = contentOf("depth.bmp");
        std::int16_t bitCount = 0;
        int storedCompression = -1;
        // The file header has 14 bytes, and the bit count is 14 bytes into the next header, so at
        // 28; the compression follows at 30.
        std::memcpy(&bitCount, &file.at(28), sizeof bitCount);
        std::memcpy(&storedCompression, &file.at(30), sizeof storedCompression);
        EXPECT_EQ(bitCount, savedDepth);
        EXPECT_EQ(storedCompression, compression);

        const HBITMAP loaded = static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_TRUE(loaded);
        const Bytes expected = rgbRowsOf(bitmap, 3, 2);
        // Two failed reads would both be empty and compare equal.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(rgbRowsOf(loaded, 3, 2), expected);
        DeleteObject(loaded);
        DeleteObject(bitmap);
    }
}

TEST_F(Handles, AFileIsStretchedToTheSizeAsked) {
    const std::string path = fileWith("a.bmp", kChequers.file());
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(pcBmpHandleWH(path.data(), static_cast<int>(path.size()), 30, 20, &bitmap), 0);
    // 3 by 2 pixels become 30 by 20, so each covers 10 by 10 and the rows meet between y = 9 and y
    // = 10.
    EXPECT_EQ(pixelOf(bitmap, 29, 9), RGB(255, 255, 255));
    EXPECT_EQ(pixelOf(bitmap, 29, 10), RGB(0, 0, 0));
    DeleteObject(bitmap);
    // One character less names a file that isn't there, which shows that the length counts and not
    // the terminating zero. The result is still 0, so callers must look at the bitmap.
    EXPECT_EQ(pcBmpHandleWH(path.data(), static_cast<int>(path.size()) - 1, 30, 20, &bitmap), 0);
    EXPECT_EQ(bitmap, nullptr);
}

} // namespace
