// The operand stack, and the operators that every reader has.
#include "illustrator/import/parser.h"

#include "illustrator/import/tokenizer.h"

namespace kolvet {

// Executes tokens one by one against a stack of operands. Operands are pushed, closing brackets
// gather what lies above the topmost mark, and other operators go to the callback, which pops what
// it needs. Two indexes record where the marks stand; push and popOrRaise are the only places that
// change the stack, and they keep both in step with it.
void PdfParser::run() {
    while (!input.atEnd() && !stopped) executeNextToken();
}

void PdfParser::stopAfterNextToken() {
    // That token may ask for the same again, and must not get it.
    if (!std::exchange(stopped, true)) executeNextToken();
}

void PdfParser::executeNextToken() {
    TokenPtr token = nextToken(input);
    // The token is handed the pointer that owns it, so it can be stored without a copy. Moving the
    // pointer leaves the object in place, and this reference stays good for the call.
    const PDFToken& executed = *token;
    executed.execute(*this, std::move(token));
}

void PdfParser::executeOperator(std::string_view name) {
    // A code holds four characters only, so "false" would look like any name that begins with
    // "fals"; the booleans are therefore compared by their whole names.
    const OperatorCode code = operatorCode(name);
    if (code == "]"_op)
        push(std::make_unique<PDFArrayToken>(popMarkedTokens()));
    else if (code == ">>"_op)
        push(std::make_unique<PDFDictToken>(popMarkedTokens()));
    else if (name == "true" || name == "false")
        push(std::make_unique<PDFBoolToken>(name == "true"));
    else if (code == "mark"_op)
        pushMark();
    else if (callback)
        callback(*this, name, code);
}

void PdfParser::push(TokenPtr token) {
    if (const PDFMarkToken* mark = token->as<PDFMarkToken>()) {
        // The size before the push is the index that the mark is about to get: on a stack of two
        // tokens it is 2.
        marks.push_back(operands.size());
        marksByName[mark->text].push_back(operands.size());
    }
    operands.push_back(std::move(token));
}

void PdfParser::pushMark(std::string name) { push(std::make_unique<PDFMarkToken>(std::move(name))); }

TokenPtr PdfParser::popOrRaise(const char* message) {
    if (operands.empty()) raiseImportError(message);
    TokenPtr token = std::move(operands.back());
    operands.pop_back();
    if (const PDFMarkToken* mark = token->as<PDFMarkToken>()) {
        // The token popped was the topmost, so if it is a mark, its position is the last in both
        // indexes.
        marks.pop_back();
        marksByName[mark->text].pop_back();
    }
    return token;
}

TokenPtr PdfParser::pop() { return popOrRaise("expected number"); }
int PdfParser::popInt() { return popOrRaise("expected int")->getInt(); }
std::string PdfParser::popString() { return popOrRaise("expected name/string")->getString(); }

double PdfParser::popNumber() {
    const TokenPtr token = pop();
    if (!token->as<PDFFloatToken>() && !token->as<PDFIntToken>()) raiseImportError("expected number");
    return token->getFloat();
}

std::unique_ptr<PDFDictToken> PdfParser::popDictionary() {
    // The type is checked before the pop, which makes the cast below valid and leaves a token of
    // another type on the stack.
    if (operands.empty() || !peek().as<PDFDictToken>()) raiseImportError("expected dictionary");
    return std::unique_ptr<PDFDictToken>(static_cast<PDFDictToken*>(pop().release()));
}

std::string PdfParser::popName() {
    if (operands.empty() || !peek().as<PDFNameToken>()) raiseImportError("format error: expected name");
    return popString();
}

const PDFToken& PdfParser::peek(int depth) const {
    if (depth >= std::ssize(operands)) raiseImportError("expected number");
    return *operands.rbegin()[depth];
}

void PdfParser::drop(int count) {
    // Tokens go one at a time through pop, so that any marks among them leave the indexes too.
    for (; count > 0; --count) pop();
}

int PdfParser::depthOfLast(const Positions& positions) const {
    // With five operands and the mark at index 2, the depth is 5 - 1 - 2 = 2, the number of tokens
    // above it.
    return positions.empty() ? -1 : static_cast<int>(operands.size() - 1 - positions.back());
}

int PdfParser::findNamedMark(std::string_view name) const {
    const auto named = marksByName.find(name);
    return named == marksByName.end() ? -1 : depthOfLast(named->second);
}

std::string PdfParser::popThroughMark() {
    if (marks.empty()) raiseImportError("format error: expected mark");
    // Once the tokens above it are gone the mark itself is on top, and popString answers its name.
    drop(findMark());
    return popString();
}

// The tokens above the topmost mark, in file order. The mark goes too.
std::vector<TokenPtr> PdfParser::popMarkedTokens() {
    if (marks.empty()) raiseImportError("unmatched ']'");
    std::vector<TokenPtr> tokens(static_cast<std::size_t>(findMark()));
    // Pops give the last token first, so the slots are filled from the back: for [1 2 3] the 3
    // goes into slot 2.
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) *token = pop();
    pop();
    return tokens;
}

} // namespace kolvet
