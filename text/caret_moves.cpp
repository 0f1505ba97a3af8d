// Where the arrow keys take the caret: by character or word, by line at the remembered x, and to either end
// of a paragraph.
#include "text/caret_moves.h"

#include "host/text_editing.h"
#include "text/line_table.h"
#include "text/positions.h"
#include "text/selection.h"
#include "text/tokens.h"

namespace texts {

namespace {

// Where NextToken finds nothing more in the paragraph, CaretMove takes over, which carries the
// caret across the paragraph break or leaves it at the end of the text.
Place wordRight(const TextObject& text, const Place& place, bool extending) {
    const unsigned flags = extending ? TOKEN_LEADING_BLANKS : TOKEN_TRAILING_BLANKS;
    const std::uint32_t length = NextToken(place.para->text(), place.index, flags);
    return length > 0 ? Place{place.para, place.index + length} : CaretMove(text, place, 1);
}

// A caret already at the start goes to the start of the previous paragraph, so repeated presses
// walk back through the text; in the first paragraph it stays.
Place paragraphStart(const TextObject& text, const Place& place) {
    ParaRec* previous = text.before(place.para);
    return {place.index == 0 && previous ? previous : place.para, 0};
}

// In an empty paragraph the caret is at the end already, so it goes straight to the end of the
// next one.
Place paragraphEnd(const TextObject& text, const Place& place) {
    ParaRec* next = text.after(place.para);
    ParaRec* para = place.index == place.para->length && next ? next : place.para;
    return {para, para->length};
}

// Uses the remembered x, not the caret's own, so that passing through a short line does not lose
// the column. The line index must be below the entry's line count.
Place atDesiredX(const TextObject& text, const ParaLines& entry, std::uint32_t lineIndex) {
    return placeOnLine(text, *entry.para, entry.lines.items[lineIndex], edit().desiredX);
}

Place lineUp(const TextObject& text, const Place& place) {
    const ParaLines* entry = LineTableFind(place.para);
    if (!entry) return place;
    if (const std::uint32_t line = lineIndexAt(*entry, place.index); line > 0)
        return atDesiredX(text, *entry, line - 1);
    const ParaLines* previous = LineTableFind(text.before(place.para));
    // With no recorded lines before this paragraph, the caret still goes to the remembered x on
    // the first line, whereas lineDown leaves it where it is on the last.
    return previous ? atDesiredX(text, *previous, previous->lines.count - 1) : atDesiredX(text, *entry, 0);
}

Place lineDown(const TextObject& text, const Place& place) {
    const ParaLines* entry = LineTableFind(place.para);
    if (!entry) return place;
    if (const std::uint32_t line = lineIndexAt(*entry, place.index); line + 1 < entry->lines.count)
        return atDesiredX(text, *entry, line + 1);
    const ParaLines* next = LineTableFind(text.after(place.para));
    return next ? atDesiredX(text, *next, 0) : place;
}

Place destination(const TextObject& text, const Place& place, int code) {
    switch (code & CARET_MOVE_MASK) {
    case CARET_LEFT: return CaretMove(text, place, -1);
    case CARET_RIGHT:
        return code & CARET_BY_WORD ? wordRight(text, place, code & CARET_EXTEND) : CaretMove(text, place, 1);
    case CARET_UP:              return lineUp(text, place);
    case CARET_DOWN:            return lineDown(text, place);
    case CARET_PARAGRAPH_START: return paragraphStart(text, place);
    // moveCaret has turned away larger codes, which leaves CARET_PARAGRAPH_END for the default.
    default:                    return paragraphEnd(text, place);
    }
}

} // namespace

Place CaretMove(const TextObject& text, const Place& place, int direction) {
    const std::string_view chars = place.para->text();
    if (direction < 0) {
        if (place.index > 0) return {place.para, characterStart(chars, place.index - 1)};
        // At the start of the text the place comes back unchanged, and DeleteBack relies on that:
        // its range stays empty and nothing is deleted.
        ParaRec* previous = text.before(place.para);
        return previous ? Place{previous, previous->length} : place;
    }
    // The index counts bytes, and a character may take several. Going to the character's start
    // first means that even an index inside one moves to its end.
    if (place.index < chars.size())
        return {place.para, characterEnd(chars, characterStart(chars, place.index))};
    ParaRec* next = text.after(place.para);
    return next ? Place{next, 0} : place;
}

int moveCaret(TextObject& text, int code) {
    if (!isEdited(text)) return -1;
    const int move = code & CARET_MOVE_MASK;
    if (move > CARET_PARAGRAPH_END) return 1;

    prepareEdit(text);
    TextEdit& record = edit();
    const bool extending = code & CARET_EXTEND;
    const Place place = destination(text, placeOf(record.caretA), code);
    // When extending, caretB stays as the fixed end and caretA moves; otherwise both go to the new
    // place, which drops the selection.
    select(text, place, extending ? placeOf(record.caretB) : place);
    // Read after select, so that the x belongs to the new place. Up and down leave it alone, or a
    // run of them would drift from the column it started in.
    if (!extending && move != CARET_UP && move != CARET_DOWN) record.desiredX = record.caretA.x;
    return 0;
}

} // namespace texts
