// Typing, pasting and deleting at the caret, with the length limit of a paragraph and the least repainting.
#include "text/editing.h"

#include "common/objects.h"
#include "text/caret_moves.h"
#include "text/copying.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_breaking.h"
#include "text/line_table.h"
#include "text/marks.h"
#include "text/moving_redraw.h"
#include "text/positions.h"
#include "text/relayout.h"
#include "text/runs.h"
#include "text/selection.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/tokens.h"

#include <algorithm>
#include <optional>

namespace texts {

namespace {

constexpr char kBackspace = 8;

struct InsertionState {
    int flags = INSERT_INTERACTIVE; // InsertionFlag bits
    bool inParts = false;           // an InsertionInParts lives
};

InsertionState insertion;

} // namespace

// The paragraphs that an edit may rewrite, with the carets and the box, kept as they were until the edit is
// done: an edit that runs out of memory half way puts them back, and so changes nothing. An edit rewrites the
// paragraphs of the selection, or the last one of a text that is not edited, and adds paragraphs behind the
// first of them; each backspace may take it one paragraph further back. The copies cost as much as the
// paragraphs that the edit goes through.
class KeptParagraphs : Pinned {
public:
    KeptParagraphs(TextObject& text, std::size_t backspaces) : text_(text), placement_(placementOf(text)) {
        if (!text.paraHead) return;
        const bool edited = isEdited(text);
        const Range range = edited ? selectedRange(text) : Range{endOf(text), endOf(text)};
        ParaRec* first = range.start.para;
        for (; backspaces > 0 && text.before(first); --backspaces) first = first->prev;
        before_ = text.before(first);
        stop_ = text.after(range.end.para);
        copies_ = copyParagraphs(text, *first, stop_);
        if (edited) carets_.emplace(keptCaret(*first, edit().caretA), keptCaret(*first, edit().caretB));
    }

    ~KeptParagraphs() { freeDetached(copies_); }

    void putBack() {
        restoreParagraphs(text_, before_, stop_, std::exchange(copies_, nullptr));
        setPlacement(text_, placement_);
        invalidateLines(text_);
        if (!carets_) return;
        ParaRec* const first = before_ ? text_.after(before_) : text_.paraHead;
        for (auto [kept, caret] :
             {std::pair(carets_->first, &edit().caretA), {carets_->second, &edit().caretB}}) {
            *caret = kept.caret;
            caret->para = paragraphAfter(first, kept.paragraphs);
        }
    }

private:
    // A caret, and how many paragraphs its own lies behind the first kept one.
    struct KeptCaret {
        CaretRec caret;
        std::size_t paragraphs;
    };

    KeptCaret keptCaret(const ParaRec& first, const CaretRec& caret) const {
        std::size_t paragraphs = 0;
        for (const ParaRec* para = &first; para != caret.para; para = para->next) ++paragraphs;
        return {caret, paragraphs};
    }

    static ParaRec* paragraphAfter(ParaRec* para, std::size_t count) {
        while (count-- > 0) para = para->next;
        return para;
    }

    TextObject& text_;
    BoxPlacement placement_;
    ParaRec* before_ = nullptr; // in front of the kept paragraphs, and not rewritten; null at the start
    ParaRec* stop_ = nullptr;   // behind them, and not rewritten; null at the end
    ParaRec* copies_ = nullptr;
    std::optional<std::pair<KeptCaret, KeptCaret>> carets_;
};

namespace {

// Carries out an edit all or nothing, the fit of the box's height to it included. An insertion in parts keeps
// the paragraphs for all of its parts, and fits the height once they are finished.
template <class Edit>
void allOrNothing(TextObject& text, std::size_t backspaces, Edit edit) {
    if (insertion.inParts) return edit();
    KeptParagraphs kept(text, backspaces);
    try {
        edit();
        settleHeightUnlessLaidOut(text);
    } catch (...) {
        kept.putBack();
        throw;
    }
}

// One change of the edited text, of any number of steps, and the repainting that it needs. Steps are shown by
// moving pixels for as long as that works; from the first that cannot be, they wait for one relayout at the
// end.
//
// Steps take place at the caret, and only the paragraph that it is in may pass the length limit on the way:
// it is held to the limit when the caret leaves it, and at the end of the change or of an insertion in
// parts. A paragraph break that comes later then keeps what follows the caret whole.
class Change : Pinned {
public:
    Change(TextObject& text, bool shown) : text_(text), drawing_(text), shown_(shown) {
        if (shown)
            prepareEdit(text);
        else
            HideSelection(text);
        selection_ = selectedRange(text);
    }

