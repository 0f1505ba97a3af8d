// The PNG writer, judged by libpng's reader.
#include "pictures/png_writer.h"
#include "tests/pictures/samples.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using namespace pictures;

namespace {

// Writes samples to one scratch file, reads them back through libpng and collects the alerts that
// the writer raised.
class PngWriter : public HostTest {
protected:
    // The options are a copy, so filling in the scratch path does not touch the caller's. Rows are
    // found by their share of the bytes: with 8 bytes in 2 rows, row 1 begins at byte 4. A sample
    // without rows makes at() throw, so a refusal has to come before a row is asked for.
    bool write(const SampleDib& sample, PngOptions options) {
        if (!options.fileName) options.fileName = path.c_str();
        const auto rowAt = [&](int row) { return &sample.rows.at(row * sample.rows.size() / sample.height); };
        return writeDibAsPng({options, sample.lead().data(), rowAt});
    }

    // 0xRRGGBB, from the top.
    std::vector<int> pixels() const {
        png_image image{.version = PNG_IMAGE_VERSION};
        png_image_begin_read_from_file(&image, path.c_str());
        // Set after the header is read, which stores the file's own format here. With the bytes in
        // the order blue, green, red, alpha, a little-endian int reads as 0xAARRGGBB, and the mask
        // below removes the alpha.
        image.format = PNG_FORMAT_BGRA;
        std::vector<int> all(image.width * image.height);
        EXPECT_TRUE(png_image_finish_read(&image, nullptr, all.data(), 0, nullptr)) << image.message;
        for (int& pixel : all) pixel &= 0xFFFFFF;
        return all;
    }

    // Empties the list as it reads it, so that a message is not counted again at the next refusal.
    // No message, or more than one, gives a text that matches no expectation.
    static std::string takeMessage() {
        const auto alerts = std::exchange(standin::reports().alerts, {});
        return alerts.size() == 1 ? alerts.front() : "not one message";
    }

    const std::string path = scratchFile("picture.png");
};

TEST_F(PngWriter, EveryLayoutKeepsItsColours) {
    const Bytes sixteenColors = packed(0x102030, 0x405060, Bytes(14 * 4));
    // Rows are stored from the bottom, so expected colours begin with the last stored row. Five
    // bits are shifted up by three, which makes 0x1F into 0xF8, and six bits of green give 0xFC.
    // Of a wider mask the top eight bits count: 0xABC787FF has 0xAB under the red mask and 0x3C
    // under the green, and the empty mask gives 0.
    const std::tuple<const char*, SampleDib, int, std::vector<int>> cases[] = {
        {"24", {1, 2, 24, 0, {}, packed(0x112233, 0x445566)}, 2, {0x445566, 0x112233}},
        {"32", {2, 1, 32, 0, {}, packed(0x7F112233, 0x445566)}, 2, {0x112233, 0x445566}},
        {"555",
         {3, 2, 16, 0, {}, shorts(0x7C00, 0x03E0, 0x1F, 0, 0x0421, 0, 0, 0)},
         2,
         {0x080808, 0, 0, 0xF80000, 0x00F800, 0x0000F8}},
        {"565", {2, 1, 16, 3, packed(0xF800, 0x07E0, 0x1F), shorts(0xFFFF, 0x0821)}, 2, {0xF8FCF8, 0x080408}},
        {"wide and empty masks",
         {1, 1, 32, 3, packed(0xFFE00000, 0x1FFC00, 0), packed(0xABC787FF)},
         2,
         {0xAB3C00}},
        {"palette", {2, 1, 4, 0, sixteenColors, packed(0x10)}, 3, {0x405060, 0x102030}},
        {"palette, every colour counted",
         {3, 2, 1, 0, kBlackAndWhite, kChequers.rows, 2},
         3,
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}},
        {"gray", kChequers, 0, {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}},
        {"gray 16", {3, 2, 16, 0, {}, shorts(0, 0, 0, 0, -1, 0, -1, 0)}, 0, {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0}},
    };
    for (const auto& [name, sample, colorType, expected] : cases) {
        // Interlacing changes the order in which pixels are stored, not the picture, so both
        // settings must read back alike.
        for (const int interlace : {0, 1}) {
            ASSERT_TRUE(write(sample, {.colorType = colorType, .interlace = interlace})) << name;
            EXPECT_EQ(pixels(), expected) << name;
        }
    }
}

