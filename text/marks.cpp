// Drawing and hiding the caret and the highlight of the selection, remembering which of them is shown.
#include "text/marks.h"

#include "common/guards.h"
#include "text/line_table.h"
#include "text/positions.h"

#include <algorithm>

namespace texts {

namespace {

// The highlight's half of what is on screen; the caret's half is the TEXT_CARET_SHOWN flag of the
// text itself.
struct MarkState {
    bool highlighted = false;
};

MarkState state;

using MarkProc = decltype(&glentMarkSelection);

// Trailing blanks may pass the edge of the box; a highlight out there would outlast an erasure of the box.
void markLine(TextObject& text, const LineRec& line, double left, double right, MarkProc mark) {
    left = std::max(left, 0.0);
    right = std::min(right, text.boxWidth);
    if (right > left) mark(&text, left, line.top(), right - left, line.height());
}

void markBetween(TextObject& text, CaretRec from, CaretRec to, MarkProc mark) {
    // The carets are copies, so swapping them into reading order leaves the edit record alone.
    if (precedes(text, placeOf(to), placeOf(from))) std::swap(from, to);
    forEachParagraph({placeOf(from), placeOf(to)}, [&](const ParaRec& para, std::uint32_t first,
                                                       std::uint32_t end) {
        const ParaLines* entry = LineTableFind(&para);
        // Leaves only this paragraph unmarked; the walk goes on with the next.
        if (!entry) return;
        const std::uint32_t firstLine = lineIndexAt(*entry, first), lastLine = lineIndexAt(*entry, end);
        for (std::uint32_t index = firstLine; index <= lastLine; ++index) {
            const LineRec& line = entry->lines.items[index];
            const double left = &para == from.para && index == firstLine ? from.x : line.x;
            const double right = &para == to.para && index == lastLine ? to.x : double{line.x} + line.width;
            markLine(text, line, left, right, mark);
        }
    });
}

void drawCaret(TextObject& text, const CaretRec& caret) {
    glentDrawCaret(&text, caret.x, double{caret.baseline} + caret.descent, 0,
                   double{caret.ascent} + caret.descent);
    text.set(TEXT_CARET_SHOWN);
}

void hideCaret(TextObject& text) {
    // The flag makes a second call harmless, as the host is asked to hide only a caret that was
    // drawn.
    if (text.has(TEXT_CARET_SHOWN)) glentHideCaret(&text);
    text.clear(TEXT_CARET_SHOWN);
}

void noteHighlight(bool highlighted) {
    state.highlighted = highlighted;
    const int flags = hostGetEditFlags();
    hostSetEditFlags(highlighted ? flags | kEditTextSelected : flags & ~kEditTextSelected);
}

} // namespace

void ShowSelection(TextObject& text) {
    if (!text.has(TEXT_EDITED)) return;
    const TextEdit& record = edit();
    const bool isRange = placeOf(record.caretA) != placeOf(record.caretB);
    if (isRange)
        markBetween(text, record.caretA, record.caretB, glentMarkSelectionAlt);
    else
        drawCaret(text, record.caretA);
    noteHighlight(isRange);
}

void HideSelection(TextObject& text) {
    if (!text.has(TEXT_EDITED)) return;
    // Works from the carets as they stand, so they must still be those that the highlight was
    // drawn with.
    if (state.highlighted) markBetween(text, edit().caretA, edit().caretB, glentMarkSelection);
    forgetMarks(text);
}

void forgetMarks(TextObject& text) {
    hideCaret(text);
    // The state belongs to the edited text, so another text must not reset it.
    if (isEdited(text)) state.highlighted = false;
}

void extendSelection(TextObject& text, const CaretRec& to) {
    TextEdit& record = edit();
    const Place anchor = placeOf(record.caretA), from = placeOf(record.caretB), target = placeOf(to);
    if (target == from) return;
    const bool forwards = precedes(text, anchor, target);
    // The whole selection is redrawn when a caret must give way to a highlight or the reverse, or
    // when caret B crosses the anchor. With the anchor at 5 and B at 9, a target of 3 hides 5 to 9
    // and shows 3 to 5.
    if (!state.highlighted || target == anchor || forwards != precedes(text, anchor, from)) {
        HideSelection(text);
        record.caretB = to;
        return ShowSelection(text);
    }
    // Moving on from the anchor adds marks, and moving towards it removes them: with the anchor at
    // 5 and B at 9, a target of 12 marks 9 to 12, and 7 unmarks 7 to 9.
    const bool grows = forwards == precedes(text, from, target);
    markBetween(text, record.caretB, to, grows ? glentMarkSelectionAlt : glentMarkSelection);
    record.caretB = to;
}

} // namespace texts

using namespace texts;

void txClrSel(TextObject* text) {
    if (!isEdited(*text)) return;
    guarded([&] {
        HideSelection(*text);
        // Nothing is shown afterwards, so the collapsed selection has no visible caret until
        // ShowSelection runs.
        edit().caretA = edit().caretB = caretAt(*text, startOf(*text));
    });
}

void txSetSel(TextObject* text) {
    TextEdit& record = edit();
    if (!isEdited(*text) || !record.caretA.para) return;
    guarded([&] {
        HideSelection(*text);
        // A missing caret B makes the selection a bare caret at A.
        if (!record.caretB.para) record.caretB = record.caretA;
        txFindPos(text, &record.caretA);
        txFindPos(text, &record.caretB);
        ShowSelection(*text);
    });
}
