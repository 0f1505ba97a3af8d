// Poppler judges the files that the tests write, and Ghostscript writes one that the import must read.
#include "tests/illustrator_import/fixture.h"
#include "tests/illustrator_import/reference_page.h"

namespace {

using OtherPrograms = ImportTest;

// What the command writes, with its complaints.
std::string outputOf(const std::string& command) {
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // The output is read to its end before pclose waits for the command, which could otherwise
    // block on a full pipe.
    const Bytes output = readAll(pipe).value();
    EXPECT_EQ(pclose(pipe), 0) << command;
    return std::string(textOf(output));
}

TEST_F(OtherPrograms, PopplerShowsTheReferencePageWhereItIsImported) {
    // At 72 dots an inch a pixel is a point, so this is the page's size as well as the picture's.
    constexpr int kWidth = 612, kHeight = 792;
    const std::string header = "P6\n612 792\n255\n";
    for (const std::string& file : referencePages()) {
        const std::string picture = outputOf("pdftoppm -r 72 '" + fileWith(file) + "'");
        // Complaints are mixed into the output, so they too make the size wrong, and its start is
        // shown.
        ASSERT_EQ(picture.size(), header.size() + 3 * kWidth * kHeight) << picture.substr(0, 200);
        const auto objects = objectsOf(file);
        const Vec3 top = boundsOf(objects.at(0)).max * 72;
        // Rows count from the top. The circle's upper right corner is 200 600, so its topmost
        // point is in row 792 - 600 = 192 and column 200 - 100 = 100, inside the line of width 6.
        const std::size_t pixel = std::lround(kHeight - top.y) * kWidth + std::lround(top.x - 100);
        // The length is given because the colour begins with zero bytes.
        EXPECT_EQ(picture.substr(header.size() + 3 * pixel, 3), std::string("\0\0\xFF", 3));
        EXPECT_EQ(rgbOf(objects[0]), 0x0000ffu);
    }
}

TEST_F(OtherPrograms, GhostscriptsPdfArrivesAtItsTrueCoordinates) {
    const std::string source = fileWith("%!PS\n10 20 moveto 110 30 lineto 60 120 lineto closepath stroke\n"
                                        "200 200 moveto 220 300 280 250 300 200 curveto stroke showpage\n");
    const std::string pdf = scratchFile("drawing.pdf");
    // With -r72 the coordinates are written in points, without a scale that the import would pass
    // over. Level 1.4 keeps to the plain cross-reference table and trailer.
    outputOf("gs -q -sDEVICE=pdfwrite -r72 -dCompatibilityLevel=1.4 -o '" + pdf + "' '" + source + "'");
    EXPECT_EQ(drawingOf(std::string(textOf(readFile(pdf.c_str()).value()))),
              "line(10 20, 110 30) line(110 30, 60 120) line(60 120, 10 20) spline(200 200, 300 200)");
}

} // namespace
