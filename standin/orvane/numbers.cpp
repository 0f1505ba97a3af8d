// Formatting and parsing of numbers, lengths and angles. The locale plays no part.
#include "host/numbers.h"

#include "common/guards.h"
#include "host/document.h"
#include "host/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kDegreesPerTurn = 360;
// Formatting writes this one; hostParseAngle accepts either this or the next.
constexpr std::string_view kDegreeSign = "\xF8";
constexpr std::string_view kAnsiDegreeSign = "\xB0";

// Halves round away from zero, also those that rounding has left a few last bits short. The nudge that does
// so stays far below the step shown: a large number has ulps of the size of a small decimal, and a nudge of
// a few of them would add a last digit to a whole number.
constexpr double kRoundUpHalves = 1e-15;
// For 1e15 with two decimals the relative nudge would be 1, a whole unit. The cap holds it to
// 0.0001, too little to change a double of that size.
constexpr double kLargestNudgeInSteps = 0.01;

// Fractions are counted in 64-bit integers.
constexpr int kMostHalvings = 30;
// Below this limit, with at most 2^30 parts to a unit, the count stays near 1.07e18, within a
// signed 64-bit integer.
constexpr double kLargestFraction = 1e9;

// Typing 1.005 stores slightly less, which would round to 1.00 at two decimals. The nudge of about
// 1e-15 lifts it past the half, so it shows 1.01.
double nudgedUp(double magnitude, double step) {
    return magnitude + std::min(magnitude * kRoundUpHalves, kLargestNudgeInSteps * step);
}

std::string decimalText(double magnitude, int decimals, int flags) {
    // numberText masks the decimals with kPrecisionCountMask, so the digits, the point and the
    // decimals always fit.
    char digits[320 + kPrecisionCountMask]; // the largest double has 309 digits
    const auto written =
        std::to_chars(digits, std::end(digits), nudgedUp(magnitude, std::pow(10.0, -decimals)),
                      std::chars_format::fixed, decimals);
    std::string text(digits, written.ptr);
    // Zeros are stripped only behind a decimal point; otherwise 100 would shrink to 1. 2.50
    // becomes 2.5, and 2.00 loses its point too and becomes 2.
    if (text.find('.') != std::string::npos && !(flags & NUMBER_TRAILING_ZEROS)) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.ends_with('.')) text.pop_back();
    }
    if (text.starts_with("0.") && !(flags & NUMBER_LEADING_ZERO)) text.erase(0, 1);
    return text;
}

// Rounds to a count of equal parts, then reduces. 2.375 with 4 halvings is 38 sixteenths, whole 2
// and rest 6, shown as "2 3/8". Rounding can carry: 1.99 in quarters gives 8 parts, shown as "2".
std::string fractionText(double magnitude, int halvings) {
    const std::int64_t parts = std::int64_t{1} << std::min(halvings, kMostHalvings);
    const std::int64_t count =
        std::llround(nudgedUp(magnitude, 1.0 / static_cast<double>(parts)) * static_cast<double>(parts));
    const std::int64_t whole = count / parts, rest = count % parts, common = std::gcd(rest, parts);
    if (rest == 0) return std::to_string(whole);
    return (whole ? std::to_string(whole) + ' ' : "") + std::to_string(rest / common) + '/' +
           std::to_string(parts / common);
}

std::string numberText(double number, int precision, int flags) {
    // The fractional bit of the precision counts only with the document's format; explicit flags
    // decide for themselves.
    if (flags == kDocumentNumberFormat)
        flags = hostGetNumberFormatFlags() | (precision & kFractionalPrecision ? NUMBER_FRACTIONS : 0);
    const double magnitude = std::abs(number);
    const int count = precision & kPrecisionCountMask;
    // Numbers too large for fractions fall back to decimals, and the count of halvings then serves
    // as the number of decimals.
    const std::string text = flags & NUMBER_FRACTIONS && magnitude < kLargestFraction
                                 ? fractionText(magnitude, count)
                                 : decimalText(magnitude, count, flags);
    // Keeps a minus sign off a value that rounds to nothing: -0.001 at two decimals shows no sign.
    const bool showsZero = text.find_first_not_of("0.") == std::string::npos;
    return number < 0 && !showsZero ? '-' + text : text;
}

