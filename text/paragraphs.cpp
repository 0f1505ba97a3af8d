// Making, splitting, joining and freeing paragraphs, and putting characters into them or taking them out.
#include "text/paragraphs.h"

#include "common/guards.h"
#include "text/host_vector.h"
#include "text/line_table.h"
#include "text/runs.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/tokens.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace texts {

namespace {

// The number of paragraphs of each long text, kept by what links and frees them, so that the limit on
// paragraphs costs no walk. An entry holds while the text begins with the paragraph that it names; a text
// whose ring changed in any other way is counted again, once. A short text is counted by walking its few
// paragraphs, which costs no more than its entry would, so that the many one-line texts of a drawing and of
// its undo log make no entries.
struct Tally {
    const ParaRec* head;
    std::size_t count;
};

// A text of fewer paragraphs than this is counted by a walk.
constexpr std::size_t kFewParagraphs = 32;

struct CountState {
    std::unordered_map<const TextObject*, Tally> tallies;
    // The entry last used, which a text that is being filled or emptied asks for again and again. Entries
    // stay where they are until they are erased.
    const TextObject* lastText = nullptr;
    Tally* lastTally = nullptr;
};

CountState counts;

// The text's paragraphs, counted up to `most`.
std::size_t walkCount(const TextObject& text, std::size_t most = SIZE_MAX) {
    std::size_t count = 0;
    for (const ParaRec* para = text.paraHead; para && count < most; para = text.after(para)) ++count;
    return count;
}

// The text's entry, up to date, made when a text that has none is found long; null for a short text without
// one. May throw std::bad_alloc, and then changes nothing.
Tally* tallyOf(const TextObject& text) {
    if (counts.lastText != &text) {
        const auto found = counts.tallies.find(&text);
        if (found != counts.tallies.end())
            counts.lastTally = &found->second;
        else if (walkCount(text, kFewParagraphs) < kFewParagraphs)
            return nullptr;
        else
            counts.lastTally = &counts.tallies[&text];
        counts.lastText = &text;
    }
    Tally& tally = *counts.lastTally;
    if (tally.head != text.paraHead || !text.paraHead) tally = {text.paraHead, walkCount(text)};
    return &tally;
}

void forgetCount(const TextObject& text) {
    if (counts.lastText == &text) {
        counts.lastText = nullptr;
        counts.lastTally = nullptr;
    }
    counts.tallies.erase(&text);
}

// After `para` has left the ring, of which `head` was the first.
void countFreed(const TextObject& text, const ParaRec* head) {
    Tally* tally = counts.lastText == &text ? counts.lastTally : nullptr;
    if (!tally) {
        const auto found = counts.tallies.find(&text);
        if (found == counts.tallies.end()) return;
        tally = &found->second;
    }
    if (!text.paraHead || tally->head != head || tally->count <= 1) return forgetCount(text);
    *tally = {text.paraHead, tally->count - 1};
}

void freeRecord(ParaRec* para) {
    freeBlock(para->chars);
    truncateRuns(para->runs, 0);
    freeItems(para->runs);
    if (para->paraStyle) styleRelease(para->paraStyle);
    freeBlock(para);
}

void link(TextObject& text, ParaRec* para, ParaRec* before) {
    if (!text.paraHead) {
        text.paraHead = para->next = para->prev = para;
        return;
    }
    para->next = before ? before : text.paraHead;
    para->prev = para->next->prev;
    para->prev->next = para->next->prev = para;
}

void setCapacity(ParaRec& para, std::size_t capacity) {
    resizeOrThrow(para.chars, capacity);
    para.capacity = static_cast<std::uint32_t>(capacity);
}

// The runs of the source that start behind `from` move that far to the front.
void copyRuns(ParaRec& para, std::span<const StyleRun> source, std::uint32_t from = 0) {
    RunVector& runs = para.runs;
    reserveItems(runs, std::max<std::size_t>(source.size(), 1));
    if (source.empty()) return insertItem(runs, 0, StyleRun{defaultCharStyle(), 0});
    insertRun(runs, 0, {source.front().style, 0});
    for (const StyleRun& run : source.subspan(1)) {
        const StyleRun moved{run.style, run.start - from};
        if (moved.start >= runs.items[runs.count - 1].start && moved.start <= para.length)
            insertRun(runs, runs.count, moved);
    }
}

// Replaces `removed` characters by others, and lets the recorded lines follow; the runs are left to the
// caller.
void spliceChars(ParaRec& para, std::uint32_t position, std::uint32_t removed, std::string_view chars) {
    const std::size_t length = std::size_t{para.length} - removed + chars.size();
    if (length > para.capacity) setCapacity(para, length + length / 4);
    const std::string_view tail = para.text().substr(position + removed);
    if (!tail.empty())
        hostMoveBytes(tail.data(), para.chars + position + chars.size(), static_cast<int>(tail.size()));
    std::ranges::copy(chars, para.chars + position);
    para.length = static_cast<std::uint32_t>(length);
    shiftRecordedLines(para, position, removed, static_cast<std::uint32_t>(chars.size()));
}

void giveBackSpareRoom(ParaRec& para) {
    if (para.length == 0) {
        freeBlock(para.chars);
        para.capacity = 0;
    } else if (para.capacity >= para.length + para.length / 4 &&
               resizeBlock(para.chars, static_cast<int>(para.length))) {
        para.capacity = para.length;
    }
}

void shiftRunsForInsertion(ParaRec& para, std::uint32_t position, std::size_t count,
                           const StyleRecord* style) {
    RunsShift(para.runs, position, static_cast<int>(count), style);
    para.runs.items[0].start = 0;
}

// The characters and the runs of one paragraph go to the other.
void swapContents(ParaRec& a, ParaRec& b) {
    std::swap(a.chars, b.chars);
    std::swap(a.capacity, b.capacity);
    std::swap(a.length, b.length);
    std::swap(a.runs, b.runs);
}

// A paragraph that no text holds yet. Its characters stood at `from` in the paragraph that the runs are of.
ParaRec* makeRecord(StyleRecord* paraStyle, std::string_view chars, std::span<const StyleRun> runs,
                    std::uint32_t from = 0) {
    ParaRec* para = nullptr;
    resizeOrThrow(para, 1);
    ScopeExit discard([&] { freeRecord(para); });
    para->paraStyle = paraStyle ? StyleRef(paraStyle).take() : interned(copyOf(styleCurrentPara()));
    if (!chars.empty()) setCapacity(*para, chars.size());
    std::ranges::copy(chars, para->chars);
    para->length = para->capacity;
    copyRuns(*para, runs, from);
    discard.dismiss();
    return para;
}

// A paragraph of the characters from `from` up to `to`, which are not none, in the styles that they have
// there: the run in effect at `from`, and those that start behind it and in front of `to`.
ParaRec* makePiece(const ParaRec& para, std::uint32_t from, std::uint32_t to) {
    const std::size_t first = firstRunFrom(para.runs, from + 1) - 1, end = firstRunFrom(para.runs, to);
    ParaRec* const piece = makeRecord(para.paraStyle, para.text().substr(from, to - from),
                                      para.runs.all().subspan(first, end - first), from);
    RunsShift(piece->runs, 0, 0, nullptr); // merges the runs as a split does
    return piece;
}

// Where a paragraph is cut so that no piece is too long: each piece as long as it may be, but for one that
// would end in the first byte of a character of two.
std::vector<std::uint32_t> cutsOf(const ParaRec& para) {
    std::vector<std::uint32_t> cuts;
    for (std::uint32_t start = 0; para.length - start > kMaxParagraphLength; cuts.push_back(start))
        start += characterStart(para.text().substr(start), kMaxParagraphLength);
    return cuts;
}

// Links a record in front of `before`, or at the end when it is null; a record that cannot be counted is
// freed.
ParaRec& addRecord(TextObject& text, ParaRec* before, ParaRec* para) {
    ScopeExit discard([&] { freeRecord(para); });
    Tally* const tally = tallyOf(text);
    discard.dismiss();
    link(text, para, before);
    if (tally) *tally = {text.paraHead, tally->count + 1};
    return *para;
}

// Puts a ring of paragraphs in front of `next`, or at the end when it is null.
void linkRing(TextObject& text, ParaRec* ring, ParaRec* next) {
    if (!text.paraHead) {
        text.paraHead = ring;
        return;
    }
    ParaRec *const after = next ? next : text.paraHead, *const before = after->prev, *const last = ring->prev;
    before->next = ring;
    ring->prev = before;
    last->next = after;
    after->prev = last;
}

} // namespace

