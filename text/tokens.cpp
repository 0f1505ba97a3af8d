// Finding tokens, line breaks and character edges in text that may hold double-byte characters.
#include "text/tokens.h"

#include "common/shift_jis.h"
#include "host/text_editing.h"
#include "text/text.h"

#include <algorithm>

namespace texts {

namespace {

constexpr std::string_view kBreakCharacters = " \t.,!;:()+-*/?\n\r";
constexpr std::string_view kNoStartCharacters = ".,!?;:'";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBreak(char c) { return kBreakCharacters.find(c) != std::string_view::npos; }

// A trail byte may have a lead byte's value, so only the parity of such bytes before the index tells.
bool followsLeadByte(const char* chars, std::size_t index) {
    std::size_t first = index;
    while (first > 0 && isLeadByte(chars[first - 1])) --first;
    return (index - first) % 2 == 1;
}

class Scanner {
public:
    Scanner(std::string_view chars, std::size_t start) : chars_(chars), at_(start) {}

    std::size_t position() const { return at_; }

    void skipAnyOf(std::string_view set) {
        at_ = std::min(chars_.find_first_not_of(set, at_), chars_.size());
    }

    bool atWord() const { return !atEnd() && (!isBreak(chars_[at_]) || atDecimalPoint()); }

    void skipWord() {
        while (atWord() || atDigitSeparator()) ++at_;
    }

    void skipBreakCharacters() {
        while (!atEnd() && isBreak(chars_[at_])) {
            const bool blankFollows = following() == kBlank;
            if (isLineEnd(chars_[at_]) && !blankFollows) return;
            ++at_;
            if (blankFollows) return;
        }
    }

private:
    bool atEnd() const { return at_ >= chars_.size(); }
    char following() const { return at_ + 1 < chars_.size() ? chars_[at_ + 1] : '\0'; }
    bool atDecimalPoint() const { return chars_[at_] == '.' && isDigit(following()); }
    bool atDigitSeparator() const {
        return !atEnd() && chars_[at_] == ',' && isDigit(chars_[at_ - 1]) && isDigit(following());
    }

    std::string_view chars_;
    std::size_t at_;
};

} // namespace

std::uint32_t NextToken(std::string_view chars, std::uint32_t start, unsigned flags) {
    if (start >= chars.size()) return 0;
    Scanner scanner(chars, start);
    scanner.skipAnyOf(" ");
    if (scanner.position() == start || (flags & TOKEN_LEADING_BLANKS)) {
        if (scanner.atWord())
            scanner.skipWord();
        else
            scanner.skipBreakCharacters();
        if (!(flags & TOKEN_NO_PUNCTUATION)) scanner.skipAnyOf(kNoStartCharacters);
        if (flags & TOKEN_TRAILING_BLANKS) scanner.skipAnyOf(" ");
    }
    // The scan stops before a line end; taking that as a token lets every walk over tokens advance.
    return std::max(static_cast<std::uint32_t>(scanner.position() - start), 1u);
}

std::uint32_t characterStart(std::string_view chars, std::uint32_t index) {
    const bool atTrail =
        index < chars.size() && IsKanjiByte(chars.data(), static_cast<int>(index)) == KANJI_TRAIL;
    return atTrail ? index - 1 : index;
}

std::uint32_t characterEnd(std::string_view chars, std::uint32_t index) {
    const bool pair = index + 1 < chars.size() && isLeadByte(chars[index]) && hostIsDoubleByteText();
    return index + (pair ? 2 : 1);
}

bool endsInLeadByte(std::string_view chars) {
    return hostIsDoubleByteText() && followsLeadByte(chars.data(), chars.size());
}

} // namespace texts

int IsKanjiByte(const char* chars, int index) {
    if (!chars || !hostIsDoubleByteText()) return KANJI_OFF;
    if (index < 0) return KANJI_SINGLE;
    if (texts::followsLeadByte(chars, static_cast<std::size_t>(index))) return KANJI_TRAIL;
    return isLeadByte(chars[index]) ? KANJI_LEAD : KANJI_SINGLE;
}
