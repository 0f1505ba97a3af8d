// Text objects, and the way back through the import.
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "host/text_editing.h"
#include "illustrator/shared/units.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"
#include "tests/illustrator_export/annotated.h"

namespace {

// Checks what is written for text objects, and what survives an export followed by an import. The
// first group compares the text operators literally, with one drawing unit made one point so that
// sizes and positions can be read off directly. The round trips run for inches and millimetres,
// unchained and chained, and empty the drawing between export and import, so whatever they find
// afterwards came from the file. They compare lengths, ends, boxes and drawn pieces within
// tolerances, since an imported curve need not be the same kind of object.
class ExportText : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        drawInPoints();
    }
};

TEST_F(ExportText, ABoxHasAFrameAndParagraphSettingsAndPointTextHasNeither) {
    TextObject* text = insert(makeText("a)b", 10), 1);
    // The values differ, so the operands show where each setting lands: 1 2 3 in Ti, 5 4 in Tl.
    const std::pair<const char*, int> settings[] = {{"align", ALIGN_RIGHT}, {"firstLineIndent", 1},
                                                    {"leftIndent", 2},      {"rightIndent", 3},
                                                    {"spaceBefore", 4},     {"lineSpacing", 5}};
    for (const auto& [key, value] : settings)
        hostSetParaStyleAttr(text, *OwnedValue::name(key), *OwnedValue(value));
    // The x axis is doubled and points up, and y points left. The box of 50 by 20 therefore runs
    // from 100, 200 up by 100 and right by 20, to 120, 300.
    text->transform = frameMatrix({0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 200, 0});
    text->boxWidth = 50;
    text->boxHeight = 20;
    const std::string start = "0 Tv\n1 Ap\n0 J 0 j 4 M\n0 XR\n";
    const std::string colour = "TP\n0 Tr\n0 O\n1 0 0 Xa\n100 100 Tz\n0 Tt\n1 TA\n0 Tc\n0 Tw\n";
    const std::string rest = "0 1 2 2 3 Th\n0 Tq\n0 Tg\n5 4 Tl\n0 Tc\n0 Tw\n"
                             "/_Helvetica 10 10 -2.5 Tf\n(a\\051b) Tx\n(\\r) Tx\nTO\n";
    EXPECT_THAT(exportedBody(kChained),
                HasSubstr("1 To\n0 2 -1 0 100 200 0 Tp\n" + start +
                          "120 300 m\n100 300 L\n100 200 L\n120 200 L\n120 300 L\nn\n" + colour +
                          "1 2 3 Ti\n2 Ta\n" + rest));
    text->boxHeight = 80;
    EXPECT_THAT(exportedBody(), HasSubstr("1 To\n0 2 -1 0 100 200 0 Tp\n" + start +
                                          "180 300 m\n100 300 L\n100 200 L\n180 200 L\n180 300 L\nn\n"));
    // Point text stands on its baseline, the font's ascent below the top and not the box's height of 20.
    text->set(TEXT_ONE_RUN);
    const std::string body = exportedBody(), header = "0 To\n0 2 -1 0 ";
    const std::size_t at = body.find(header);
    ASSERT_NE(at, std::string::npos);
    char* end = nullptr;
    // The baseline's x depends on the font's metrics, so it is read loosely, 108.5 within 1.5.
    // strtod stops behind the number, and the rest is compared exactly: no frame, and zeros for Ti
    // and Ta.
    EXPECT_NEAR(std::strtod(body.c_str() + at + header.size(), &end), 100 + 0.85 * 10, 0.15 * 10);
    EXPECT_THAT(std::string(end),
                testing::StartsWith(" 200 0 Tp\n" + start + colour + "0 0 0 Ti\n0 Ta\n" + rest));
}

TEST_F(ExportText, RunsHaveTheirOwnFontsAndComeInPiecesOf200) {
    TextObject* text = insert(makeText(std::string(450, 'x'), 10));
    const Owned<TextObject> other(makeText("", 20, {}, "Courier New"));
    // The 2 splits abcd into ab and cd. The other text only lends its style and is not in the
    // drawing.
    const StyleRun runs[] = {text->paraHead->runs.items[0], {other->paraHead->runs.items[0].style, 2}};
    txCreatePara(text, nullptr, nullptr, "abcd", 4, runs, 2);
    const auto piece = [](std::size_t count) { return "(" + std::string(count, 'x') + ") Tx\n"; };
    const std::string body = exportedBody();
    // 450 characters fill two pieces of 200 and leave 50. The return that ends the paragraph is a
    // piece of its own.
    EXPECT_THAT(body, HasSubstr("Tf\n" + piece(200) + piece(200) + piece(50) + "(\\r) Tx\n"));
    EXPECT_THAT(
        body,
        HasSubstr("/_Helvetica 10 10 -2.5 Tf\n(ab) Tx\n/_Courier 20 20 -5 Tf\n(cd) Tx\n(\\r) Tx\nTO\n"));
}

