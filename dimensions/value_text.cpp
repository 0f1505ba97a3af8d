// The characters that a dimension shows.
#include "dimensions/value_text.h"

#include "dimensions/label.h"
#include "dimensions/record.h"
#include "host/text_editing.h"
#include "host/vectors.h"
#include "text/text.h"

#include <cmath>

namespace dimensions {
namespace {

// The template is cut at the first character that would start beyond this many bytes.
constexpr std::size_t kLongestText = 400;

// Room for any number that a formatter writes: the largest double in full, 309 digits, with as many
// decimals as a precision code asks for, a sign and a unit. A formatter cuts what has no room, and a number
// cut short reads as another.
constexpr int kNumberRoom = 512;

// It also keeps precisionOfStep away from zero, whose logarithm is not finite and which no
// multiplication brings to a goal. A decimal step gets at most 9 places.
constexpr double kSmallestStep = 1e-9;

// Commands of the text object.
constexpr char kBeginFraction[] = "\xFF(";
constexpr char kFractionBar[] = "\xFF/";
constexpr char kEndFraction[] = "\xFF)";
constexpr char kBeginStack[] = "\xFF^";
constexpr char kLowerLine[] = "\xFF\n";
constexpr char kEndStack[] = "\xFF@";
constexpr char kPercentSize[] = "\xFF%";
// The size is a single character whose code is the percentage, not digits, and it directly follows
// kPercentSize.
constexpr char kFullSize = 100;

const char* plusMinusSign() { return hostIsDoubleByteText() ? "\x81\x7D" : "\xB1"; }

// Whether fractions are written depends on the precision code alone, so the host's own flag for
// them is removed first. The zero flags are only added: false does not clear one that the host has
// set.
int formatFlags(int precision, bool leadingZero, bool trailingZeros) {
    return (hostGetNumberFormatFlags() & ~NUMBER_FRACTIONS) |
           (precision & kFractionalPrecision ? NUMBER_FRACTIONS : 0) |
           (leadingZero ? NUMBER_LEADING_ZERO : 0) | (trailingZeros ? NUMBER_TRAILING_ZEROS : 0);
}

int valueFlags(const MeztorRec& dimension) {
    return formatFlags(dimension.precision, dimension.zeroFlags & VALUE_LEADING_ZERO,
                       dimension.zeroFlags & VALUE_TRAILING_ZEROS);
}

int toleranceFlags(const MeztorRec& dimension) {
    return formatFlags(dimension.tolPrecision, dimension.zeroFlags & TOLERANCE_LEADING_ZERO,
                       dimension.zeroFlags & TOLERANCE_TRAILING_ZEROS);
}

std::string stacked(const std::string& upper, const std::string& lower) {
    return kBeginStack + upper + kLowerLine + lower + kEndStack;
}

// "1 3/8" gets its 3 over its 8.
std::string withStackedFraction(std::string text) {
    // The edits run from the back to the front, so that the positions found earlier stay valid:
    // first the end behind the denominator, then the bar, then the blank before the numerator.
    // Where the digits run to the end of the text the search gives npos, which min turns into the
    // size. "3/8" has no blank, and gets the beginning in front.
    const std::size_t bar = text.find('/');
    if (bar == std::string::npos) return text;
    text.insert(std::min(text.find_first_not_of("0123456789", bar + 1), text.size()), kEndFraction);
    text.replace(bar, 1, kFractionBar);
    const std::size_t blank = text.rfind(' ', bar);
    return blank == std::string::npos ? kBeginFraction + text : text.replace(blank, 1, kBeginFraction);
}

// Lives for one call of buildValueText and only refers to the dimension. wholeText walks through
// the template, styledValue chooses the form for each value mark, and the numbers come from
// number(), with the precision and flags of either the value or the tolerance.
struct ValueWriter {
    const MeztorRec& dimension;
    NumberFormatter format;

    std::string number(double value, int precision, int flags) const {
        char text[kNumberRoom];
        format(value, kNumberRoom, text, precision, flags);
        return text;
    }

    // The deviation is added with its sign before the formatting rounds. A value of 10 with the
    // deviations 0.05 and -0.02 gives the limits 10.05 and 9.98 at two decimals.
    std::string value(double deviation = 0) const {
        return number(dimension.value + deviation, dimension.precision, valueFlags(dimension));
    }

    std::string valueIn(const char* unit) const {
        char text[kNumberRoom];
        hostFormatLength(dimension.value, 1, kNumberRoom, text, dimension.precision, unit,
                         kDocumentNumberFormat);
        return text;
    }

    std::string tolerance(double value) const {
        return number(value, dimension.tolPrecision, toleranceFlags(dimension));
    }

    // A zero is +0 above and -0 below.
    std::string upperDeviation() const {
        // The sign is written here and the formatter gets the magnitude, or a negative deviation
        // would show two signs and a positive one none.
        return (dimension.tolUpperValue < 0 ? '-' : '+') + tolerance(std::abs(dimension.tolUpperValue));
    }
    std::string lowerDeviation() const {
        return (dimension.tolLowerValue <= 0 ? '-' : '+') + tolerance(std::abs(dimension.tolLowerValue));
    }

    // A text that reads as a measure gives way to the formatted number, so that the precision and
    // zero settings apply to it. Only a text that does not parse is shown as it was typed.
    std::string userTextOr(const char* text, const std::string& otherwise) const {
        return text && !parseMeasure(dimension, text) ? text : otherwise;
    }

