// The operators of a PDF page. There is no current transformation and no stack of graphics states:
// coordinates are taken as they stand.
#pragma once

#include "illustrator/import/parser.h"

namespace kolvet {

// An OperatorCallback; the parser's owner is the page's document.
bool contentCallback(PdfParser& parser, std::string_view name, OperatorCode code);

} // namespace kolvet
