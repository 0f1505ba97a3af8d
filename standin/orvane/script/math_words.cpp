// Arithmetic, comparison and logic. Angles are in radians.
#include "standin/orvane/script/words.h"

#include <climits>
#include <cmath>
#include <compare>
#include <numbers>

namespace standin {
namespace {

bool isInteger(const Value& value) { return value.type() == ValueType::Integer; }

double checked(double result) {
    if (!std::isfinite(result)) fail(ERR_UNDEFINED_RESULT);
    return result;
}

// Integer operands give an integer while the result fits. A double holds every such result exactly.
Value numberOfKind(double result, bool fromIntegers) {
    if (fromIntegers && result >= INT_MIN && result <= INT_MAX) return static_cast<int>(result);
    return checked(result);
}

void defineArithmetic(const char* name, double (*operation)(double, double)) {
    defineWord(name, [operation](const Value& a, const Value& b) {
        return numberOfKind(operation(a.asReal(), b.asReal()), isInteger(a) && isInteger(b));
    });
}

void defineArithmetic(const char* name, double (*operation)(double)) {
    defineWord(name,
               [operation](const Value& a) { return numberOfKind(operation(a.asReal()), isInteger(a)); });
}

void defineFunction(const char* name, double (*function)(double)) {
    defineWord(name, [function](double x) { return checked(function(x)); });
}

double divide(double a, double b) {
    if (b == 0.0) fail(ERR_UNDEFINED_RESULT, "division by zero");
    return checked(a / b);
}

void defineComparison(const char* name, bool (*holds)(std::partial_ordering)) {
    defineWord(name, [holds](const Value& a, const Value& b) {
        return a.isText() ? holds(a.asText() <=> b.asText()) : holds(a.asReal() <=> b.asReal());
    });
}

// Logical for booleans, bitwise for integers.
void defineLogic(const char* name, int (*operation)(int, int)) {
    defineWord(name, [operation](const Value& a, const Value& b) {
        if (isInteger(a) && isInteger(b)) return Value(operation(a.asInt(), b.asInt()));
        return Value(operation(a.asBool(), b.asBool()) != 0);
    });
}

const WordSet kMathWords([] {
    defineArithmetic("add", [](double a, double b) { return a + b; });
    defineArithmetic("sub", [](double a, double b) { return a - b; });
    defineArithmetic("mul", [](double a, double b) { return a * b; });
    defineArithmetic("idiv", [](double a, double b) { return std::trunc(divide(a, b)); });
    defineArithmetic("mod", [](double a, double b) { return std::fmod(a, b); });
    defineArithmetic("min", [](double a, double b) { return std::fmin(a, b); });
    defineArithmetic("max", [](double a, double b) { return std::fmax(a, b); });
    defineArithmetic("neg", [](double a) { return -a; });
    defineArithmetic("abs", [](double a) { return std::fabs(a); });
    defineArithmetic("ceiling", [](double a) { return std::ceil(a); });
    defineArithmetic("floor", [](double a) { return std::floor(a); });
    defineArithmetic("round", [](double a) { return std::round(a); });
    defineArithmetic("truncate", [](double a) { return std::trunc(a); });

    defineWord("div", divide);
    defineWord("exp", [](double base, double exponent) { return checked(std::pow(base, exponent)); });
    defineFunction("sqrt", [](double x) { return std::sqrt(x); });
    defineFunction("sin", [](double x) { return std::sin(x); });
    defineFunction("cos", [](double x) { return std::cos(x); });
    defineFunction("atan", [](double x) { return std::atan(x); });
    defineFunction("ln", [](double x) { return std::log(x); });
    defineFunction("log", [](double x) { return std::log10(x); });
    defineValue("pi", std::numbers::pi);

    defineWord("eq", [](const Value& a, const Value& b) { return a.equals(b); });
    defineWord("ne", [](const Value& a, const Value& b) { return !a.equals(b); });
    defineComparison("lt", [](std::partial_ordering order) { return order < 0; });
    defineComparison("le", [](std::partial_ordering order) { return order <= 0; });
    defineComparison("gt", [](std::partial_ordering order) { return order > 0; });
    defineComparison("ge", [](std::partial_ordering order) { return order >= 0; });

    defineLogic("and", [](int a, int b) { return a & b; });
    defineLogic("or", [](int a, int b) { return a | b; });
    defineLogic("xor", [](int a, int b) { return a ^ b; });
    defineWord("not", [](const Value& a) { return isInteger(a) ? Value(~a.asInt()) : Value(!a.asBool()); });
});

} // namespace
} // namespace standin