    std::string smallDeviations() const {
        // The size command stands in the upper line and the return to full size at the end of the
        // lower one, so both lines are small and what follows the stack is not. The parentheses
        // matter: a char added straight to kPercentSize would move the pointer instead of joining
        // text.
        return stacked(kPercentSize + (static_cast<char>(dimension.tolsize) +
                                       userTextOr(dimension.tolupper, upperDeviation())),
                       userTextOr(dimension.tollower, lowerDeviation()) + kPercentSize + kFullSize);
    }

    std::string styledValue() const {
        const double upper = dimension.tolUpperValue, lower = dimension.tolLowerValue;
        switch (dimension.dimstyle) {
        case STYLE_PLUS_MINUS:
            // Only the upper tolerance is used, for both directions. The user's own text stands
            // without the sign in front.
            return value() + ' ' + userTextOr(dimension.tolupper, plusMinusSign() + tolerance(upper));
        case STYLE_DEVIATIONS:     return value() + smallDeviations();
        case STYLE_LIMITS_STACKED: return stacked(value(upper), value(lower));
        case STYLE_LIMITS_IN_LINE: return value(upper) + " - " + value(lower);
        case STYLE_DUAL_UNITS:     return stacked(valueIn("inch"), valueIn("mm"));
        default:                   return withStackedFraction(value());
        }
    }

    std::string wholeText() const {
        const std::string_view pattern = templateOf(dimension);
        std::string text;
        for (const char character : pattern) {
            // Tested between characters of the template only, so a value once begun is written
            // whole with its closing commands, even if it ends beyond the limit.
            if (text.size() > kLongestText) break;
            if (character == kValueMark)
                text += styledValue();
            else
                text += character;
        }
        // Without a value mark the loop has written no deviations, so they are added at the end,
        // at the full size and from the numbers alone.
        if (dimension.dimstyle == STYLE_DEVIATIONS && pattern.find(kValueMark) == std::string_view::npos)
            text += stacked(upperDeviation(), lowerDeviation());
        return text;
    }
};

double distanceFromInteger(double number) { return std::abs(number - hostRoundToInt(ROUND_NEAREST, number)); }

// The number must be above zero and the factor above 1, or the loop would not end. A number
// already at the goal gives 0.
int multiplicationsToReach(double number, double factor, double goal) {
    int count = 0;
    for (; number < goal; number *= factor) ++count;
    return count;
}

// Whether the text is these characters alone, in the one paragraph that setting them leaves: a plug-in may
// have added paragraphs behind the first.
bool showsOnly(const MeztorRec& dimension, std::string_view chars) {
    const ParaRec* first = dimension.textObject->paraHead;
    return first && !dimension.textObject->after(first) && labelChars(dimension) == chars;
}

} // namespace

void buildValueText(const MeztorRec& dimension, NumberFormatter format) {
    if (!dimension.textObject) return;
    const std::string text = ValueWriter{dimension, format}.wholeText();
    if (showsOnly(dimension, text)) return; // laid out again as it was: nothing to allocate
    setTextAttrs(dimension.textObject, TEXT_ATTR_CHARS, text.data(), static_cast<int>(text.size()),
                 TEXT_ATTR_END);
}

// Angles are written as plain decimals, without the zero flags; lengths follow the flags of the
// tolerance.
std::string toleranceText(const MeztorRec& dimension, double tolerance) {
    char text[kNumberRoom];
    if (isAngular(dimension))
        hostFormatDecimal(tolerance, kNumberRoom, text, dimension.tolPrecision);
    else
        hostFormatLengthText(tolerance, kNumberRoom, text, dimension.tolPrecision, toleranceFlags(dimension));
    return text;
}

std::optional<double> parseMeasure(const MeztorRec& dimension, const char* text) {
    double measure = 0;
    const auto parse = isAngular(dimension) ? hostParseAngle : hostParseLength;
    return text && parse(text, &measure) == 0 ? std::optional(measure) : std::nullopt;
}

// The low bits count how often 1 is divided, and the fraction bit chooses halves or tenths: a
// count of 3 gives 0.125 or 0.001, and a count of 0 gives 1.
double precisionStep(int code) {
    double step = 1;
    for (int count = code & kPrecisionCountMask; count > 0; --count)
        step *= code & kFractionalPrecision ? 0.5 : 0.1;
    return step;
}

std::string precisionStepText(int code) {
    char text[kNumberRoom];
    hostFormatLength(precisionStep(code), 0, kNumberRoom, text, code, nullptr, kDocumentNumberFormat);
    return text;
}

std::optional<int> precisionOfStep(double step) {
    step = std::abs(step);
    if (!std::isfinite(step) || step < kSmallestStep) return std::nullopt;
    // The step is taken as a fraction when it lies nearer to a power of two than to one of ten, on
    // a logarithmic scale. For 0.125 the distances are 0 and about 0.1, so it becomes a fraction
    // with count 3. A tie, as for 1, goes to decimals.
    if (distanceFromInteger(std::log2(step)) < distanceFromInteger(std::log10(step)))
        return kFractionalPrecision + multiplicationsToReach(step, 2, 1);
    // The goal is 0.5 and not 1 because multiplying by ten rounds, and a product just under 1
    // would cost a decimal too many. It also rounds to the nearer step: 0.007 goes to 0.07 and
    // 0.7, so it gets 2 decimals.
    return multiplicationsToReach(step, 10, 0.5);
}

} // namespace dimensions
