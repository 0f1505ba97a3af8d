// Imported texts. Each character of the font "Plotter" is 0.6 of its size wide, and rises 0.9 of it.
#include "common/matrix4.h"
#include "tests/illustrator_import/fixture.h"
#include "tests/support/scripts.h"
#include "text/text.h"

namespace {

// Imports one small file per case and checks where the text stands, how it splits into paragraphs,
// which font it gets, and whether copying, undo and storing keep it. textOf returns the first
// imported object, and onPage carries points of its box through its transform to the page, where
// they are compared with the numbers in the file. This font has size 10, so a character is 6
// points wide and the baseline lies 9 below the top of the box, which is why baselines are read at
// y = -9.
const std::string kFont = " /_Plotter 10 9 -3 Tf ";

class Text : public ImportTest {
protected:
    // The cast is not checked, so the file's first object must be a text; at() throws if the
    // import made nothing.
    TextObject& textOf(const std::string& file) { return *static_cast<TextObject*>(objectsOf(file).at(0)); }

    // Where a point of the text's box lies on the page, in points.
    static Vec3 onPage(const TextObject& text, double x, double y) {
        // The transform leads to drawing units of 72 points each.
        return transformPoint(text.transform, {x, y, 0}) * 72;
    }

    static std::string fontOf(const TextObject& text) {
        StyleFont font;
        // Looks at the first run of the first paragraph only.
        styleGetFont(text.paraHead->runs.items[0].style, &font);
        return std::string(font.name, font.nameLength);
    }
};

TEST_F(Text, StandsOnItsPositionAsItIsAligned) {
    struct Case {
        std::string operators;
        Vec3 baselineStart, baselineEnd, topLeft;
        int alignment;
    };
    // The text is abcde, 30 points long before the matrix. Aligned right it ends at 100, so it
    // starts at 70, and the unknown 9 Ta changes nothing. The third matrix doubles it and turns it
    // upwards: 60 points centred on 200 run from 170 to 230, and the rise of 9 becomes 18 to the
    // left, 100 - 18 = 82. The skew moves the top by 0.5 * 9 = 4.5. Under 1 Tv the text runs
    // downwards and rises to the right.
    const Case cases[] = {
        {"1 0 0 1 100 200 0 Tp", {100, 200}, {130, 200}, {100, 209}, ALIGN_LEFT},
        {"1 0 0 1 100 200 0 Tp 2 Ta 9 Ta", {70, 200}, {100, 200}, {70, 209}, ALIGN_RIGHT},
        {"0 2 -2 0 100 200 0 Tp 1 Ta", {100, 170}, {100, 230}, {82, 170}, ALIGN_CENTRE},
        {"1 0 0.5 1 100 200 Tm 4 Ta", {85, 200}, {115, 200}, {89.5, 209}, ALIGN_JUSTIFIED},
        {"2 0 0 1 100 200 0 Tp 1 Tv", {100, 200}, {100, 170}, {118, 200}, ALIGN_LEFT},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.operators);
        // The Tm between the two strings must not move the text: its position comes from the
        // operators before the first string.
        const TextObject& text = textOf(
            illustratorFile("0 To " + expected.operators + kFont + "(ab) Tx 1 0 0 1 0 0 Tm (cde) Tj TO"));
        EXPECT_TRUE(isNear(onPage(text, 0, -9), expected.baselineStart, 1e-4));
        EXPECT_TRUE(isNear(onPage(text, text.boxWidth, -9), expected.baselineEnd, 1e-4));
        EXPECT_TRUE(isNear(onPage(text, 0, 0), expected.topLeft, 1e-4));
        EXPECT_EQ(styleGetCharProp(text.paraHead->paraStyle, STYLE_ALIGNMENT, 0, 0), expected.alignment);
    }
}

TEST_F(Text, OfAPdfPageKeepsItsPosition) {
    // The last Tm decides the place, and the string in the TJ array is not taken. Although aligned
    // right, the text starts at 72, where an Illustrator text would end at its position.
    const TextObject& text =
        textOf(pdfPage("1 0 0 rg /P <</Alignment 3>> DP BT /F2 10 Tf 1 0 0 1 5 5 Tm (ab) Tj "
                       "9 9 Td [(lost)] TJ 1 0 0 1 72 720 Tm <6364> Tj ET"));
    EXPECT_EQ(text.paraHead->text(), "abcd");
    EXPECT_TRUE(isNear(onPage(text, 0, -9), {72, 720, 0}, 1e-4));
    EXPECT_EQ(styleGetCharProp(text.paraHead->paraStyle, STYLE_ALIGNMENT, 0, 0), ALIGN_RIGHT);
    EXPECT_EQ(rgbOf(&text), 0xff0000u);
}

TEST_F(Text, LinesBecomeParagraphs) {
    // An empty line stays as an empty paragraph, but a line end after the last line adds none. The
    // box is as wide as the longest line, 7 * 6 = 42.
    const TextObject& text = textOf(illustratorFile("0 To" + kFont + "(a\\r\\rlongest\\nb) Tx (\\r) Tx TO"));
    std::vector<std::string> lines;
    for (const ParaRec* para = text.paraHead; para; para = text.after(para)) lines.emplace_back(para->text());
    EXPECT_THAT(lines, testing::ElementsAre("a", "", "longest", "b"));
    EXPECT_NEAR(text.boxWidth, 42, 1e-4);
    // A text object without any string leaves nothing in the drawing.
    EXPECT_EQ(drawingOf(illustratorFile("0 To (a) Tx TO 0 To TO 0 To (b) Tx TO")), "text(a) text(b)");
}

