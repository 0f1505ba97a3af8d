// The paragraph is broken anew, and its drawn characters are cut into slices wherever an old line, a new line
// or the edit begins or ends. Each slice then moves as one rectangle, which serves all alignments alike.
// Slices keep their reading order, so, as with overlapping memory, no pixels are lost if those that go
// backwards move first to last and those that go forwards last to first.
#include "text/moving_redraw.h"

#include "text/layout.h"
#include "text/line_table.h"
#include "text/relayout.h"
#include "text/runs.h"
#include "text/styles.h"
#include "text/tokens.h"

#include <algorithm>
#include <ranges>

namespace texts {

namespace {

// When words ripple through more lines than this, drawing the lines is no slower than moving their parts.
constexpr std::size_t kMaxMovedLines = 64;

struct Splice {
    Place start;
    std::uint32_t line; // the recorded one that it lies on
    std::uint32_t addedCount;
    double widthChange;

    std::uint32_t end() const { return start.index + addedCount; }
};

struct Spot {
    std::size_t line;
    double x;

    auto operator<=>(const Spot&) const = default;
};

struct Slice {
    std::uint32_t first;
    std::string_view chars; // without trailing blanks
    double width;
    Spot from, to;
    bool isNew;

    bool stays() const { return isNew || (from.line == to.line && isSamePosition(from.x, to.x)); }
};

// Pixels can be cut apart between characters only where no glyph reaches over its neighbour or the next line,
// and where a character's place depends on nothing but the widths before it.
bool canBeSliced(const ParaRec& para) {
    const auto leans = [](const StyleRun& run) {
        return (styleGetCharProp(run.style, STYLE_FACE, 0, 0) & FACE_ITALIC) != 0;
    };
    return alignmentOf(para) != ALIGN_JUSTIFIED && styleLength(para.paraStyle, STYLE_LINE_SPACING) >= 0 &&
           para.text().find(kTextCommand) == std::string_view::npos &&
           std::ranges::none_of(para.runs.all(), leans);
}

bool haveSameHeight(const LineRec& a, const LineRec& b) {
    return a.ascent == b.ascent && a.descent == b.descent;
}

class MovingRedraw {
public:
    MovingRedraw(TextObject& text, const ParaLines& entry, const Splice& splice)
        : text_(text), para_(*entry.para), splice_(splice), old_(entry.lines.all()),
          new_(breakParagraph(text, para_, exactTopOf(text, entry))) {}

    bool run() {
        if (!std::ranges::equal(old_, new_.lines, haveSameHeight)) return false;
        for (std::size_t line = 0; line < old_.size(); ++line)
            if (!isSameLine(old_[line], new_.lines[line])) touched_.push_back(line);
        if (touched_.size() > kMaxMovedLines) return false;

        for (const std::size_t line : touched_) cutIntoSlices(line);
        for (const std::size_t line : touched_) old_[line].changed = 1; // in case a move is refused
        if (!PullBack() || !MakeRoom()) return false;
        for (const std::size_t line : touched_) eraseAroundSlices(line);
        drawNewSlices();
        LineTableStore(&para_, new_.left(), new_.top, new_.height, new_.lines);
        return true;
    }

private:
    void cutIntoSlices(std::size_t oldLine) {
        const std::uint32_t lineEnd = std::min(old_[oldLine].end(), para_.length);
        for (std::uint32_t first = old_[oldLine].first; first < lineEnd;) {
            const auto newLine = std::ranges::upper_bound(new_.lines, first, {}, &LineRec::end);
            std::uint32_t end = std::min(lineEnd, newLine->end());
            for (const std::uint32_t cut : {splice_.start.index, splice_.end()})
                if (cut > first) end = std::min(end, cut);
            addSlice(first, end, oldLine, static_cast<std::size_t>(newLine - new_.lines.begin()));
            first = end;
        }
    }

