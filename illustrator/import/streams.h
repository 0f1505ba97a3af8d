// The bodies of PDF stream objects, and the filters that they are encoded with.
#pragma once

#include "illustrator/import/input.h"
#include "illustrator/import/tokens.h"

namespace kolvet {

// The decoded bytes of the stream whose keyword "stream" has just been read. Takes its "endstream" too.
std::string readStreamBody(PdfInput& input, const PDFDictToken& dictionary);

std::string decodeFlate(std::string_view encoded);
std::string decodeAscii85(std::string_view encoded);

} // namespace kolvet
