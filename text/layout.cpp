// Laying the paragraphs out from the top of the box, drawing their lines, and growing or fitting the box.
#include "text/layout.h"

#include "common/drawing_guards.h"
#include "common/guards.h"
#include "text/frame.h"
#include "text/line_table.h"
#include "text/marks.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/text_class.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace texts {

namespace {

// A smaller change of the box's height is rounding.
constexpr double kHeightTolerance = 1e-6;

// The answer of hostPollProgressCancel after which nothing more may be drawn.
constexpr int kStopDrawing = 2;

// Only the edited text in its window erases and is recorded; a picture of it is drawn like any other text.
bool isEditedOnScreen(const TextObject& text) {
    return text.has(TEXT_EDITED) && !text.has(TEXT_MEASURE_ONLY) &&
           !(hostSetDrawFlags(kQueryDrawFlags) & kDrawNoHandles);
}

// The reach of the styles of the text that a pass of the layout is on. A pass changes no style, so the reach
// is found at most once for the pass, when the box first grows, rather than at each growth, which would make
// a layout quadratic.
struct LayoutPassReach {
    const TextObject* text = nullptr;
    std::optional<double> reach;
};
LayoutPassReach passReach;

double reachFor(const TextObject& text) {
    if (passReach.text != &text) return stylesReach(text);
    if (!passReach.reach) passReach.reach = stylesReach(text);
    return *passReach.reach;
}

} // namespace

LayoutPass::LayoutPass(const TextObject& text) : previous_{passReach.text, passReach.reach} {
    passReach = {&text, std::nullopt};
}

LayoutPass::~LayoutPass() { passReach = {previous_.first, previous_.second}; }

bool isBeingLaidOut(const TextObject& text) { return passReach.text == &text; }

namespace {

// A box keeps its height where the text would not then be sound. While measuring, the width is only a
// stand-in for no limit. A pass changes no count, so only the box is tried.
void BoxSetHeight(TextObject& text, double height) {
    BoxPlacement grown = placementOf(text);
    grown.width = std::min(grown.width, kMaxBoxWidth);
    grown.height = height;
    if (!grown.isPlaceable()) return;
    grown.reach = reachFor(text);
    if (!grown.isPlaceable()) return;
    if (text.has(TEXT_MEASURE_ONLY)) {
        text.boxHeight = height;
        return;
    }
    const bool framed = showsFrame(text);
    if (framed) DrawFrame(text, kDrawErase);
    drawBoxMarkers(text, kDrawErase);
    const auto [top, bottom] = std::minmax({text.boxHeight, height});
    // Any other text is transparent: erasing would cut a hole into what lies beneath.
    if (isEditedOnScreen(text)) eraseBand(text, top, bottom);
    if (height < text.boxHeight) glentRefreshRect(&text, 0, top, text.boxWidth, bottom - top);
    text.boxHeight = height;
    if (!hostIsPrinterOutput()) hostUpdateObject(&text, 0);
    if (framed) DrawFrame(text, kDrawPaint);
    drawBoxMarkers(text, kDrawPaint);
}

// Draws the line's pieces, or hands them to `visit`.
void DrawLine(TextObject& text, ParaRec& para, const LineRec& line, TextPieceProc visit = nullptr) {
    double x = line.x;
    for (const Piece& piece : piecesOf(para, line)) {
        x += piece.gapBefore;
        if (!visit) {
            drawChars(text, piece.style, piece.chars, &x, line.baseline);
            continue;
        }
        const std::string chars(piece.chars);
        TextPiece handed{&text,
                         &para,
                         piece.style,
                         chars.c_str(),
                         static_cast<int>(chars.size()),
                         &x,
                         line.baseline,
                         static_cast<int>(piece.first)};
        visit(&handed);
    }
}

bool isInSight(const TextObject& text, const LineRec& line) {
    return glentIsSpanHidden(&text, line.top(), line.top() + line.height()) == 0;
}

// Every line is drawn, also in a box that leaves no room between its margins: there, as in a box narrower
// than a character, each line holds one, and the text shows all that it holds.
void showParagraph(TextObject& text, ParaRec& para, const BrokenParagraph& broken, TextPieceProc visit) {
    for (const LineRec& line : broken.lines)
        if (visit || isInSight(text, line)) DrawLine(text, para, line, visit);
}

void recordAndRedraw(TextObject& text, ParaRec& para, const BrokenParagraph& broken) {
    if (text.has(TEXT_RECORDS_LINES))
        LineTableStore(&para, broken.left(), broken.top, broken.height, broken.lines);
    eraseBand(text, broken.top, broken.top + broken.spaceBefore);
    for (const LineRec& line : broken.lines) redrawLine(text, para, broken, line);
}

double rightEndOf(const BrokenParagraph& broken) {
    double right = broken.margins.leftMargin;
    for (const LineRec& line : broken.lines)
        right = std::max(right, line.gapExtra != 0 ? broken.rightLimit() : double{line.x} + line.inkWidth);
    return right;
}

struct LayoutEnd {
    double right, bottom;
    int cancel = 0;
};

// The user may break off a drawing, which then leaves the box as high as it was; a measure belongs to a
// change of the text, and always runs to the end.
int pollForBreak(const TextObject& text) {
    return text.has(TEXT_MEASURE_ONLY) ? 0 : hostPollProgressCancel();
}

template <class Show>
LayoutEnd layOutParagraphs(TextObject& text, Show show) {
    const LayoutPass pass(text);
    LayoutEnd end{styleLength(text.textStyle, STYLE_LEFT_MARGIN),
                  styleLength(text.textStyle, STYLE_TOP_MARGIN)};
    ParaRec* para = text.paraHead;
    for (; para && end.cancel == 0; para = text.after(para)) {
        const BrokenParagraph broken = breakParagraph(text, *para, end.bottom);
        growBox(text, broken.bottom());
        show(*para, broken);
        end = {std::max(end.right, rightEndOf(broken)), broken.bottom(), pollForBreak(text)};
    }
    if (!para) {
        fitBox(text, end.bottom);
        text.clear(TEXT_UNFITTED);
    }
    return end;
}

LayoutEnd layOutEditedText(TextObject& text) {
    LineTableDropFrom(nullptr);
    forgetMarks(text);
    eraseBand(text, 0, text.boxHeight);
    const LayoutEnd end = layOutParagraphs(
        text, [&](ParaRec& para, const BrokenParagraph& broken) { recordAndRedraw(text, para, broken); });
    if (end.cancel == 0) markLinesCurrent();
    if (end.cancel != kStopDrawing) txSetSel(&text);
    return end;
}

LayoutEnd layOutPlainText(TextObject& text, TextPieceProc visit) {
    return layOutParagraphs(text, [&](ParaRec& para, const BrokenParagraph& broken) {
        if (!text.has(TEXT_MEASURE_ONLY)) showParagraph(text, para, broken, visit);
    });
}

} // namespace

