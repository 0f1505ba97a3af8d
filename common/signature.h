// The parser of operator signatures, shared by the compile-time check of handlers and by the interpreter.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// Text and CString both match a const char* input, but Text takes up a second parameter for its
// length.
enum class OperandKind {
    Integer,
    Boolean,
    Real,
    Text,
    CString,
    Value,
    Objects,
    IntArray,
    RealArray,
    Constant
};

struct SignatureItem {
    OperandKind kind = OperandKind::Integer;
    bool isOutput = false;
    int number = 0;             // the length of an array, or the value of a constant
    std::string_view className; // of "Q[class]"; points into the signature's text
};

struct Signature {
    // Parameters doubles this for its own array, since each item may be a Text that needs two
    // parameters.
    static constexpr std::size_t kMaxItems = 12;

    // A leading "!" clears this, and a handler that returns void fits a signature only then.
    bool hasStatus = true;
    std::size_t itemCount = 0;
    std::array<SignatureItem, kMaxItems> storage{};

    // The span looks into this Signature's storage, so it must not outlive it.
    constexpr std::span<const SignatureItem> items() const { return {storage.data(), itemCount}; }
};

// Parsing uses up the text from the front, so a parser serves for one call of parse().
class SignatureParser {
public:
    constexpr explicit SignatureParser(std::string_view text) : rest_(text) {}

    // Nothing for a malformed signature.
    constexpr std::optional<Signature> parse() {
        Signature signature;
        signature.hasStatus = !take('!');
        bool inOutputs = false;
        // A "/" ends the parse, and whatever follows it is ignored. An empty text gives a
        // signature without items.
        while (!rest_.empty() && !take('/')) {
            if (take(' ')) continue;
            // A second "#" falls through to readItem, which rejects it.
            if (!inOutputs && take('#')) {
                inOutputs = true;
                continue;
            }
            SignatureItem item;
            item.isOutput = inOutputs;
            // The count is tested before the item is read, so a thirteenth item makes the
            // signature malformed instead of overrunning the storage.
            if (signature.itemCount == Signature::kMaxItems || !readItem(item)) return std::nullopt;
            signature.storage[signature.itemCount++] = item;
        }
        return signature;
    }

private:
    static constexpr int kMaxNumber = 9999;

    constexpr bool take(char expected) {
        if (rest_.empty() || rest_.front() != expected) return false;
        rest_.remove_prefix(1);
        return true;
    }

    constexpr bool takeAnyOf(std::string_view letters) {
        for (const char letter : letters)
            if (take(letter)) return true;
        return false;
    }

    constexpr std::optional<int> takeNumber() {
        std::optional<int> number;
        // An empty optional compares below any number, so the first digit gets in. Stopping above
        // 999 keeps the result within 9999: "12345" yields 1234 and leaves the "5", on which the
        // caller then fails.
        while (!rest_.empty() && rest_.front() >= '0' && rest_.front() <= '9' && number <= kMaxNumber / 10) {
            number = number.value_or(0) * 10 + (rest_.front() - '0');
            rest_.remove_prefix(1);
        }
        return number;
    }

    constexpr bool readItem(SignatureItem& item) {
        // A plain "i" keeps the default kind, Integer; "i<12>" becomes a Constant with number 12.
        if (take('i')) return !take('<') || readConstant(item);
        if (take('A')) return take('{') && readArray(item);
        if (take('Q')) return readObjects(item);
        if (takeAnyOf("ILl")) return true;
        if (take('B'))
            item.kind = OperandKind::Boolean;
        else if (takeAnyOf("RD"))
            item.kind = OperandKind::Real;
        else if (take('S'))
            item.kind = OperandKind::Text;
        else if (take('C'))
            item.kind = OperandKind::CString;
        else if (take('O'))
            item.kind = OperandKind::Value;
        else
            return false;
        return true;
    }

    constexpr bool readConstant(SignatureItem& item) {
        const std::optional<int> constant = takeNumber();
        item.kind = OperandKind::Constant;
        item.number = constant.value_or(0);
        // A constant needs at least one digit and the closing ">", and cannot be an output.
        return constant && take('>') && !item.isOutput;
    }

    // The elements of an array are all ints or all doubles.
    constexpr bool readArray(SignatureItem& item) {
        while (!take('}')) {
            const int repeat = takeNumber().value_or(1);
            const bool isReal = takeAnyOf("RD");
            if (!isReal && !takeAnyOf("IiLl")) return false;
            const OperandKind kind = isReal ? OperandKind::RealArray : OperandKind::IntArray;
            // Ints and doubles may not mix once elements are counted. Runs add up: "A{2D3D}" gives
            // 5.
            if ((item.number > 0 && kind != item.kind) || item.number + repeat > kMaxNumber) return false;
            item.kind = kind;
            item.number += repeat;
        }
        // Rejects "A{}" and "A{0D}", which have no elements.
        return item.number > 0;
    }

    constexpr bool readObjects(SignatureItem& item) {
        item.kind = OperandKind::Objects;
        if (!take('[')) return true;
        const std::string_view start = rest_;
        std::size_t length = 0;
        for (; !take(']'); ++length) {
            // The text ended before the "]".
            if (rest_.empty()) return false;
            rest_.remove_prefix(1);
        }
        item.className = start.substr(0, length);
        return length > 0;
    }

    std::string_view rest_;
};