bool precedes(const TextObject& text, const Place& a, const Place& b) {
    if (a.para == b.para) return a.index < b.index;
    const ParaRec* para = a.para;
    while (para && para != b.para) para = text.after(para);
    return para != nullptr;
}

Range rangeBetween(const TextObject& text, const Place& a, const Place& b) {
    return precedes(text, b, a) ? Range{b, a} : Range{a, b};
}

ParaRec& addParagraph(TextObject& text, ParaRec* before, StyleRecord* paraStyle, std::string_view chars,
                      std::span<const StyleRun> runs) {
    return addRecord(text, before, makeRecord(paraStyle, chars, runs));
}

ParaRec& addCopyOf(TextObject& text, ParaRec* before, const ParaRec& source) {
    return addParagraph(text, before, source.paraStyle, source.text(), source.runs.all());
}

void ensureParagraph(TextObject& text) {
    if (!text.paraHead) addParagraph(text, nullptr, nullptr, {}, {});
}

std::size_t paragraphCount(const TextObject& text) {
    if (!text.paraHead) return 0;
    try {
        const Tally* const tally = tallyOf(text);
        return tally ? tally->count : walkCount(text);
    } catch (const std::bad_alloc&) { // counted without keeping the count
        return walkCount(text);
    }
}

void ParaFree(TextObject& text, ParaRec* para) {
    const ParaRec* const head = text.paraHead;
    if (text.paraHead == para) text.paraHead = text.after(para);
    para->prev->next = para->next;
    para->next->prev = para->prev;
    countFreed(text, head);
    LineTableDrop(para);
    freeRecord(para);
}

