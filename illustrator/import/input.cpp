// Reading lines, counted bytes and integers.
#include "illustrator/import/input.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace kolvet {

// Reads lines, counted bytes and integers from a block of bytes. The reads share one offset that
// never passes the end. Once getChar has met the end, it and readLine raise until seek clears that
// state; a seek to -1, say, goes to the end, where getChar answers kEndOfInput.
void PdfInput::seek(std::int64_t position) {
    const bool isInside = position >= 0 && std::cmp_less(position, bytes.size());
    offset = isInside ? static_cast<std::size_t>(position) : bytes.size();
    endMet = false;
}

bool PdfInput::accept(std::string_view expected) {
    if (!rest().starts_with(expected)) return false;
    offset += expected.size();
    return true;
}

std::string_view PdfInput::take(std::size_t count) {
    const std::string_view taken = rest().substr(0, count);
    if (taken.size() < count) raiseImportError("premature EOF");
    offset += count;
    return taken;
}

std::string_view PdfInput::readLine() {
    requireMore();
    const std::string_view text = rest();
    const auto end = std::ranges::find_if(text, [](char c) { return c == '\n' || c == '\r'; });
    const std::string_view line = take(static_cast<std::size_t>(end - text.begin()));
    // A last line without a line end meets the end here, so atEnd turns true at once.
    if (getChar() == '\r') accept("\n");
    return line;
}

std::int32_t takeInteger(std::string_view& text) {
    using Limits = std::numeric_limits<std::int32_t>;
    while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // On overflow from_chars leaves the number alone but still passes the digits, so 9999999999
    // gives 2147483647 and is consumed whole.
    if (error == std::errc::result_out_of_range) number = text.front() == '-' ? Limits::min() : Limits::max();
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return number;
}

} // namespace kolvet
