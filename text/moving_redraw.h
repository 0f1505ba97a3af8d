// Showing a small edit by moving the pixels of the text around it, and drawing only the new characters.
//
// Both calls come after the characters have changed. They answer true when the screen and the recorded lines
// are those of a full layout; otherwise the paragraph needs RelayoutFrom.
#pragma once

#include "text/paragraphs.h"

#include <optional>

namespace texts {

// What must be noted of a deletion before its characters are gone.
struct LineDeletion {
    Place start;
    std::uint32_t line;
    double width;
};

// None when the range does not lie on one recorded line.
std::optional<LineDeletion> deletionWithinLine(TextObject& text, const Range& range);

bool MovingInsert(TextObject& text, const Place& start, std::uint32_t count);
bool MovingDelete(TextObject& text, const LineDeletion& deletion);

} // namespace texts
