// The small PostScript-like machine that both readers run: tokens are pushed on an operand stack, and
// operators either build arrays and dictionaries or go to the reader's callback.
#pragma once

#include "illustrator/import/graphics_state.h"
#include "illustrator/import/input.h"
#include "illustrator/import/tokens.h"

#include <array>

namespace kolvet {

// The first four characters of an operator's name, the last of them in the lowest byte.
using OperatorCode = std::uint32_t;

constexpr OperatorCode operatorCode(std::string_view name) {
    OperatorCode code = 0;
    for (const char c : name.substr(0, sizeof code)) code = code << 8 | static_cast<unsigned char>(c);
    return code;
}

consteval OperatorCode operator""_op(const char* name, std::size_t length) {
    return operatorCode({name, length});
}

// False for an operator that it does not know, whose operands then stay on the stack.
using OperatorCallback = bool (*)(PdfParser& parser, std::string_view name, OperatorCode code);

class PdfParser {
public:
    // `owner` is for the callback, and both may be null.
    PdfParser(PdfDocument* owner, PdfInput& input, OperatorCallback callback)
        : owner(owner), input(input), callback(callback) {}

    // Executes tokens until the input ends or stop() is called.
    void run();
    void stop() { stopped = true; }
    void stopAfterNextToken();
    void executeOperator(std::string_view name);

    void push(TokenPtr token);
    void pushMark(std::string name = {});

    // A missing operand raises the same error as one of the wrong type, and "expected number" where any type
    // would do.
    TokenPtr pop();
    int popInt();
    double popNumber();
    std::unique_ptr<PDFDictToken> popDictionary();
    std::string popName();
    std::string popString(); // of a name, a string or a mark
    const PDFToken& peek(int depth = 0) const;
    void drop(int count);
    bool isStackEmpty() const { return operands.empty(); }

    // In file order.
    template <std::size_t count>
    std::array<double, count> popNumbers() {
        std::array<double, count> numbers;
        for (std::size_t i = count; i-- > 0;) numbers[i] = popNumber();
        return numbers;
    }

    // The number of tokens above the topmost mark, or the topmost of this name; -1 when there is none.
    int findMark() const { return depthOfLast(marks); }
    int findNamedMark(std::string_view name) const;
    // Drops the topmost mark with all above it, and answers its name.
    std::string popThroughMark();

    PdfDocument* const owner;
    PdfInput& input;
    GraphicsState state;

private:
    using Positions = std::vector<std::size_t>;

    void executeNextToken();
    TokenPtr popOrRaise(const char* message);
    std::vector<TokenPtr> popMarkedTokens();
    int depthOfLast(const Positions& positions) const;

    OperatorCallback callback;
    bool stopped = false;
    std::vector<TokenPtr> operands;
    // Where the marks stand. Unknown operators leave their operands behind, so a search would be quadratic.
    Positions marks;
    std::map<std::string, Positions, std::less<>> marksByName;
};

} // namespace kolvet
