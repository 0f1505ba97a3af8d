// Reading free-format fields across records: delimiters, strings, integers, reals, pointers and points.
#include "iges/parameters.h"

#include "iges/numbers.h"

#include <cmath>

namespace iges {

// Joins the parameter columns of successive records into one stream of characters and cuts it into
// fields. peek() and take() supply the characters, igesNextField() gathers them in a buffer that
// the next read reuses, and the typed readers convert the result. The delimiters belong to the
// source, so those that readDelimiters() finds also govern later lists, and it must run before
// other fields are read.
Parameters::Parameters(ParameterSource& source, SectionLayout layout, FileOffset start, int recordsLeft)
    : source(source), layout(layout), cursor(start), recordsLeft(recordsLeft) {
    nextRecord();
}

bool Parameters::readDelimiters() {
    const Delimiters usual;
    // With 1H,,1H;, the first call takes 1H,, and gives the comma; the second takes 1H;, and gives
    // the semicolon.
    const std::optional<char> parameter = readDelimiter(usual.parameter, std::nullopt);
    const std::optional<char> last = parameter ? readDelimiter(usual.record, parameter) : std::nullopt;
    if (last) source.delimiters = {*parameter, *last};
    return last.has_value();
}

// An empty field, or a string of one character. The first of the two ends with the delimiter that it gives.
std::optional<char> Parameters::readDelimiter(char usual, std::optional<char> parameterDelimiter) {
    char delimiter = usual;
    skipBlanks();
    if (peek() != parameterDelimiter.value_or(usual)) {
        if (take() != '1' || take() != 'H') return std::nullopt;
        delimiter = take();
        skipBlanks();
    }
    if (peek() == parameterDelimiter.value_or(delimiter)) take();
    return delimiter;
}

std::string_view Parameters::igesNextField() {
    if (ended) return {};
    skipBlanks();
    fieldLength = 0;
    int stringLength = 0;
    bool allDigits = true;
    const Delimiters delimiters = source.delimiters;
    for (char c = take(); c != delimiters.parameter; c = take()) {
        if (c == delimiters.record) {
            ended = true;
            break;
        }
        // Only a count made wholly of digits starts a string. In 5HA,B; , the five characters
        // after H are copied, stringLength keeps the last blank from being trimmed, and the final
        // comma ends the field.
        if (c == 'H' && allDigits && fieldLength > 0) {
            copyString();
            stringLength = fieldLength;
        } else {
            append(c);
        }
        allDigits = allDigits && isDigit(c);
    }
    while (fieldLength > stringLength && field[fieldLength - 1] == ' ') --fieldLength;
    return {field.data(), static_cast<std::size_t>(fieldLength)};
}

// Replaces the count that the field holds by that many characters, delimiters included.
void Parameters::copyString() {
    const int length = *igesParseInt({field.data(), static_cast<std::size_t>(fieldLength)});
    if (length > kFieldCapacity) alert("wString exceeds buffer size");
    fieldLength = 0;
    // Characters that append() drops are taken as well, so that the cursor ends up behind the
    // string.
    for (int i = 0; i < length; ++i) append(take());
}

void Parameters::skip(int fields) {
    for (int i = 0; i < fields; ++i) igesNextField();
}

int Parameters::integer() { return igesParseInt(igesNextField()).value_or(0); }

double Parameters::real(double whenEmpty) {
    const std::string_view text = igesNextField();
    if (text.empty()) return whenEmpty;
    const std::optional<double> value = igesParseReal(text);
    if (!value) source.metMalformedReal = true;
    // 1E400 is read as infinity and throws, whereas a malformed field passes as 0.
    require(!value || std::isfinite(*value));
    return value.value_or(0);
}

std::vector<int> Parameters::pointers(int count) {
    return list(count, 1, [&] { return integer(); });
}

std::vector<double> Parameters::reals(std::int64_t count) {
    return list(count, 1, [&] { return real(); });
}

std::vector<Vec3> Parameters::points(std::int64_t count) {
    return list(count, 3, [&] { return point(); });
}

// A field takes at least the column of its delimiter.
std::int64_t Parameters::mostFieldsLeft() const {
    // At column 10 of 64 with two records left this is 2 * 64 + 54 = 182, so list() accepts at
    // most 182 / 3 + 1 = 61 points.
    return ended ? 0 : std::int64_t{recordsLeft} * layout.columns + (layout.columns - column);
}

void Parameters::nextRecord() {
    require(recordsLeft > 0);
    --recordsLeft;
    source.records.readstring(cursor, record);
    // Past the end of the file a record is all blanks, and so fails here.
    require(record.section() == layout.letter);
    column = 0;
}

char Parameters::peek() {
    // The next record is fetched only when another character is wanted, so a list may end in the
    // last column of its section.
    if (column == layout.columns) nextRecord();
    return record.text[column];
}

char Parameters::take() {
    const char c = peek();
    ++column;
    return c;
}

void Parameters::skipBlanks() {
    while (peek() == ' ') ++column;
}

// What does not fit is dropped.
void Parameters::append(char c) {
    if (fieldLength < kFieldCapacity) field[fieldLength++] = c;
}

} // namespace iges