TEST_F(PngWriter, WritesTheChunksThatAreAskedFor) {
    // The callback is a plain function pointer, so its lambda cannot capture and the counter has
    // to be static. It is zeroed because a static keeps its value if the test is repeated.
    static int rowsReported;
    rowsReported = 0;
    // Arrays that can be written to, since png_text holds pointers to non-const characters.
    char key[] = "Title", value[] = "Chequers";
    const png_text text{PNG_TEXT_COMPRESSION_NONE, key, value};
    const png_byte alpha[] = {0};
    ASSERT_TRUE(write(kChequers, {.colorType = 3,
                                  .gamma = 0.45,
                                  .textCount = 1,
                                  .texts = &text,
                                  .writeTime = 1,
                                  .transparency = alpha,
                                  .transparencyCount = 1,
                                  .statusCallback = [](png_structp, png_uint_32, int) { ++rowsReported; }}));
    // Chunk names stand in the file as plain letters, and so does the text, because it is stored
    // without compression.
    const std::string file(textOf(readFile(path.c_str()).value()));
    for (const char* part : {"gAMA", "PLTE", "tRNS", "tIME", "Chequers"})
        EXPECT_NE(file.find(part), file.npos) << part;
    EXPECT_EQ(rowsReported, 2);
}

TEST_F(PngWriter, EachRefusalHasItsMessageAndLeavesNoFile) {
    // The folder does not exist, and the name is long enough to overrun the message, which is cut
    // to 511 characters before the prefix is counted.
    const std::string missing = scratchFile("no/" + std::string(600, 'a'));
    // Each sample has one fault that the writer must name. A one-bit picture, for instance, has
    // room for two colours, so a count of 3 is refused.
    const std::tuple<SampleDib, PngOptions, std::string> cases[] = {
        {{1, 1, 8, 1}, {}, "DIB Compression Type: 1, not supported."},
        {kChequers, {.transparencyCount = 257}, "Illegal # of transparent entries in palette: 257."},
        {kChequers, {.colorType = 6}, "Invalid color type: 6"},
        {{1, 1, 8}, {.colorType = 2}, "Bit depth of 8 is invalid\nfor color type 2."},
        {{1, 1, 1, 0, {}, {}, 3}, {.colorType = 3}, "Invalid biClrUsed field value: 3"},
        {{1, 1, 32, 4}, {.colorType = 2}, "Invalid DIB Compression Type: 4."},
        {{INT32_MAX, 1, 24}, {.colorType = 2}, "Couldn't allocate enough memory"},
        {{0, 1, 24}, {.colorType = 2}, "Invalid PNG image dimension.\n \t\t\twidth: 0\nHeight: 1"},
        {kChequers, {missing.c_str()}, ("Couldn't create png file " + missing).substr(0, 511)},
    };
    for (const auto& [sample, options, message] : cases) {
        EXPECT_FALSE(write(sample, options));
        EXPECT_EQ(takeMessage(), "Quenby file processor: " + message);
    }
    // The file must be absent after the whole series, so no refusal left a started picture behind.
    EXPECT_FALSE(readFile(path.c_str()));
}

TEST_F(PngWriter, AnErrorOfLibpngComesBackAsAMessage) {
    const png_byte row[] = {0};
    const RowSource rows = [&](int) { return row; };
    // Goes past writeDibAsPng straight to the layer that calls libpng, with a palette picture that
    // has no palette. The library's own error must return as false and a message.
    EXPECT_FALSE(
        writePngRequest({{path.c_str(), PNG_COLOR_TYPE_PALETTE}, 1, 1, 8, 0, nullptr, rows})); // no palette
    EXPECT_EQ(takeMessage(), "Quenby file processor: Pnglib error [from setjmp()].");
}

} // namespace
