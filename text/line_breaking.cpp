// Measuring characters, breaking a paragraph into aligned lines within its margins, and cutting lines into
// pieces of one style.
#include "text/line_breaking.h"

#include "text/line_table.h"
#include "text/paragraphs.h"
#include "text/runs.h"
#include "text/styles.h"
#include "text/tokens.h"

#include <algorithm>

namespace texts {

namespace {

// Cuts the characters before `end` into pieces. It remembers the run and the token that it is in, so a word
// that spans many runs or lines is scanned once.
class PieceCursor {
public:
    // The view stops at `end`, so a run or token that reaches further still gives a piece that
    // ends there. The cursor keeps a reference and a view, so the paragraph must stay unchanged
    // while it is in use.
    PieceCursor(const ParaRec& para, std::uint32_t end) : para_(para), chars_(para.text().substr(0, end)) {}

    Piece toRunEnd(std::uint32_t index) {
        // The empty initial run makes the first call look one up. An index before `runStart_` is
        // looked up again, since that is the index last asked about and not necessarily where the
        // run begins.
        if (index < runStart_ || index >= run_.end) {
            run_ = RunsNextBoundary(para_, index);
            runStart_ = index;
        }
        return {index, chars_.substr(index, run_.end - index), run_.style};
    }

    Piece toTokenEnd(std::uint32_t index) {
        // Tokens are followed forwards only: an index below `tokenEnd_` is taken to lie in the
        // remembered token. The rest of a word broken across lines is therefore not scanned again.
        if (index >= tokenEnd_) tokenEnd_ = index + NextToken(chars_, index, TOKEN_LEADING_BLANKS);
        Piece piece = toRunEnd(index);
        // Whichever ends first, the run or the token, ends the piece, so a word in two styles
        // comes as two pieces.
        piece.chars = piece.chars.substr(0, tokenEnd_ - index);
        return piece;
    }

private:
    const ParaRec& para_;
    std::string_view chars_;
    RunSpan run_{};
    std::uint32_t runStart_ = 0;
    std::uint32_t tokenEnd_ = 0;
};

struct LineMeasure {
    std::uint32_t count = 0; // with trailing blanks
    std::uint32_t inkCount = 0;
    double width = 0; // likewise
    double inkWidth = 0;
    double ascent = 0, descent = 0;
    // Pieces that begin with a blank, which are the places where justification can add room.
    int gaps = 0;

    // Leaves `count`, `width` and `gaps` alone: the first two are settled once the line's end is
    // known, and the gaps need the piece's characters.
    void add(const TextMeasure& measure) {
        inkCount += static_cast<std::uint32_t>(measure.fitted);
        inkWidth += measure.width;
        ascent = std::max(ascent, measure.ascent);
        descent = std::max(descent, measure.descent);
    }
};

// One breaker serves a whole paragraph, and its lines must be measured in order, because they
// share a cursor that remembers its token.
class LineBreaker {
public:
    LineBreaker(const TextObject& text, const ParaRec& para)
        : text_(text), para_(para), pieces_(para, para.length) {}

    LineMeasure MeasureLine(double x, std::uint32_t first, double rightLimit) {
        LineMeasure line = para_.length == 0 ? emptyLine() : fitPieces(x, first, rightLimit);
        const std::uint32_t inkEnd = first + line.inkCount;
        // Blanks after the ink belong to this line even where they pass the right limit, so the
        // next line does not begin with a blank. They add to the width but not to the ascent or
        // descent.
        std::uint32_t end = inkEnd;
        while (end < para_.length && para_.chars[end] == kBlank) ++end;
        line.count = end - first;
        line.width = line.inkWidth + widthBetween(text_, para_, inkEnd, end);
        return line;
    }

private:
    LineMeasure emptyLine() const {
        LineMeasure line;
        // Even an empty paragraph needs a first run, whose style gives its single line a height.
        glentGetFontMetrics(para_.runs.items[0].style, &line.ascent, &line.descent);
        return line;
    }