TEST_F(ExportText, ASizeOutOfRangeTakesTheMatrixScaleBeforeItIsClamped) {
    // Sizes are held between 0.1 and 1295. 1000 fits, so its matrix stays. 2000 does not: with a
    // height scale of 0.01 it becomes 20, and the matrix is divided by the same 0.01, from 0.02
    // and 0.01 to 2 and 1. With no scale to take, 2000 is cut to 1295 and 0.05 raised to 0.1.
    const std::tuple<double, double, const char*, const char*> cases[] = {
        {2000, 1, "1 To\n1 0 0 1 ", " 1295 1295 -323.75 Tf"},
        {0.05, 1, "1 To\n1 0 0 1 ", " 0.1 0.1 -0.025 Tf"},
        {1000, 0.01, "1 To\n0.02 0 0 0.01 ", " 1000 1000 -250 Tf"},
        {2000, 0.01, "1 To\n2 0 0 1 ", " 20 20 -5 Tf"},
        {0.05, 100, "1 To\n2 0 0 1 ", " 5 5 -1.25 Tf"},
    };
    for (const auto& [size, height, matrix, font] : cases) {
        outputOf("aAll aDelete");
        // Apart from the unscaled cases the width scale is double the height, so a factor taken
        // from the wrong axis would show.
        insert(makeText("x", size))->transform = scalingMatrix({height == 1 ? 1 : 2 * height, height, 1});
        EXPECT_THAT(exportedBody(), testing::AllOf(HasSubstr(matrix), HasSubstr(font)));
    }
}

TEST_F(ExportText, FontsWithinGroupsAreListed) {
    define("a", makeText("a", 9, {}, "Courier New"));
    define("b", makeText("b", 9, {}, "Times New Roman"));
    insert(makeWall({makeText("c", 9)}));
    outputOf("/identity [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def "
             "a aClump aInsert b (s) identity aSymbol identity aInstance aInsert");
    // The fonts sit in a wall, a clump and a symbol's instance. Although the wall goes in first,
    // its Helvetica is listed second: the list is in order of name.
    EXPECT_THAT(exportedText(), HasSubstr("%%DocumentFonts: Courier\n%%+ Helvetica\n%%+ Times-Roman\n"));
}

// What the curves of one colour on one layer come to.
struct Tally {
    double length = 0;
    // Two for each curve. A curve that comes back in several pieces adds ends but no length, so
    // the sums can be compared and the old ends looked up among the new.
    std::vector<Vec3> ends;
};

void addToTally(std::map<std::pair<std::string, int>, Tally>& tallies, ObjectHeader* object) {
    if (hostIsObjectOfClass(object, "clump")) {
        const Owned<ObjectList> members(hostGetMemberList(object));
        // Grouped curves count under their own layer and colour, at whatever depth, so grouping
        // alone changes nothing in a tally.
        for (ObjectHeader* member : membersOf(members.get())) addToTally(tallies, member);
        return;
    }
    Tally& tally = tallies[{textAttribute(object, "layer").value(), object->color}];
    double length = 0;
    hostCalcCurveLength(object, 0, 1, 1e-7, &length);
    tally.length += length;
    for (const double t : {0, 1}) hostEvalCurvePoint(object, t, tally.ends.emplace_back());
}

auto talliesOfDrawing() {
    std::map<std::pair<std::string, int>, Tally> tallies;
    for (ObjectHeader* object : standin::drawingObjects()) addToTally(tallies, object);
    return tallies;
}

class RoundTrip : public ExportTest, public testing::WithParamInterface<std::tuple<bool, std::string_view>> {
protected:
    void exportAndImport() {
        const std::string path = exportFile(std::get<1>(GetParam()));
        outputOf("aAll aDelete");
        // The path goes onto the stack as a value, so that backslashes or parentheses in it need
        // no escaping.
        pushString(path);
        outputOf("aImport pop");
    }

    void SetUp() override {
        ExportTest::SetUp();
        standin::documentRecord().metric = std::get<0>(GetParam());
    }
};

TEST_P(RoundTrip, KeepsEndsLengthsColoursAndLayers) {
    outputOf(R"((Round) aSetLayer 1 aSetColor [0 0] 3.25 aCircle aInsert
                3 aSetColor [7 1] [5 1] [4 3] aArc aInsert [0 9] [4 1] [-1 2] 0 0.7 aEllipse aInsert
                (Flat \(2\)) aSetLayer 100 aSetColor [[-1.23456 2] [8 7.5] aLine [9 -3] [8 7.5] aLine] aInsert)");
    insert(makeSpline(5, {{0, 0}, {1, 3}, {2, -1}, {4, 2}, {5, 0}, {6, 6}}), 2);
    const auto before = talliesOfDrawing();
    exportAndImport();
    // Not const, since looking up a style that is gone creates an empty tally, which then fails
    // the checks below.
    auto after = talliesOfDrawing();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [style, tally] : before) {
        SCOPED_TRACE(testing::PrintToString(style));
        EXPECT_NEAR(after[style].length, tally.length, 1e-3 * tally.length);
        for (const Vec3& end : tally.ends)
            EXPECT_THAT(after[style].ends, testing::Contains(testing::Truly(
                                               [&](const Vec3& p) { return distance(p, end) < 1e-4; })));
    }
}

