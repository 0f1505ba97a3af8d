// What page content and Illustrator files have in common: paths, colours, and operators without effect.
#pragma once

#include "illustrator/import/parser.h"

#include <span>

namespace kolvet {

// The name of the mark below the operands of a text that is set in a path.
constexpr const char* kAreaTextMark = "InPathText";

// "m", "l", "c", "v", "y", "w", "g", "G", "k" and "K". False for any other operator.
bool runCommonOperator(PdfParser& parser, OperatorCode code);

// Ends a path without painting it. Within a text that is set in a path, it gives the text its frame.
void dropPath(PdfParser& parser);

Color popGray(PdfParser& parser);
Color popRgb(PdfParser& parser);
Color popCmyk(PdfParser& parser);
TextMatrix popTextMatrix(PdfParser& parser);

// An operator that only takes its operands. They are given in file order, a letter each: "n" a number, "i" an
// integer, "t" a text, "/" a name and "?" any token.
struct IgnoredOperator {
    std::string_view name;
    std::string_view operands;
};

void dropOperands(PdfParser& parser, std::string_view operands);
// False when the operator is not among them.
bool runIgnoredOperator(PdfParser& parser, std::span<const IgnoredOperator> operators, std::string_view name);

} // namespace kolvet
