// The exported file as a PostScript interpreter sees it.
#include "common/matrix4.h"
#include "dimensions/meztor.h"
#include "illustrator/export/messages.h"
#include "tests/illustrator_export/annotated.h"

#include <sstream>

namespace {

// Hands exported files to the gs interpreter and checks what it makes of them: the state it ends
// in, the box of ink, single pixels and the text it can extract. The helpers below all go through
// this call, which needs gs on the path, expects exit status zero, and returns standard output and
// standard error as one string. The bounding box device reports on the latter, so the two have to
// stay merged.
std::string ghostscript(const std::string& arguments) {
    std::FILE* pipe = popen(("gs -q -dSAFER -dBATCH -dNOPAUSE " + arguments + " 2>&1").c_str(), "r");
    const Bytes output = readAll(pipe).value();
    EXPECT_EQ(pclose(pipe), 0) << textOf(output);
    return std::string(textOf(output));
}

// Without -dNOEPS the interpreter would tidy both stacks itself.
void expectCleanRun(const std::string& path) {
    // An empty operand stack and the three dictionaries that PostScript starts with show that the
    // file removes what it pushes. Error messages arrive in the same string, so they fail the
    // comparison too.
    EXPECT_EQ(ghostscript("-dNODISPLAY -dNOEPS " + path + " -c 'count == countdictstack =='"), "0\n3\n");
}

// In points of the drawing: the page is moved so that nothing falls off it.
Bounds inkedBox(const std::string& path) {
    constexpr double kShift = 1000;
    std::istringstream words(ghostscript("-sDEVICE=bbox -dNOEPS -c '1000 1000 translate' -f " + path));
    for (std::string word; words >> word && word != "%%HiResBoundingBox:";) continue;
    Bounds box{};
    words >> box.min.x >> box.min.y >> box.max.x >> box.max.y;
    return {box.min - Vec3{kShift, kShift}, box.max - Vec3{kShift, kShift}};
}

// One pixel to the point, cropped to the file's bounding box.
class Picture {
public:
    Picture(const std::string& path, const Vec3& topLeft)
        : pixels(ghostscript("-sDEVICE=ppmraw -r72 -dEPSCrop -sOutputFile=- " + path)), topLeft(topLeft) {
        std::istringstream header(pixels);
        // Lines without a leading number leave the width alone, so it comes from the line of the
        // dimensions. The loop ends on 255, after which the pixels start.
        for (std::string line; std::getline(header, line) && line != "255";)
            std::sscanf(line.c_str(), "%d", &width);
        pixels.erase(0, static_cast<std::size_t>(header.tellg()));
    }

    unsigned colorAt(double x, double y) const {
        // Rows run downwards from the top, three bytes to the pixel. With the corner at -72, 180
        // the point 144, 36 is in row 144, column 216.
        const std::size_t at =
            3 * (static_cast<std::size_t>(topLeft.y - y) * width + static_cast<std::size_t>(x - topLeft.x));
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pixels.at(at + i)); };
        return byte(0) << 16 | byte(1) << 8 | byte(2);
    }

private:
    std::string pixels;
    Vec3 topLeft;
    int width = 0;
};

// The palette has them at 1, 46, 5 and 51.
constexpr unsigned kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kCyan = 0x00ffff;
constexpr unsigned kWhite = 0xffffff;

class Ghostscript : public ExportTest {};

TEST_F(Ghostscript, DrawsTheGeometryWhereAndAsItIs) {
    constexpr double kLineWidth = 3.15;
    standin::currentStyle().pen = 7 << kPenWeightShift;
    // At 72 points to the unit, the rational circle reaches -72, the dashed line -144 and 288, and
    // the ellipse 180, which gives the box expected below. The hidden disc would cover the origin,
    // so white at 0, 0 and 0, 36 shows that it was left out.
    outputOf(R"(
        (Solid) aSetLayer 5 aSetColor [[2 0] 0.75 aCircle [2 0] 0.25 aCircle] aFill aInsert
        46 aSetColor [4 0] [3 0] [3 1] aArc aInsert [2 2] [1 0] [0 0.5] 0 1 aEllipse aInsert
        (Dashed) aSetLayer 51 aSetColor [0 -2] [4 -2] aLine dup /linefontno 9 aSet aInsert
        (Hidden) aSetLayer (Hidden) false aLayerShow [0 0] 0.5 aCircle dup aInsert aFill aInsert (0) aSetLayer)");
    insert(makeRationalCircle(1), 1);
    for (int order = 2; order <= 5; ++order)
        insert(makeSpline(order, {{0, -1.25}, {1, -1.25}, {2, -1.75}, {3, -1.25}, {4, -1.25}}), 1);

    for (const std::string_view options : {kUnchained, kChained}) {
        const std::string path = exportFile(options);
        expectCleanRun(path);
        EXPECT_TRUE(boundsAreNear(inkedBox(path), {{-72, -144}, {288, 180}}, kLineWidth));
        // The picture is cropped to the declared box, so the probes need its corner. The numbers
        // come as left, bottom, right, top, hence the mixed order of reading.
        std::istringstream declared(contentOf(path).substr(contentOf(path).find("%%BoundingBox:") + 14));
        Vec3 topLeft{}, bottomRight{};
        declared >> topLeft.x >> bottomRight.y >> bottomRight.x >> topLeft.y;
        const Picture picture(path, topLeft);
        // At x 144 the spline of order 2 dips to its control point at -126, that of order 3 only
        // to -117. The point 144, 36 lies in the filled ring and 144, 5 in its hole. The probes
        // along the dashed line are 9 points apart: dash, gap, dash.
        const std::tuple<double, double, unsigned> probes[] = {
            {-50.9, 50.9, kRed},   {-54, 54, kWhite},  {144, 36, kBlue},  {144, 5, kWhite},
            {266.9, 50.9, kGreen}, {144, 108, kGreen}, {4, -143, kCyan},  {13, -143, kWhite},
            {22, -143, kCyan},     {144, -126, kRed},  {144, -117, kRed}, {0, 0, kWhite},
            {0, 36, kWhite}};
        for (const auto& [x, y, color] : probes) EXPECT_EQ(picture.colorAt(x, y), color) << x << ", " << y;
    }
}

