// The syntax of scripts.
#include "standin/orvane/script/scanner.h"

#include <charconv>

namespace standin {
namespace {

constexpr int kMaxProcedureDepth = 100;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool isDelimiter(char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

Value executableName(std::string_view text) { return Value::name(text).withExecutable(true); }

template <typename Number>
std::optional<Value> parseWhole(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return Value(number);
}

} // namespace

std::optional<Value> parseNumber(std::string_view text) {
    const std::string_view digits = text.starts_with('+') || text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || !(isDigit(digits.front()) || digits.front() == '.')) return std::nullopt;
    if (text.starts_with('+')) text = digits;
    if (std::optional<Value> integer = parseWhole<int>(text)) return integer;
    return parseWhole<double>(text);
}

std::optional<Value> Scanner::next() {
    skipBlanks();
    valueLine_ = line_;
    if (rest_.empty()) return std::nullopt;
    return readValue(0);
}

char Scanner::take() {
    const char c = rest_.front();
    rest_.remove_prefix(1);
    if (c == '\n') ++line_;
    return c;
}

void Scanner::skipBlanks() {
    bool inComment = false;
    while (!rest_.empty() && (inComment || isBlank(rest_.front()) || rest_.front() == '%')) {
        const char c = take();
        inComment = c != '\n' && (inComment || c == '%');
    }
}

Value Scanner::readValue(int depth) {
    if (!isDelimiter(rest_.front())) {
        const std::string_view word = readWord();
        std::optional<Value> number = parseNumber(word);
        return number ? std::move(*number) : executableName(word);
    }
    const char delimiter = take();
    switch (delimiter) {
    case '(': return readString();
    case '{': return readProcedure(depth + 1);
    case '/': return Value::name(readWord());
    case '[':
    case ']': return executableName({&delimiter, 1});
    case '<':
    case '>':
        if (rest_.starts_with(delimiter)) return executableName(std::string(2, take()));
        [[fallthrough]];
    default: fail(ERR_SYNTAX, std::string("unexpected ") + delimiter);
    }
}

Value Scanner::readProcedure(int depth) {
    if (depth > kMaxProcedureDepth) fail(ERR_LIMIT, "procedures are nested too deeply");
    std::vector<Value> body;
    for (skipBlanks(); !rest_.starts_with('}'); skipBlanks()) {
        if (rest_.empty()) fail(ERR_SYNTAX, "{ is not closed");
        body.push_back(readValue(depth));
    }
    take();
    return Value(std::move(body)).withExecutable(true);
}

Value Scanner::readString() {
    std::string text;
    for (int open = 1; !rest_.empty();) {
        const char c = take();
        if (c == '(') ++open;
        if (c == ')' && --open == 0) return text;
        if (c == '\\' && !rest_.empty())
            readEscape(text);
        else
            text += c;
    }
    fail(ERR_SYNTAX, "( is not closed");
}

void Scanner::readEscape(std::string& text) {
    if (isOctalDigit(rest_.front())) {
        int code = 0;
        for (int digits = 0; digits < 3 && !rest_.empty() && isOctalDigit(rest_.front()); ++digits)
            code = code * 8 + (take() - '0');
        text += static_cast<char>(code);
        return;
    }
    switch (const char c = take()) {
    case 'n':  text += '\n'; break;
    case 'r':  text += '\r'; break;
    case 't':  text += '\t'; break;
    case '\n': break;
    default:   text += c; break;
    }
}

std::string_view Scanner::readWord() {
    std::size_t length = 0;
    while (length < rest_.size() && !isBlank(rest_[length]) && !isDelimiter(rest_[length])) ++length;
    const std::string_view word = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return word;
}

} // namespace standin
