// The caret and the highlight of the edited text. Both are toggled on the screen, so each is tracked.
#pragma once

#include "text/text.h"

namespace texts {

// The caret when both carets are at one place, else the highlight between them.
void ShowSelection(TextObject& text);

// Must come before the carets or the lines change.
void HideSelection(TextObject& text);

// Comes before the whole box is erased, which takes the highlight with it.
void forgetMarks(TextObject& text);

// Moves caret B of a selection that is shown, and marks only what joins or leaves the range.
void extendSelection(TextObject& text, const CaretRec& to);

} // namespace texts
