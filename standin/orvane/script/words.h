// Adding built-in script words. Each topic of the host keeps its words beside its code:
//
//   const WordSet kLineWords([] {
//       defineWord("aLine", [](Vec3 from, Vec3 to) { return Value::listOf(hostMakeLineObject(from, to)); });
//       defineWord("aCurveLength", [](ObjectHeader* curve) { return curveLength(*curve); });
//   });
//
// The parameters say what is popped, the last from the top of the stack, and the result what is pushed.
//   parameters  bool, int, double, std::string, Vec3, Matrix4, std::vector<double>, Value,
//               ObjectHeader* (an object or a list of one), ObjectList* (a list, an object or an array of
//               them)
//   result      void, anything that makes a Value, or a std::tuple of such
// A word reports an error with fail() or require(). Exceptions cannot cross from one DLL into another, so
// other modules add their words with hostRegisterOperator. Words are listed in docs/script.md.
#pragma once

#include "host/memory.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/script/value.h"

#include <array>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace standin {

// For words that take or leave a varying number of values.
void push(Value value);
Value pop();
// Runs a procedure, a string or a name; any other value is pushed.
void execute(const Value& value);
// Writes to the script's output.
void print(std::string_view text);

// Gives a built-in name a value; scripts may hide it with `def`.
void defineValue(std::string_view name, Value value);

// An object at namespace scope whose function runs once, before the first script.
class WordSet {
public:
    explicit WordSet(void (*define)());
};

namespace detail {

// `operand` outlives the call of the word, and so keeps alive what the result points at.
template <typename T>
T convertOperand(Value& operand) {
    if constexpr (std::is_same_v<T, bool>) return operand.asBool();
    if constexpr (std::is_same_v<T, int>) return operand.asInt();
    if constexpr (std::is_same_v<T, double>) return operand.asReal();
    if constexpr (std::is_same_v<T, std::string>) return operand.asText();
    if constexpr (std::is_same_v<T, Vec3>) return operand.asPoint();
    if constexpr (std::is_same_v<T, Matrix4>) return operand.asMatrix();
    if constexpr (std::is_same_v<T, std::vector<double>>) return operand.asNumbers();
    if constexpr (std::is_same_v<T, Value>) return operand;
    if constexpr (std::is_same_v<T, ObjectHeader*>) return operand.asObject();
    if constexpr (std::is_same_v<T, ObjectList*>) return (operand = operand.toList()).asList();
}

template <typename T>
void pushResult(T result) {
    push(Value(std::move(result)));
}

template <typename... T>
void pushResult(std::tuple<T...> results) {
    std::apply([](T&... result) { (pushResult(std::move(result)), ...); }, results);
}

template <typename Result, typename... Parameter>
void callWord(const std::function<Result(Parameter...)>& word) {
    std::array<Value, sizeof...(Parameter)> operands;
    for (auto operand = operands.rbegin(); operand != operands.rend(); ++operand) *operand = pop();
    auto arguments = std::apply(
        [](auto&... operand) {
            // Braces convert from left to right, so the first bad operand is the one reported.
            return std::tuple<std::decay_t<Parameter>...>{
                convertOperand<std::decay_t<Parameter>>(operand)...};
        },
        operands);
    if constexpr (std::is_void_v<Result>)
        std::apply(word, std::move(arguments));
    else
        pushResult(std::apply(word, std::move(arguments)));
}

template <class Result, class... Parameter>
std::function<Result(Parameter...)> sayingWhenMemoryRanOut(std::function<Result(Parameter...)> maker) {
    return [maker = std::move(maker)](Parameter... operands) -> Result {
        const long failures = failedAllocationCount(), alerts = memoryAlertCount();
        try {
            return maker(std::forward<Parameter>(operands)...);
        } catch (const ScriptError&) {
            if (failedAllocationCount() == failures && memoryAlertCount() == alerts) throw;
        }
        hostOutOfMemory();
        fail(ERR_FAILED, "there is not enough memory");
    };
}

} // namespace detail

// Fails the word as a lack of memory where the status is a failure and the host was told of one since it
// counted `shortages` (memoryAlertCount): what failed for it is as it was, and the word says why.
inline void failIfShort(int status, long shortages) {
    if (status != OP_OK && memoryAlertCount() != shortages) fail(ERR_FAILED, "there is not enough memory");
}

template <typename Function>
void defineWord(std::string_view name, Function function) {
    defineValue(name,
                Value::builtIn([word = std::function(std::move(function))] { detail::callWord(word); }));
}

// A word that makes objects. Should it fail after an allocation failed, or the host was told of a lack of
// memory, while it ran, it has run out of memory: it says so, with the host's alert, rather than take the
// lack for an object it cannot make. The alert is shown once in the word, however often the host is told.
template <typename Function>
void defineMaker(std::string_view name, Function maker) {
    defineWord(name, detail::sayingWhenMemoryRanOut(std::function(std::move(maker))));
}

} // namespace standin
