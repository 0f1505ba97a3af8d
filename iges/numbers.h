// The numbers of an IGES file.
#pragma once

#include <optional>
#include <string_view>

namespace iges {

// The digits of the text, whatever lies between them, made negative by a '-' anywhere. The value saturates.
// None without a digit.
std::optional<int> igesParseInt(std::string_view text);

// A real with an optional exponent after D or E. Blanks count for nothing, and an empty text is 0. A value
// that is too large is infinite. None for any other character.
std::optional<double> igesParseReal(std::string_view text);

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isExponentLetter(char c) { return c == 'D' || c == 'd' || c == 'E' || c == 'e'; }

} // namespace iges
