// Between places in the edited text and positions in its layout. All of it works on the recorded lines.
#pragma once

#include "text/paragraphs.h"

#include <optional>

namespace texts {

inline Place placeOf(const CaretRec& caret) { return {caret.para, caret.index}; }

// Where no lines are recorded, the caret gets the place and keeps its position.
void moveCaretTo(TextObject& text, CaretRec& caret, const Place& place);
CaretRec caretAt(TextObject& text, const Place& place);

// The place on a line that is nearest to x; right of the line, its end. Where the next line begins, that is
// before the line's last character.
Place placeOnLine(const TextObject& text, ParaRec& para, const LineRec& line, double x);

// The place nearest to a point; none without recorded lines.
std::optional<Place> PointToCaret(const TextObject& text, double x, double y);

// The token, by the TokenFlag bits, that holds the place.
Range WordAround(const Place& place, unsigned flags);

} // namespace texts
