// The values that PDF and Illustrator files are made of.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kolvet {

class PdfDocument;
class PdfParser;
struct PDFToken;

using TokenPtr = std::unique_ptr<PDFToken>;

enum class TokenKind { Int, Float, Name, String, Op, Null, Mark, Bool, Array, Dict, Indirect };

struct PDFToken {
    explicit PDFToken(TokenKind kind) : kind(kind) {}
    PDFToken(const PDFToken&) = delete;
    PDFToken& operator=(const PDFToken&) = delete;
    virtual ~PDFToken() = default;

    // Pushes the token, whose owner is `self`; an operator is run instead.
    virtual void execute(PdfParser& parser, TokenPtr self) const;

    // Each raises an error for a token of another kind.
    virtual int getInt() const;
    virtual double getFloat() const;
    virtual const std::string& getString() const;

    // What a reference refers to, which may be another reference; any other token answers itself.
    virtual const PDFToken& referent() const { return *this; }
    // The end of the chain of references.
    const PDFToken& value() const;

    // Null for a token of another kind.
    template <class Token>
    const Token* as() const {
        return kind == Token::kKind ? static_cast<const Token*>(this) : nullptr;
    }

    const TokenKind kind;
    int nesting = 0; // the levels of arrays and dictionaries in it
};

template <TokenKind ownKind>
struct TokenOfKind : PDFToken {
    static constexpr TokenKind kKind = ownKind;
    TokenOfKind() : PDFToken(ownKind) {}
};

template <TokenKind ownKind>
struct TextToken final : TokenOfKind<ownKind> {
    explicit TextToken(std::string text) : text(std::move(text)) {}
    const std::string& getString() const override { return text; }

    std::string text;
};

using PDFNameToken = TextToken<TokenKind::Name>;     // without the slash
using PDFStringToken = TextToken<TokenKind::String>; // also the decoded bytes of a stream
using PDFMarkToken = TextToken<TokenKind::Mark>;     // the start of an array, a text, a layer...
using PDFNullToken = TokenOfKind<TokenKind::Null>;   // the end of the input

struct PDFIntToken final : TokenOfKind<TokenKind::Int> {
    explicit PDFIntToken(std::int32_t number) : number(number) {}
    int getInt() const override { return number; }
    double getFloat() const override { return number; }

    std::int32_t number;
};

struct PDFFloatToken final : TokenOfKind<TokenKind::Float> {
    explicit PDFFloatToken(double number) : number(number) {}
    double getFloat() const override { return number; }

    double number;
};

struct PDFBoolToken final : TokenOfKind<TokenKind::Bool> {
    explicit PDFBoolToken(bool truth) : truth(truth) {}

    bool truth;
};

struct PDFOpToken final : TokenOfKind<TokenKind::Op> {
    explicit PDFOpToken(std::string name) : name(std::move(name)) {}
    void execute(PdfParser& parser, TokenPtr self) const override;

    std::string name;
};

struct PDFArrayToken final : TokenOfKind<TokenKind::Array> {
    explicit PDFArrayToken(std::vector<TokenPtr> tokens);

    std::vector<TokenPtr> elements;
};

struct PDFDictToken final : TokenOfKind<TokenKind::Dict> {
    // From keys and values in turn. A key that comes twice keeps its first value.
    explicit PDFDictToken(std::vector<TokenPtr> tokens);

    std::map<std::string, TokenPtr, std::less<>> entries;
};

struct PDFIndirectToken final : TokenOfKind<TokenKind::Indirect> {
    PDFIndirectToken(PdfDocument& document, int number, int generation)
        : document(document), number(number), generation(generation) {}
    int getInt() const override { return value().getInt(); }
    const std::string& getString() const override { return value().getString(); }
    const PDFToken& referent() const override;

    PdfDocument& document;
    int number;
    int generation;
};

// The longest chain of objects that need one another to be understood. Real files have two or three, so a
// longer one is taken for a cycle.
constexpr int kMaxReferenceDepth = 32;

// The value under the key as it is stored, perhaps a reference; a null token when there is none.
const PDFToken& dictLookup(const PDFDictToken& dictionary, std::string_view key);

} // namespace kolvet
