// Characters become tokens, by the syntax that PDF and Illustrator files share.
#pragma once

#include "illustrator/import/input.h"
#include "illustrator/import/tokens.h"

namespace kolvet {

// A null token at the end of the input. "[", "{" and "<<" all come as the operator "mark", and "}" as "]".
TokenPtr nextToken(PdfInput& input);

} // namespace kolvet
