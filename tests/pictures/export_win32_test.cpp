// Painting pictures, and exporting the drawing as one.
#include "common/byte_reader.h"
#include "host/drawing.h"
#include "host/files.h"
#include "host/translators.h"
#include "standin/orvane/desktop.h"
#include "tests/pictures/fixture.h"
#include "tests/standin/stick.h"

#include <windows.h>

namespace {

// Checks how imported bitmaps and metafiles are painted, and how a drawing is written out as BMP,
// enhanced, plain and placeable metafiles. Most tests run operator text through the interpreter
// and then compare statuses, alerts, header fields or the extent of one colour in the pixels.
// Expected positions rest on a window of 800 by 600 pixels with the origin at (400, 300) and 96
// pixels to a unit, so (1, 0.5) falls on (496, 252). An export is often judged by importing it
// again and looking at the view. Sizes around 32,767 recur because the older metafile formats hold
// 16-bit numbers.
constexpr standin::Rgb kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0, kGray = 0x808080;

template <class T>
T fieldAt(const Bytes& bytes, std::size_t offset) {
    ByteReader reader(bytes);
    reader.seek(offset);
    return reader.read<T>();
}

// The smallest rectangle, sides included, that holds all pixels of the colour.
PixelRect extentOf(const standin::Image& image, standin::Rgb color) {
    // The box starts inside out, so the first matching pixel sets all four sides. With no match
    // the right side stays -1, which callers use as the sign that the colour is absent.
    PixelRect box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) == color)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
    return box;
}

testing::AssertionResult isAbout(const PixelRect& actual, const PixelRect& expected, int pixels) {
    const int errors[] = {actual.left - expected.left, actual.top - expected.top,
                          actual.right - expected.right, actual.bottom - expected.bottom};
    // The corners found are streamed into the result, so a failure shows what was measured and not
    // just that it was false.
    return testing::AssertionResult(
               std::ranges::all_of(errors, [&](int error) { return std::abs(error) <= pixels; }))
           << actual.left << ' ' << actual.top << ' ' << actual.right << ' ' << actual.bottom;
}

// A stick that counts its drawings.
int drawings = 0;

// Declared ahead because the class function below needs it as a template argument, while its own
// body needs the class.
int countedStickProc(Stick* stick, int message, MessageArg a, MessageArg b, MessageArg c);

ClassId countedStickClass() {
    // The static is initialised on the first call only, so the class is registered once however
    // many messages ask for its id.
    static const ClassId id = registerClass<countedStickProc>("cntstick", stickClass());
    return id;
}

int countedStickProc(Stick* stick, int message, MessageArg a, MessageArg b, MessageArg c) {
    // Creation is answered here and does not go on to the parent: 0 when the record could be made,
    // -1 when not.
    if (message == CM_CREATE) return createRecord(countedStickClass(), a.as<Stick*>()) ? 0 : -1;
    // Counting does not consume the message. It still goes to the parent below, so the stick is
    // drawn like any other.
    if (message == CM_DRAW) ++drawings;
    return sendToParent(countedStickClass(), message, stick, a, b, c);
}

// Shared by the painting and export tests. It reads the written formats byte by byte,
// independently of the code that wrote them.
class Export : public PictureTest {
protected:
    // An inch to the right of the origin, from pixel (400, 300), and half an inch up.
    static void addRedLine() { outputOf("[0 0] [1 0.5] aLine dup /colorno 1 aSet aInsert"); }

    // Of a BMP file of 24 bits per pixel.
    standin::Image imageIn(const std::string& name) {
        const Bytes file = contentOf(name);
        EXPECT_EQ(fieldAt<std::int16_t>(file, 28), 24);
        standin::Image image(fieldAt<int>(file, 18), fieldAt<int>(file, 22));
        for (int y = 0; y < image.height; ++y) {
            // Pixels follow 54 bytes of headers. Rows are stored from the bottom up, each filled
            // out to a multiple of four bytes: at a width of 3, nine bytes of colour take (9 + 3)
            // / 4 * 4 = 12. The top row, y = 0, is therefore the last one in the file, and the
            // bytes of a pixel run blue, green, red.
            const std::uint8_t* pixel = &file.at(54 + (3 * image.width + 3) / 4 * 4 * (image.height - 1 - y));
            for (int x = 0; x < image.width; ++x, pixel += 3)
                image.at(x, y) = pixel[2] << 16 | pixel[1] << 8 | pixel[0];
        }
        return image;
    }

