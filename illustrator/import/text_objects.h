// The characters collected in the graphics state become a text object of the host.
#pragma once

#include "illustrator/import/graphics_state.h"

namespace kolvet {

// The position of an Illustrator text is its left end, middle or right end, as it is aligned. That of a PDF
// text is always its left end.
enum class TextSource { Illustrator, Pdf };

// Adds the text, unless it is empty, to the open group list, and empties it. A text `inArea` hangs from its
// position and is as wide as the state's frame reaches along its x axis; any other stands on its position and
// fits its lines.
void buildTextObject(GraphicsState& state, bool inArea, TextSource source);

} // namespace kolvet