    // A change that is not finished has run out of memory, and the paragraphs that it kept go back (see
    // KeptParagraphs); until then, the carets must not be left in a freed paragraph.
    ~Change() {
        if (finished_) return;
        invalidateLines(text_);
        edit().caretA = edit().caretB = {.index = caret().index, .para = caret().para};
    }

    void insert(std::string_view chars) {
        deleteSelected();
        const Place start = caret();
        ParaInsertChars(*start.para, start.index, chars, styleInEffect(*start.para, start.index));
        const auto count = static_cast<std::uint32_t>(chars.size());
        const bool fits = start.para->length <= kMaxParagraphLength;
        setCaret({start.para, start.index + count});
        if (!fits || !canMovePixels() || !MovingInsert(text_, start, count)) noteChange(start.para);
    }

    void breakParagraph() {
        deleteSelected();
        noteChange(caret().para);
        ParaRec& left = *caret().para;
        setCaret({&ParaSplit(text_, left, caret().index), 0});
        limitParagraph(text_, {&left, 0});
    }

    // Deletes the selection, or else what is before the caret.
    void DeleteBack() {
        if (selection_.isEmpty()) selection_.start = CaretMove(text_, caret(), -1);
        if (selection_.isEmpty()) return;
        const std::optional<LineDeletion> deletion =
            canMovePixels() ? deletionWithinLine(text_, selection_) : std::nullopt;
        if (!deletion) return deleteSelected();
        DeleteRange(selection_);
        if (!MovingDelete(text_, *deletion)) noteChange(caret().para);
    }

    void paste(const TextObject& source) {
        deleteSelected();
        noteChange(caret().para);
        for (const ParaRec* para = source.paraHead; para; para = source.after(para)) {
            const bool isFirst = para == source.paraHead, isLast = !source.after(para);
            if (isFirst || isLast)
                joinAtCaret(*para);
            else
                limitParagraph(text_, {&addCopyOf(text_, caret().para, *para), 0});
            if (isFirst && !isLast) breakParagraph();
        }
    }

    void finish() {
        holdToLimit();
        if (!shown_) return;
        const Place place = caret();
        // A full layout shows the selection, so the carets must be valid before it.
        edit().caretA = edit().caretB = {.index = place.index, .para = place.para};
        if (firstChanged_) RelayoutFrom(text_, *firstChanged_);
        HideSelection(text_);
        select(text_, place, place);
        edit().desiredX = edit().caretA.x;
        finished_ = true;
    }

private:
    const Place& caret() const { return selection_.start; }
    void setCaret(Place place) { selection_ = {place, place}; }

    bool canMovePixels() const { return shown_ && !firstChanged_; }

    // Paragraphs behind the first changed one are either untouched or new, and new ones have no recorded
    // lines.
    void noteChange(ParaRec* para) {
        if (!firstChanged_) firstChanged_ = para;
    }

    void holdToLimit() {
        if (!insertion.inParts) setCaret(limitParagraph(text_, caret()));
    }

    void joinAtCaret(const ParaRec& source) {
        ParaJoin(*caret().para, source, caret().index);
        setCaret({caret().para, caret().index + source.length});
    }

    void deleteSelected() {
        if (selection_.isEmpty()) return;
        if (firstChanged_ == selection_.end.para) firstChanged_ = nullptr;
        noteChange(selection_.start.para);
        DeleteRange(selection_);
    }

    void DeleteRange(const Range range) {
        ParaRec& first = *range.start.para;
        ParaRec* last = range.end.para;
        setCaret(range.start);
        ParaDeleteChars(first, range.start.index,
                        (last == &first ? range.end.index : first.length) - range.start.index);
        if (last == &first) return;
        while (last->prev != &first) ParaFree(text_, last->prev);
        ParaDeleteChars(*last, 0, range.end.index);
        ParaJoin(first, *last, first.length);
        ParaFree(text_, last);
    }