    LineMeasure fitPieces(double x, std::uint32_t first, double rightLimit) {
        LineMeasure line;
        LineMeasure toLastWord; // blanks that a run boundary parts from their word must not end a line's ink
        while (first + line.inkCount < para_.length) {
            const Piece piece = pieces_.toTokenEnd(first + line.inkCount);
            const TextMeasure measure =
                measureChars(text_, piece.style, piece.chars, x + line.inkWidth, rightLimit);
            // A piece that fits only in part moves whole to the next line, unless it is the first
            // on this one. Then it is split, since no line could be sure to hold it.
            if (static_cast<std::size_t>(measure.fitted) < piece.chars.size()) {
                if (line.inkCount == 0) line.add(partOf(piece, measure));
                return toLastWord.inkCount > 0 ? toLastWord : line;
            }
            line.add(measure);
            if (piece.chars.front() == kBlank) ++line.gaps;
            // With "aaa", a blank and "bbb" in three runs, and "bbb" too wide, the line's ink goes
            // back to "aaa"; MeasureLine then adds the blank to the count.
            if (piece.chars.back() != kBlank) toLastWord = line;
        }
        return line;
    }

    // Of a piece that is wider than the line: what fitted, and at least one character.
    TextMeasure partOf(const Piece& piece, const TextMeasure& measure) const {
        // The forced character may take several bytes, and is measured without a limit. This
        // progress is what lets the loop in breakParagraph end.
        if (measure.fitted > 0) return measure;
        const std::uint32_t count = characterEnd(piece.chars, 0);
        TextMeasure one = measureChars(text_, piece.style, piece.chars.substr(0, count));
        one.fitted = static_cast<int>(count);
        return one;
    }

