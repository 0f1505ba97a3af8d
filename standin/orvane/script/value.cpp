// Script values: sharing, conversion, comparison and printing.
#include "standin/orvane/script/value.h"

#include "common/script_values.h"
#include "host/memory.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <unordered_set>

namespace standin {
namespace {

constexpr int kPrintedDigits = 12; // hides the rounding of a few operations, so that 0.1 0.2 add prints 0.3
constexpr int kMaxPrintedDepth = 32;

std::size_t lengthLimit = std::size_t{1} << 24;

struct Body {
    virtual ~Body() = default;
    std::size_t references = 1;
    Body* nextToDelete = nullptr;
};

template <typename T>
struct BodyOf final : Body {
    explicit BodyOf(T value) : content(std::move(value)) {}
    T content;
};

template <typename T>
Body* newBody(T content) {
    return new BodyOf<T>(std::move(content));
}

Body* bodyOf(const ScriptValue& value) { return static_cast<Body*>(value.body); }

template <typename T>
T& contentOf(const ScriptValue& value) {
    return static_cast<BodyOf<T>*>(bodyOf(value))->content;
}

// Goes through a queue, so that arrays nested to any depth are freed without recursion.
void deleteBody(Body* body) noexcept {
    static Body* waiting = nullptr;
    static bool deleting = false;
    body->nextToDelete = std::exchange(waiting, body);
    if (std::exchange(deleting, true)) return;
    while (waiting) delete std::exchange(waiting, waiting->nextToDelete);
    deleting = false;
}

// An object's own count is one byte, so all the values that hold it share one reference.
std::unordered_map<ObjectHeader*, std::size_t>& holderCounts() {
    static auto& counts = *new std::unordered_map<ObjectHeader*, std::size_t>;
    return counts;
}

bool isContainer(const Value& value) {
    return value.type() == ValueType::Array || value.type() == ValueType::Dictionary;
}

bool ownsSomething(ValueType type) {
    return type == ValueType::String || type == ValueType::Array || type == ValueType::Dictionary ||
           type == ValueType::Operator || type == ValueType::Object;
}

constexpr std::uint16_t staticWord(ValueType type) {
    return static_cast<std::uint16_t>(type) | ScriptValue::kStatic;
}

[[noreturn]] void failType(std::string_view wanted, const Value& found) {
    fail(ERR_TYPE, "expected " + std::string(wanted) + ", found " + std::string(found.typeName()));
}

void appendReal(std::string& out, double number) {
    char digits[32];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number + 0.0,
                                   std::chars_format::general, kPrintedDigits);
    out.append(digits, end.ptr);
}

void appendString(std::string& out, std::string_view text) {
    out += '(';
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\' || c == '\n' || c == '\r') out += '\\';
        out += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
    out += ')';
}

void appendSource(std::string& out, const Value& value, int depth);

void appendArray(std::string& out, const Value& array, int depth) {
    out += array.isExecutable() ? '{' : '[';
    const char* separator = "";
    for (const Value& element : array.asArray()) {
        out += std::exchange(separator, " ");
        appendSource(out, element, depth + 1);
    }
    out += array.isExecutable() ? '}' : ']';
}

void appendDictionary(std::string& out, const Dictionary& dictionary, int depth) {
    out += "<<";
    for (const auto& [key, entry] : dictionary.entries()) {
        out += " /" + *key + ' ';
        appendSource(out, entry, depth + 1);
    }
    out += " >>";
}

void appendSource(std::string& out, const Value& value, int depth) {
    checkLength(out.size());
    if (depth > kMaxPrintedDepth) fail(ERR_LIMIT, "nested too deeply to print");
    switch (value.type()) {
    case ValueType::Null:       out += "null"; break;
    case ValueType::Boolean:    out += value.asBool() ? "true" : "false"; break;
    case ValueType::Integer:    out += std::to_string(value.asInt()); break;
    case ValueType::Real:       appendReal(out, value.asReal()); break;
    case ValueType::String:     appendString(out, value.asText()); break;
    case ValueType::Name:       out += (value.isExecutable() ? "" : "/") + value.asText(); break;
    case ValueType::Array:      appendArray(out, value, depth); break;
    case ValueType::Dictionary: appendDictionary(out, value.asDictionary(), depth); break;
    default:                    out += '-' + std::string(value.typeName()) + '-'; break;
    }
}

} // namespace

