// Parsing the file's integers and reals, with their exponents, exactly enough to keep knots in order.
#include "iges/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace iges {
namespace {

// A whole number of significant digits times a power of ten. It is rounded once, at the end, so that reals
// keep their order: summing the digits can put a knot of 0.99999999999999989 above one of 1.
class Decimal {
public:
    void append(char digit, bool inFraction) {
        if (inFraction) --exponent;
        if (count == kMaxDigits)
            ++exponent;
        else if (count > 0 || digit != '0')
            text[count++] = digit;
    }

    double timesTenTo(int power) {
        if (count == 0) return 0;
        const std::int64_t total = std::int64_t{exponent} + power;
        text[count] = 'e';
        const char* const end = std::to_chars(&text[count + 1], text.data() + text.size(), total).ptr;
        double value = 0;
        if (std::from_chars(text.data(), end, value).ec == std::errc()) return value;
        return total > 0 ? std::numeric_limits<double>::infinity() : 0;
    }

private:
    static constexpr int kMaxDigits = 40; // more than twice what a double tells apart

    std::array<char, kMaxDigits + 24> text;
    int count = 0;
    int exponent = 0;
};

std::optional<int> parseExponent(std::string_view text) {
    const auto fits = [](char c) { return isDigit(c) || c == ' ' || c == '+' || c == '-'; };
    if (!std::ranges::all_of(text, fits)) return std::nullopt;
    return igesParseInt(text).value_or(0);
}

} // namespace

std::optional<int> igesParseInt(std::string_view text) {
    std::int64_t value = 0;
    bool negative = false, found = false;
    for (const char c : text) {
        if (c == '-') negative = true;
        if (!isDigit(c)) continue;
        value = std::min<std::int64_t>(10 * value + (c - '0'), std::numeric_limits<int>::max());
        found = true;
    }
    if (!found) return std::nullopt;
    return static_cast<int>(negative ? -value : value);
}

std::optional<double> igesParseReal(std::string_view text) {
    Decimal mantissa;
    std::optional<int> exponent = 0;
    bool negative = false, begun = false, inFraction = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (isDigit(c)) {
            mantissa.append(c, inFraction);
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else if ((c == '-' || c == '+') && !begun) {
            negative = c == '-';
        } else {
            exponent = isExponentLetter(c) ? parseExponent(text.substr(i + 1)) : std::nullopt;
            break;
        }
        begun = true;
    }
    if (!exponent) return std::nullopt;
    const double size = mantissa.timesTenTo(*exponent);
    return negative ? -size : size;
}

} // namespace iges
