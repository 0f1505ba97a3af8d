// Bytes, numbers and strings on their way into the file.
#include "illustrator/export/context.h"

#include "host/memory.h"
#include "illustrator/export/errors.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kolvex {
namespace {

// Turns text and numbers into bytes, which all leave through writeBytes. writeFormatted checks
// each of its values before writeLine formats them, so a number out of range stops the export
// before any of its line is written.
constexpr std::size_t kMaxFormattedLength = 256; // a "%G" takes at most 14 characters
// Parentheses and the backslash are left out because they have a meaning within a PostScript
// string.
constexpr std::string_view kSafePunctuation = " ,.?!@#$%^&<>{}'\"[]-_+=";

bool isSafe(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           kSafePunctuation.find(c) != std::string_view::npos;
}

} // namespace

void ExportContext::writeBytes(const char* bytes, std::size_t count) {
    if (count > 0) std::fwrite(bytes, 1, count, output);
}

void ExportContext::writeText(std::string_view text) { writeBytes(text.data(), text.size()); }

// NaN fails as well, since it compares false with everything.
bool isWritable(double number) { return std::abs(number) <= std::numeric_limits<float>::max(); }

void requireWritable(double number) {
    if (!isWritable(number)) raiseExportError(MESSAGE_NUMBER_OUT_OF_RANGE);
}

double asWritten(double number) {
    char digits[kMaxFormattedLength];
    hostFormatString(digits, "%G", number);
    // Stays as the result if the digits cannot be parsed. Six significant digits turn 1234567 into
    // 1234570.
    double read = number;
    std::from_chars(digits, digits + std::strlen(digits), read);
    return read;
}

void ExportContext::writeLine(const char* format, ...) {
    char line[kMaxFormattedLength];
    va_list values;
    va_start(values, format);
    hostFormatStringV(line, format, values);
    va_end(values);
    writeText(line);
}

std::string escapeName(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (isSafe(c)) {
            escaped += c;
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            char octal[8];
            // The unsigned cast keeps high bytes to three digits: 0xE9 becomes \351.
            hostFormatString(octal, "\\%03o", unsigned{static_cast<unsigned char>(c)});
            escaped += octal;
        }
    }
    return escaped;
}

} // namespace kolvex
