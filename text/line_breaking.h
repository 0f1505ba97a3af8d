// Breaking a paragraph into lines, and the pieces of which a line is drawn. Nothing here draws or records.
#pragma once

#include "text/text.h"

#include <vector>

namespace texts {

// Characters of one style on one line.
struct Piece {
    std::uint32_t first;
    std::string_view chars;
    StyleRecord* style;
    double gapBefore = 0; // what justification puts in front of it

    std::uint32_t end() const { return first + static_cast<std::uint32_t>(chars.size()); }
};

struct BrokenParagraph {
    LayoutMargins margins;
    double top;
    double spaceBefore;
    double lineSpacing;
    double height; // with those two
    std::vector<LineRec> lines;

    double left() const { return double{margins.leftMargin} + margins.leftIndent; }
    double rightLimit() const { return double{margins.rightLimit} - margins.rightIndent; }
    double bottom() const { return top + height; }
};

// Also keeps them in the edit record. Indents that would leave no room, or leave the box, count as 0.
LayoutMargins MarginsForPara(const TextObject& text, const ParaRec& para);

// Takes time in proportion to the paragraph's length. There is at least one line, and each takes a character.
BrokenParagraph breakParagraph(const TextObject& text, const ParaRec& para, double top);
BrokenParagraph breakParagraph(const TextObject& text, const ParaRec& para, double top,
                               const LayoutMargins& margins);

// They end at run boundaries and, on a justified line, at the ends of tokens.
std::vector<Piece> piecesOf(const ParaRec& para, const LineRec& line);

TextMeasure measureChars(const TextObject& text, const StyleRecord* style, std::string_view chars,
                         double x = 0, double limit = kUnlimitedWidth);

// Around the first paragraph taken whole, in the style of its first run.
GlyphBox oneRunBox(const TextObject& text);

// The width of a paragraph's characters from one index to another, without justification.
double widthBetween(const TextObject& text, const ParaRec& para, std::uint32_t from, std::uint32_t to);

// The x of the left edge of the character at an index on the line.
double xOfIndex(const TextObject& text, const ParaRec& para, const LineRec& line, std::uint32_t index);

} // namespace texts
