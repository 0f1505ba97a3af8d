// The stored record of a text.
#pragma once

#include "text/text.h"

namespace texts {

// The answer to CM_STREAM. Reading replaces all that the text held, and makes a new one for a null `text`;
// after a failed read the text can still be drawn and destroyed. Writing changes nothing.
int streamText(TextObject* text, ObjectStream* stream, TextObject** slot);

} // namespace texts