// From the last, so that the line table has no gaps to close.
void freeParagraphs(TextObject& text) {
    while (text.paraHead) ParaFree(text, text.paraHead->prev);
}

void freeParagraphs(TextObject& text, ParaRec& first, const ParaRec* stop) {
    for (ParaRec* next = text.after(&first); next && next != stop; next = text.after(&first))
        ParaFree(text, next);
    ParaFree(text, &first);
}

ParaRec* detachParagraphsBefore(TextObject& text, ParaRec& para) {
    ParaRec* const first = text.paraHead;
    if (first == &para) return nullptr;
    ParaRec *const last = para.prev, *const tail = first->prev;
    last->next = first;
    first->prev = last;
    para.prev = tail;
    tail->next = &para;
    text.paraHead = &para;
    forgetCount(text);
    return first;
}

void putBackParagraphs(TextObject& text, ParaRec* first) {
    freeParagraphs(text);
    text.paraHead = first;
    forgetCount(text);
}

void freeDetached(ParaRec* first) {
    if (!first) return;
    first->prev->next = nullptr;
    while (ParaRec* const para = first) {
        first = para->next;
        LineTableDrop(para);
        freeRecord(para);
    }
}

ParaRec* copyParagraphs(const TextObject& text, const ParaRec& first, const ParaRec* stop) {
    ParaRec* ring = nullptr;
    ScopeExit discard([&] { freeDetached(ring); });
    for (const ParaRec* para = &first; para && para != stop; para = text.after(para)) {
        ParaRec* const copy = makeRecord(para->paraStyle, para->text(), para->runs.all());
        copy->changed = para->changed;
        copy->next = ring ? ring : copy;
        copy->prev = ring ? ring->prev : copy;
        copy->prev->next = copy->next->prev = copy;
        if (!ring) ring = copy;
    }
    discard.dismiss();
    return ring;
}

void restoreParagraphs(TextObject& text, const ParaRec* before, ParaRec* stop, ParaRec* ring) {
    ParaRec* const first = before ? text.after(before) : text.paraHead;
    if (first && first != stop) freeParagraphs(text, *first, stop);
    if (ring) linkRing(text, ring, stop);
    if (!before) text.paraHead = ring ? ring : stop;
    forgetCount(text);
}

void ParaInsertChars(ParaRec& para, std::uint32_t position, std::string_view chars,
                     const StyleRecord* style) {
    if (chars.empty()) return;
    spliceChars(para, position, 0, chars);
    shiftRunsForInsertion(para, position, chars.size(), style);
}

void ParaDeleteChars(ParaRec& para, std::uint32_t position, std::uint32_t count) {
    if (count == 0 || position > para.length || count > para.length - position) return;
    StyleRecord* const styleIfEmptied = count == para.length ? defaultCharStyle() : nullptr;
    spliceChars(para, position, count, {});
    RunsShift(para.runs, position, -static_cast<int>(count), nullptr);
    truncateRuns(para.runs, firstRunFrom(para.runs, para.length));
    if (styleIfEmptied) insertItem(para.runs, 0, StyleRun{styleIfEmptied, 0});
    giveBackSpareRoom(para);
}

namespace {

// What a split moves into a paragraph of its own, and only that is copied: from the start, the whole
// paragraph with all its runs; from the end, nothing, in the current character style, as a paragraph emptied
// takes.
ParaRec* restOf(const ParaRec& para, std::uint32_t position) {
    if (position == 0) return makeRecord(para.paraStyle, para.text(), para.runs.all());
    if (position == para.length) return makeRecord(para.paraStyle, {}, {});
    return makePiece(para, position, para.length);
}

} // namespace

ParaRec& ParaSplit(TextObject& text, ParaRec& para, std::uint32_t position) {
    ParaRec* const piece = restOf(para, position);
    ParaRec& rest = addRecord(text, para.next, piece);
    ScopeExit discard([&] { ParaFree(text, &rest); });
    ParaDeleteChars(para, position, para.length - position);
    discard.dismiss();
    return rest;
}

