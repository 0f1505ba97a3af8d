// Copies of a text, or of its selection, as a new object or as plain characters.
#pragma once

#include "common/objects.h"
#include "text/text.h"

#include <string>

namespace texts {

// The answer to CM_COPY. The copy keeps the text's anchor.
int copyText(TextObject& text, TextObject** slot);
Owned<TextObject> copyWholeText(TextObject& text);

// Null when the text is not being edited or nothing is selected.
Owned<TextObject> copySelection(TextObject& text);

enum class LineEnds {
    Paragraphs, // a line feed between paragraphs
    Lines,      // and one more behind every line as laid out
};

std::string TextToString(const TextObject& text, LineEnds ends);

} // namespace texts
