// What tokens do, and the making of arrays and dictionaries.
#include "illustrator/import/tokens.h"

#include "illustrator/import/errors.h"
#include "illustrator/import/parser.h"
#include "illustrator/import/pdf_document.h"

#include <algorithm>

namespace kolvet {
namespace {

// Tokens are walked and destroyed by recursion, so the file must not choose the depth.
constexpr int kMaxNesting = 100;

// An empty list has nesting 1, and any other one more than its deepest element. As the depth grows
// by one at a time, testing for the exact limit is enough.
int nestingAround(const std::vector<TokenPtr>& tokens) {
    int deepest = 0;
    for (const TokenPtr& token : tokens) deepest = std::max(deepest, token->nesting);
    if (deepest == kMaxNesting) raiseImportError("unmatched ']'");
    return deepest + 1;
}

} // namespace

// Unless its kind does otherwise, a token is an operand: executing it hands its ownership to the
// parser's stack.
void PDFToken::execute(PdfParser& parser, TokenPtr self) const { parser.push(std::move(self)); }
int PDFToken::getInt() const { raiseImportError("expected int"); }
double PDFToken::getFloat() const { raiseImportError("expected float"); }
const std::string& PDFToken::getString() const { raiseImportError("expected name/string"); }

const PDFToken& PDFToken::value() const {
    const PDFToken* token = this;
    // The object referred to may be a reference again, so this goes on to the first token that is
    // none. References that lead in a circle are ended by the limit.
    for (int depth = 0; token->as<PDFIndirectToken>(); ++depth) {
        if (depth == kMaxReferenceDepth) raiseImportError("cannot deference indirect object");
        token = &token->referent();
    }
    return *token;
}

void PDFOpToken::execute(PdfParser& parser, TokenPtr) const { parser.executeOperator(name); }

PDFArrayToken::PDFArrayToken(std::vector<TokenPtr> tokens) : elements(std::move(tokens)) {
    // Has to look at the elements, since the parameter has been moved from.
    nesting = nestingAround(elements);
}

PDFDictToken::PDFDictToken(std::vector<TokenPtr> tokens) {
    if (tokens.size() % 2 != 0) raiseImportError("bad number of elements for dict");
    // Must come before the loop, which moves the values out and leaves null pointers in the list.
    nesting = nestingAround(tokens);
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const PDFNameToken* key = tokens[i]->as<PDFNameToken>();
        if (!key) raiseImportError("bad dictionary key");
        // The first value of a repeated key stays: "/A 1 /A 2" gives 1.
        entries.try_emplace(key->text, std::move(tokens[i + 1]));
    }
}

const PDFToken& PDFIndirectToken::referent() const { return document.resolveIndirect(number); }

const PDFToken& dictLookup(const PDFDictToken& dictionary, std::string_view key) {
    // Static, because the reference that is answered must outlive the call.
    static const PDFNullToken missing;
    const auto entry = dictionary.entries.find(key);
    if (entry == dictionary.entries.end()) return missing;
    return *entry->second;
}

} // namespace kolvet