    // The records must fill the file exactly and end with the last-record function.
    static void expectRecordChain(const Bytes& file, std::size_t start, bool enhanced) {
        // An enhanced header gives the file's size in bytes at offset 48. A plain header gives it
        // in 16-bit words at offset 6, hence the doubling, and does not count a placeable header
        // in front, hence the subtraction of the start.
        EXPECT_EQ(enhanced ? fieldAt<unsigned>(file, 48) : 2 * fieldAt<unsigned>(file, start + 6),
                  file.size() - start);
        // The enhanced header is itself a record, so the walk begins with it. The plain header is
        // not, and its 18 bytes are skipped.
        std::size_t at = enhanced ? 0 : start + 18;
        unsigned function = 1;
        // The starting size only lets the loop begin. A record that claims no length ends the walk
        // short of the file's end, so the check after the loop fails instead of the loop running
        // on.
        for (std::size_t size = 1; at < file.size() && size > 0; at += size) {
            // Enhanced records hold a 32-bit function and then a size in bytes. Plain ones hold
            // the size in words first and then a 16-bit function.
            size = enhanced ? fieldAt<unsigned>(file, at + 4) : 2 * fieldAt<unsigned>(file, at);
            function = fieldAt<std::uint16_t>(file, enhanced ? at : at + 4);
        }
        EXPECT_EQ(at, file.size());
        EXPECT_EQ(function, enhanced ? 14u : 0u);
    }

    // The placeable header takes 22 bytes: key, handle, box, units to the inch, a reserved field
    // and a checksum. A plain metafile follows it, which is why the chain is checked from 22.
    static void expectPlaceable(const Bytes& file, const std::array<std::int16_t, 4>& box) {
        EXPECT_EQ(fieldAt<unsigned>(file, 0), 0x9AC6CDD7);
        EXPECT_EQ((fieldAt<std::array<std::int16_t, 4>>(file, 6)), box);
        EXPECT_EQ(fieldAt<std::int16_t>(file, 14), 96);
        int checksum = 0;
        // The eleventh word is the exclusive or of the ten before it, so combining all eleven must
        // give zero.
        for (const int word : fieldAt<std::array<std::uint16_t, 11>>(file, 0)) checksum ^= word;
        EXPECT_EQ(checksum, 0);
        expectRecordChain(file, 22, false);
    }

    // Imports a metafile in place of the drawing, with its top left corner in that of the window.
    Held<PictureFrame> showOnly(const std::string& name) {
        // The old drawing is deleted first, so that any colour found afterwards can only come from
        // the imported picture.
        const Held<PictureFrame> picture = objectFrom("aAll aDelete " + quoted(name) + "aImport");
        setAttribute(picture.get(), "origin", Vec3{-400, 300, 0} / 96);
        return picture;
    }
};

using Painting = Export;

TEST_F(Painting, ABitmapIsInsetAndShowsGrayWhenTurned) {
    const Held<PictureFrame> picture = import("red.bmp", redDib(92, 44).file());
    // The bitmap is painted pixel for pixel about the origin: 92 columns from 400 - 46 = 354
    // through 445, and 44 rows from 300 - 22 = 278 through 321.
    EXPECT_EQ(extentOf(standin::renderView(), kRed), (PixelRect{354, 278, 445, 321}));
    // The slight turn still counts as upright and leaves the bitmap painted. The larger one that
    // follows gives gray in its place.
    transform(picture.get(), rotationMatrix({0, 0, 1}, 0.001));
    EXPECT_EQ(standin::renderView().at(400, 300), kRed);
    transform(picture.get(), rotationMatrix({0, 0, 1}, 0.01));
    EXPECT_EQ(standin::renderView().at(400, 300), kGray);
}

TEST_F(Painting, OfTwoColoursTheDarkerBecomesBlack) {
    SampleDib sample = kChequers;
    sample.table = packed(0x40FF40, 0x4040FF);
    setAttribute(import("two.bmp", sample.file()).get(), "origin", Vec3{0.001, -0.001, 0});
    EXPECT_EQ(standin::renderView().at(402, 302), kBlack);
    EXPECT_EQ(standin::renderView().at(402, 303), kWhite);

    // A table of one colour leaves nothing to compare it with, and it is painted black. The pixel
    // looked at was white under the first picture, so the black must come from this one.
    const SampleDib plain{3, 2, 1, 0, packed(0x4040FF), Bytes(8), 1};
    setAttribute(import("one.bmp", plain.file()).get(), "origin", Vec3{0.001, -0.001, 0});
    EXPECT_EQ(standin::renderView().at(402, 303), kBlack);
}

TEST_F(Painting, AMetafileFillsItsFrameUnderAnyMapping) {
    // A box of 2 by 1 at one unit to the inch makes a frame of 192 by 96 pixels, of which the left
    // 96 columns are black.
    setAttribute(import("half.wmf", placeable(0, 0, 2, 1, 1)).get(), "origin", Vec3{0, 0, 0});
    EXPECT_EQ(extentOf(standin::renderView(), kBlack), (PixelRect{400, 300, 495, 395}));
    outputOf(quoted("own.bmp") + "0 aAll aBmpExport " + quoted("fitted.bmp") + "0 aAll 402 400 aBmpExportWH");
    EXPECT_TRUE(isAbout(extentOf(imageIn("own.bmp"), kBlack), {4, 4, 99, 99}, 1));
    // At its own size the bitmap is 2 * 96 + 9 = 201 by 105 pixels, margins included. Fitted into
    // 402 by 400 it doubles to 402 by 210, which leaves 95 rows above it. The margin of about 4.5
    // becomes 9, so the black starts near (9, 104) and is 192 pixels wide.
    EXPECT_TRUE(isAbout(extentOf(imageIn("fitted.bmp"), kBlack), {9, 104, 200, 295}, 2));

    hostSetViewFlags(kViewGreysMetafiles);
    // The pixel lies in the half of the frame that is not black, so gray there shows that the
    // whole frame is filled and not merely the black part recoloured.
    EXPECT_EQ(standin::renderView().at(550, 350), kGray);
    hostSetViewFlags(kViewSkipsDetail);
    EXPECT_EQ(standin::renderView().ink(), 0);
}

