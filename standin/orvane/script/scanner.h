// Turns script text into values, one at a time.
#pragma once

#include "standin/orvane/script/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace standin {

class Scanner {
public:
    explicit Scanner(std::string_view text) : rest_(text) {}

    // The next number, string, name or whole procedure; nothing at the end. Throws ERR_SYNTAX.
    std::optional<Value> next();
    // The line, from 1, on which that value began.
    int line() const { return valueLine_; }

private:
    char take();
    void skipBlanks();
    Value readValue(int depth);
    Value readProcedure(int depth);
    Value readString();
    void readEscape(std::string& text);
    std::string_view readWord();

    std::string_view rest_;
    int line_ = 1;
    int valueLine_ = 1;
};

// The number that the whole text spells, as an integer where it is one that fits.
std::optional<Value> parseNumber(std::string_view text);

} // namespace standin
