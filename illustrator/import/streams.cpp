// Reading a stream by its length, and undoing Flate and ASCII85.
#include "illustrator/import/streams.h"

#include "common/guards.h"

#include <algorithm>
#include <limits>

#define ZLIB_CONST
#include <zlib.h>

namespace kolvet {
namespace {

// A few bytes can inflate to any size; no page that can be drawn is larger than this.
constexpr std::size_t kMaxDecodedSize = std::size_t{256} << 20;
// Inflated data passes through a buffer of this size, piece by piece, so the size of the result
// need not be known beforehand.
constexpr std::size_t kInflateChunk = 16 * 1024;

[[noreturn]] void raiseCorrupted() { raiseImportError("format error: stream data corrupted"); }

void appendDecoded(std::string& decoded, std::string_view bytes) {
    // The decoded text never grows past the limit, so this subtraction cannot wrap, as a sum of
    // the two sizes could.
    if (bytes.size() > kMaxDecodedSize - decoded.size()) raiseCorrupted();
    decoded += bytes;
}

// Five digits of base 85 give four bytes.
class Ascii85Group {
public:
    bool isEmpty() const { return count == 0; }

    void add(int c, std::string& decoded) {
        if (c < kZeroDigit || c > kHighestDigit) raiseCorrupted();
        addDigit(c);
        if (count == kDigits) emit(kDigits - 1, decoded);
    }

    // A short last group stands for one byte less than it has digits.
    void finish(std::string& decoded) {
        if (count == 0) return;
        if (count == 1) raiseCorrupted();
        // The missing digits are filled with the highest one, so that the bytes that are kept come
        // out right although the rest is cut off. "5l" has the digits 20 and 75; with three times
        // 84 behind them the value is 1090685999, whose top byte is 65, an "A". A single digit
        // cannot give a byte and is refused above.
        const std::size_t byteCount = count - 1;
        while (count < kDigits) addDigit(kHighestDigit);
        emit(byteCount, decoded);
    }

private:
    static constexpr int kZeroDigit = '!';
    static constexpr int kHighestDigit = 'u';
    static constexpr std::size_t kDigits = 5;

    void addDigit(int c) {
        // Five digits reach 4437053124, more than 32 bits hold. The 64-bit value keeps the excess,
        // so that emit can refuse it.
        value = value * 85 + static_cast<unsigned>(c - kZeroDigit);
        ++count;
    }

    // Writes the leading bytes, highest first, and clears the group for the next one.
    void emit(std::size_t byteCount, std::string& decoded) {
        if (value > std::numeric_limits<std::uint32_t>::max()) raiseCorrupted();
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        appendDecoded(decoded, {bytes, byteCount});
        *this = {};
    }

    std::uint64_t value = 0;
    std::size_t count = 0;
};

// The filters of an array are undone in the order listed, each on the result of the one before:
// with ASCII85Decode ahead of FlateDecode, the text form goes first and the inflating follows.
void applyFilters(const PDFToken& filter, std::string& bytes) {
    if (const PDFArrayToken* filters = filter.as<PDFArrayToken>()) {
        for (const TokenPtr& element : filters->elements) applyFilters(*element, bytes);
        return;
    }
    const PDFNameToken* name = filter.as<PDFNameToken>();
    if (name && name->text == "FlateDecode")
        bytes = decodeFlate(bytes);
    else if (name && name->text == "ASCII85Decode")
        bytes = decodeAscii85(bytes);
    else
        raiseImportError("unknown filter type");
}

} // namespace

std::string readStreamBody(PdfInput& input, const PDFDictToken& dictionary) {
    // Takes the rest of the keyword's line, so that the body begins with the next byte.
    input.readLine();
    // A missing length counts as 0 and ends in the same error as a zero or negative one.
    const int length = dictionary.entries.contains("Length") ? dictLookup(dictionary, "Length").getInt() : 0;
    if (length <= 0) raiseImportError("stream bas bad length");
    std::string bytes(input.take(static_cast<std::size_t>(length)));
    // With a line end between the body and "endstream", the first read gives an empty line and the
    // second takes the keyword. Without one, the first read has already taken it.
    if (input.readLine().empty()) input.readLine();
    if (dictionary.entries.contains("Filter")) applyFilters(dictLookup(dictionary, "Filter"), bytes);
    return bytes;
}

std::string decodeFlate(std::string_view encoded) {
    z_stream stream{};
    stream.next_in = reinterpret_cast<const Bytef*>(encoded.data());
    stream.avail_in = static_cast<uInt>(encoded.size());
    if (inflateInit(&stream) != Z_OK) raiseImportError("inflate error");
    // Set up only once the initialisation has succeeded, this frees zlib's state whichever way the
    // loop is left.
    const ScopeExit end([&] { inflateEnd(&stream); });

    std::string decoded;
    char chunk[kInflateChunk];
    for (int status = Z_OK; status != Z_STREAM_END;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH); // input that ends too soon gives Z_BUF_ERROR
        if (status != Z_OK && status != Z_STREAM_END) raiseCorrupted();
        // What inflate left of the buffer is subtracted, which gives the bytes it wrote. This
        // comes before the loop tests the status, so the output of the last call is kept too.
        appendDecoded(decoded, {chunk, sizeof chunk - stream.avail_out});
    }
    return decoded;
}

std::string decodeAscii85(std::string_view encoded) {
    PdfInput input(encoded);
    std::string decoded;
    Ascii85Group group;
    // The end mark must be looked for before each character, since "~" lies above the highest
    // digit and would be refused as one.
    while (!input.accept("~>")) {
        const int c = input.getChar();
        // Between groups a "z" is short for four zero bytes. Inside a group it goes to add, which
        // refuses it because it lies above "u".
        if (c == 'z' && group.isEmpty())
            appendDecoded(decoded, {"\0\0\0\0", 4});
        else if (!isWhiteSpace(c))
            group.add(c, decoded);
    }
    group.finish(decoded);
    return decoded;
}

} // namespace kolvet
