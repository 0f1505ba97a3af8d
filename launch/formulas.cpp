// Translates infix formulas into the postfix text of scripts: "x = 2*(3+4);" becomes " /x 2 3 4 add mul def".
//
// Postfix order is the order in which an operator-precedence parser finishes with things, so each word goes
// straight to the output, in linear time. Operators that wait for their right operand lie on an explicit
// stack.
#include "launch/launch.h"

#include "common/script_values.h"

#include <algorithm>
#include <string>
#include <vector>

namespace launch {
namespace {

// Scanner

// Any other token is its own character. A statement's end is '\n', however it was written.
enum TokenKind : int { END_OF_TEXT = 0, NUMBER = 258, VAR = 259, FUNC = 260, UMINUS = 261 };

struct Token {
    int kind;
    std::string_view word; // what it is in a script
};

constexpr std::pair<std::string_view, std::string_view> kFunctions[] = {
    {"sin", "sin"},      {"cos", "cos"},     {"sqrt", "sqrt"}, {"atan", "atan"}, {"abs", "abs"},
    {"ceil", "ceiling"}, {"floor", "floor"}, {"log", "ln"},    {"log10", "log"},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isInNumber(char c) { return isDigit(c) || c == '.'; }
bool isInName(char c) { return isLetter(c) || isDigit(c); }

std::string_view takeWhile(std::string_view& text, bool (*belongs)(char)) {
    const std::string_view taken(text.begin(), std::ranges::find_if_not(text, belongs));
    text.remove_prefix(taken.size());
    return taken;
}

Token nameToken(std::string_view name) {
    for (const auto& [function, word] : kFunctions)
        if (name == function) return {FUNC, word};
    return {VAR, name};
}

Token takeToken(std::string_view& text) {
    takeWhile(text, isBlank);
    if (text.empty() || text.front() == '\0') return {END_OF_TEXT};
    const char first = text.front();
    if (isInNumber(first)) return {NUMBER, takeWhile(text, isInNumber)};
    if (isLetter(first)) return nameToken(takeWhile(text, isInName));
    text.remove_prefix(1);
    return {first == ';' || first == '\r' ? '\n' : static_cast<unsigned char>(first)};
}

// Parser

// An operator, or an open parenthesis, that waits for what follows it.
struct Pending {
    int kind;
    std::string_view word; // follows the operands; empty for a plain parenthesis
    int precedence;
    int symbols; // the tokens and operands that it stands for, which is what the stack's limit counts
};

constexpr int kMaxStackEntries = 10'000;
constexpr int kParenthesisLevel = 0;
constexpr Pending kNegation{UMINUS, "neg", 3, 1};
constexpr Pending kBinaryOperators[] = {
    {'+', "add", 1, 2}, {'-', "sub", 1, 2}, {'*', "mul", 2, 2}, {'/', "div", 2, 2}, {'^', "exp", 4, 2},
};

class Translator {
public:
    explicit Translator(std::string_view formulas) : rest(formulas) { advance(); }

    // None when there was an error. A line with a syntax error is skipped, so that later ones are checked
    // too.
    std::optional<std::string> translate() {
        bool failed = false;
        for (; token.kind != END_OF_TEXT; advance()) {
            if (token.kind == '\n' || statement()) continue;
            failed = true;
            hostDebugPrint("%s\n", isOverflowing() ? "parser stack overflow" : "parse error");
            if (isOverflowing()) break;
            while (token.kind != '\n' && token.kind != END_OF_TEXT) advance();
        }
        return failed ? std::nullopt : std::optional(std::move(output));
    }

private:
    // Stops at the statement's end, or at the token that is wrong.
    bool statement() {
        stack.clear();
        stackEntries = 0;
        std::string_view ahead = rest;
        const bool assigns = token.kind == VAR && takeToken(ahead).kind == '=';
        if (assigns) {
            output.append(" /").append(token.word);
            rest = ahead;
            advance();
        }
        if (!expression() || token.kind != '\n') return false;
        if (assigns) emit("def");
        return true;
    }

    bool expression() {
        do {
            if (!operand() || !closeParentheses()) return false;
        } while (binaryOperator());
        finishAbove(kParenthesisLevel);
        return stack.empty();
    }

    // A number or a variable, after any signs, functions and parentheses.
    bool operand() {
        for (; !isOverflowing(); advance()) {
            switch (token.kind) {
            case '-': push(kNegation); break;
            case '(': push({'(', "", kParenthesisLevel, 1}); break;
            case FUNC:
                push({FUNC, token.word, kParenthesisLevel, 2});
                if (advance(); token.kind != '(') return false;
                break;
            case NUMBER:
            case VAR:
                emit(token.word);
                advance();
                return true;
            default: return false;
            }
        }
        return false;
    }

    bool closeParentheses() {
        for (; token.kind == ')'; advance()) {
            finishAbove(kParenthesisLevel);
            if (stack.empty()) return false;
            finishTop();
        }
        return true;
    }

    bool binaryOperator() {
        const Pending* found = std::ranges::find(kBinaryOperators, token.kind, &Pending::kind);
        if (found == std::end(kBinaryOperators)) return false;
        const bool groupsToTheRight = found->kind == '^';
        finishAbove(groupsToTheRight ? found->precedence : found->precedence - 1);
        push(*found);
        advance();
        return true;
    }

    void push(const Pending& pending) {
        stack.push_back(pending);
        stackEntries += pending.symbols;
    }

    void finishTop() {
        if (!stack.back().word.empty()) emit(stack.back().word);
        stackEntries -= stack.back().symbols;
        stack.pop_back();
    }

    void finishAbove(int precedence) {
        while (!stack.empty() && stack.back().precedence > precedence) finishTop();
    }

    bool isOverflowing() const { return stackEntries >= kMaxStackEntries; }
    void advance() { token = takeToken(rest); }
    void emit(std::string_view word) { output.append(" ").append(word); }

    std::string_view rest;
    Token token{};
    std::vector<Pending> stack;
    int stackEntries = 0;
    std::string output;
};

} // namespace
} // namespace launch

int aDoCalc(const char* formulas, int length, int& translated) {
    return guarded(int{ERR_FAILED}, [&]() -> int {
        const auto script =
            launch::Translator({formulas, static_cast<std::size_t>(std::max(length, 0))}).translate();
        translated = script.has_value();
        return script && !script->empty() ? pushString(*script) : OP_OK;
    });
}
