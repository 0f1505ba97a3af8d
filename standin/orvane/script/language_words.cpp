// The words of the language itself: the stack, control flow, arrays, dictionaries, strings and printing.
#include "common/objects.h"
#include "standin/orvane/script/interpreter.h"
#include "standin/orvane/script/scanner.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace standin {
namespace {

std::vector<Value>& stack() { return operandStack().values; }

std::size_t checkedCount(int count) {
    if (count < 0) fail(ERR_RANGE);
    checkLength(static_cast<std::size_t>(count));
    return static_cast<std::size_t>(count);
}

std::size_t checkedIndex(int index, std::size_t length) {
    if (index < 0 || static_cast<std::size_t>(index) >= length) fail(ERR_RANGE, "no such element");
    return static_cast<std::size_t>(index);
}

std::span<Value> topOfStack(std::size_t count) {
    if (count > stack().size()) fail(ERR_STACK_UNDERFLOW);
    return std::span(stack()).last(count);
}

std::size_t countToMark() {
    const auto mark = std::ranges::find(stack().rbegin(), stack().rend(), ValueType::Mark, &Value::type);
    if (mark == stack().rend()) fail(ERR_STACK_UNDERFLOW, "no mark on the stack");
    return static_cast<std::size_t>(mark - stack().rbegin());
}

std::vector<Value> popToMark() {
    std::vector<Value> values(countToMark());
    for (Value& value : values | std::views::reverse) value = pop();
    pop();
    return values;
}

void copyTop(int count) {
    const std::span<Value> top = topOfStack(checkedCount(count));
    for (Value& value : std::vector(top.begin(), top.end())) push(std::move(value));
}

void roll(int count, int shift) {
    const std::span<Value> top = topOfStack(checkedCount(count));
    if (count > 0) std::ranges::rotate(top, top.end() - (shift % count + count) % count);
}

void defineStackWords() {
    defineWord("pop", [](const Value&) {});
    defineWord("dup", [](const Value& top) { return std::tuple(top, top); });
    defineWord("exch", [](const Value& below, const Value& top) { return std::tuple(top, below); });
    defineWord("index", [](int depth) { return topOfStack(checkedCount(depth) + 1).front(); });
    defineWord("copy", copyTop);
    defineWord("roll", roll);
    defineWord("clear", [] { std::exchange(stack(), {}); });
    defineWord("count", [] { return static_cast<int>(stack().size()); });
    defineWord("counttomark", [] { return static_cast<int>(countToMark()); });
    defineWord("cleartomark", [] { popToMark(); });
    for (const char* name : {"mark", "[", "<<"}) defineValue(name, Value::mark());
    defineValue("true", true);
    defineValue("false", false);
    defineValue("null", Value());
}

// Runs one turn of a loop; false when it ran `exit`.
bool runTurn(const Value& body) {
    try {
        execute(body);
        return true;
    } catch (const LoopExit&) {
        return false;
    }
}

void countedLoop(const Value& first, const Value& step, double last, const Value& body) {
    const bool whole = first.type() == ValueType::Integer && step.type() == ValueType::Integer;
    if (step.asReal() == 0.0) fail(ERR_RANGE, "the step is zero");
    // Multiplied rather than summed, so that 0 0.1 1 reaches 1.
    for (double turn = 0.0;; turn += 1.0) {
        const double counter = first.asReal() + turn * step.asReal();
        if (step.asReal() > 0.0 ? counter > last : counter < last) return;
        push(whole ? Value(Value(counter).asInt()) : Value(counter));
        if (!runTurn(body)) return;
    }
}

// A copy of what a container holds: keys and values in turn, the codes of characters, the members of a list.
std::vector<Value> elementsOf(const Value& container) {
    std::vector<Value> elements;
    if (container.type() == ValueType::Dictionary) {
        for (const auto& [key, entry] : container.asDictionary().entries())
            elements.insert(elements.end(), {Value::name(*key), entry});
    } else if (container.isText()) {
        for (const char c : container.asText()) elements.emplace_back(int{static_cast<unsigned char>(c)});
    } else if (container.type() == ValueType::Object) {
        const Value list = container.toList();
        for (ObjectHeader* member : membersOf(list.asList())) elements.emplace_back(member);
    } else {
        elements = container.asArray();
    }
    return elements;
}

void forAll(const Value& container, const Value& body) {
    const std::size_t perTurn = container.type() == ValueType::Dictionary ? 2 : 1;
    std::size_t pushed = 0;
    for (Value& element : elementsOf(container)) {
        push(std::move(element));
        if (++pushed % perTurn == 0 && !runTurn(body)) return;
    }
}

// After an error, what the procedure left on the stack is dropped.
int runCatching(const Value& body) {
    const std::size_t depth = stack().size();
    const Outcome outcome = attempt([&] { execute(body); });
    if (outcome.status == ERR_USER_BREAK || outcome.status == ERR_LIMIT)
        fail(outcome.status, outcome.message);
    while (!outcome && stack().size() > depth) pop();
    return outcome.status;
}

void defineControlWords() {
    defineWord("exec", execute);
    defineWord("if", [](bool condition, const Value& then) {
        if (condition) execute(then);
    });
    defineWord("ifelse", [](bool condition, const Value& then, const Value& otherwise) {
        execute(condition ? then : otherwise);
    });
    defineWord("repeat", [](int count, const Value& body) {
        if (count < 0) fail(ERR_RANGE);
        while (count-- > 0 && runTurn(body)) {
        }
    });
    defineWord("loop", [](const Value& body) {
        while (runTurn(body)) {
        }
    });
    defineWord("for", countedLoop);
    defineWord("forall", forAll);
    defineWord("exit", [] { throw LoopExit{}; });
    defineWord("status", runCatching);
    defineWord("stopped", [](const Value& body) { return runCatching(body) != OP_OK; });
    defineWord("error", [](const std::string& message) { fail(ERR_FAILED, message); });
}

int lengthOf(const Value& container) {
    if (container.isText()) return static_cast<int>(container.asText().size());
    if (container.type() == ValueType::Array) return static_cast<int>(container.asArray().size());
    if (container.type() == ValueType::Object) return static_cast<int>(elementsOf(container).size());
    return static_cast<int>(container.asDictionary().entries().size());
}

Value found(const Value* entry, const Value& key) {
    if (!entry) fail(ERR_UNDEFINED, '/' + key.asText() + " is undefined");
    return *entry;
}

Value get(const Value& container, const Value& key) {
    if (container.type() == ValueType::Dictionary)
        return found(container.asDictionary().find(key.asName()), key);
    const std::size_t index = checkedIndex(key.asInt(), static_cast<std::size_t>(lengthOf(container)));
    if (container.isText()) return int{static_cast<unsigned char>(container.asText()[index])};
    return container.type() == ValueType::Array ? container.asArray()[index] : elementsOf(container)[index];
}

void put(const Value& container, const Value& key, const Value& element) {
    if (container.type() == ValueType::Dictionary) {
        container.checkCanHold(element);
        container.asDictionary().set(key.asName(), element);
        return;
    }
    const std::size_t index = checkedIndex(key.asInt(), container.asArray().size());
    container.checkCanHold(element);
    container.asArray()[index] = element;
}

Value closeDictionary() {
    const std::vector<Value> pairs = popToMark();
    if (pairs.size() % 2 != 0) fail(ERR_ARRAY_LENGTH, "a key has no value");
    const Value dictionary = Value::newDictionary();
    for (std::size_t i = 0; i < pairs.size(); i += 2) put(dictionary, pairs[i], pairs[i + 1]);
    return dictionary;
}

// Changes the innermost variable of that name, or makes one that outlasts every `end`.
void store(const Value& key, const Value& value) {
    const std::vector<Value>& scopes = dictionaryStack();
    const auto scope = std::find_if(scopes.rbegin(), scopes.rend() - 1, [&](const Value& dictionary) {
        return dictionary.asDictionary().find(key.asName()) != nullptr;
    });
    put(*scope, key, value);
}

void beginScope(const Value& dictionary) {
    constexpr std::size_t kMaxScopes = 500; // every look-up walks them
    if (dictionary.type() != ValueType::Dictionary) fail(ERR_TYPE);
    if (dictionaryStack().size() == kMaxScopes) fail(ERR_LIMIT);
    dictionaryStack().push_back(dictionary);
}

void endScope() {
    if (dictionaryStack().size() == 1) fail(ERR_STACK_UNDERFLOW, "no dictionary was begun");
    const Value ended = std::move(dictionaryStack().back());
    dictionaryStack().pop_back();
}

void defineContainerWords() {
    defineWord("]", popToMark);
    defineWord(">>", closeDictionary);
    defineWord("array", [](int length) { return std::vector<Value>(checkedCount(length)); });
    defineWord("dict", [](int /*capacity*/) { return Value::newDictionary(); });
    defineWord("length", lengthOf);
    defineWord("get", get);
    defineWord("put", put);
    defineWord("aload", [](const Value& array) {
        for (const Value& element : array.asArray()) push(element);
        return array;
    });
    defineWord("known", [](const Value& dictionary, const Value& key) {
        return dictionary.asDictionary().find(key.asName()) != nullptr;
    });
    defineWord("def",
               [](const Value& key, const Value& value) { put(dictionaryStack().back(), key, value); });
    defineWord("store", store);
    defineWord("load", [](const Value& key) { return found(lookUp(key.asName()), key); });
    defineWord("defined", [](const Value& key) { return lookUp(key.asName()) != nullptr; });
    defineWord("begin", beginScope);
    defineWord("end", endScope);
}

std::string plainText(const Value& value) { return value.isText() ? value.asText() : value.toSource(); }

Value numberOf(const Value& value) {
    if (!value.isText()) return value.asReal();
    std::optional<Value> number = parseNumber(value.asText());
    if (!number) fail(ERR_NOT_NUMBER);
    return std::move(*number);
}

void defineTextWords() {
    defineWord("type", [](const Value& value) { return Value::name(value.typeName()); });
    defineWord("cvx", [](const Value& value) { return value.withExecutable(true); });
    defineWord("cvlit", [](const Value& value) { return value.withExecutable(false); });
    defineWord("cvn", [](const std::string& text) { return Value::name(text); });
    defineWord("cvs", plainText);
    defineWord("cvr", [](const Value& value) { return numberOf(value).asReal(); });
    defineWord("cvi", [](const Value& value) { return Value(std::trunc(numberOf(value).asReal())).asInt(); });
    defineWord("concat", [](const std::string& head, const std::string& tail) {
        checkLength(head.size() + tail.size());
        return head + tail;
    });
    defineWord("print", [](const Value& value) { print(plainText(value)); });
    defineWord("=", [](const Value& value) { print(plainText(value) + '\n'); });
    defineWord("==", [](const Value& value) { print(value.toSource() + '\n'); });
    defineWord("pstack", [] { print(operandStackText() + '\n'); });
}

const WordSet kLanguageWords([] {
    defineStackWords();
    defineControlWords();
    defineContainerWords();
    defineTextWords();
});

} // namespace
} // namespace standin
