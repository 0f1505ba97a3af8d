// Characters and words: where a line may break and where a caret may stand.
#pragma once

#include <cstdint>
#include <string_view>

namespace texts {

constexpr char kBlank = ' ';

enum TokenFlag : unsigned {
    TOKEN_LEADING_BLANKS = 1, // otherwise leading blanks are a token by themselves
    TOKEN_TRAILING_BLANKS = 2,
    TOKEN_NO_PUNCTUATION = 8, // otherwise what may not start a line is kept with the word
};

// Counted characters from outside the module, of which there are none for a null pointer or a negative count.
inline std::string_view viewOf(const char* chars, int count) {
    return chars && count > 0 ? std::string_view(chars, static_cast<std::size_t>(count)) : "";
}

constexpr bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The length of the word, or the run of break characters, at `start`. It is 0 only at the end of the
// characters.
std::uint32_t NextToken(std::string_view chars, std::uint32_t start, unsigned flags);

// The index itself or, at the second byte of a double-byte character, that of its first.
std::uint32_t characterStart(std::string_view chars, std::uint32_t index);

// The index behind the character that starts at `index`.
std::uint32_t characterEnd(std::string_view chars, std::uint32_t index);

// True when the characters end with the first half of a double-byte one.
bool endsInLeadByte(std::string_view chars);

inline std::string_view withoutTrailingBlanks(std::string_view chars) {
    return chars.substr(0, chars.find_last_not_of(kBlank) + 1);
}

} // namespace texts
