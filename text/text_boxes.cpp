// The exports that make a text box from plain characters, find its natural width, and hand out its lines.
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/paragraphs.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/text_class.h"
#include "text/tokens.h"

namespace texts {

namespace {

// A box of the measured width times this keeps its longest line whole when the limits are rounded to floats.
constexpr double kWidthAllowance = 1.00390625;

void addLines(TextObject& text, std::string_view chars) {
    do {
        const std::string_view line = chars.substr(0, chars.find_first_of("\r\n"));
        limitParagraph(text, {&addParagraph(text, nullptr, nullptr, line, {}), 0});
        chars.remove_prefix(line.size());
        const bool isPair = chars.starts_with("\r\n") || chars.starts_with("\n\r");
        chars.remove_prefix(std::min<std::size_t>(isPair ? 2 : 1, chars.size()));
    } while (!chars.empty());
}

// The box is left as it was: measuring lays the text out as wide as it may be.
double naturalWidth(TextObject& text) {
    const double width = text.boxWidth, height = text.boxHeight;
    const std::uint32_t unfitted = text.textFlags & TEXT_UNFITTED;
    const ScopeExit restore([&] {
        text.boxWidth = width;
        text.boxHeight = height;
        text.clear(TEXT_MEASURE_ONLY);
        text.set(unfitted);
        invalidateLines(text);
    });
    text.boxWidth = kUnlimitedWidth;
    text.set(TEXT_MEASURE_ONLY);
    float min[2], max[2];
    TextLayout(text, min, max);
    return (double{max[0]} - min[0]) * kWidthAllowance;
}

// Hands a piece to `visit` with a copy of the transform, and keeps what the visitor made of it while the text
// stays sound.
void handOut(TextObject& text, DxfTextProc visit, StyleRecord* style, std::string_view chars, double x,
             double baseline, const TextMeasure& measure) {
    BoxPlacement changed = placementOf(text);
    visit(&text, style, chars.data(), static_cast<int>(chars.size()), x, baseline, measure.width,
          measure.ascent, measure.descent, &changed.transform);
    placeSoundly(text, changed);
}

void handOutOneRun(TextObject& text, DxfTextProc visit) {
    const GlyphBox box = oneRunBox(text);
    handOut(text, visit, firstCharStyle(text), firstChars(text), 0, box.maxY,
            {.width = box.maxX - box.minX, .ascent = box.maxY, .descent = -box.minY});
}

void handOutLine(TextObject& text, const ParaRec& para, const LineRec& line, DxfTextProc visit) {
    double x = line.x;
    for (const Piece& piece : piecesOf(para, line)) {
        x += piece.gapBefore;
        const TextMeasure measure = measureChars(text, piece.style, piece.chars);
        handOut(text, visit, piece.style, piece.chars, x, line.baseline, measure);
        x += measure.width;
    }
}

// Answers the paragraph's bottom. Here no line starts left of the box, and an empty paragraph has no spacing.
double handOutParagraph(TextObject& text, const ParaRec& para, double top, DxfTextProc visit) {
    LayoutMargins margins = MarginsForPara(text, para);
    margins.leftMargin = std::max(margins.leftMargin, -margins.leftIndent);
    const BrokenParagraph broken = breakParagraph(text, para, top, margins);
    if (para.length == 0) return top + broken.lines.front().height();
    for (const LineRec& line : broken.lines) handOutLine(text, para, line, visit);
    return broken.bottom();
}

} // namespace

void fitNaturalWidth(TextObject& text) {
    if (!text.paraHead) return;
    BoxPlacement fitted = placementOf(text);
    fitted.width = naturalWidth(text);
    if (placeSoundly(text, fitted)) settleHeight(text);
}

Owned<ObjectList> makeTextBox(std::string_view chars, double width, double height, const Vec3& point) {
    txTextClrSel();
    Owned<TextObject> made = newTextAt(point);
    made->boxWidth = width;
    made->boxHeight = height;
    addLines(*made, chars);
    if (!isSound(*made)) return nullptr;
    settleHeight(*made);
    made->set(TEXT_FRAME_SHOWN);
    // Without memory for the list, the host destroys the text.
    Owned<ObjectList> list(hostMakeObjectList(made.release()));
    if (!list) throw std::bad_alloc();
    return list;
}

TextObject& textOfBox(ObjectList* list) { return *static_cast<TextObject*>(membersOf(list).front()); }

} // namespace texts

using namespace texts;

TextObject* txMakeTextBox(const char* chars, int length, double width, double height, const Vec3& point,
                          ObjectList** list) {
    *list = nullptr;
    return guarded(nullptr, [&]() -> TextObject* {
        try {
            Owned<ObjectList> made = makeTextBox(viewOf(chars, length), width, height, point);
            if (!made) return nullptr;
            *list = made.release();
            return &textOfBox(*list);
        } catch (const CurrentCharStyleBeyondRange&) {
            return nullptr;
        }
    });
}

int txCalcWidth(TextObject* text, double* width) {
    *width = 0;
    if (!text->paraHead) return -1;
    return guarded(-1, [&] { return *width = naturalWidth(*text), 0; });
}

void txDxfText(TextObject* text, DxfTextProc visit) {
    if (!visit || !text->paraHead) return;
    guarded([&] {
        if (text->has(TEXT_ONE_RUN)) return handOutOneRun(*text, visit);
        double y = styleLength(text->textStyle, STYLE_TOP_MARGIN);
        for (const ParaRec* para = text->paraHead; para; para = text->after(para))
            y = handOutParagraph(*text, *para, y, visit);
    });
}