TEST_F(Painting, ErasingClearsTheFrameButARefusedSizeDoesNot) {
    const Held<PictureFrame> picture = import("red.bmp", redDib(92, 44).file());
    void* window = nullptr;
    hostGetDrawTarget(nullptr, &window);
    // The picture must be in the window before erasing can be seen. The pixels below are read from
    // the window's own device context, which shows what is there at that moment.
    standin::redrawWindow();
    const OwnedValue key = OwnedValue::name("width"), negative(-1.0);
    EXPECT_EQ(sendMessage(picture.get(), CM_SET_ATTR, key.get(), negative.get()), ERR_RANGE);
    EXPECT_EQ(GetPixel(static_cast<HDC>(window), 400, 300), RGB(255, 0, 0));
    hostEraseObject(picture.get());
    EXPECT_EQ(GetPixel(static_cast<HDC>(window), 400, 300), RGB(255, 255, 255));
}

TEST_F(Painting, AFilterSuppliesThePictureAndItsExtents) {
    const auto picture = objectFrom<MetaObjectRecord>("(picture_filter) (square) aMetaFilter dup aInsert");
    EXPECT_TRUE(hasCorners(*picture, rectangle(-1, 0.5, 1, -0.5)));
    EXPECT_EQ(extentOf(standin::renderView(), kBlack), (PixelRect{304, 252, 399, 347}));

    // The first two cases lie on either side of the length limit: 127 characters get past it and
    // end in a different status, while 128 are refused as out of range.
    const std::pair<std::string, int> failures[] = {
        {"(picture_filter) (" + std::string(127, 'a') + ')', 5301},
        {"(picture_filter) (" + std::string(128, 'a') + ')', ERR_RANGE},
        {"(picture_filter) (nothing)", ERR_FAILED},
        {"(no_such_filter) (square)", ERR_FAILED},
    };
    for (const auto& [operands, status] : failures)
        EXPECT_EQ(outcomeOf(operands + " aMetaFilter").status, status);
}

TEST_F(Export, BitmapsFollowTheOptionsAndTheSelection) {
    addRedLine();
    // Selecting comes before the second line is inserted, so only the red line is selected and the
    // black one is not.
    outputOf("aAll true aSelect [0 0] [-2 -2] aLine aInsert");
    outputOf("/pix_options_array [400 300 0] def " + quoted("view.bmp") + "aExport " + quoted("chosen.bmp") +
             "aExportSelected");
    const standin::Image view = imageIn("view.bmp");
    // The whole view is halved from 800 by 600 to 400 by 300. The red line from (400, 300) to
    // (496, 252) thus runs from (200, 150) to (248, 126).
    EXPECT_TRUE(isAbout(extentOf(view, kRed), {200, 126, 248, 150}, 1));
    EXPECT_TRUE(isAbout(extentOf(view, kBlack), {104, 150, 200, 246}, 1));
    EXPECT_EQ(extentOf(imageIn("chosen.bmp"), kBlack).right, -1);

    // The width of 10 is raised to 64, the smallest allowed. With 1 as the third number the
    // picture is fitted to the objects: 105 by 57 pixels with margins shrink by 64 / 105 to a
    // height of about 35, centred in 210 rows.
    outputOf("/pix_options_array [10 210 1] def " + quoted("fitted.bmp") + "aExportSelected");
    EXPECT_EQ(imageIn("fitted.bmp").width, 64);
    EXPECT_TRUE(isAbout(extentOf(imageIn("fitted.bmp"), kRed), {3, 90, 61, 120}, 2));

    outputOf(quoted("mono.bmp") + "65536 aAll aBmpExport");
    EXPECT_EQ(fieldAt<std::int16_t>(contentOf("mono.bmp"), 28), 1);
    // The two lines together reach from -2 to 1, three units or 288 pixels, and the margins add
    // nine.
    EXPECT_EQ(fieldAt<int>(contentOf("mono.bmp"), 18), 3 * 96 + 9);
}