// `size` includes the terminator, and longer text is cut: "12.345" in a buffer of 5 becomes
// "12.3", and the answer is 4. A size of 0 or less leaves the buffer untouched.
int format(double number, std::string_view suffix, int size, char* buffer, int precision, int flags) {
    if (size <= 0) return 0;
    // Stays 0 if the text cannot be made, so the buffer then ends up as an empty string.
    std::size_t length = 0;
    guarded([&] {
        length = numberText(number, precision, flags)
                     .append(suffix)
                     .copy(buffer, static_cast<std::size_t>(size - 1));
    });
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// The length of an inch or of a millimetre in drawing units.
double unitLength(bool millimetre) {
    // A drawing unit is a millimetre in metric drawings and an inch in others. An inch is thus
    // 25.4 units in a metric drawing, and a millimetre 1/25.4 in an inch drawing.
    if (millimetre == (hostGetMetricFlag() != 0)) return 1;
    return millimetre ? 1 / kMillimetresPerInch : kMillimetresPerInch;
}

// Takes the parts of a text from its front. Blanks may stand between them.
class Scanner {
public:
    // A null text is read as an empty one, which finish then turns down for want of a number.
    explicit Scanner(const char* text) : rest(text ? text : "") {}

    // Blanks before the word are dropped even when the word does not match; nothing else is.
    bool take(std::string_view word) {
        skipBlanks();
        if (!rest.starts_with(word)) return false;
        rest.remove_prefix(word.size());
        return true;
    }

    double takeSign() {
        if (take("-")) return -1;
        take("+");
        return 1;
    }

    // A decimal number, a fraction or both, without a sign.
    std::optional<double> takeMagnitude() {
        // The fraction has to be tried first, or "3/8" would give 3 and leave "/8" behind. For "2
        // 3/8" the first try finds no slash after the 2 and takes nothing, so 2 and 0.375 are
        // added up.
        if (const std::optional<double> fraction = takeFraction()) return fraction;
        const std::optional<double> whole = takeDecimal();
        return whole ? std::optional(*whole + takeFraction().value_or(0)) : std::nullopt;
    }

    // A number that the sign follows; 0, with nothing taken, when there is none.
    double takeCounted(std::string_view sign) {
        // Works on a copy, so a number without its sign stays in the text, where finish then
        // rejects it.
        Scanner ahead = *this;
        const std::optional<double> count = ahead.takeDecimal();
        if (!count || !ahead.take(sign)) return 0;
        *this = ahead;
        return *count;
    }

    // The answer of a parser that has got this far.
    int finish(std::optional<double> magnitude, double factor, double* result) {
        // Text left over makes the whole input invalid, as does a product that is not finite. The
        // caller's result is written only on success.
        skipBlanks();
        if (!magnitude || !rest.empty() || !std::isfinite(*magnitude * factor)) return ERR_NOT_NUMBER;
        *result = *magnitude * factor;
        return OP_OK;
    }

private:
    void skipBlanks() { rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size())); }

    std::optional<double> takeDecimal() {
        skipBlanks();
        // std::from_chars would also accept a minus sign, "inf" and "nan"; demanding a digit or a
        // point first shuts them out.
        if (rest.empty() || rest.find_first_of("0123456789.") != 0) return std::nullopt;
        double number = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (error != std::errc()) return std::nullopt;
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        return number;
    }

    std::optional<double> takeFraction() {
        Scanner ahead = *this;
        const std::optional<double> numerator = ahead.takeDecimal();
        const std::optional<double> denominator =
            numerator && ahead.take("/") ? ahead.takeDecimal() : std::nullopt;
        // A zero denominator takes nothing, so "3/0" is read as 3 with "/0" left over, and finish
        // refuses it.
        if (!denominator || *denominator == 0) return std::nullopt;
        *this = ahead;
        return *numerator / *denominator;
    }

    std::string_view rest;
};

} // namespace

// Metric drawings write 0.5, and inch drawings .5.
int hostGetNumberFormatFlags() { return hostGetMetricFlag() ? NUMBER_LEADING_ZERO : 0; }

int hostFormatLength(double length, int showUnit, int size, char* buffer, int precision, const char* unit,
                     int flags) {
    // Without a unit the drawing's own is used. A given unit other than "mm" means inches.
    const bool millimetres = unit ? std::string_view(unit) == "mm" : hostGetMetricFlag() != 0;
    const char* sign = millimetres ? " mm" : "\"";
    return format(length / unitLength(millimetres), showUnit ? sign : "", size, buffer, precision, flags);
}

int hostFormatLengthText(double length, int size, char* buffer, int precision, int flags) {
    return format(length, "", size, buffer, precision, flags);
}

int hostFormatArcLengthText(double length, int size, char* buffer, int precision, int flags) {
    return hostFormatLengthText(length, size, buffer, precision, flags);
}

int hostFormatAngleText(double turns, int size, char* buffer, int precision, int flags) {
    return format(turns * kDegreesPerTurn, kDegreeSign, size, buffer, precision, flags);
}

// Takes turns like hostFormatAngleText but writes degrees without the sign, in the document's
// format: 0.125 gives 45.
int hostFormatDecimal(double turns, int size, char* buffer, int precision) {
    return format(turns * kDegreesPerTurn, "", size, buffer, precision, kDocumentNumberFormat);
}

int hostParseNumber(const char* text, double* number) {
    Scanner scanner(text);
    const double sign = scanner.takeSign();
    return scanner.finish(scanner.takeMagnitude(), sign, number);
}

// A bare number is in drawing units, as the factor then holds only the sign. "inch" is tried
// before "in", which would otherwise leave "ch" behind and fail the parse.
int hostParseLength(const char* text, double* length) {
    Scanner scanner(text);
    double factor = scanner.takeSign();
    const std::optional<double> magnitude = scanner.takeMagnitude();
    if (scanner.take("mm"))
        factor *= unitLength(true);
    else if (scanner.take("inch") || scanner.take("in") || scanner.take("\""))
        factor *= unitLength(false);
    return scanner.finish(magnitude, factor, length);
}

// Minutes and seconds are read only after a degree sign, and the leading minus covers them too:
// minus 12 degrees 30' is -12.5 degrees, or about -0.0347 turns.
int hostParseAngle(const char* text, double* turns) {
    Scanner scanner(text);
    const double sign = scanner.takeSign();
    std::optional<double> degrees = scanner.takeMagnitude();
    if (degrees && (scanner.take(kDegreeSign) || scanner.take(kAnsiDegreeSign))) {
        *degrees += scanner.takeCounted("'") / 60;
        *degrees += scanner.takeCounted("\"") / 3600;
    }
    return scanner.finish(degrees, sign / kDegreesPerTurn, turns);
}
