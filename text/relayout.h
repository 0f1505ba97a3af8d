// Bringing the screen up to date after an edit without drawing the whole text again.
#pragma once

#include "text/text.h"

namespace texts {

// Lays a changed paragraph of the edited text out again and draws the lines that differ. The paragraphs
// behind it are moved as pixels where that is possible, and laid out afresh where it is not or where they are
// new.
void RelayoutFrom(TextObject& text, ParaRec& para);

// The top of a recorded paragraph, summed as a full layout does; the recorded float is too coarse to go on
// from.
double exactTopOf(const TextObject& text, const ParaLines& entry);

// Whether two positions differ by no more than the rounding that recorded floats gather as they are shifted.
bool isSamePosition(double a, double b);

// Whether a recorded line shows just what a new one would.
bool isSameLine(const LineRec& recorded, const LineRec& line);

} // namespace texts
