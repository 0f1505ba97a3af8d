// One function for each kind of token.
#include "illustrator/import/tokenizer.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kolvet {
namespace {

// Cuts the input into tokens, one for each call, which goes on where the last one ended. White
// space and comments are skipped, and the first character then picks the reader. Numbers and
// operators get that character put back because it is part of them, while strings and names lose
// their opening sign. Brackets come out as operators, so nesting is not followed here, except for
// parentheses within a string.
constexpr std::string_view kDelimiters = "()[]{}<>%/";

bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool endsName(int c) {
    // The end of the input is tested before the cast to char, which could make it pass for a byte.
    return c == kEndOfInput || isWhiteSpace(c) || kDelimiters.find(static_cast<char>(c)) != kDelimiters.npos;
}

std::optional<int> hexDigit(int c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Names

// What a "#" in a name stands for: the byte of the next two hexadecimal digits, or without them itself.
int readNameEscape(PdfInput& input) {
    // Only looks ahead, so that without two hexadecimal digits the characters behind the "#" are
    // still there to be read as they are. "A#20B" becomes "A B", from 2 * 16 + 0 = 32.
    const std::string_view digits = input.rest();
    if (digits.size() < 2) return '#';
    const std::optional<int> high = hexDigit(digits[0]), low = hexDigit(digits[1]);
    if (!high || !low) return '#';
    input.take(2);
    return *high * 16 + *low;
}

std::string readName(PdfInput& input) {
    std::string name;
    int c;
    while (!endsName(c = input.getChar())) name += static_cast<char>(c == '#' ? readNameEscape(input) : c);
    // The character that ends the name belongs to the next token, like the "[" in "/Kids[".
    input.putBack(c);
    return name;
}

// Strings

// Up to three digits. An 8 or a 9 is taken as well, but ends the value.
char readOctalEscape(PdfInput& input) {
    const std::string_view ahead = input.rest().substr(0, 3);
    const auto count = static_cast<std::size_t>(std::ranges::find_if_not(ahead, isDigit) - ahead.begin());
    const std::string_view digits = input.take(count);
    int value = 0;
    // "\053" gives 43, a plus sign. "\18" takes both digits from the input, but the conversion
    // stops at the 8 and gives 1. The cast keeps the low byte, so "\777", which is 511, becomes
    // 255.
    std::from_chars(digits.data(), digits.data() + count, value, 8);
    return static_cast<char>(value);
}

// What follows a backslash; none for the continuation of a line.
std::optional<char> readEscape(PdfInput& input) {
    // The look at the next character below needs at least one to be left.
    if (input.rest().empty()) raiseImportError("premature EOF");
    if (isDigit(input.rest().front())) return readOctalEscape(input);
    switch (const int c = input.getChar()) {
    case '\n':
    case '\r': return std::nullopt;
    case '(':
    case ')':
    case '\\': return static_cast<char>(c);
    case 'b':  return '\b';
    case 'f':  return '\f';
    case 'n':  return '\n';
    case 'r':  return '\r';
    case 't':  return '\t';
    default:   raiseImportError("unknown escape char");
    }
}

std::string readLiteralString(PdfInput& input) {
    std::string text;
    for (int depth = 1;;) {
        const int c = input.getChar();
        // Balanced parentheses are part of the text: "a(b)c)" gives "a(b)c". Escaped ones do not
        // reach this count, since readEscape takes them together with their backslash.
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return text;
        if (const std::optional<char> kept = c == '\\' ? readEscape(input) : static_cast<char>(c))
            text += *kept;
    }
}

std::string readHexString(PdfInput& input) {
    std::string bytes;
    // The first digit of a pair appends a byte and the second completes it. An odd last digit thus
    // counts as if a 0 followed: "901>" gives the bytes 0x90 and 0x10.
    bool isHighHalf = true;
    for (int c; (c = input.getChar()) != '>';) {
        if (isWhiteSpace(c)) continue;
        const std::optional<int> digit = hexDigit(c);
        if (!digit) raiseImportError("illegal character in hex string");
        if (isHighHalf)
            bytes += static_cast<char>(*digit * 16);
        else
            bytes.back() = static_cast<char>(bytes.back() | *digit);
        isHighHalf = !isHighHalf;
    }
    return bytes;
}

// Numbers

// The length of the exponent that the text begins with. Without a digit there is none, as in "5endobj".
std::size_t exponentLength(std::string_view text) {
    if (!text.starts_with('e') && !text.starts_with('E')) return 0;
    // The sign counts only if a digit follows it: "e-3" has length 3, while "e+" and "endobj" have
    // 0 and stay in the input.
    const std::size_t firstDigit = text.size() > 1 && (text[1] == '+' || text[1] == '-') ? 2 : 1;
    std::size_t end = firstDigit;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end > firstDigit ? end : 0;
}

// Tells the two kinds of number apart that a double cannot hold: the tiny from the huge.
bool isTiny(std::string_view number) {
    const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
    std::string_view exponent = number.substr(mantissa.size());
    // Drops the "e" and a plus sign, but leaves a minus for takeInteger.
    exponent.remove_prefix(std::min(exponent.find_first_not_of("eE+"), exponent.size()));
    const auto point = static_cast<std::int64_t>(std::min(mantissa.find('.'), mantissa.size()));
    const auto leadingDigit = static_cast<std::int64_t>(mantissa.find_first_of("123456789"));
    // The distance from the first digit that is not 0 to the point, plus the exponent, gives the
    // rough power of ten. "0.001e-400" gives 1 - 4 - 400 = -403 and is tiny; "1e400", whose point
    // is taken to be behind the 1, gives 1 - 0 + 400 = 401 and is huge. Only the sign matters, as
    // the caller asks only about numbers out of range.
    return point - leadingDigit + takeInteger(exponent) < 0;
}

// As much of the text as is a number; 0 when none of it is.
double realAtStartOf(std::string_view text) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range && !isTiny({text.data(), end}))
        raiseImportError("expected number");
    return number;
}

