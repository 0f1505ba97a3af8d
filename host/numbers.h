// Numbers, lengths and angles as the user reads and types them. Lengths are in drawing units. Angles are in
// turns, and are written in degrees.
//
// A formatter writes at most `size` bytes, the terminator included, and answers the length of what it wrote.
// A parser takes a whole zero-terminated text, which may have blanks at both ends. It answers 0; otherwise
// ERR_NOT_NUMBER, and nothing is written.
#pragma once

// A precision code is a count n, for steps of 10^-n or, with this bit, of 1/2^n.
constexpr int kFractionalPrecision = 0x80;
constexpr int kPrecisionCountMask = 0x7F;

enum NumberFormatFlag : int {
    NUMBER_FRACTIONS = 0x02,      // 1 3/8 for 1.375
    NUMBER_LEADING_ZERO = 0x08,   // 0.5 for .5
    NUMBER_TRAILING_ZEROS = 0x10, // 1.500 for 1.5
};

// In place of flags: those of the document, with fractions when the precision code asks for them.
constexpr int kDocumentNumberFormat = -1;

using NumberFormatter = int (*)(double value, int size, char* buffer, int precision, int flags);

extern "C" {

// The NumberFormatFlag bits of the document.
int hostGetNumberFormatFlags();

// A length in the unit "inch" or "mm", or (null) in that of the document; with `showUnit` the unit's sign
// follows.
int hostFormatLength(double length, int showUnit, int size, char* buffer, int precision, const char* unit,
                     int flags);

// The NumberFormatters of the values that dimensions show.
int hostFormatLengthText(double length, int size, char* buffer, int precision, int flags);
int hostFormatArcLengthText(double length, int size, char* buffer, int precision, int flags);
int hostFormatAngleText(double turns, int size, char* buffer, int precision, int flags);

// An angle without the degree sign.
int hostFormatDecimal(double turns, int size, char* buffer, int precision);

// A decimal number, a fraction, or a whole number and a fraction: "-1.5", "3/8", "1 3/8".
int hostParseNumber(const char* text, double* number);
// Such a number, which "mm", "in", "inch" or the inch sign may follow.
int hostParseLength(const char* text, double* length);
// Degrees, which the degree sign and then minutes (') and seconds (") may follow.
int hostParseAngle(const char* text, double* turns);
}
