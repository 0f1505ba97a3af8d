// Moving the caret with the keys.
#pragma once

#include "text/paragraphs.h"

namespace texts {

// The place one character before (-1) or behind (+1) another. A paragraph break counts as a character, and
// the ends of the text are the limits.
Place CaretMove(const TextObject& text, const Place& place, int direction);

// The answer to CM_TEXT_MOVE_CARET with a CaretCode.
int moveCaret(TextObject& text, int code);

} // namespace texts
