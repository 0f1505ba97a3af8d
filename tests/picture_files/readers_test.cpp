// The readers of BMP and WMF files.
#include "pictures/bmp_file.h"
#include "pictures/wmf_file.h"
#include "tests/pictures/samples.h"

#include <gtest/gtest.h>

using namespace pictures;

namespace {

// Empty bytes stand for a refusal, which cannot be mistaken for a picture, as a packed DIB has at
// least its header.
Bytes readBack(const Bytes& file) {
    std::optional<Dib> dib = readBmpFile(file);
    return dib ? std::move(*dib).release() : Bytes();
}

// Three pixels of one byte make rows of four bytes with the padding, so a run may reach column 4
// but not go beyond it.
SampleDib withRuns(const Bytes& runs, int height = 2) { return {3, height, 8, 1, kBlackAndWhite, runs, 2}; }

TEST(BmpReader, EveryFormBecomesAPackedDib) {
    SampleDib chequers = kChequers;
    // The reader writes the actual number of colours where the file leaves the count at zero: 2
    // for one bit a pixel, 256 for eight.
    chequers.colorsUsed = 2;
    const SampleDib fields{1, -2, 32, 3, packed(0xFF00, 0xFF0000, 0xFF), packed(1, 2)};
    const SampleDib plain16{2, 1, 16, 0, {}, shorts(1, 2)};
    // A run of four fills the row and its padding, and 0, 0 ends the row. Then 0, 3 announces
    // three pixels as they are, 1 0 1, followed by a byte that makes their number even, and 0, 1
    // ends the picture.
    const SampleDib runs = withRuns({4, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1});
    // After two pixels the jump goes two to the right and one up, to column 4 of the row above the
    // last. The data may stop there without an end mark.
    const SampleDib jumpToTheEdge = withRuns({2, 1, 0, 2, 2, 1}, 1);
    // Four pixels are already an even number of bytes, so the end mark follows them directly.
    const SampleDib evenPixels = withRuns({0, 4, 1, 0, 1, 0, 0, 1}, 1);
    const SampleDib fullPalette{1, 1, 8, 0, Bytes(256 * 4), Bytes(4)};
    SampleDib fullPaletteCounted = fullPalette;
    fullPaletteCounted.colorsUsed = 256;
    // The gap case puts four extra bytes after the 14 bytes of file header and the 48 of header
    // and colours, so its rows begin at 66. The core header has colours of three bytes, which must
    // come out as four.
    const std::tuple<const char*, Bytes, SampleDib> cases[] = {
        {"colour count filled in", kChequers.file(), chequers},
        {"no file header", kChequers.dib(), chequers},
        {"wrong image size", patched(kChequers.file(), 34, 0x7FFFFFFF), chequers},
        {"core header", packed(12, shorts(3, 2, 1, 1), Bytes{0, 0, 0, 255, 255, 255}, kChequers.rows),
         chequers},
        {"gap before the rows", packed('B', 'M', 0, 0, 66, kChequers.lead(), -1, kChequers.rows), chequers},
        {"masks, top-down", fields.file(), fields},
        {"16 bits without masks", plain16.dib(), plain16},
        {"suggested palette", SampleDib{2, 1, 16, 0, kBlackAndWhite, plain16.rows, 2}.dib(), plain16},
        {"runs into the padding", runs.file(), runs},
        {"runs end with a jump to the padded edge", jumpToTheEdge.file(), jumpToTheEdge},
        {"an even count of pixels as they are", evenPixels.file(), evenPixels},
        {"256 colours", fullPalette.file(), fullPaletteCounted},
    };
    for (const auto& [name, file, expected] : cases) EXPECT_EQ(readBack(file), expected.dib()) << name;
}

TEST(BmpReader, RefusesWhatGdiWouldReadBeyond) {
    const Bytes good = kChequers.file();
    // The patched offsets are those of the start of the rows (10), the header's size (14), width
    // (18), height (22), depth (28) and compression (30). INT32_MIN as a height has no positive
    // counterpart in 32 bits.
    const std::pair<const char*, Bytes> cases[] = {
        {"rows beyond the file", patched(good, 10, 1000)},
        {"rows inside the header", patched(good, 10, 20)},
        {"later header", patched(good, 14, 108)},
        {"no width", patched(good, 18, 0)},
        {"size overflows", patched(patched(good, 18, 0x7FFFFFFF), 22, INT32_MIN)},
        {"no height", patched(good, 22, 0)},
        {"depth", patched(good, 28, std::int16_t{2})},
        {"runs at one bit", patched(good, 30, 1)},
        {"unknown compression", patched(good, 30, 4)},
        {"too many colours", SampleDib{1, 1, 8, 0, Bytes(257 * 4), Bytes(4), 257}.file()},
        {"run leaves the row", withRuns({5, 1, 0, 1}).file()},
        {"runs end early", withRuns({3, 1, 0, 0}).file()},
        {"runs from the top", withRuns({0, 1}, -2).file()},
        {"a jump of nothing, then a run past the row", withRuns({0, 2, 0, 0, 255, 1}).file()},
        {"a run to the padded edge, then one past it", withRuns({4, 1, 0, 0, 5, 1, 0, 1}).file()},
    };
    for (const auto& [name, file] : cases) EXPECT_FALSE(readBmpFile(file)) << name;
    // Every shorter piece of a good file must be refused, down to an empty one, so lengths have to
    // be checked before the bytes are read.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(readBmpFile({good.data(), size})) << size;
}

TEST(WmfReader, ThePlaceableHeaderGivesTheSize) {
    // The first box is 300 by 150 units at 100 to the inch, which is 3 by 1.5 inches, and the
    // second is the same with top and bottom exchanged. Without a scale, a width or a placeable
    // header the size is 4 by 4.
    const std::tuple<Bytes, double, double> cases[] = {
        {placeable(-100, 50, 200, 200, 100), 3, 1.5}, {placeable(-100, 200, 200, 50, 100), 3, 1.5},
        {placeable(0, 0, 10, 10, 0), 4, 4},           {placeable(0, 0, 0, 10, 100), 4, 4},
        {packed(halfBlackMetafile(), 0), 4, 4},
    };
    for (const auto& [file, width, height] : cases) {
        const std::optional<WindowsMetafile> picture = readWindowsMetafile(file);
        ASSERT_TRUE(picture);
        // The bits are the bare metafile: neither the placeable header before it nor surplus bytes
        // after it belong to them.
        EXPECT_EQ(Bytes(picture->bits.begin(), picture->bits.end()), halfBlackMetafile());
        EXPECT_EQ(std::pair(picture->size.width, picture->size.height), std::pair(width, height));
    }
}

// Without a window extent, only a mapping mode of fixed scale says how large a unit is.
TEST(WmfReader, APictureMustSayHowLargeItsUnitsAre) {
    // Adds the closing record and a header of nine words. Sizes are counted in 16-bit words, so
    // the bytes are halved.
    const auto withRecords = [](const Bytes& records) {
        const Bytes all = packed(records, 3, shorts(0));
        return packed(shorts(1, 9, 0x300), 9 + sizeOf(all) / 2, shorts(0), 9, shorts(0), all);
    };
    const Bytes patBlt = packed(9, shorts(0x061D, 0x42, 0, 10, 5, 0, 0));
    // Modes 1 and 6 fix the size of a unit, while 7 and 8 take it from the extents. With a window
    // extent, mode 8 is accepted below.
    const std::pair<int, bool> cases[] = {{1, true}, {6, true}, {7, false}, {8, false}};
    for (const auto& [mode, shows] : cases)
        EXPECT_EQ(readWindowsMetafile(withRecords(packed(4, shorts(0x0103, mode), patBlt))).has_value(),
                  shows)
            << "mapping mode " << mode;
    EXPECT_TRUE(
        readWindowsMetafile(withRecords(packed(4, shorts(0x0103, 8), 5, shorts(0x020C, 10, 10), patBlt))));
}

TEST(WmfReader, RefusesSizesThatLeaveTheFile) {
    const Bytes good = placeable(0, 0, 10, 10, 96);
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(readWindowsMetafile({good.data(), size})) << size;
    // After the 22 bytes of the placeable header, 28 is the size of the whole metafile and 40 that
    // of its first record. Two words are less than a record's own head, and 0x80000005 words,
    // doubled in 32 bits, would pass for 10 bytes.
    for (const std::size_t sizeField : {28, 40})
        for (const unsigned words : {0u, 2u, 100u, 0x80000005u})
            EXPECT_FALSE(readWindowsMetafile(patched(good, sizeField, words))) << sizeField << ' ' << words;
}

} // namespace