TokenPtr readNumber(PdfInput& input) {
    const std::string_view ahead = input.rest();
    std::size_t length = 0;
    bool hasPoint = false;
    for (const char c : ahead) {
        // Takes more than a number may hold, and the conversion then reads only the start: "1.2.3"
        // is one token with the value 1.2.
        if (!isDigit(c) && c != '.' && c != '-') break;
        hasPoint |= c == '.';
        ++length;
    }
    const std::size_t exponent = exponentLength(ahead.substr(length));
    std::string_view text = input.take(length + exponent);
    // A point or an exponent makes a float, even of a whole value like "5e2". "5endobj" gives the
    // integer 5 and leaves the operator for the next call.
    if (hasPoint || exponent > 0) return std::make_unique<PDFFloatToken>(realAtStartOf(text));
    return std::make_unique<PDFIntToken>(takeInteger(text));
}

// The first character of the next token.
int skipWhiteSpaceAndComments(PdfInput& input) {
    while (!input.atEnd()) {
        const int c = input.getChar();
        // A percent sign within a string does not come here, as the string readers take their text
        // whole.
        if (c == '%')
            input.readLine();
        else if (!isWhiteSpace(c))
            return c;
    }
    return kEndOfInput;
}

TokenPtr operatorToken(std::string name) { return std::make_unique<PDFOpToken>(std::move(name)); }

} // namespace

TokenPtr nextToken(PdfInput& input) {
    const int c = skipWhiteSpaceAndComments(input);
    switch (c) {
    case kEndOfInput: return std::make_unique<PDFNullToken>();
    case '(':         return std::make_unique<PDFStringToken>(readLiteralString(input));
    case '/':         return std::make_unique<PDFNameToken>(readName(input));
    case '[':
    case '{':         return operatorToken("mark");
    case ']':
    case '}':         return operatorToken("]");
    case '<':
        // A second "<" opens a dictionary. Without it nothing more has been taken, and the
        // hexadecimal digits start here.
        if (input.accept("<")) return operatorToken("mark");
        return std::make_unique<PDFStringToken>(readHexString(input));
    case '>':
        if (input.accept(">")) return operatorToken(">>");
        raiseImportError("unknown operator");
    }
    input.putBack(c);
    if (isDigit(c) || c == '-') return readNumber(input);
    // Operators such as "*u" begin with an asterisk, which is not a letter. They end where names
    // do.
    if (isLetter(c) || c == '*') return operatorToken(readName(input));
    raiseImportError("unknown character");
}

} // namespace kolvet
