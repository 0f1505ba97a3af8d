// Setting text, paragraph and character styles on the selection or the whole text, and centring one line.
#include "text/restyling.h"

#include "common/script_values.h"
#include "host/text_editing.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/positions.h"
#include "text/runs.h"
#include "text/selection.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/tokens.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace texts {

namespace {

// The attributes of the styles that are lengths in the text's own space, by which what the text draws may
// reach beyond its box. An alignment, face bits, a slant or a font reach nothing beyond it (a slant leans
// the characters by at most a few times their size); their ranges are the style's to test.
constexpr std::string_view kLengths[] = {
    "topMargin",   "bottomMargin",    "leftMargin", "rightMargin", "spaceBefore",
    "lineSpacing", "firstLineIndent", "leftIndent", "rightIndent", "size",
};

// A length that would leave the text unsound is refused.
bool isWithinReach(const TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    const std::optional<double> length = realOf(value);
    return !length || std::ranges::find(kLengths, textOf(key).value_or("")) == std::end(kLengths) ||
           takesStyleLength(text, *length);
}

// Restyling characters splits runs only where what it restyles starts and ends within a paragraph, at most
// twice in a paragraph (as at the caret, for the style that typing there takes): only the first and the last
// paragraph of the range can pass the limit of runs that a text stores, and only from this close to it.
constexpr std::uint32_t kRunsARestyleAdds = 2;
constexpr auto kMostRuns = static_cast<std::uint32_t>(kMaxStoredCount);

bool hasRunsOver(const Range& range, std::uint32_t most) {
    return range.start.para->runs.count > most || range.end.para->runs.count > most;
}

Range rangeToRestyle(TextObject& text) {
    ensureParagraph(text);
    return isEdited(text) ? selectedRange(text) : Range{startOf(text), endOf(text)};
}

// A new style moves lines, and may free the records that lines and carets point to without counting.
void renewLines(TextObject& text) {
    if (!isEdited(text)) return;
    const TextDrawing drawing(text);
    TextLayout(text);
}

} // namespace

StyleRecord* paraStyleOf(TextObject& text) {
    const ParaRec* para = isEdited(text) && edit().caretA.para ? edit().caretA.para : text.paraHead;
    return para ? para->paraStyle : styleCurrentPara();
}

StyleRecord* charStyleOf(TextObject& text) {
    if (!isEdited(text)) return firstCharStyle(text);
    if (!edit().caretA.para) return nullptr;
    const Range range = selectedRange(text);
    const Place caret = placeOf(edit().caretA);
    const ParaRec& para = *caret.para;
    if (caret != range.end && caret.index < para.length) return RunsNextBoundary(para, caret.index).style;
    if (caret != range.start && caret.index > 0) return RunsNextBoundary(para, caret.index - 1).style;
    return styleInEffect(para, caret.index);
}

int setTextStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    if (!isWithinReach(text, key, value)) return ERR_RANGE;
    const int refusal = restyle(text.textStyle, key, value);
    renewLines(text);
    return refusal;
}

int setParaStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    if (!isWithinReach(text, key, value)) return ERR_RANGE;
    int refusal = 0;
    forEachParagraph(rangeToRestyle(text), [&](ParaRec& para, std::uint32_t, std::uint32_t) {
        if (refusal == 0) refusal = restyle(para.paraStyle, key, value);
    });
    renewLines(text);
    return refusal;
}

int setCharStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    if (!isWithinReach(text, key, value)) return ERR_RANGE;
    const Range range = rangeToRestyle(text);
    std::optional<StylesSnapshot> before;
    if (hasRunsOver(range, kMostRuns - kRunsARestyleAdds)) before.emplace(text);
    int refusal = 0;
    forEachParagraph(range, [&](ParaRec& para, std::uint32_t from, std::uint32_t to) {
        // A selected word includes the blanks behind it, which keep their style.
        if (&para == range.end.para)
            while (to > from && para.chars[to - 1] == kBlank) --to;
        if (refusal == 0) refusal = RunsApplyAttr(para, key, value, from, to);
    });
    if (before && hasRunsOver(range, kMostRuns)) {
        before->putBack(text);
        return ERR_RANGE;
    }
    renewLines(text);
    return refusal;
}

StylesSnapshot::StylesSnapshot(const TextObject& text) : textStyle_(text.textStyle) {
    styleAddRef(textStyle_);
    for (ParaRec* para = text.paraHead; para; para = text.after(para)) {
        Paragraph& kept = paragraphs_.emplace_back(para, para->paraStyle, std::vector<StyleRun>());
        styleAddRef(kept.paraStyle);
        kept.runs.assign(para->runs.items, para->runs.items + para->runs.count);
        for (const StyleRun& run : kept.runs) styleAddRef(run.style);
    }
}

StylesSnapshot::~StylesSnapshot() {
    styleRelease(textStyle_);
    for (const Paragraph& kept : paragraphs_) {
        styleRelease(kept.paraStyle);
        for (const StyleRun& run : kept.runs) styleRelease(run.style);
    }
}

// A restyle splits and merges runs, but never gives back room: the runs fit without allocating.
void StylesSnapshot::putBack(TextObject& text) {
    std::swap(text.textStyle, textStyle_);
    for (Paragraph& kept : paragraphs_) {
        std::swap(kept.para->paraStyle, kept.paraStyle);
        truncateRuns(kept.para->runs, 0);
        for (const StyleRun& run : kept.runs) insertRun(kept.para->runs, kept.para->runs.count, run);
    }
    invalidateLines(text);
    renewLines(text);
}

void CentreOneLine(TextObject& text) {
    double ascent = 0, descent = 0;
    glentGetFontMetrics(firstCharStyle(text), &ascent, &descent);
    const double spare = text.boxHeight - (ascent + descent);
    const double margins =
        styleLength(text.textStyle, STYLE_TOP_MARGIN) + styleLength(text.textStyle, STYLE_BOTTOM_MARGIN);
    if (!(spare > 0 && spare < margins)) return;
    for (const char* name : {"topMargin", "bottomMargin"})
        hostSetTextStyleAttr(&text, *OwnedValue::name(name), *OwnedValue(spare / 2));
}

} // namespace texts
