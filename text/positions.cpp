// From a place in the text to its caret on the screen and back, and the word around a place.
#include "text/positions.h"

#include "common/guards.h"
#include "text/line_breaking.h"
#include "text/line_table.h"
#include "text/runs.h"
#include "text/tokens.h"

#include <algorithm>

namespace texts {

namespace {

void findPosition(const TextObject& text, CaretRec& caret) {
    const ParaLines* entry = LineTableFind(caret.para);
    if (!entry) return;
    const ParaRec& para = *caret.para;
    caret.line = lineIndexAt(*entry, caret.index);
    const LineRec& line = entry->lines.items[caret.line];
    // An index behind the line goes one in front of its end: on a line of 5 that ends at 15, 20
    // becomes 14. An empty line takes off nothing, so an end of 0 cannot wrap round.
    if (caret.index > line.end()) caret.index = line.end() - std::min(line.count, 1u);
    caret.index = std::min(caret.index, para.length);

    const double x = xOfIndex(text, para, line, caret.index);
    caret.x = static_cast<float>(x);
    caret.baseline = line.baseline;
    caret.ascent = line.ascent;
    caret.descent = line.descent;
    // The width that remains behind the caret: a line at x 10, 100 wide, with the caret at 40
    // leaves 70.
    caret.width = static_cast<float>(line.width - (x - line.x));
    caret.inkWidth = line.inkWidth;
    caret.gapExtra = line.gapExtra;
    caret.freeSpace = line.freeSpace;
    caret.count = line.end() - caret.index;
    caret.style = styleInEffect(para, caret.index);
    caret.changed = line.changed;
}

// The end of a line that is not its paragraph's last is the start of the next one, so a place that is to stay
// on the line stops short of it.
Place onLine(ParaRec& para, const LineRec& line, std::uint32_t index) {
    // With a line end of 10 in a paragraph of 25, index 10 becomes 9, or 8 when bytes 8 and 9 are
    // one character.
    if (index >= line.end() && line.end() < para.length) index = characterStart(para.text(), line.end() - 1);
    return {&para, index};
}

// The first item that `reaches`, or else the last.
template <class Item, class Reaches>
const Item& firstOrLast(std::span<Item> items, Reaches reaches) {
    // The search leaves out the last item, so a failed search yields that item and not the end.
    // The span must not be empty.
    return *std::find_if(items.begin(), items.end() - 1, reaches);
}

} // namespace

void moveCaretTo(TextObject& text, CaretRec& caret, const Place& place) {
    caret.para = place.para;
    caret.index = place.index;
    // Set here too, because findPosition returns early without recorded lines; otherwise it looks
    // the style up again for the index it has clamped.
    caret.style = place.para ? styleInEffect(*place.para, place.index) : nullptr;
    findPosition(text, caret);
}

CaretRec caretAt(TextObject& text, const Place& place) {
    CaretRec caret{};
    moveCaretTo(text, caret, place);
    return caret;
}

Place placeOnLine(const TextObject& text, ParaRec& para, const LineRec& line, double x) {
    double left = line.x;
    for (const Piece& piece : piecesOf(para, line)) {
        left += piece.gapBefore;
        const TextMeasure before = measureChars(text, piece.style, piece.chars, left, x);
        left += before.width;
        const auto fitted = static_cast<std::uint32_t>(before.fitted);
        // The whole piece lies left of x, so the walk goes on with `left` at its right edge.
        if (fitted == piece.chars.size()) continue;

        const std::string_view hit = piece.chars.substr(fitted, characterEnd(piece.chars, fitted) - fitted);
        // A character 8 wide that starts at 100 is passed from just beyond 104; at 104 itself the
        // place stays in front.
        const bool behind = x - left > measureChars(text, piece.style, hit).width / 2;
        const std::uint32_t index =
            piece.first + fitted + (behind ? static_cast<std::uint32_t>(hit.size()) : 0);
        return onLine(para, line, characterStart(para.text(), index));
    }
    return onLine(para, line, std::min(line.end(), para.length));
}

std::optional<Place> PointToCaret(const TextObject& text, double x, double y) {
    const std::span<ParaLines> entries = edit().lineTable.all();
    if (entries.empty()) return std::nullopt;
    const auto reaches = [y](const LineRec& line) { return line.top() + line.height() >= y; };
    // The paragraph is chosen by its last line, then the line within it. With bottoms at 20, 40
    // and 60, a y of 30 takes the second, and 75 falls back to the last.
    const ParaLines& entry =
        firstOrLast(entries, [&](const ParaLines& e) { return reaches(e.lines.all().back()); });
    return placeOnLine(text, *entry.para, firstOrLast(entry.lines.all(), reaches), x);
}

Range WordAround(const Place& place, unsigned flags) {
    const std::string_view chars = place.para->text();
    std::uint32_t start = 0;
    std::uint32_t end = NextToken(chars, 0, flags);
    // A place between two tokens belongs to the later one: with ends at 5, 6 and 11, index 5 gives
    // 5 to 6. At the paragraph's end the last token is kept.
    while (end <= place.index && end < chars.size()) {
        start = end;
        end += NextToken(chars, start, flags);
    }
    return {{place.para, start}, {place.para, end}};
}

} // namespace texts

void txFindPos(TextObject* text, CaretRec* caret) {
    guarded([&] { texts::findPosition(*text, *caret); });
}
