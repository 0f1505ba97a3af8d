// Free-format parameters: those of an entity, or the Global section.
#pragma once

#include "host/space.h"
#include "iges/failures.h"
#include "iges/record_file.h"

#include <string>
#include <type_traits>

namespace iges {

struct Delimiters {
    char parameter = ',';
    char record = ';';
};

// What all parameter lists of a file share.
struct ParameterSource {
    RecordFile records;
    Delimiters delimiters;
    bool metMalformedReal = false; // and read it as 0
};

struct SectionLayout {
    char letter;
    int columns; // that hold parameters
};

constexpr SectionLayout kGlobalLayout{'G', 72};
constexpr SectionLayout kParameterLayout{'P', 64};

// A cursor in one parameter list. Every field after the record delimiter is empty, and an empty number is 0.
// Running out of the section, or meeting a real that is not finite, throws a ReadingError.
class Parameters {
public:
    // `recordsLeft` counts from the record at `start` to the end of the section.
    Parameters(ParameterSource& source, SectionLayout layout, FileOffset start, int recordsLeft);

    // Reads the two fields that begin the Global section, and makes them the file's delimiters. False, with
    // the delimiters unchanged, when they are malformed.
    bool readDelimiters();

    // The next field; of a string, the characters alone. It is valid until the next read.
    std::string_view igesNextField();
    // False once a field has ended at the record delimiter.
    bool hasMore() const { return !ended; }

    void skip(int fields);
    int integer();
    double real(double whenEmpty = 0);
    Vec3 point() { return {real(), real(), real()}; }
    Vec3 pointAt(double z) { return {real(), real(), z}; }

    // Reads `count` items of `fieldsEach` fields. Only the last may be left out, as trailing parameters can
    // be: a count that is negative or that the data does not bear out is a ReadingError.
    template <class Read>
    auto list(std::int64_t count, int fieldsEach, Read read) {
        require(count >= 0 && count - 1 <= mostFieldsLeft() / fieldsEach);
        std::vector<std::invoke_result_t<Read>> items;
        items.reserve(static_cast<std::size_t>(count < kUsualListSize ? count : kUsualListSize));
        for (std::int64_t left = count; left > 0; --left) {
            require(hasMore() || left == 1);
            items.push_back(read());
        }
        return items;
    }
    std::vector<int> pointers(int count);
    std::vector<double> reals(std::int64_t count);
    std::vector<Vec3> points(std::int64_t count);

private:
    static constexpr int kFieldCapacity = 320;
    static constexpr int kUsualListSize = 256;

    std::int64_t mostFieldsLeft() const;
    void nextRecord();
    char peek();
    char take();
    void skipBlanks();
    void append(char c);
    void copyString();
    std::optional<char> readDelimiter(char usual, std::optional<char> parameterDelimiter);

    ParameterSource& source;
    SectionLayout layout;
    FileOffset cursor;
    int recordsLeft;
    Record record;
    int column = 0;
    bool ended = false;
    std::array<char, kFieldCapacity> field;
    int fieldLength = 0;
};

} // namespace iges
