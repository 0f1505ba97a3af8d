// The bounded source of characters through which every byte of a file is read.
#pragma once

#include "illustrator/import/errors.h"

#include <cstdint>
#include <string_view>

namespace kolvet {

constexpr int kEndOfInput = -1;

constexpr bool isWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Reads bytes that it does not own. As with a stream, the input is at its end only once a read has met the
// end; to read on from there raises "premature EOF".
class PdfInput {
public:
    explicit PdfInput(std::string_view bytes) : bytes(bytes) {}

    bool atEnd() const { return endMet; }
    std::size_t position() const { return offset; }
    // What has not been read yet.
    std::string_view rest() const { return bytes.substr(offset); }

    // Leaves the end state. A position outside the bytes is their end.
    void seek(std::int64_t position);

    // A byte, or kEndOfInput.
    int getChar() {
        requireMore();
        endMet = offset == bytes.size();
        return endMet ? kEndOfInput : static_cast<unsigned char>(bytes[offset++]);
    }

    // Gives back what getChar has just answered.
    void putBack(int c) {
        if (c != kEndOfInput) --offset;
    }

    // Takes the next characters if they are these.
    bool accept(std::string_view expected);

    // Exactly that many bytes.
    std::string_view take(std::size_t count);

    // Up to LF, CR, CR LF or the end of the input, without the line end.
    std::string_view readLine();

private:
    void requireMore() const {
        if (endMet) raiseImportError("premature EOF");
    }

    std::string_view bytes;
    std::size_t offset = 0;
    bool endMet = false;
};

// Takes white space and a decimal integer from the front of the text. It saturates, and is 0 when missing.
std::int32_t takeInteger(std::string_view& text);

} // namespace kolvet
