// The interpreter's values: an owning handle over ScriptValue, and the shared bodies that it points at.
#pragma once

#include "host/script.h"
#include "host/space.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace standin {

// What a word throws. It is caught before control returns to a plug-in or a program.
struct ScriptError {
    int status;
    std::string message;
    std::string word = {}; // the innermost word that was running
};

// Throws a ScriptError; without a message, the usual one for the status is taken.
[[noreturn]] void fail(int status, std::string message = {});
// Throws unless the status is 0.
void require(int status);
std::string describeStatus(int status);

// Names are interned, so that equal names are one pointer.
using Name = const std::string*;
Name intern(std::string_view text);

class Dictionary;

// Copies share strings, arrays and dictionaries. The accessors throw ERR_TYPE for a value of another type.
class Value {
public:
    Value() = default;
    Value(bool truth);
    Value(int number);
    Value(double number);
    Value(std::string text);
    Value(const char* text) : Value(std::string(text)) {}
    Value(std::vector<Value> elements);
    Value(std::span<const double> numbers);
    Value(const Vec3& point) : Value(std::span<const double>(point.data(), 3)) {}
    // Holds a reference on the object or list; a null pointer gives null.
    Value(ObjectHeader* object);
    Value(const void*) = delete; // would otherwise become a boolean

    static Value name(std::string_view text);
    static Value mark();
    static Value newDictionary();
    static Value builtIn(std::function<void()> action);
    // A new list of the one object: what a word that makes an object answers.
    static Value listOf(ObjectHeader* object);
    static Value listOf(std::span<ObjectHeader* const> objects);
    // A copy of a value that stays its owner's.
    static Value copyOf(const ScriptValue& value);
    // Takes over a value; a static one is copied.
    static Value adopt(const ScriptValue& value);

    Value(const Value& other) : raw_(other.raw_) { retain(); }
    Value(Value&& other) noexcept : raw_(std::exchange(other.raw_, {})) {}
    Value& operator=(Value other) noexcept {
        std::swap(raw_, other.raw_);
        return *this;
    }
    ~Value() {
        if (!raw_.isStatic()) drop();
    }

    const ScriptValue& raw() const { return raw_; }
    // Hands the value to a caller that will release it.
    ScriptValue release() { return std::exchange(raw_, {}); }
    // A static view, valid while this value lives.
    ScriptValue lend() const;

    ValueType type() const { return raw_.type(); }
    std::string_view typeName() const;
    bool isText() const { return type() == ValueType::String || type() == ValueType::Name; }
    bool isExecutable() const { return (raw_.typeWord & ScriptValue::kExecutable) != 0; }
    Value withExecutable(bool executable) const;

    bool asBool() const;                   // a boolean, or an integer that is or is not 0
    int asInt() const;                     // an integer, a whole real or a boolean
    double asReal() const;                 // a number
    const std::string& asText() const;     // a string or a name
    Name asName() const;                   // likewise
    std::vector<Value>& asArray() const;   // see checkCanHold before storing into it
    Dictionary& asDictionary() const;      // likewise
    std::vector<double> asNumbers() const; // an array of numbers, or of arrays of numbers
    Vec3 asPoint() const;                  // [x y] or [x y z]
    Matrix4 asMatrix() const;              // 16 numbers, row by row
    const std::function<void()>& asAction() const;
    ObjectHeader* asObjectOrList() const;
    ObjectHeader* asObject() const; // an object, or the only member of a list
    // This value as a list: a list itself, else a new one of an object or of an array of lists and objects.
    Value toList() const;
    ObjectList* asList() const;

    // Throws when storing `element` in this array or dictionary would make it contain itself.
    void checkCanHold(const Value& element) const;

    // Numbers and texts are compared by content, all else by identity.
    bool equals(const Value& other) const;
    // The value as script text; reals have 12 digits.
    std::string toSource() const;

private:
    Value(ValueType type, void* body);
    void retain() const;
    void drop() noexcept;

    ScriptValue raw_;
};

// Keeps its entries in the order of their first definition.
class Dictionary {
public:
    using Entry = std::pair<Name, Value>;

    const Value* find(Name key) const;
    void set(Name key, Value value);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<Name, std::size_t> positions_;
};

// The most characters in a string, and the most values in an array or on the stack.
void setLengthLimit(std::size_t limit);
// Throws ERR_LIMIT for a length beyond it.
void checkLength(std::size_t length);

} // namespace standin