    TextObject& text_;
    TextDrawing drawing_;
    bool shown_;
    bool finished_ = false;
    Range selection_;
    ParaRec* firstChanged_ = nullptr;
};

// What the line end that starts bytes typed into the edited text does: how many of the bytes it takes, and
// whether it breaks the paragraph or goes in as a blank. Every line end breaks it, but under INSERT_REFLOW a
// pair counts once and a lone line feed is a blank.
struct LineEnd {
    std::size_t length;
    bool breaks;
};

LineEnd lineEndAt(std::string_view typed) {
    const std::size_t length = insertion.flags & INSERT_REFLOW ? reflowBreakLength(typed) : 1;
    return {std::max<std::size_t>(length, 1), length > 0};
}

// Carries out what the bytes start with, and answers how many of them that took.
std::size_t insertNext(Change& change, std::string_view bytes) {
    if (bytes.front() == kBackspace) {
        change.DeleteBack();
        return 1;
    }
    if (isLineEnd(bytes.front())) {
        const LineEnd lineEnd = lineEndAt(bytes);
        if (lineEnd.breaks)
            change.breakParagraph();
        else
            change.insert(" ");
        return lineEnd.length;
    }
    const std::string_view token = bytes.substr(0, NextToken(bytes, 0, TOKEN_TRAILING_BLANKS));
    const std::string_view piece = token.substr(0, token.find_first_of("\r\n\b"));
    change.insert(piece);
    return piece.size();
}

void appendBytes(TextObject& text, std::string_view bytes) {
    ensureParagraph(text);
    for (;;) {
        const std::string_view line = bytes.substr(0, bytes.find('\n'));
        const Place end = endOf(text);
        ParaInsertChars(*end.para, end.index, line, styleInEffect(*end.para, end.index));
        limitParagraph(text, end);
        if (line.size() == bytes.size()) return;
        ParaSplit(text, *endOf(text).para, endOf(text).index);
        bytes.remove_prefix(line.size() + 1);
    }
}

std::size_t backspacesIn(std::string_view bytes) {
    return static_cast<std::size_t>(std::ranges::count(bytes, kBackspace));
}

bool hasRoomForText(TextObject& text) {
    const LayoutMargins margins = MarginsForPara(text, *selectedRange(text).start.para);
    return margins.leftMargin < margins.rightLimit;
}

// What a change at the selection does to the paragraphs around it: the characters that it keeps before it in
// the first, the length of the paragraph that it joins into one, and the paragraphs that the joining takes
// away. A text that is not edited changes at its end.
struct Joining {
    std::size_t kept, length, removed;
    bool deletes;
};

Joining joiningAtSelection(TextObject& text) {
    if (!isEdited(text)) {
        const std::size_t length = text.paraHead ? text.paraHead->prev->length : 0;
        return {length, length, 0, false};
    }
    const Range range = selectedRange(text);
    std::size_t removed = 0;
    for (const ParaRec* para = range.start.para; para != range.end.para; para = text.after(para)) ++removed;
    return {range.start.index, range.start.index + range.end.para->length - range.end.index, removed,
            !range.isEmpty()};
}

// Whether deleting the selection and then typing these bytes into the edited text may reach the start of the
// paragraph at the caret, which may then be emptied. A line end that breaks the paragraph starts another; one
// that goes in as a blank is a character. Bytes appended to a text that is not edited delete nothing: a
// backspace and a carriage return are characters there, and a line feed's new paragraph is counted apart.
bool reachesStart(const TextObject& text, const Joining& joining, std::string_view typed) {
    if (!isEdited(text)) return false;
    if (joining.deletes && joining.kept == 0) return true;
    std::size_t before = joining.kept;
    for (std::size_t at = 0; at < typed.size();) {
        if (typed[at] == kBackspace) {
            if (before <= 1) return true;
            --before;
            ++at;
        } else if (!isLineEnd(typed[at])) {
            ++before;
            ++at;
        } else {
            const LineEnd lineEnd = lineEndAt(typed.substr(at));
            before = lineEnd.breaks ? 0 : before + 1;
            at += lineEnd.length;
        }
    }
    return false;
}

// Whether the text stays sound after the change. It makes a paragraph at each line end, and one each time
// that the joined paragraph passes the length limit, less those that it joins away. A paragraph that is
// split, or emptied because the deletions reach its start, takes the current character style at the drawing's
// scale, which is tried only then: where that style cannot take its size there, the edit is refused with
// CurrentCharStyleBeyondRange, and otherwise the text must take its reach. Other changes keep the styles that
// the paragraph has.
bool hasRoomFor(TextObject& text, std::size_t lineEnds, std::size_t bytes, std::string_view typed = {}) {
    const Joining joining = joiningAtSelection(text);
    const std::size_t made = lineEnds + paragraphsBeyondOne(joining.length + bytes);
    const bool takesCurrentStyle = !text.paraHead || made > 0 || reachesStart(text, joining, typed);
    if (takesCurrentStyle && !currentCharStyleFits()) throw CurrentCharStyleBeyondRange(ERR_FAILED);
    return (made <= joining.removed || hasRoomForParagraphs(text, made - joining.removed)) &&
           (!takesCurrentStyle || takesStyleLength(text, defaultCharSize()));
}

// The line ends that break the paragraph as the bytes go in: typed into the edited text, every line end, but
// under INSERT_REFLOW a pair counts once and a lone line feed, which goes in as a blank, not at all. Appended
// to a text that is not being edited (appendBytes), each line feed, reflowed or not, and nothing else.
std::size_t breaksIn(const TextObject& text, std::string_view typed) {
    if (!isEdited(text)) return static_cast<std::size_t>(std::ranges::count(typed, '\n'));
    if (!(insertion.flags & INSERT_REFLOW))
        return static_cast<std::size_t>(std::ranges::count_if(typed, isLineEnd));
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < typed.size();) {
        if (!isLineEnd(typed[at])) {
            ++at;
            continue;
        }
        const LineEnd lineEnd = lineEndAt(typed.substr(at));
        breaks += lineEnd.breaks;
        at += lineEnd.length;
    }
    return breaks;
}

bool hasRoomFor(TextObject& text, std::string_view typed) {
    return hasRoomFor(text, breaksIn(text, typed), typed.size(), typed);
}

// The pasted paragraphs bring their styles along, and a paragraph for each after the first. The first and the
// last join the paragraph at the caret, which the joined length counts.
bool canTake(TextObject& text, const TextObject& source) {
    std::size_t bytes = 0, breaks = 0;
    for (const ParaRec* para = source.paraHead; para; para = source.after(para)) {
        bytes += para->length;
        breaks += para != source.paraHead;
    }
    return hasRoomFor(text, breaks, bytes) && takesStyleLength(text, longestParagraphLength(source));
}

} // namespace