TEST_P(RoundTrip, KeepsATextAndItsSizeEvenTheSecondTime) {
    insert(makeText("100% (caf\xE9)", 2, {3, 4}));
    exportAndImport();
    // The second trip starts from an imported text, so a size or place that drifts with every trip
    // has twice the chance to show.
    exportAndImport();
    auto* text = objectAs<TextObject>(standin::drawingObjects().at(0), kTextClassName);
    ASSERT_TRUE(text);
    double size = 0;
    textGetAttr(text, TEXT_ATTR_SIZE, &size, TEXT_ATTR_END);
    EXPECT_NEAR(size, 2, 1e-4);
    EXPECT_EQ(text->paraHead->text(), "100% (caf\xE9)");
    EXPECT_TRUE(isNear(columnOf(text->transform, 3), {3, 4}, 1e-4));
}

// The pieces of characters that a text draws, each with the point where its baseline starts.
std::vector<std::pair<std::string, Vec3>> piecesDrawn(ObjectHeader* text) {
    const Bounds box = boundsOf(text);
    standin::setViewCentre(midpoint(box.min, box.max), 400 / (box.max.x - box.min.x));
    const standin::Recorder recorder;
    hostDrawObject(text);
    std::vector<std::pair<std::string, Vec3>> pieces;
    for (const standin::Mark& mark : recorder.marks(standin::MarkKind::Text))
        pieces.emplace_back(mark.text, mark.world.at(0));
    return pieces;
}

// A note of a drawing from elsewhere, in a font that comes back as another, fits no box and is not broken.
TEST_P(RoundTrip, KeepsAnUnboxedTextOnOneLine) {
    TextObject* text = insert(makeText("MWM WMW MWM", 0.5, {3, 4}, "Courier Draft"));
    textSetAttr(text, TEXT_ATTR_UNBOXED, 1, TEXT_ATTR_END);
    const auto before = piecesDrawn(text);
    ASSERT_EQ(before.size(), 1u);
    exportAndImport();
    std::string characters;
    // The text may come back drawn in several pieces, so they are joined for the comparison; their
    // common height shows that the line did not break.
    for (const auto& [piece, start] : piecesDrawn(standin::drawingObjects().at(0))) {
        characters += piece;
        EXPECT_NEAR(start.y, before[0].second.y, 1e-4) << piece;
    }
    EXPECT_EQ(characters, "MWM WMW MWM");
}

TEST_P(RoundTrip, KeepsWhereATextStandsInABoxOrOnItsBaseline) {
    for (const bool isPointText : {false, true}) {
        for (const Vec3& xAxis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}}) {
            outputOf("aAll aDelete");
            TextObject* text = insert(makeText("Hxg word", 0.5, {3, 4}));
            text->set(TEXT_ONE_RUN, isPointText);
            // The cross product puts the y axis a quarter turn left of x, so with the second axis
            // the text runs up the page.
            text->transform = frameMatrix(xAxis, cross({0, 0, 1}, xAxis), {0, 0, 1}, {3, 4, 0});
            hostUpdateObject(text, 0);
            const Bounds before = boundsOf(text);
            exportAndImport();
            EXPECT_TRUE(boundsAreNear(boundsOf(standin::drawingObjects().at(0)), before, 1e-4))
                << isPointText << xAxis;
        }
    }
}

// A box exactly as wide as its line, whose far side the file's six digits would round in towards its line:
// the line, 152.0504 points long, starts at 348 points and ends where "500.05" would be written.
TEST_P(RoundTrip, KeepsTheLinesOfABoxAsWideAsItsText) {
    const double pointsPerUnit = illustrator::pointsPerDrawingUnit(standin::documentRecord());
    const double width = 152.0504 / pointsPerUnit, start = 348 / pointsPerUnit;
    for (const Vec3& xAxis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}}) {
        outputOf("aAll aDelete");
        TextObject* text = insert(makeText("Hxg word", 1));
        const double naturalWidth = text->boxWidth;
        // Width grows in proportion to size, and the natural width was taken at size 1, so the
        // ratio gives the size at which the line is as long as the box is wide.
        textSetAttr(text, TEXT_ATTR_SIZE, width / naturalWidth, TEXT_ATTR_END);
        text->clear(TEXT_ONE_RUN);
        text->boxWidth = width;
        text->transform = frameMatrix(xAxis, cross({0, 0, 1}, xAxis), {0, 0, 1}, {start, start, 0});
        hostUpdateObject(text, 0);
        const auto before = piecesDrawn(text);
        ASSERT_EQ(before.size(), 1u) << xAxis;
        exportAndImport();
        const auto after = piecesDrawn(standin::drawingObjects().at(0));
        // A box that came back narrower than its line would break it at the space and draw two
        // pieces.
        ASSERT_EQ(after.size(), 1u) << xAxis;
        EXPECT_EQ(after[0].first, before[0].first);
        EXPECT_TRUE(isNear(after[0].second, before[0].second, 1e-4)) << xAxis;
    }
}

INSTANTIATE_TEST_SUITE_P(InchesAndMillimetres, RoundTrip,
                         testing::Combine(testing::Bool(), testing::Values(kUnchained, kChained)));

} // namespace
