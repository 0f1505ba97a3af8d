// Reading 80-column records at any offset through one page of the file, with any kind of line end.
#include "iges/record_file.h"

#include "iges/failures.h"
#include "iges/numbers.h"

#include <algorithm>
#include <limits>

namespace iges {

// Cuts the file into records by its line ends, or into blocks of 80 bytes where it has none.
// open() settles the kind of line end first, because readstring() chooses its terminator by it.
// All bytes come through bytesFrom(), which keeps recently used pages in memory, so callers may
// jump between distant offsets with cursors of their own.
int igesColumnInt(const Record& record, int from, int to) {
    return igesParseInt(record.columns(from, to)).value_or(0);
}

bool RecordFile::open(const char* path) {
    file.reset(std::fopen(path, "rb"));
    if (!file) return false;
    // The pages do the buffering, so a second buffer in the stream would only add a copy.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    lineEnd = detectLineEnd();
    return true;
}

void RecordFile::readstring(FileOffset& cursor, Record& record) {
    using enum IgesLineEndType;
    record.length = 0;
    record.metEndOfFile = false;
    if (lineEnd == None) {
        copyUpTo(std::nullopt, Record::kColumns, cursor, record);
    } else if (copyUpTo(lineEnd == Cr || lineEnd == CrLf ? '\r' : '\n', Record::kCapacity, cursor, record)) {
        if (lineEnd == CrLf) passSecondLineEnd('\n', cursor);
        if (lineEnd == LfCr) passSecondLineEnd('\r', cursor);
    }
    // The blanks overwrite what an earlier record left in the columns, so section() and columns()
    // can be used on a short record.
    for (int column = record.length; column < Record::kColumns; ++column) record.text[column] = ' ';
}

// As much as lies in one page; nothing at the end of the file.
std::string_view RecordFile::bytesFrom(FileOffset offset) {
    const FileOffset start = offset - offset % kPageSize;
    const auto holdsOffset = [&](const Page& page) { return page.lastUse != 0 && page.start == start; };
    if (!holdsOffset(*current)) {
        const auto found = std::ranges::find_if(pages, holdsOffset);
        // Pages never loaded have lastUse 0 and go first, then the one least recently used.
        // Repeated hits on the current page need no new stamp, since it already has the highest.
        current = &*(found != pages.end() ? found : std::ranges::min_element(pages, {}, &Page::lastUse));
        if (found == pages.end()) load(*current, start);
        current->lastUse = ++clock;
    }
    const std::string_view bytes(current->bytes.data(), current->size);
    // The limit keeps substr() from throwing past the end. In a file of 10000 bytes, offset 10000
    // lies 1808 into the page at 8192, which holds 1808 bytes, so the view is empty.
    return bytes.substr(std::min<std::size_t>(offset - start, bytes.size()));
}

void RecordFile::load(Page& page, FileOffset start) {
    constexpr FileOffset kFarthestSeek = std::numeric_limits<std::int32_t>::max();
    const auto position = static_cast<long>(start);
    page.start = start;
    page.size = 0;
    // A long may have only 32 bits, so farther offsets are not sought. The page then stays empty
    // and reads as the end of the file. Reading straight on needs no seek.
    if (start > kFarthestSeek || (start != filePosition && std::fseek(file.get(), position, SEEK_SET) != 0))
        return hostDebugPrint("[readstring] Error returned by fseek. fpos:%ld\n", position);
    page.size = std::fread(page.bytes.data(), 1, kPageSize, file.get());
    filePosition = start + static_cast<FileOffset>(page.size);
}

std::optional<char> RecordFile::byteAt(FileOffset offset) {
    const std::string_view bytes = bytesFrom(offset);
    return bytes.empty() ? std::nullopt : std::optional(bytes.front());
}

IgesLineEndType RecordFile::detectLineEnd() {
    using enum IgesLineEndType;
    constexpr FileOffset kLongestFirstLine = 256;
    for (FileOffset offset = 0; offset < kLongestFirstLine; ++offset) {
        if (byteAt(offset) == '\r') return byteAt(offset + 1) == '\n' ? CrLf : Cr;
        if (byteAt(offset) == '\n') return byteAt(offset + 1) == '\r' ? LfCr : Lf;
    }
    return None;
}

// True when the terminator was met; the cursor is then past it.
bool RecordFile::copyUpTo(std::optional<char> terminator, int limit, FileOffset& cursor, Record& record) {
    while (record.length < limit) {
        // A record may straddle pages: 80 bytes from offset 8150 come as 42 from one page and 38
        // from the next.
        const std::string_view bytes = bytesFrom(cursor).substr(0, limit - record.length);
        if (bytes.empty()) {
            record.metEndOfFile = true;
            break;
        }
        const std::size_t end = terminator ? bytes.find(*terminator) : std::string_view::npos;
        const auto count = static_cast<int>(bytes.copy(record.text.data() + record.length, end));
        record.length += count;
        cursor += count;
        if (end != std::string_view::npos) {
            ++cursor;
            return true;
        }
    }
    return false;
}

void RecordFile::passSecondLineEnd(char expected, FileOffset& cursor) {
    const std::optional<char> found = byteAt(cursor);
    // Any other byte is not skipped, and at the end of the file the second character may be
    // absent.
    if (found == expected)
        ++cursor;
    else if (found)
        alert("wBad Line Feed");
}

} // namespace iges
