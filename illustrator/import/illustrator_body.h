// An Illustrator file is a PostScript program: a prolog and a set-up, which are skipped, and then the drawing
// as a stream of short operators.
#pragma once

#include <string_view>

namespace kolvet {

// Adds the objects of the drawing to the open group list.
void readAiFile(std::string_view file);

} // namespace kolvet