    const TextObject& text_;
    const ParaRec& para_;
    PieceCursor pieces_;
};

// Places a measured line between x and the right limit.
LineRec AlignLine(const LineMeasure& measure, int alignment, double x, double rightLimit, bool isLastLine) {
    // Negative where a forced character is wider than the line; right or centred alignment then
    // moves x to the left.
    const double room = rightLimit - (x + measure.inkWidth);
    if (alignment == ALIGN_RIGHT) x += room;
    if (alignment == ALIGN_CENTRE) x += room / 2;
    // With x 10, limit 100, ink 78 and 3 gaps, the room is 12 and each gap gets 4. If trailing
    // blanks make the width 82, it becomes 94 and the free space -4.
    const bool stretched = alignment == ALIGN_JUSTIFIED && measure.gaps > 0 && !isLastLine;
    const double width = stretched ? measure.width + room : measure.width;
    return {.x = static_cast<float>(x),
            .ascent = static_cast<float>(measure.ascent),
            .descent = static_cast<float>(measure.descent),
            .width = static_cast<float>(width),
            .inkWidth = static_cast<float>(measure.inkWidth),
            .gapExtra = static_cast<float>(stretched ? room / measure.gaps : 0),
            .freeSpace = static_cast<float>(rightLimit - (x + width)),
            .count = measure.count};
}

} // namespace

LayoutMargins MarginsForPara(const TextObject& text, const ParaRec& para) {
    const auto lengthOf = [](const StyleRecord* style, StyleCode code) {
        return static_cast<float>(styleLength(style, code));
    };
    LayoutMargins m{.leftMargin = lengthOf(text.textStyle, STYLE_LEFT_MARGIN),
                    .rightLimit =
                        static_cast<float>(text.boxWidth - styleLength(text.textStyle, STYLE_RIGHT_MARGIN)),
                    .bottomMargin = lengthOf(text.textStyle, STYLE_BOTTOM_MARGIN),
                    .leftIndent = lengthOf(para.paraStyle, STYLE_LEFT_INDENT),
                    .rightIndent = std::max(lengthOf(para.paraStyle, STYLE_RIGHT_INDENT), 0.0f),
                    .firstLineIndent = lengthOf(para.paraStyle, STYLE_FIRST_LINE_INDENT)};
    if (m.leftMargin + m.leftIndent < 0) m.leftIndent = 0;
    // With margin 5, limit 95 and indents 60 and 40, the right edge 55 lies before the left edge
    // 65, so both indents are dropped. The first line's start is tested afterwards, against the
    // indents that remain.
    if (m.rightLimit - m.rightIndent <= m.leftMargin + m.leftIndent) m.leftIndent = m.rightIndent = 0;
    const float firstLineStart = m.leftMargin + m.leftIndent + m.firstLineIndent;
    if (firstLineStart < 0 || m.rightLimit - m.rightIndent <= firstLineStart) m.firstLineIndent = 0;
    return edit().margins = m;
}

BrokenParagraph breakParagraph(const TextObject& text, const ParaRec& para, double top) {
    return breakParagraph(text, para, top, MarginsForPara(text, para));
}

// Uses the margins as given and, unlike the shorter overload, leaves those in the edit record
// alone.
BrokenParagraph breakParagraph(const TextObject& text, const ParaRec& para, double top,
                               const LayoutMargins& margins) {
    BrokenParagraph broken{.margins = margins,
                           .top = top,
                           .spaceBefore = styleLength(para.paraStyle, STYLE_SPACE_BEFORE),
                           .lineSpacing = styleLength(para.paraStyle, STYLE_LINE_SPACING)};
    broken.height = broken.spaceBefore;
    // Measuring is done in a box without a right limit to align to.
    const int alignment = text.has(TEXT_MEASURE_ONLY) ? ALIGN_LEFT : alignmentOf(para);
    LineBreaker breaker(text, para);
    std::uint32_t first = 0;
    // Tested at the end so that an empty paragraph still gets its one line.
    do {
        const double x = broken.left() + (first == 0 ? margins.firstLineIndent : 0);
        const LineMeasure measure = breaker.MeasureLine(x, first, broken.rightLimit());
        LineRec line =
            AlignLine(measure, alignment, x, broken.rightLimit(), first + measure.count == para.length);
        // bottom() is still this line's top here, so the height must grow afterwards. With top 20,
        // space before 6, ascent 10, descent 4 and spacing 2, the baselines are 36 and, for a like
        // second line, 52.
        line.baseline = static_cast<float>(broken.bottom() + measure.ascent);
        line.first = first;
        line.style = RunsNextBoundary(para, first).style;
        broken.lines.push_back(line);
        broken.height += measure.ascent + measure.descent + broken.lineSpacing;
        first = line.end();
    } while (first < para.length);
    return broken;
}

std::vector<Piece> piecesOf(const ParaRec& para, const LineRec& line) {
    const std::uint32_t end = std::min(line.end(), para.length);
    // Counted from the paragraph's start, like `index`, so the two compare directly.
    const std::size_t inkEnd = withoutTrailingBlanks(para.text().substr(0, end)).size();
    PieceCursor cursor(para, end);
    std::vector<Piece> pieces;
    for (std::uint32_t index = line.first; index < end; index = pieces.back().end()) {
        Piece piece = line.gapExtra != 0 ? cursor.toTokenEnd(index) : cursor.toRunEnd(index);
        // Blanks after the ink get no gap, in keeping with the gaps that fitPieces counted;
        // otherwise the ink would end past the right limit.
        if (piece.chars.front() == kBlank && index < inkEnd) piece.gapBefore = line.gapExtra;
        pieces.push_back(piece);
    }
    return pieces;
}

TextMeasure measureChars(const TextObject& text, const StyleRecord* style, std::string_view chars, double x,
                         double limit) {
    TextMeasure measure{};
    glentMeasureText(&text, style, x, limit, chars.data(), static_cast<int>(chars.size()), &measure);
    return measure;
}

GlyphBox oneRunBox(const TextObject& text) {
    const std::string_view chars = firstChars(text);
    GlyphBox box{};
    glentBoxCorners(&text, chars.data(), static_cast<int>(chars.size()), firstCharStyle(text), &box);
    return box;
}

// Measures run by run, as the style may change on the way; an empty range gives 0. `to` must lie
// within the paragraph, or the loop would stop advancing at its end.
double widthBetween(const TextObject& text, const ParaRec& para, std::uint32_t from, std::uint32_t to) {
    PieceCursor cursor(para, to);
    double width = 0;
    while (from < to) {
        const Piece piece = cursor.toRunEnd(from);
        width += measureChars(text, piece.style, piece.chars).width;
        from = piece.end();
    }
    return width;
}

double xOfIndex(const TextObject& text, const ParaRec& para, const LineRec& line, std::uint32_t index) {
    double x = line.x;
    for (const Piece& piece : piecesOf(para, line)) {
        // Stops before the gap is added, so a stretched blank begins where the word before it
        // ends. If "ab" is 12 wide from x 10 and " cd" has a gap of 4, index 2 gives 22, and index
        // 3 gives 26 plus the blank's width.
        if (index <= piece.first) break;
        x += piece.gapBefore +
             measureChars(text, piece.style, piece.chars.substr(0, index - piece.first)).width;
    }
    return x;
}

} // namespace texts