void ParaJoin(ParaRec& target, const ParaRec& source, std::uint32_t position) {
    if (source.length == 0) return;
    RunVector& runs = target.runs;
    reserveItems(runs, std::size_t{runs.count} + source.runs.count + 1);
    spliceChars(target, position, 0, source.text());
    RunsShift(runs, position, static_cast<int>(source.length), nullptr);
    if (position + 1 < target.length) splitRunAt(runs, position + source.length);

    std::size_t index = firstRunFrom(runs, position + 1);
    for (const StyleRun& run : source.runs.all()) insertRun(runs, index++, {run.style, position + run.start});
    RunsShift(runs, 0, 0, nullptr);
}

// Each piece behind the first is copied from the paragraph once, and the paragraph is cut back once, so the
// cost is that of the characters, however many pieces they make.
Place limitParagraph(TextObject& text, Place place) {
    ParaRec& para = *place.para;
    const std::vector<std::uint32_t> cuts = cutsOf(para);
    if (cuts.empty()) return place;
    ParaRec* const behind = para.next;
    std::vector<ParaRec*> pieces;
    pieces.reserve(cuts.size());
    ScopeExit takeOut([&] {
        for (ParaRec* piece : pieces) ParaFree(text, piece);
    });
    for (std::size_t index = 0; index < cuts.size(); ++index) {
        const std::uint32_t end = index + 1 < cuts.size() ? cuts[index + 1] : para.length;
        pieces.push_back(&addRecord(text, behind, makePiece(para, cuts[index], end)));
    }
    takeOut.dismiss();
    ParaDeleteChars(para, cuts.front(), para.length - cuts.front());
    // A place at a cut stays at the end of the piece in front of it.
    const auto piece = std::ranges::lower_bound(cuts, place.index);
    if (piece == cuts.begin()) return place;
    const std::size_t index = static_cast<std::size_t>(piece - cuts.begin()) - 1;
    return {pieces[index], place.index - cuts[index]};
}

std::string_view firstChars(const TextObject& text) { return text.paraHead ? text.paraHead->text() : ""; }

StyleRecord* firstCharStyle(const TextObject& text) {
    return text.paraHead ? text.paraHead->runs.items[0].style : styleCurrentChar();
}

} // namespace texts

using namespace texts;

int textAddParagraph(TextObject* text, ParaRec* before, StyleRecord* paraStyle, const char* chars, int length,
                     const StyleRun* runs, int runCount, ParaRec** made) {
    *made = nullptr;
    // What the new paragraphs go in front of: the first paragraph when they are appended.
    ParaRec* const stop = before ? before : text->paraHead;
    return guarded(int{ERR_FAILED}, [&] {
        ParaRec* added = nullptr;
        try {
            added = &addParagraph(*text, before, paraStyle, viewOf(chars, length),
                                  {runs, static_cast<std::size_t>(std::max(runCount, 0))});
        } catch (const CurrentCharStyleBeyondRange&) { // without runs, in a style that could not be stored
            return int{ERR_RANGE};
        }
        ParaRec& para = *added;
        // Also when memory runs out while it is split.
        ScopeExit takeOut([&] { freeParagraphs(*text, para, stop); });
        limitParagraph(*text, {&para, 0});
        invalidateLines(*text);
        if (!keepsSoundWith(*text, para, stop)) return int{ERR_RANGE};
        takeOut.dismiss();
        text->set(TEXT_UNFITTED);
        *made = &para;
        return 0;
    });
}

ParaRec* txCreatePara(TextObject* text, ParaRec* before, StyleRecord* paraStyle, const char* chars,
                      int length, const StyleRun* runs, int runCount) {
    ParaRec* made = nullptr;
    textAddParagraph(text, before, paraStyle, chars, length, runs, runCount, &made);
    return made;
}

void txInsertText2(TextObject* text, ParaRec* para, std::uint8_t start, std::uint8_t end, const char* chars,
                   int count, StyleRecord* style) {
    if (end < start || end > para->length || count < 0) return;
    const std::size_t made =
        paragraphsBeyondOne(para->length - (end - start) + static_cast<std::size_t>(count));
    if (made > 0 && !hasRoomForParagraphs(*text, made)) return;
    guarded([&] {
        // A paragraph that is to be cut is kept as it was, and put back if memory runs out part way.
        ParaRec* const kept =
            made > 0 ? makeRecord(para->paraStyle, para->text(), para->runs.all()) : nullptr;
        ScopeExit putBack([&] {
            if (!kept) return;
            swapContents(*para, *kept);
            freeRecord(kept);
            invalidateLines(*text);
        });
        spliceChars(*para, start, end - start, viewOf(chars, count));
        if (end > start) RunsShift(para->runs, start, start - end, nullptr);
        shiftRunsForInsertion(*para, start, static_cast<std::size_t>(count), style);
        limitParagraph(*text, {para, 0});
        putBack.dismiss();
        if (kept) freeRecord(kept);
        invalidateLines(*text);
        text->set(TEXT_UNFITTED);
    });
}