std::size_t reflowBreakLength(std::string_view bytes) {
    if (bytes.starts_with("\r\n") || bytes.starts_with("\n\n")) return 2;
    return bytes.starts_with('\r') ? 1 : 0;
}

Insertion InsertBytes(TextObject& text, std::string_view bytes) {
    if (!hasRoomFor(text, bytes)) return Insertion::Refused;
    if (isEdited(text) && (bytes.empty() || !hasRoomForText(text))) return Insertion::TookNothing;
    allOrNothing(text, backspacesIn(bytes), [&] {
        if (!isEdited(text)) return appendBytes(text, bytes);
        Change change(text, insertion.flags & INSERT_INTERACTIVE);
        while (!bytes.empty()) bytes.remove_prefix(insertNext(change, bytes));
        change.finish();
    });
    return Insertion::Made;
}

InsertionInParts::InsertionInParts(TextObject& text, std::string_view bytes) : text_(text) {
    kept_ = std::make_unique<KeptParagraphs>(text, backspacesIn(bytes));
    insertion.inParts = true;
}

InsertionInParts::~InsertionInParts() {
    insertion.inParts = false;
    if (kept_) kept_->putBack();
}

void InsertionInParts::finish() {
    insertion.inParts = false;
    if (isEdited(text_) && edit().caretA.para) {
        const Place place = placeOf(edit().caretA);
        if (const Place held = limitParagraph(text_, place); held != place) {
            edit().caretA = edit().caretB = {.index = held.index, .para = held.para};
            invalidateLines(text_);
        }
    }
    settleHeightUnlessLaidOut(text_);
    kept_.reset();
}

int deleteSelection(TextObject& text) {
    if (!isEdited(text)) return -1;
    if (selectedRange(text).isEmpty()) return 0;
    if (!hasRoomFor(text, "")) return ERR_RANGE;
    allOrNothing(text, 0, [&] {
        Change change(text, true);
        change.DeleteBack();
        change.finish();
    });
    return 0;
}

int PasteText(TextObject& text, TextObject* source) {
    if (!isEdited(text) || !source) return -1;
    if (!canTake(text, *source)) return ERR_RANGE;
    const Owned<TextObject> snapshot = source == &text ? copyWholeText(text) : nullptr;
    allOrNothing(text, 0, [&] {
        Change change(text, true);
        change.paste(snapshot ? *snapshot : *source);
        change.finish();
    });
    return 0;
}

} // namespace texts

void txSetInsFlags(int flags) { texts::insertion.flags = flags; }