    void addSlice(std::uint32_t first, std::uint32_t end, std::size_t oldLine, std::size_t newLine) {
        const std::string_view chars = withoutTrailingBlanks(para_.text().substr(first, end - first));
        if (chars.empty()) return;
        const bool behindSplice = oldLine == splice_.line && first >= splice_.end();
        const double oldX =
            xOfIndex(text_, para_, old_[oldLine], first) - (behindSplice ? splice_.widthChange : 0);
        slices_.push_back(
            {.first = first,
             .chars = chars,
             .width = widthBetween(text_, para_, first, first + static_cast<std::uint32_t>(chars.size())),
             .from = {oldLine, oldX},
             .to = {newLine, xOfIndex(text_, para_, new_.lines[newLine], first)},
             .isNew = first >= splice_.start.index && first < splice_.end()});
    }

    bool move(const Slice& slice) const {
        const LineRec &from = new_.lines[slice.from.line], &to = new_.lines[slice.to.line];
        return haveSameHeight(from, to) &&
               glentMoveRect(&text_, slice.from.x, from.top(), slice.width, from.height(),
                             slice.to.x - slice.from.x, to.top() - from.top());
    }

    // Closes gaps, and takes words up to the line before.
    bool PullBack() const {
        return std::ranges::all_of(slices_,
                                   [&](const Slice& s) { return s.stays() || s.to > s.from || move(s); });
    }

    // Opens gaps, and takes words down to the next line.
    bool MakeRoom() const {
        return std::ranges::all_of(slices_ | std::views::reverse,
                                   [&](const Slice& s) { return s.stays() || s.to < s.from || move(s); });
    }

    void eraseAroundSlices(std::size_t index) const {
        const LineRec &before = old_[index], &line = new_.lines[index];
        double left = std::min(before.x, line.x);
        const auto eraseTo = [&](double right) {
            if (right > left) glentEraseRect(&text_, left, line.top(), right - left, line.height());
        };
        for (const Slice& slice : slices_) {
            if (slice.isNew || slice.to.line != index) continue;
            eraseTo(slice.to.x);
            left = slice.to.x + slice.width;
        }
        eraseTo(std::max(double{before.x} + before.inkWidth, double{line.x} + line.inkWidth));
    }

    void drawNewSlices() const {
        for (const Slice& slice : slices_) {
            if (!slice.isNew) continue;
            double x = slice.to.x;
            drawChars(text_, RunsNextBoundary(para_, slice.first).style, slice.chars, &x,
                      new_.lines[slice.to.line].baseline);
        }
    }

    TextObject& text_;
    ParaRec& para_;
    Splice splice_;
    std::span<LineRec> old_; // their indexes have followed the edit; their positions have not
    BrokenParagraph new_;
    std::vector<std::size_t> touched_;
    std::vector<Slice> slices_;
};

} // namespace

std::optional<LineDeletion> deletionWithinLine(TextObject& text, const Range& range) {
    const ParaRec& para = *range.start.para;
    const ParaLines* entry = LineTableFind(&para);
    if (!entry || range.end.para != &para || !canBeSliced(para)) return std::nullopt;
    const std::uint32_t line = lineIndexAt(*entry, range.start.index);
    if (line != lineIndexAt(*entry, range.end.index)) return std::nullopt;
    return LineDeletion{range.start, line, widthBetween(text, para, range.start.index, range.end.index)};
}

bool MovingInsert(TextObject& text, const Place& start, std::uint32_t count) {
    const ParaLines* entry = LineTableFind(start.para);
    if (!entry || !canBeSliced(*start.para)) return false;
    const double width = widthBetween(text, *start.para, start.index, start.index + count);
    return MovingRedraw(text, *entry, {start, lineIndexAt(*entry, start.index), count, width}).run();
}

bool MovingDelete(TextObject& text, const LineDeletion& deletion) {
    const ParaLines* entry = LineTableFind(deletion.start.para);
    return entry && MovingRedraw(text, *entry, {deletion.start, deletion.line, 0, -deletion.width}).run();
}

} // namespace texts