TEST_F(Ghostscript, GivesTheTextsBack) {
    TextObject* note = insert(makeText("(a) 50% caf\xE9 \\ it's \x80", 0.2, {1, 9}));
    txCreatePara(note, nullptr, nullptr, "second paragraph", 16, note->paraHead->runs.items, 1);
    define("inner", makeText("gr\xFCn grouped", 0.2, {1, 7}, "Times New Roman"));
    outputOf("inner aClump aInsert");
    Vec3 points[] = {{1, 4}, {3.5, 4}, {2, 5}};
    insert(
        dimDXFIn(DXF_ALIGNED, "wide #", 6, 3, points, points + 1, points + 2, nullptr, nullptr, nullptr, 0));
    // Its height runs along z, so on paper this text has no height at all. The file must still
    // run.
    insert(makeText("edge on", 0.2))->transform = frameMatrix({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {1, 1, 0});

    const std::string path = exportFile(kChained);
    expectCleanRun(path);
    const std::string text = ghostscript("-sDEVICE=txtwrite -sOutputFile=- " + path);
    EXPECT_THAT(text, testing::ContainsRegex("\\(a\\) 50% café \\\\ it's €\r\n *second paragraph\r\n"));
    EXPECT_THAT(text, HasSubstr("grün grouped"));
    EXPECT_THAT(text, HasSubstr("wide 2.5"));
}

TEST_F(Ghostscript, SetsATextInsideItsBox) {
    drawInPoints();
    for (const bool isPointText : {false, true}) {
        outputOf("aAll aDelete");
        TextObject* text = insert(makeText("HHHH", 100, {}, "Plotter"));
        text->set(TEXT_ONE_RUN, isPointText);
        // The text runs up the page with its top to the left, so the baseline falls on x 90 and
        // the tops of the capitals on 90 - 57 = 33. Point text must land in the same place.
        text->transform = frameMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {});
        // The baseline is 90 from the top, and capitals are about 57 high and 60 apart.
        EXPECT_TRUE(boundsAreNear(inkedBox(exportFile()), {{33, 4}, {90, 236}}, 8));
    }
}

// A reader takes reals as floats: the export goes as far as a float does, and refuses what lies beyond. The
// drawing is wider than a float reaches, which the file does not say.
TEST_F(Ghostscript, ReadsNumbersAsFarAsAFloatGoesAndNoneBeyondAreWritten) {
    drawInPoints();
    outputOf(
        "[0 0] [3.4e38 0] aLine aInsert [0 0] [0 -3.4e38] aLine aInsert [-3.4e38 0] [0 0] aLine aInsert");
    const std::string path = exportFile();
    EXPECT_THAT(contentOf(path), HasSubstr("\n3.4E+38 0 L\n"));
    expectCleanRun(path);

    // The first lies beyond a float only; the second is so large that multiplying it by
    // kPointsPerInch would overflow a double.
    for (const char* beyond : {"[0 0] [3.5e38 0] aLine aInsert", "[0 0] [3e306 0] aLine aInsert"}) {
        outputOf(beyond);
        EXPECT_EQ(tryExport(path).status, MESSAGE_NUMBER_OUT_OF_RANGE) << beyond;
        EXPECT_THAT(std::exchange(standin::reports().alerts, {}),
                    ElementsAre("Kolvex: The drawing holds a number that an Illustrator file cannot hold."));
        expectCleanRun(path); // the file of the export before
        // Without this the first line would stay in the drawing and make the next export fail by
        // itself.
        outputOf("aUndo");
    }
}

TEST_F(Ghostscript, RunsAnnotationsAndAnEmptyDrawing) {
    drawInPoints();
    expectCleanRun(exportFile());
    for (ObjectHeader* object : {makeHatch(), makeBalloon(6), makeLabel()}) insert(object);
    expectCleanRun(exportFile(kChained));
}

} // namespace
