// Shifting the recorded paragraphs below an edit by moving pixels, and laying out again only what changed.
#include "text/relayout.h"

#include "host/progress.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/styles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

namespace texts {

namespace {

constexpr double kPositionTolerance = 4 * std::numeric_limits<float>::epsilon();

// False, with nothing changed, when the pixels cannot be moved.
bool moveParagraph(TextObject& text, ParaLines& entry, double top) {
    const double delta = top - entry.top;
    if (!glentMoveRect(&text, 0, entry.top, text.boxWidth, entry.height, 0, delta)) return false;
    entry.top = static_cast<float>(top);
    for (LineRec& line : entry.lines.all()) line.baseline = static_cast<float>(line.baseline + delta);
    return true;
}

// Both shifts pack the entries from `top` on, and stop at the first refusal: the paragraphs that are left
// keep a recorded top that no longer fits, and so are laid out afresh.
void ShiftParasDown(TextObject& text, std::span<ParaLines> entries, double top) {
    double y = top;
    for (const ParaLines& entry : entries) y += entry.height;
    growBox(text, y);
    for (ParaLines& entry : entries | std::views::reverse) {
        y -= entry.height;
        if (!moveParagraph(text, entry, y)) return;
    }
}

void ShiftParasUp(TextObject& text, std::span<ParaLines> entries, double top) {
    for (ParaLines& entry : entries) {
        if (!moveParagraph(text, entry, top)) return;
        top += entry.height;
    }
}

// Makes the recorded paragraphs that follow start at `top`.
void shiftFollowing(TextObject& text, const ParaLines& entry, double top) {
    const std::span<ParaLines> following = entriesAfter(entry);
    if (following.empty() || following.front().para != entry.para->next) return;
    if (isSamePosition(following.front().top, top)) return;
    if (top > following.front().top)
        ShiftParasDown(text, following, top);
    else
        ShiftParasUp(text, following, top);
}

// Answers the paragraph's new bottom.
double RelayoutLines(TextObject& text, const ParaLines& entry) {
    ParaRec& para = *entry.para;
    const BrokenParagraph broken = breakParagraph(text, para, exactTopOf(text, entry));
    growBox(text, broken.bottom());
    shiftFollowing(text, entry, broken.bottom());
    const std::span<const LineRec> recorded = entry.lines.all();
    for (std::size_t index = 0; index < broken.lines.size(); ++index)
        if (index >= recorded.size() || !isSameLine(recorded[index], broken.lines[index]))
            redrawLine(text, para, broken, broken.lines[index]);
    LineTableStore(&para, broken.left(), broken.top, broken.height, broken.lines);
    return broken.bottom();
}

// Answers the paragraph's bottom.
double bringUpToDate(TextObject& text, ParaRec& para, double top) {
    const ParaLines* entry = LineTableFind(&para);
    if (entry && isSamePosition(entry->top, top)) return top + entry->height;
    if (!entry) LineTableDropFrom(para.prev);
    return LayoutPara(text, para, top);
}

} // namespace

void RelayoutFrom(TextObject& text, ParaRec& para) {
    const ParaLines* entry = LineTableFind(&para);
    if (!entry) return TextLayout(text);
    const LayoutPass pass(text);
    double y = RelayoutLines(text, *entry);
    for (ParaRec* next = text.after(&para); next; next = text.after(next)) {
        y = bringUpToDate(text, *next, y);
        if (hostCheckUserAbort()) return invalidateLines(text);
    }
    eraseBand(text, y, text.boxHeight - styleLength(text.textStyle, STYLE_BOTTOM_MARGIN));
    fitBox(text, y);
    text.clear(TEXT_UNFITTED);
}

double exactTopOf(const TextObject& text, const ParaLines& entry) {
    double top = styleLength(text.textStyle, STYLE_TOP_MARGIN);
    for (const ParaLines* earlier = edit().lineTable.items; earlier != &entry; ++earlier)
        top += earlier->height;
    return top;
}

bool isSamePosition(double a, double b) {
    return std::abs(a - b) <= kPositionTolerance * std::max(std::abs(a), std::abs(b));
}

bool isSameLine(const LineRec& recorded, const LineRec& line) {
    return !recorded.changed && recorded.first == line.first && recorded.count == line.count &&
           recorded.x == line.x && recorded.gapExtra == line.gapExtra && recorded.ascent == line.ascent &&
           recorded.descent == line.descent && isSamePosition(recorded.baseline, line.baseline);
}

} // namespace texts
