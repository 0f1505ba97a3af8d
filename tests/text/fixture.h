// Texts in a fixed-pitch font whose characters are whole pixels, so that positions can be worked out by hand.
#pragma once

#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/text_editing.h"
#include "standin/orvane/text_editing.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"
#include "text/text.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::ElementsAreArray;
using Strings = std::vector<std::string>;

constexpr double kPixelsPerUnit = 16;
constexpr double kSize = 1.25;
constexpr double kPitch = 0.6 * kSize;
constexpr double kAscent = 0.9 * kSize;
constexpr double kLineHeight = 1.2 * kSize;

inline const ModuleSetUp setUp([] { textInit(); });

template <class T>
int setCharAttr(ObjectHeader* text, const char* key, T value) {
    return hostSetCharStyleAttr(text, *OwnedValue::name(key), *OwnedValue(value));
}

template <class T>
void setParaAttr(ObjectHeader* text, const char* key, T value) {
    hostSetParaStyleAttr(text, *OwnedValue::name(key), *OwnedValue(value));
}

inline void type(ObjectHeader* text, std::string_view bytes) {
    ASSERT_EQ(hostInsertText(text, bytes.data(), static_cast<int>(bytes.size())), 0);
}

// A copy of the text, or none where memory runs out for it, as it may while allocations are refused.
inline Owned<TextObject> copyOrNone(TextObject* text) {
    ObjectHeader* copy = nullptr;
    if (hostDuplicateObject(text, &copy) != 0) return Owned<TextObject>();
    return Owned<TextObject>(static_cast<TextObject*>(copy));
}

inline Strings paragraphsOf(const TextObject& text) {
    Strings paragraphs;
    for (const ParaRec* para = text.paraHead; para; para = text.after(para))
        paragraphs.emplace_back(para->text());
    return paragraphs;
}

// The paragraphs, joined by line feeds.
inline std::string charsOf(ObjectHeader* text) {
    char* chars = nullptr;
    int length = 0;
    EXPECT_EQ(hostGetTextChars(text, &chars, &length, 0), 0);
    return std::string(HostBlock<char[]>(chars).get(), static_cast<std::size_t>(length));
}

// The lines of the edited text as recorded.
inline Strings recordedLines() {
    Strings lines;
    for (const ParaLines& entry : txGetCE()->lineTable.all())
        for (const LineRec& line : entry.lines.all())
            lines.emplace_back(entry.para->text().substr(line.first, line.count));
    return lines;
}

// Where a caret stands in charsOf().
inline std::size_t offsetOf(const CaretRec& caret) {
    std::size_t offset = caret.index;
    for (const ParaRec* para = txGetCE()->object->paraHead; para != caret.para; para = para->next)
        offset += para->length + 1;
    return offset;
}

inline std::size_t caretA() { return offsetOf(txGetCE()->caretA); }
inline std::size_t caretB() { return offsetOf(txGetCE()->caretB); }

// Edits the text with caret B at one offset and caret A at the other.
inline void selectChars(TextObject* text, std::size_t anchor, std::size_t moving) {
    hostSelectAllText(text);
    hostMoveCaret(text, CARET_LEFT);
    while (caretA() < anchor) hostMoveCaret(text, CARET_RIGHT);
    while (caretA() != moving)
        hostMoveCaret(text, CARET_EXTEND | (caretA() < moving ? CARET_RIGHT : CARET_LEFT));
}

inline void putCaret(TextObject* text, std::size_t offset) { selectChars(text, offset, offset); }

struct DrawnPiece {
    std::string chars;
    double x, baseline, width;
    StyleRecord* style;
};

inline std::vector<DrawnPiece> piecesOf(TextObject* text) {
    static std::vector<DrawnPiece> pieces;
    pieces.clear();
    txDxfText(text, [](TextObject*, StyleRecord* style, const char* chars, int count, double x,
                       double baseline, double width, double, double, Matrix4*) {
        pieces.push_back({std::string(chars, chars + count), x, baseline, width, style});
    });
    return pieces;
}

// A letter for each character: 'b' for bold and '.' for plain; paragraph breaks stay.
inline std::string boldnessOf(const TextObject& text) {
    std::string marks;
    for (const ParaRec* para = text.paraHead; para; para = text.after(para)) {
        const std::size_t start = marks.size();
        for (const StyleRun& run : para->runs.all()) {
            marks.resize(start + run.start);
            marks.resize(start + para->length,
                         styleGetCharProp(run.style, STYLE_FACE, 0, 0) & FACE_BOLD ? 'b' : '.');
        }
        if (text.after(para)) marks += '\n';
    }
    return marks;
}

// The world origin is the window's pixel (16, 16).
class TextTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        standin::setViewSize(320, 400);
        standin::setViewCentre({9, -11.5, 0}, kPixelsPerUnit);
        setCurrentStyles();
    }

    // The styles that new texts take, which outlive the drawing.
    static void setCurrentStyles() {
        outputOf("[/fontName (Plotter) /size 1.25 /flag 0] [] aTextGetCharStyle exch aApply "
                 "[] aTextGetParaStyle [/align 0 /leftIndent 0] aApply "
                 "[] aTextGetTextStyle [/topMargin 0 /bottomMargin 0 /leftMargin 0] aApply");
    }

    // A box at the origin with room for so many characters on a line, without a frame.
    static Owned<TextObject> makeBox(std::string_view chars, double columns = 20) {
        ObjectList* list = nullptr;
        TextObject* text =
            txMakeTextBox(chars.data(), static_cast<int>(chars.size()), columns * kPitch, 1, {}, &list);
        retain(text);
        dispose(list);
        --text->refCount;
        text->clear(TEXT_FRAME_SHOWN);
        return Owned<TextObject>(text);
    }

    static Vec3 cell(double column, double row) { return {column * kPitch, -(row + 0.5) * kLineHeight, 0}; }

    static int clickAt(TextObject* text, const Vec3& world,
                       int (*pick)(ObjectHeader*, double, double) = hostSetTextSelection) {
        return pick(text, worldToScreen(world).x, worldToScreen(world).y);
    }
};