TEST_F(Export, AllThreeMetafileFormatsAreWellFormedAndThePlaceableOneComesBack) {
    addRedLine();
    for (const char* format : {"0", "1", "2"})
        outputOf("/pavro_options_array [" + std::string(format) + " 400 300] def " + quoted(format) +
                 "0 aAll aPavroExportX");
    const Bytes enhanced = contentOf("0");
    EXPECT_EQ(fieldAt<unsigned>(enhanced, 40), 0x464D4520u);
    // Offset 64 of the header says where the description starts. The array made from the literal
    // keeps the literal's own closing zero, which gives the two zeros that end a description.
    EXPECT_EQ((fieldAt<std::array<char16_t, 15>>(enhanced, fieldAt<unsigned>(enhanced, 64))),
              std::to_array(u"QVLT\0MIRK2005\0"));
    expectRecordChain(enhanced, 0, true);
    expectRecordChain(contentOf("1"), 0, false);
    expectPlaceable(contentOf("2"), {-1, -1, 401, 301});

    fileWith("2.wmf", contentOf("2"));
    // The box runs from -1 to 401, so the picture comes back 402 pixels wide and not 400. For the
    // same reason the red line below lies one pixel further right and down than in the bitmap.
    EXPECT_NEAR(realAttribute(showOnly("2.wmf").get(), "width").value(), 402.0 / 96, 1e-12);
    EXPECT_TRUE(isAbout(extentOf(standin::renderView(), kRed), {201, 127, 249, 151}, 2));
}

TEST_F(Export, ObjectsBecomeAPlaceableMetafileOfTheirScreenSize) {
    addRedLine();
    outputOf(quoted("line.wmf") + "0 aAll aPavroExport");
    // The box lies five pixels outside the line, which covers 400 to 496 across and 252 to 300
    // down.
    expectPlaceable(contentOf("line.wmf"), {395, 247, 501, 305});
    // The intermediate file must be gone once the export is done.
    EXPECT_FALSE(readFile(hostGetTempFilePath("ozt_____.tmp")));
    showOnly("line.wmf");
    EXPECT_TRUE(isAbout(extentOf(standin::renderView(), kRed), {4, 4, 101, 54}, 1));
}

// A Windows metafile holds 16-bit numbers. Lines that reach 28,800 pixels from the window's middle, at 96 a
// unit, are written whole, in a window of their screen size; at 38,400 pixels, whose window no metafile
// holds, the export fails and writes nothing. The window decides, to its last pixel: the header gives the
// window a pixel wider, each side cut to 16 bits, so a window that ends at the last 16-bit pixel, or that is
// 32,767 pixels across about the origin, is written, and one a pixel wider is not.
TEST_F(Export, OnlyObjectsThatTheNumbersOfAMetafileReachAreExported) {
    // Fractions of a pixel count as whole ones: 337.109375 units are 32,362.5 pixels, taken as
    // 32,363. With four pixels at either end the window is 32,371 wide, runs from 396 to 32,767
    // and just fits. The header's right side would be 32,768 and is cut to 32,767. Cases with an
    // empty box are those that must be refused.
    const struct {
        const char* ends;
        std::array<std::int16_t, 4> box;    // as the placeable header gives it
        std::array<std::int16_t, 2> extent; // the window's, its height first as the record gives it
    } cases[] = {
        {"[0 0] [300 0]", {395, 295, 29205, 305}, {8, 28808}},
        {"[0 0] [-300 0]", {-28405, 295, 405, 305}, {8, 28808}},
        {"[0 0] [0 -300]", {395, 295, 405, 29105}, {28808, 8}},
        {"[0 0] [337.1015625 0]", {395, 295, 32767, 305}, {8, 32370}},
        {"[0 0] [337.109375 0]", {395, 295, 32767, 305}, {8, 32371}},
        {"[-174.78125 0] [166.4453125 0]", {-16384, 295, 16384, 305}, {8, 32766}},
        {"[-174.78125 0] [166.453125 0]", {-16384, 295, 16385, 305}, {8, 32767}},
        {"[-174.78125 0] [166.4609375 0]", {}, {}},
        {"[0 0] [400 0]", {}, {}},
        {"[0 0] [0 400]", {}, {}},
    };
    const auto windowExtentOf = [](const Bytes& file) {
        constexpr std::uint16_t kSetWindowExtent = 0x020C;
        // The walk starts behind the placeable and the plain header. A record with two parameters
        // takes ten bytes, so the shorter closing record ends the loop, and zeros are returned if
        // no extent was found.
        for (std::size_t at = 22 + 18; at + 10 <= file.size(); at += 2 * fieldAt<unsigned>(file, at))
            if (fieldAt<std::uint16_t>(file, at + 4) == kSetWindowExtent)
                return fieldAt<std::array<std::int16_t, 2>>(file, at + 6);
        return std::array<std::int16_t, 2>{};
    };
    for (const auto& [ends, box, extent] : cases) {
        SCOPED_TRACE(ends);
        // A file left by the case before would look like output of this one, and a refused export
        // could not be told from a written one.
        std::remove(scratchFile("lines.wmf").c_str());
        const bool written = box[2] != 0;
        EXPECT_EQ(outcomeOf(std::string("aAll aDelete ") + ends + " aLine aInsert " + quoted("lines.wmf") +
                            "0 aAll aPavroExport")
                      .status,
                  written ? OP_OK : ERR_FAILED);
        const Bytes file = contentOf("lines.wmf");
        EXPECT_EQ(file.empty(), !written);
        EXPECT_EQ(takeAlerts().size(), written ? 0u : 1u);
        if (!written) continue;
        expectPlaceable(file, box);
        EXPECT_EQ(windowExtentOf(file), extent);
    }
}