std::string describeStatus(int status) {
    switch (status) {
    case OP_NOTHING:           return "nothing to act on";
    case OP_FAILED:
    case ERR_FAILED:           return "failed";
    case ERR_SYNTAX:           return "syntax error";
    case ERR_STACK_UNDERFLOW:  return "too few operands";
    case ERR_LIMIT:            return "limit exceeded";
    case ERR_UNDEFINED:        return "undefined";
    case ERR_USER_BREAK:       return "interrupted";
    case ERR_NOT_NUMBER:       return "not a number";
    case ERR_RANGE:            return "out of range";
    case ERR_TYPE:             return "wrong type of operand";
    case ERR_UNDEFINED_RESULT: return "the result is undefined";
    case ERR_ARRAY_LENGTH:     return "wrong length of array";
    case ERR_CANNOT_WRITE:     return "the file cannot be written";
    case ERR_NOT_LINE:         return "not a line";
    case ERR_NO_DOCUMENT:      return "no document";
    default:                   return "failed with status " + std::to_string(status);
    }
}

void fail(int status, std::string message) {
    throw ScriptError{status, message.empty() ? describeStatus(status) : std::move(message)};
}

void require(int status) {
    if (status != OP_OK) fail(status);
}

void setLengthLimit(std::size_t limit) { lengthLimit = limit; }

void checkLength(std::size_t length) {
    if (length > lengthLimit) fail(ERR_LIMIT, "too long");
}

Name intern(std::string_view text) {
    static auto& names = *new std::unordered_set<std::string>; // outlives every value
    return &*names.insert(std::string(text)).first;
}

Value::Value(ValueType type, void* body) {
    raw_.typeWord = ownsSomething(type) ? static_cast<std::uint16_t>(type) : staticWord(type);
    raw_.body = body;
}

Value::Value(bool truth) {
    raw_.typeWord = staticWord(ValueType::Boolean);
    raw_.integer = truth;
}

Value::Value(int number) {
    raw_.typeWord = staticWord(ValueType::Integer);
    raw_.integer = number;
}

Value::Value(double number) {
    raw_.typeWord = staticWord(ValueType::Real);
    raw_.real = number;
}

Value::Value(std::string text) : Value(ValueType::String, newBody(std::move(text))) {}

Value::Value(std::vector<Value> elements) : Value(ValueType::Array, newBody(std::move(elements))) {}

Value::Value(std::span<const double> numbers) : Value(std::vector<Value>(numbers.begin(), numbers.end())) {}

Value::Value(ObjectHeader* object) {
    if (!object) return;
    raw_.typeWord = static_cast<std::uint16_t>(ValueType::Object);
    raw_.object = object;
    try {
        retain();
    } catch (const std::bad_alloc&) {
        // Let go as a value that was made and dropped would: a new object that nothing else holds goes.
        ::retain(object);
        hostReleaseObject(&object);
        throw;
    }
}

Value Value::name(std::string_view text) { return {ValueType::Name, const_cast<std::string*>(intern(text))}; }

Value Value::mark() { return {ValueType::Mark, nullptr}; }

Value Value::newDictionary() { return {ValueType::Dictionary, newBody(Dictionary{})}; }

Value Value::builtIn(std::function<void()> action) {
    return Value(ValueType::Operator, newBody(std::move(action))).withExecutable(true);
}

Value Value::listOf(ObjectHeader* object) {
    if (!object) fail(ERR_FAILED, "the object cannot be made");
    return listOf({&object, 1});
}

Value Value::listOf(std::span<ObjectHeader* const> objects) {
    ObjectList* const list = makeList(objects);
    if (!list) {
        hostOutOfMemory();
        fail(ERR_FAILED, "there is not enough memory");
    }
    return list;
}

