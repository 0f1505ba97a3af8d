// The file as a sequence of 80-column records, read in any order through a buffer of fixed size.
#pragma once

#include "common/files.h"

#include <array>

namespace iges {

using FileOffset = std::uint32_t;

// The values are traced.
enum class IgesLineEndType { Cr = 0, Lf = 1, CrLf = 10, LfCr = 11, None = 99 };

struct Record {
    static constexpr int kColumns = 80;
    static constexpr int kCapacity = 257;

    std::array<char, kCapacity> text; // the columns that a short record lacks are blank
    int length = 0;
    bool metEndOfFile = false;

    bool isEmpty() const { return length == 0 || text[0] == '\0'; }
    char section() const { return text[72]; }
    // The columns after `from`, up to and with `to`.
    std::string_view columns(int from, int to) const { return {text.data() + from, text.data() + to}; }
};

// The integer in the columns after `from`, up to and with `to`; 0 when they are blank.
int igesColumnInt(const Record& record, int from, int to);

class RecordFile {
public:
    // Also finds the line-end type. False when the file cannot be opened.
    bool open(const char* path);
    IgesLineEndType lineEndType() const { return lineEnd; }

    // Reads the record at the cursor and moves the cursor past it. At the end of the file the record is
    // empty.
    void readstring(FileOffset& cursor, Record& record);

private:
    // An entity, its members and its matrices lie far apart in two sections, so several places are kept.
    static constexpr int kPageCount = 16;
    static constexpr FileOffset kPageSize = 8192;

    struct Page {
        FileOffset start = 0;
        std::size_t size = 0;
        std::uint64_t lastUse = 0; // 0 until it is loaded
        std::array<char, kPageSize> bytes;
    };

    std::string_view bytesFrom(FileOffset offset);
    void load(Page& page, FileOffset start);
    std::optional<char> byteAt(FileOffset offset);
    IgesLineEndType detectLineEnd();
    bool copyUpTo(std::optional<char> terminator, int limit, FileOffset& cursor, Record& record);
    void passSecondLineEnd(char expected, FileOffset& cursor);

    File file;
    FileOffset filePosition = 0;
    IgesLineEndType lineEnd = IgesLineEndType::None;
    std::vector<Page> pages = std::vector<Page>(kPageCount);
    Page* current = pages.data();
    std::uint64_t clock = 0;
};

} // namespace iges