// The document's picture is as large as asked, and its background covers it. The devices paint as far as a
// Windows metafile's 16-bit numbers reach, for every format, since the plain ones are converted from the
// enhanced picture: each format is written where its window lies within them, painted to its last pixel, and
// beyond, the export fails and writes nothing, though an enhanced metafile's 32-bit numbers would hold more.
TEST_F(Export, AMetafileOfTheDocumentIsWrittenOnlyWhereTheDevicesPaintAllOfThePicture) {
    addRedLine();
    // The window's origin and extent, each y first, as the records give them.
    const auto windowOf = [](const Bytes& file, std::size_t start) {
        constexpr std::uint16_t kSetWindowOrigin = 0x020B, kSetWindowExtent = 0x020C;
        std::array<std::int16_t, 4> window{};
        // Origin and extent may come in either order. A later record of the same kind replaces an
        // earlier one, so the last values set are what is returned.
        for (std::size_t at = start + 18; at + 10 <= file.size(); at += 2 * fieldAt<unsigned>(file, at)) {
            const auto function = fieldAt<std::uint16_t>(file, at + 4);
            if (function == kSetWindowOrigin || function == kSetWindowExtent)
                std::ranges::copy(fieldAt<std::array<std::int16_t, 2>>(file, at + 6),
                                  window.begin() + (function == kSetWindowExtent ? 2 : 0));
        }
        return window;
    };
    const struct {
        int width, height;
        bool written; // whether the devices paint all of it
    } cases[] = {
        {32765, 300, true},  {300, 32765, true},  {32766, 300, true},  {300, 32766, true},
        {32767, 300, true},  {300, 32767, true},  {32768, 300, false}, {300, 32768, false},
        {40000, 300, false}, {300, 40000, false},
    };
    for (const auto& [width, height, written] : cases)
        for (const int format : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << width << " by " << height << ", format " << format);
            std::remove(scratchFile("wide").c_str());
            EXPECT_EQ(
                outcomeOf(standin::formatText("/pavro_options_array [%d %d %d] def ", format, width, height) +
                          quoted("wide") + "0 aAll aPavroExportX")
                    .status,
                written ? OP_OK : ERR_FAILED);
            const Bytes file = contentOf("wide");
            EXPECT_EQ(file.empty(), !written);
            EXPECT_THAT(takeAlerts(), testing::SizeIs(written ? 0 : 1));
            if (file.empty()) continue;
            if (format == 0) {
                // The header's inclusive bounds of what was painted, background included.
                const auto painted = fieldAt<std::array<std::int32_t, 4>>(file, 8);
                EXPECT_LE(painted[0], 0);
                EXPECT_LE(painted[1], 0);
                EXPECT_GE(painted[2], width - 1);
                EXPECT_GE(painted[3], height - 1);
                continue;
            }
            const std::size_t start = format == 2 ? 22 : 0;
            expectRecordChain(file, start, false);
            // The casts cannot lose anything, since the cases that get this far ask for at most
            // 32,767 pixels.
            EXPECT_EQ(windowOf(file, start),
                      (std::array<std::int16_t, 4>{0, 0, static_cast<std::int16_t>(height),
                                                   static_cast<std::int16_t>(width)}));
            if (format != 2) continue;
            const auto box = fieldAt<std::array<std::int16_t, 4>>(file, 6);
            EXPECT_EQ(box[0], -1);
            EXPECT_EQ(box[1], -1);
            // Lower bounds are used because the side is a pixel wider than the picture only until
            // it is cut: at a width of 32,767 it stays at 32,767.
            EXPECT_GE(box[2], width - 1);
            EXPECT_GE(box[3], height - 1);
        }
}

// The document is drawn beyond its picture's window as far as the devices paint, to the last pixels that
// 16-bit numbers hold. A placeable metafile gives the bounds of what was drawn a pixel wider, cut to 16 bits,
// so that a picture of a drawing that reaches far beyond it is written whatever way it reaches.
TEST_F(Export, APlaceableMetafileOfADocumentThatReachesFarBeyondItsWindowIsWritten) {
    // In a picture of 400 by 300, half the window's size, 1024 units are 49,152 pixels, well
    // beyond 16 bits. The ends are tried in all four directions because the cut differs by sign.
    for (const char* end : {"[1000 0]", "[1024 0]", "[-1024 0]", "[0 1024]", "[0 -1024]"}) {
        SCOPED_TRACE(end);
        std::remove(scratchFile("far").c_str());
        EXPECT_EQ(outcomeOf(std::string("aAll aDelete [0 0] ") + end + " aLine aInsert " +
                            "/pavro_options_array [2 400 300] def " + quoted("far") + "0 aAll aPavroExportX")
                      .status,
                  OP_OK);
        const Bytes file = contentOf("far");
        // The checks that follow read fields from the file, so the test stops here if there is
        // none.
        ASSERT_FALSE(file.empty());
        expectRecordChain(file, 22, false);
        const auto box = fieldAt<std::array<std::int16_t, 4>>(file, 6);
        // Left and top are negated so that one maximum covers all four sides. Negation is done in
        // int, where 32,768 fits. At least one side must have reached the end of the 16-bit range.
        EXPECT_GE(std::max({-box[0], -box[1], int{box[2]}, int{box[3]}}), 32767);
    }
}