Value Value::copyOf(const ScriptValue& value) {
    Value copy;
    copy.raw_ = value;
    if (ownsSomething(value.type())) copy.raw_.typeWord &= ~ScriptValue::kStatic;
    copy.retain();
    return copy;
}

Value Value::adopt(const ScriptValue& value) {
    if (value.isStatic()) return copyOf(value);
    Value owner;
    owner.raw_ = value;
    return owner;
}

void Value::retain() const {
    if (raw_.isStatic()) return;
    ObjectHeader* const object = raw_.object;
    if (type() != ValueType::Object)
        ++bodyOf(raw_)->references;
    else if (holderCounts()[object]++ == 0)
        ::retain(object);
}

void Value::drop() noexcept {
    if (type() != ValueType::Object) {
        if (--bodyOf(raw_)->references == 0) deleteBody(bodyOf(raw_));
        return;
    }
    ObjectHeader* object = raw_.object;
    const auto holders = holderCounts().find(object);
    if (--holders->second > 0) return;
    holderCounts().erase(holders);
    hostReleaseObject(&object);
}

ScriptValue Value::lend() const {
    ScriptValue loan = raw_;
    loan.typeWord |= ScriptValue::kStatic;
    return loan;
}

std::string_view Value::typeName() const {
    switch (type()) {
    case ValueType::Null:       break;
    case ValueType::Boolean:    return "boolean";
    case ValueType::Mark:       return "mark";
    case ValueType::String:     return "string";
    case ValueType::Name:       return "name";
    case ValueType::Operator:   return "operator";
    case ValueType::Integer:    return "integer";
    case ValueType::Real:       return "real";
    case ValueType::Dictionary: return "dictionary";
    case ValueType::Array:      return isExecutable() ? "procedure" : "array";
    case ValueType::Object:     return isListObject(raw_.object) ? "list" : "object";
    }
    return "null";
}

Value Value::withExecutable(bool executable) const {
    Value copy = *this;
    copy.raw_.typeWord &= ~ScriptValue::kExecutable;
    if (executable) copy.raw_.typeWord |= ScriptValue::kExecutable;
    return copy;
}

bool Value::asBool() const {
    if (type() != ValueType::Boolean && type() != ValueType::Integer) failType("a boolean", *this);
    return raw_.integer != 0;
}

int Value::asInt() const {
    if (type() == ValueType::Integer || type() == ValueType::Boolean) return raw_.integer;
    if (type() != ValueType::Real || raw_.real != std::trunc(raw_.real)) failType("an integer", *this);
    if (raw_.real < INT_MIN || raw_.real > INT_MAX) fail(ERR_RANGE);
    return static_cast<int>(raw_.real);
}

double Value::asReal() const {
    if (!raw_.isNumber()) failType("a number", *this);
    return type() == ValueType::Real ? raw_.real : raw_.integer;
}

const std::string& Value::asText() const {
    if (!isText()) failType("a string or a name", *this);
    return type() == ValueType::Name ? *static_cast<Name>(raw_.body) : contentOf<std::string>(raw_);
}

Name Value::asName() const {
    return type() == ValueType::Name ? static_cast<Name>(raw_.body) : intern(asText());
}

std::vector<Value>& Value::asArray() const {
    if (type() != ValueType::Array) failType("an array", *this);
    return contentOf<std::vector<Value>>(raw_);
}

Dictionary& Value::asDictionary() const {
    if (type() != ValueType::Dictionary) failType("a dictionary", *this);
    return contentOf<Dictionary>(raw_);
}

std::vector<double> Value::asNumbers() const {
    std::vector<double> numbers;
    for (const Value& element : asArray()) {
        if (element.type() == ValueType::Array)
            for (const Value& inner : element.asArray()) numbers.push_back(inner.asReal());
        else
            numbers.push_back(element.asReal());
        checkLength(numbers.size());
    }
    return numbers;
}

Vec3 Value::asPoint() const {
    const std::vector<Value>& xyz = asArray();
    if (xyz.size() != 2 && xyz.size() != 3) fail(ERR_ARRAY_LENGTH, "a point has two or three numbers");
    return {xyz[0].asReal(), xyz[1].asReal(), xyz.size() == 3 ? xyz[2].asReal() : 0.0};
}

