// Setting text, paragraph and character styles on the selection or the whole text, and centring one line.
#include "text/restyling.h"

#include "common/script_values.h"
#include "host/text_editing.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/paragraphs.h"
#include "text/positions.h"
#include "text/runs.h"
#include "text/selection.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/tokens.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

namespace texts {

namespace {

// A length that would leave the text unsound is refused. Only a style's lengths bear on its reach; the ranges
// of its other attributes are the style's to test.
bool isWithinReach(const TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    const std::optional<double> length = realOf(value);
    if (!length) return true;
    const auto* named =
        std::ranges::find(kStyleAttributes, textOf(key).value_or(""), &StyleAttributeName::name);
    return named == std::end(kStyleAttributes) || !named->isLength || takesStyleLength(text, *length);
}

// The limit of runs that a paragraph of a sound text holds. Restyling characters splits runs where what it
// restyles starts and ends within a paragraph, and at the caret for the style that typing there takes.
constexpr auto kMostRuns = static_cast<std::uint32_t>(kMaxStoredCount);

// Only the first and the last paragraph of a range are restyled in part.
bool hasRunsOver(const Range& range, std::uint32_t most) {
    return range.start.para->runs.count > most || range.end.para->runs.count > most;
}

Range rangeToRestyle(TextObject& text) {
    return isEdited(text) ? selectedRange(text) : Range{startOf(text), endOf(text)};
}

// A text without paragraphs is restyled through an empty one in the current styles, which it keeps only when
// the restyle is taken. Where the current character style cannot be taken at the drawing's scale, there is
// none, and the restyle is refused with the throw of CurrentCharStyleBeyondRange.
class ParagraphToRestyle : Pinned {
public:
    explicit ParagraphToRestyle(TextObject& text) : text_(text), added_(!text.paraHead) {
        if (added_) addParagraph(text, nullptr, nullptr, {}, {});
    }
    ~ParagraphToRestyle() {
        if (added_) freeParagraphs(text_);
    }
    void keep() { added_ = false; }

private:
    TextObject& text_;
    bool added_;
};

// A new style moves lines, and may free the records that lines and carets point to without counting.
void renewLines(TextObject& text) {
    if (!isEdited(text)) return;
    const TextDrawing drawing(text);
    TextLayout(text);
}

// Restyles all or nothing, the fit of the box's height included: a refusal, or memory running out on the way,
// puts back the styles of the text and of the paragraphs of the range.
template <class Restyle>
int restyleWhole(TextObject& text, const Range* range, Restyle restyle) {
    StylesSnapshot before(text, range ? range->start.para : nullptr, range ? range->end.para : nullptr);
    int refusal = 0;
    try {
        refusal = restyle();
        if (refusal == 0) {
            renewLines(text);
            settleHeightUnlessLaidOut(text);
            return 0;
        }
    } catch (...) {
        before.putBack(text);
        throw;
    }
    before.putBack(text);
    return refusal;
}

// Restyles the paragraphs that `restyle(range)` goes through.
template <class Restyle>
int restyleParagraphs(TextObject& text, Restyle restyle) {
    ParagraphToRestyle added(text);
    const Range range = rangeToRestyle(text);
    const int refusal = restyleWhole(text, &range, [&] { return restyle(range); });
    if (refusal == 0) added.keep();
    return refusal;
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
    return restyleWhole(text, nullptr, [&] { return restyle(text.textStyle, key, value); });
}

int setParaStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    if (!isWithinReach(text, key, value)) return ERR_RANGE;
    return restyleParagraphs(text, [&](const Range& range) {
        int refusal = 0;
        forEachParagraph(range, [&](ParaRec& para, std::uint32_t, std::uint32_t) {
            if (refusal == 0) refusal = restyle(para.paraStyle, key, value);
        });
        return refusal;
    });
}

int setCharStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    if (!isWithinReach(text, key, value)) return ERR_RANGE;
    return restyleParagraphs(text, [&](const Range& range) {
        int refusal = 0;
        forEachParagraph(range, [&](ParaRec& para, std::uint32_t from, std::uint32_t to) {
            // A selected word includes the blanks behind it, which keep their style.
            if (&para == range.end.para)
                while (to > from && para.chars[to - 1] == kBlank) --to;
            if (refusal == 0) refusal = RunsApplyAttr(para, key, value, from, to);
        });
        return refusal == 0 && hasRunsOver(range, kMostRuns) ? int{ERR_RANGE} : refusal;
    });
}

StylesSnapshot::StylesSnapshot(const TextObject& text)
    : StylesSnapshot(text, text.paraHead, text.paraHead ? text.paraHead->prev : nullptr) {}

// The records are made before any reference is taken, so that memory running out leaves none.
StylesSnapshot::StylesSnapshot(const TextObject& text, ParaRec* first, const ParaRec* last)
    : textStyle_(text.textStyle) {
    for (ParaRec* para = first; para; para = para == last ? nullptr : text.after(para)) {
        Paragraph& kept = paragraphs_.emplace_back(para, para->paraStyle, std::vector<StyleRun>());
        kept.runs.assign(para->runs.items, para->runs.items + para->runs.count);
    }
    styleAddRef(textStyle_);
    for (const Paragraph& kept : paragraphs_) {
        styleAddRef(kept.paraStyle);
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

// Both margins are set on one copy of the text style. Each is shorter than the longer of the two it replaces,
// so neither takes what the text draws any farther: only memory can run out.
int CentreOneLine(TextObject& text, double height) {
    double ascent = 0, descent = 0;
    glentGetFontMetrics(firstCharStyle(text), &ascent, &descent);
    const double spare = height - (ascent + descent);
    const double margins =
        styleLength(text.textStyle, STYLE_TOP_MARGIN) + styleLength(text.textStyle, STYLE_BOTTOM_MARGIN);
    if (!(spare > 0 && spare < margins)) return 0;
    static constexpr const char* kVerticalMargins[] = {"topMargin", "bottomMargin"};
    return guarded(int{ERR_FAILED}, [&] {
        const OwnedValue half(spare / 2);
        return restyleWhole(text, nullptr, [&] { return restyle(text.textStyle, kVerticalMargins, *half); });
    });
}

} // namespace texts