TEST_F(Export, FailuresGiveTheirStatus) {
    addRedLine();
    const std::string good = quoted("file") + "0 aAll ", bad = quoted("no/file") + "0 aAll ";
    for (const char* word : {"aBmpExportX", "aPavroExportX"}) {
        std::remove(scratchFile("file").c_str());
        // Without an options array the status reports it as undefined, yet the file is still
        // written. Removing the file before each word proves that the word itself wrote it.
        EXPECT_EQ(outcomeOf(good + word).status, ERR_UNDEFINED) << "no options";
        EXPECT_FALSE(contentOf("file").empty());
    }
    outputOf("/pix_options_array [64 64 0] def /pavro_options_array [2 64 64] def");
    for (const char* word :
         {"aBmpExport", "9 9 aBmpExportWH", "aBmpExportX", "aPavroExport", "aPavroExportX"})
        EXPECT_EQ(outcomeOf(bad + word).status, ERR_CANNOT_WRITE) << word;
    // A PNG that cannot be created is reported by an alert alone, and the operator still ends with
    // OP_OK.
    EXPECT_EQ(outcomeOf(bad + "aPngExportX").status, OP_OK);
    EXPECT_THAT(takeAlerts(),
                testing::ElementsAre(testing::StartsWith("Quenby file processor: Couldn't create png")));

    // These sizes are too large for a bitmap to be made. The sized export fails for another
    // reason, its width of zero.
    outputOf("/pix_options_array [2000000000 2000000000 0] def");
    for (const char* word : {"0 9 aBmpExportWH", "aBmpExportX", "aPngExportX"})
        EXPECT_EQ(outcomeOf(good + word).status, ERR_FAILED) << word;
    EXPECT_EQ(outcomeOf(quoted("file") + "0 aSaveBitmap").status, ERR_FAILED);
}

TEST_F(Export, TheNameGetsTheExtensionOfItsFormat) {
    int flags = 0;
    ExportOptionsDialog dialog = nullptr;
    ExportNameFixup fixup = nullptr;
    const std::string label = "MetaFile (*.wmf/*.emf)";
    ASSERT_EQ(hostFindExportType(TRANSLATOR_EXPORT, label.data(), static_cast<int>(label.size()), flags,
                                 dialog, fixup),
              0);
    // An extension that already fits is kept whatever its case. Format 0 wants .emf, so it is
    // added even after .wmf, and the unknown format 7 is treated like 0.
    const std::tuple<int, const char*, const char*> cases[] = {
        {1, "a.WMF", "a.WMF"}, {2, "a", "a.wmf"}, {0, "a.wmf", "a.wmf.emf"}, {7, "", ".emf"}};
    for (const auto& [format, name, expected] : cases) {
        // The name function takes no format, so the one in the options array decides and must be
        // set before the call.
        outputOf("/pavro_options_array [" + std::to_string(format) + " 1 1] def");
        char fixed[kExportNameCapacity];
        EXPECT_EQ(fixup(name, fixed), 0);
        EXPECT_STREQ(fixed, expected);
    }
}

// The document's enhanced picture, at a size asked for or at a scale of the window's (800 by 600), is made
// only where the devices paint all of it: beyond, nothing is drawn and the caller is told so by an alert and
// no picture.
TEST_F(Export, AnEnhancedPictureBeyondWhatTheDevicesPaintIsRefusedBeforeAnythingIsDrawn) {
    auto* stick = static_cast<Stick*>(hostNewObject(countedStickClass()));
    stick->ends[1] = {1, 0.5, 0};
    hostAddObjectToDrawing(stick, 1);
    const struct {
        PixelRect asked;
        int scale;
        bool made;
    } cases[] = {
        {{0, 0, 400, 300}, 0, true},
        {{0, 0, 32767, 300}, 0, true},
        {{0, 0, 32768, 300}, 0, false},
        {{0, 0, 300, 40000}, 0, false},
        {{}, 2, true},
        {{}, 40, true},
        {{}, 41, false},
    };
    // The cases are copied because the call may change the rectangle it is given, as the preview
    // test shows.
    for (auto [asked, scale, made] : cases) {
        SCOPED_TRACE(testing::Message() << asked.right << " by " << asked.bottom << ", scale " << scale);
        // The counter is shared by all cases, so it starts again at zero for each. At a scale of
        // 40 the picture is 32,000 pixels wide and is made; at 41 it would be 32,800, and no
        // drawing may even have begun.
        drawings = 0;
        const HENHMETAFILE picture = pcPavroCreateX(0, asked, scale);
        EXPECT_EQ(picture != nullptr, made);
        EXPECT_EQ(drawings > 0, made);
        EXPECT_THAT(takeAlerts(), testing::SizeIs(made ? 0 : 1));
        DeleteEnhMetaFile(picture);
    }
}