Matrix4 Value::asMatrix() const {
    const std::vector<double> numbers = asNumbers();
    if (numbers.size() != 16) fail(ERR_ARRAY_LENGTH, "a matrix has 16 numbers");
    Matrix4 matrix;
    std::ranges::copy(numbers, matrix.data());
    return matrix;
}

const std::function<void()>& Value::asAction() const {
    if (type() != ValueType::Operator) failType("an operator", *this);
    return contentOf<std::function<void()>>(raw_);
}

// A name of an object names what the drawing holds in its place, should undo or a replacement have taken it
// out of the drawing.
ObjectHeader* Value::asObjectOrList() const {
    if (type() != ValueType::Object) failType("an object or a list", *this);
    return inPlaceOf(raw_.object);
}

ObjectHeader* Value::asObject() const {
    ObjectHeader* const object = inPlaceOf(soleObject(asObjectOrList()));
    if (isListObject(object)) fail(ERR_TYPE, "expected one object, found a list of another length");
    return object;
}

ObjectList* Value::asList() const {
    if (!isListObject(asObjectOrList())) failType("a list", *this);
    return static_cast<ObjectList*>(raw_.object);
}

Value Value::toList() const {
    const auto isInPlace = [](ObjectHeader* member) { return inPlaceOf(member) == member; };
    if (type() != ValueType::Array) {
        ObjectHeader* const object = asObjectOrList();
        if (!isListObject(object)) return listOf(object);
        if (std::ranges::all_of(membersOf(asList()), isInPlace)) return *this;
    }
    std::vector<ObjectHeader*> objects;
    const auto add = [&](const Value& element) {
        if (isListObject(element.asObjectOrList()))
            for (ObjectHeader* member : membersOf(element.asList())) objects.push_back(inPlaceOf(member));
        else
            objects.push_back(element.asObjectOrList());
        checkLength(objects.size());
    };
    if (type() == ValueType::Array)
        std::ranges::for_each(asArray(), add);
    else
        add(*this);
    return listOf(objects);
}

void Value::checkCanHold(const Value& element) const {
    if (!isContainer(element) || bodyOf(raw_)->references == 1) return;
    std::unordered_set<const Body*> seen;
    std::vector<const Value*> waiting;
    const auto visit = [&](const Value& value) {
        if (!isContainer(value)) return;
        if (bodyOf(value.raw_) == bodyOf(raw_)) fail(ERR_RANGE, "a value cannot contain itself");
        if (seen.insert(bodyOf(value.raw_)).second) waiting.push_back(&value);
    };
    visit(element);
    while (!waiting.empty()) {
        const Value& container = *waiting.back();
        waiting.pop_back();
        if (container.type() == ValueType::Array)
            std::ranges::for_each(container.asArray(), visit);
        else
            for (const Dictionary::Entry& entry : container.asDictionary().entries()) visit(entry.second);
    }
}

bool Value::equals(const Value& other) const {
    if (raw_.isNumber() && other.raw_.isNumber()) return asReal() == other.asReal();
    if (isText() && other.isText()) return asText() == other.asText();
    if (type() != other.type()) return false;
    if (type() == ValueType::Boolean) return asBool() == other.asBool();
    if (type() == ValueType::Object)
        return inPlaceOf(soleObject(raw_.object)) == inPlaceOf(soleObject(other.raw_.object));
    return !ownsSomething(type()) || raw_.body == other.raw_.body;
}

std::string Value::toSource() const {
    std::string source;
    appendSource(source, *this, 0);
    return source;
}

const Value* Dictionary::find(Name key) const {
    const auto position = positions_.find(key);
    return position == positions_.end() ? nullptr : &entries_[position->second].second;
}

void Dictionary::set(Name key, Value value) {
    if (const auto position = positions_.find(key); position != positions_.end()) {
        entries_[position->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
    positions_.emplace(key, entries_.size() - 1);
}

} // namespace standin