// A text holds 32767 paragraphs. One of more lines keeps as many, as wide as the widest of them, and says so;
// the import goes on, and the text is stored and loaded again alike.
TEST_F(Text, OfMoreLinesThanATextHoldsKeepsThoseItCanTake) {
    // 32766 lines and "abcd" make exactly 32767. The hundred lines after them are wider, 48
    // points, so the width of 24 expected below shows that dropped lines do not count.
    const std::string lines = repeated("ab\\r", 32766) + "abcd\\r" + repeated("abcdefgh\\r", 100);
    const auto [status, list] = callHandler(
        fileWith(illustratorFile("0 To" + kFont + '(' + lines + ") Tx TO 0 To" + kFont + "(c) Tx TO")));
    EXPECT_EQ(status, 0);
    EXPECT_THAT(std::exchange(standin::reports().alerts, {}),
                testing::ElementsAre("The text cannot take the rest of its lines, text partially imported."));
    const std::vector<ObjectHeader*> objects(membersOf(list.get()).begin(), membersOf(list.get()).end());
    ASSERT_EQ(objects.size(), 2u);

    const TextObject& full = *static_cast<TextObject*>(objects[0]);
    std::vector<std::string> kept;
    for (const ParaRec* para = full.paraHead; para; para = full.after(para)) kept.emplace_back(para->text());
    ASSERT_EQ(kept.size(), 32767u);
    EXPECT_EQ(std::ranges::count(kept, "ab"), 32766);
    EXPECT_EQ(kept.back(), "abcd");
    EXPECT_NEAR(full.boxWidth, 24, 1e-4);
    EXPECT_TRUE(storesAndLoadsAlike(objects[0]));
    EXPECT_EQ(static_cast<TextObject*>(objects[1])->paraHead->text(), "c");
}

TEST_F(Text, InAnAreaHangsFromItsPositionAndIsAsWideAsThePathAlongIt) {
    struct Case {
        std::string matrix, frame;
        Vec3 topRight;
    };
    // Both paths run 80 points along the direction of the text, to the right in the first and
    // upwards in the second. The width must follow the matrix and not the page's x axis.
    const Case cases[] = {{"2 0 0 2 10 50", " 10 50 m 90 50 l 90 0 l n ", {90, 50, 0}},
                          {"0 2 -2 0 10 50", " 10 50 m 10 130 l 60 130 l n ", {10, 130, 0}}};
    for (const auto& [matrix, frame, topRight] : cases) {
        // The same frame and matrix in both formats must give the same box. The 2 Ta of the first
        // aligns the text within the box but must not shift the box.
        for (const std::string& file :
             {illustratorFile("1 To " + matrix + " 0 Tp" + frame + "TP 2 Ta" + kFont + "(a) Tx TO"),
              pdfPage("/InPathText BMC" + frame + "BT " + matrix + " Tm (a) Tj ET EMC")}) {
            const TextObject& text = textOf(file);
            EXPECT_TRUE(isNear(onPage(text, 0, 0), {10, 50, 0})) << matrix;
            EXPECT_TRUE(isNear(onPage(text, text.boxWidth, 0), topRight)) << matrix;
        }
    }
}

TEST_F(Text, FontsGoThroughTheMapBesideTheModule) {
    // The six letters and plus sign before a font's name are cut off, unless nothing follows them,
    // as in F3. Illustrator's leading underscore is dropped too.
    EXPECT_EQ(fontOf(textOf(pdfPage("BT /F1 12 Tf (a) Tj ET"))), "Arial");
    EXPECT_EQ(fontOf(textOf(pdfPage("BT /F2 12 Tf (a) Tj ET"))), "Plotter");
    EXPECT_EQ(fontOf(textOf(pdfPage("BT /F3 12 Tf (a) Tj ET"))), "ABCDEF+");
    EXPECT_EQ(fontOf(textOf(illustratorFile("0 To /_Times-Roman 12 0 0 Tf (a) Tx TO"))), "Times New Roman");
}

// An imported text stands on its anchor: a copy keeps it, so that the copy is stored as the text is, and
// so does the state that undo keeps of the text, so that a move undone gives back every byte.
TEST_F(Text, ACopyAndAMoveUndoneKeepItsAnchor) {
    const std::string files[] = {
        illustratorFile("0 To 0 2 -2 0 100 200 0 Tp 1 Ta" + kFont + "(ab) Tx TO"),
        pdfPage("BT /F2 10 Tf 1 0 0 1 72 720 Tm (ab) Tj ET"),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Empties the drawing, so that object 0 below is the text of this file.
        standin::reset();
        outputOf("(" + fileWith(file) + ") aImport pop aStore");
        ObjectHeader* text = standin::drawingObjects().at(0);
        ASSERT_TRUE(hostIsObjectOfClass(text, "textEd"));
        EXPECT_TRUE(storedBytes(duplicate(text).get()) == storedBytes(text)) << "copied";
        const Bytes before = storedDrawing();
        // The aStore after the import and the one after the move make them separate steps, so a
        // single aUndo takes back the move alone.
        outputOf("aAll 0 get [1 2] aTranslate aStore");
        const Bytes moved = storedDrawing();
        outputOf("aUndo");
        EXPECT_TRUE(storedDrawing() == before) << "the move undone";
        outputOf("aRedo");
        EXPECT_TRUE(storedDrawing() == moved) << "the move redone";
        // Repeating the move after an undo must give the same bytes, so undo may leave no trace in
        // the text.
        outputOf("aUndo aAll 0 get [1 2] aTranslate");
        EXPECT_TRUE(storedDrawing() == moved) << "moved again";
        restoreAnew(moved);
        EXPECT_TRUE(storedDrawing() == moved) << "stored again otherwise";
    }
}

} // namespace