void TextLayout(TextObject& text, float* min, float* max) {
    if (!text.paraHead) return;
    const LayoutEnd end = isEditedOnScreen(text) ? layOutEditedText(text) : layOutPlainText(text, nullptr);
    if (min) min[0] = min[1] = 0;
    if (max) {
        max[0] = static_cast<float>(end.right + styleLength(text.textStyle, STYLE_RIGHT_MARGIN));
        max[1] =
            static_cast<float>(end.bottom + std::max(styleLength(text.textStyle, STYLE_BOTTOM_MARGIN), 0.0));
    }
}

void TextLayoutEach(TextObject& text, TextPieceProc visit) {
    if (text.paraHead && visit) layOutPlainText(text, visit);
}

double LayoutPara(TextObject& text, ParaRec& para, double top) {
    const BrokenParagraph broken = breakParagraph(text, para, top);
    growBox(text, broken.bottom());
    recordAndRedraw(text, para, broken);
    return broken.bottom();
}

void redrawLine(TextObject& text, ParaRec& para, const BrokenParagraph& broken, const LineRec& line) {
    if (!isInSight(text, line)) return;
    eraseBand(text, line.top(), line.top() + line.height() + std::max(broken.lineSpacing, 0.0));
    DrawLine(text, para, line);
}

void drawChars(TextObject& text, const StyleRecord* style, std::string_view chars, double* x,
               double baseline) {
    const std::string terminated(chars);
    glentDrawText(&text, style, terminated.c_str(), static_cast<int>(chars.size()), x, baseline);
}

void eraseBand(TextObject& text, double top, double bottom) {
    if (bottom > top) glentEraseRect(&text, 0, top, text.boxWidth, bottom - top);
}

void growBox(TextObject& text, double y) {
    const double height = y + styleLength(text.textStyle, STYLE_BOTTOM_MARGIN);
    if (height - text.boxHeight > text.boxHeight * kHeightTolerance) BoxSetHeight(text, height);
}

void fitBox(TextObject& text, double y) {
    const double height = y + styleLength(text.textStyle, STYLE_BOTTOM_MARGIN);
    if (std::abs(height - text.boxHeight) > kHeightTolerance) BoxSetHeight(text, height);
}

void settleHeight(TextObject& text) {
    if (!text.paraHead || text.has(TEXT_ONE_RUN) || text.has(TEXT_MEASURE_ONLY)) return;
    text.set(TEXT_MEASURE_ONLY);
    const ScopeExit measured([&] { text.clear(TEXT_MEASURE_ONLY); });
    layOutPlainText(text, nullptr);
}

void settleHeightUnlessLaidOut(TextObject& text) {
    if (!(isEdited(text) && areLinesCurrent())) settleHeight(text);
}

void drawTextObject(TextObject& text) {
    if (text.has(TEXT_ONE_RUN)) return textDraw(&text);
    passToParent(text, CM_DRAW);
    if (!(hostGetViewFlags() & kViewSkipsDetail)) {
        const DrawingSequence sequence;
        hostSetPenColor(text.color);
        TextLayout(text);
    }
    if (showsFrame(text)) DrawFrame(text, hostSelectionDrawMode);
    drawBoxMarkers(text, hostSelectionDrawMode);
    drawSelectedMarkers(text, hostSelectionDrawMode);
}

} // namespace texts

void fqHandleText(TextObject* text, TextPieceProc visit) {
    guarded([&] { texts::TextLayoutEach(*text, visit); });
}