TEST_F(Export, APreviewKeepsTheShapeOfThePicture) {
    PixelRect size{0, 0, 10, 10};
    // The size is written back to the caller: sides of 10 are raised to 64. With a scale of 2 the
    // rectangle passed in is ignored and becomes twice the window.
    DeleteEnhMetaFile(pcPavroCreateX(0, size, 0));
    EXPECT_EQ(size, (PixelRect{0, 0, 64, 64}));
    DeleteEnhMetaFile(pcPavroCreateX(0, size, 2));
    EXPECT_EQ(size, (PixelRect{0, 0, 1600, 1200}));

    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(100, 100, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    // A shape of 400 by 200 shrinks to 100 by 50 and is centred from 25 to 75; 100 by 500 becomes
    // 20 by 100, from 40 to 60. Stretching gives up the shape and fills the square.
    const std::tuple<PixelRect, int, PixelRect> cases[] = {
        {{0, 0, 400, 200}, 0, {0, 25, 100, 75}},
        {{0, 0, 100, 500}, 0, {40, 0, 60, 100}},
        {{0, 0, 400, 200}, kStretchToRect, {0, 0, 100, 100}}};
    for (auto [shape, flags, expected] : cases) {
        const HENHMETAFILE picture = pcPavroCreateX(0, shape, 0);
        RECT rect{0, 0, 100, 100};
        // Black beforehand makes the picture's white background visible. Pixel (5, 5) lies outside
        // both fitted rectangles, so it changes only when stretched.
        PatBlt(dc, 0, 0, 100, 100, BLACKNESS);
        EXPECT_GT(DrawMetaFile(dc, &rect, picture, flags), 0);
        EXPECT_EQ((PixelRect{rect.left, rect.top, rect.right, rect.bottom}), expected);
        EXPECT_EQ(GetPixel(dc, 50, 50), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(dc, 5, 5) != 0, flags == kStretchToRect);
        DeleteEnhMetaFile(picture);
    }
    EXPECT_EQ(DrawMetaFile(dc, nullptr, nullptr, 0), ERR_FAILED);
    // The context goes first, because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(Export, AMetafileKeepsItsPlaceInAnEnhancedOneAndOnTheClipboard) {
    setAttribute(import("half.wmf", placeable(0, 0, 2, 1, 1)).get(), "origin", Vec3{0, 0, 0});
    PixelRect size{0, 0, 800, 600};
    const HENHMETAFILE enhanced = pcPavroCreateX(0, size, 0);
    const HBITMAP page = CreateBitmap(400, 300, 1, 32, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, page);
    RECT whole{0, 0, 400, 300};
    PatBlt(dc, 0, 0, 400, 300, WHITENESS);
    DrawMetaFile(dc, &whole, enhanced, kStretchToRect);
    // The bitmap must be out of the context before its pixels are read for saving.
    DeleteDC(dc);
    EXPECT_EQ(pcSaveBitmap(scratchFile("page.bmp").c_str(), page), 0);
    DeleteObject(page);
    DeleteEnhMetaFile(enhanced);
    // Halving 800 by 600 moves the black square from (400, 300) to (200, 150) and its side from 96
    // to 48 pixels.
    EXPECT_TRUE(isAbout(extentOf(imageIn("page.bmp"), kBlack), {200, 150, 247, 197}, 1));

    // The added line stretches the drawing to four by two units, so the metafile is no longer at a
    // corner of it and a lost offset would show.
    outputOf("[-2 1] [-1 1] aLine dup /colorno 1 aSet aInsert aAll aObjScratchCopy");
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE block = GetClipboardData(CF_METAFILEPICT);
    const HMETAFILE copied = static_cast<METAFILEPICT*>(GlobalLock(block))->hMF;
    // The clipboard keeps its own metafile. Only the handle of the copy is deleted here, and the
    // file it was written to remains.
    DeleteMetaFile(CopyMetaFileA(copied, scratchFile("copied.wmf").c_str()));
    GlobalUnlock(block);
    CloseClipboard();
    showOnly("copied.wmf"); // 392 by 200 pixels in a square of 384
    // The black square starts at (196, 100) in the 392 by 200 picture, margins included. Scaled to
    // 384 each way that is (192, 192), and its far corner (292, 196) becomes (286, 376).
    EXPECT_TRUE(isAbout(extentOf(standin::renderView(), kBlack), {192, 192, 286, 376}, 2));
}

TEST_F(Export, NoGdiObjectIsLeftBehind) {
    const auto liveObjects = [] {
        int count = 0;
        // There is no list of live objects to ask for, so the possible handle values are tried in
        // turn. GetObjectType gives 0 for one that names no object.
        for (int index = 1; index <= 0xFFFF; ++index) count += GetObjectType(LongToHandle(index)) != 0;
        return count;
    };
    const auto work = [&] {
        import("a.bmp", kChequers.file());
        import("b.bmp", redDib(9, 9).file());
        import("c.wmf", halfBlackMetafile());
        outputOf("/pix_options_array [64 64 0] def /pavro_options_array [2 64 64] def " + quoted("d.orv") +
                 "dup aSave aLoad");
        // The unwritable name sends the exports down their failure paths too, where an object is
        // most easily forgotten. The statuses do not matter here.
        for (const char* word : {"aBmpExport", "9 9 aBmpExportWH", "aBmpExportX", "aPngExportX",
                                 "aPavroExport", "aPavroExportX"})
            for (const char* name : {"file", "no/file"}) outcomeOf(quoted(name) + "0 aAll " + word);
        outputOf(
            "aDimDiagBmpHandle aDimDiagBmpHandle aAll aObjScratchCopy aObjScratchPaste aObjScratchReset");
        standin::reset();
        return liveObjects();
    };
    // The first run may leave objects that are made once and kept. Only growth in the second run
    // counts as a leak, and the check for more than zero shows that the counting works at all.
    const int afterWarmingUp = work();
    EXPECT_GT(afterWarmingUp, 0);
    EXPECT_EQ(work(), afterWarmingUp);
}

class Dialogs : public Export {
protected:
    void SetUp() override {
        Export::SetUp();
        // Skipping during set-up keeps the test body from running, so no dialog is opened where
        // none can be shown.
        if (!standin::canOpenDialogs()) GTEST_SKIP() << "there is no display";
    }

    // Queues a step that notes the title and the two sizes.
    void queueLook() {
        // The step runs only when a dialog is open, so it must be queued before the operator that
        // opens one. Each look adds the title, the width and the height to the same string, which
        // therefore records the order of the looks as well.
        standin::queueDialogStep([this](void* dialog) {
            for (const HWND window :
                 {HWND(dialog), GetDlgItem(HWND(dialog), 1004), GetDlgItem(HWND(dialog), 1005)}) {
                char text[64];
                GetWindowTextA(window, text, sizeof text);
                seen += text + std::string(";");
            }
        });
    }

    std::string seen;
};

TEST_F(Dialogs, OkStoresAndCancelDoesNot) {
    const std::string bitmap = "(PNG (*.png)) aExportOptions pix_options_array";
    const std::string metafile = "(MetaFile (*.wmf/*.emf)) aExportOptions pavro_options_array";
    outputOf("/pix_options_array [300 200 1] def /pavro_options_array [1 70 80] def");
    queueLook();
    // The new width is typed but button 1 is not pressed, so the array stays as it was. In the
    // next line it is pressed, which stores 640 and also turns the third number to 0.
    EXPECT_EQ(resultOf("1004 (5) aDialogSet " + bitmap), "[300 200 1]");
    EXPECT_EQ(resultOf("1004 (640) aDialogSet 1 aDialogPress " + bitmap), "[640 200 0]");
    queueLook();
    EXPECT_EQ(resultOf("1 aDialogPress " + metafile), "[1 70 80]");
    EXPECT_EQ(resultOf("1000 2 aDialogSet 1005 (90) aDialogSet 1 aDialogPress " + metafile), "[2 70 90]");
    EXPECT_EQ(seen, "Options;300;200;Metafile Options;70;80;");
}

TEST_F(Dialogs, ABatchAsksOnceAndExportsEverything) {
    addRedLine();
    outputOf(
        "/aReadWriteActive true store /pix_options_array [64 64 0] def 1004 (80) aDialogSet 1 aDialogPress");
    // The look is queued behind the steps that close the first dialog, so it would run only if the
    // second export opened another. The string staying empty proves that it did not.
    queueLook();
    for (const char* name : {"first", "second"}) {
        // The flag asks for the selection only, yet nothing here has been selected. Ink in both
        // pictures shows that the batch exports the line regardless.
        outputOf(quoted(name) + std::to_string(EXPORT_SELECTION_ONLY) + " aAll aBmpExportX");
        EXPECT_EQ(imageIn(name).width, 80);
        EXPECT_GT(imageIn(name).ink(), 0);
    }
    EXPECT_EQ(seen, "");
}

TEST_F(Export, TheDialogsExistInFourLanguages) {
    const std::tuple<WORD, std::u16string, std::u16string> languages[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), u"Cancel", u"Height (Pixel)"},
        {LANG_GERMAN, u"Abbrechen", u"Höhe (Pixel)"},
        {LANG_FRENCH, u"Annuler", u"Hauteur (Pixel)"},
        {LANG_DUTCH, u"Annuleren", u"Hoogte (Pixel)"}};
    const HMODULE module = GetModuleHandleA("Pavro");
    for (const auto& [language, cancel, height] : languages) {
        for (const int id : {102, 103}) {
            const HRSRC found = FindResourceExA(module, RT_DIALOG, MAKEINTRESOURCEA(id), language);
            // Dialog templates store their text as 16-bit characters, so the captions can be
            // searched for in the raw resource without parsing it. The resource's size is in
            // bytes, hence the halving.
            const std::u16string_view words(static_cast<char16_t*>(LoadResource(module, found)),
                                            SizeofResource(module, found) / 2);
            EXPECT_TRUE(words.find(cancel) != words.npos && words.find(height) != words.npos)
                << language << ' ' << id;
        }
    }
}

} // namespace
