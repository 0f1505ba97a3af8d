// The interpreter as modules see it: running text, the operand stack, and values.
#include "host/alerts.h"
#include "standin/orvane/console.h"
#include "standin/orvane/script/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <functional>

using namespace standin;

namespace {

std::string textFrom(const char* chars, int length) {
    return chars && length > 0 ? std::string(chars, static_cast<std::size_t>(length)) : std::string();
}

// Modules often ignore the status, so a failure also goes to the debug log. A text that fails leaves the
// stack no deeper than it was, so that a module's prompt or progress script that goes wrong leaves no stray
// operands beneath the module's results. The text is made within the run, so that memory that runs out for
// it fails the run as memory that runs out in the script does, rather than leave the host.
int runNested(const std::function<std::string()>& makeText) {
    const std::size_t depth = operandStack().values.size();
    std::string text;
    const Outcome outcome = attempt([&] { execute(text = makeText()); });
    if (outcome) return OP_OK;
    while (operandStack().values.size() > depth) pop();
    hostDebugPrint("[script] %.200s: %s\n", text.c_str(), outcome.message.c_str());
    return outcome.status;
}

} // namespace

void hostDefineScriptName(int code, const char* name) { defineValue(name, code); }

int hostExecScript(const char* text) {
    return runNested([&] { return std::string(text); });
}

int hostExecFormattedScript(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int status = runNested([&] { return formatTextV(format, arguments); });
    va_end(arguments);
    return status;
}

int hostGetScriptIntArray(const char* name, int count, int* values) {
    return statusOf([&] {
        const Value* const variable = lookUp(intern(name));
        if (!variable) fail(ERR_UNDEFINED);
        std::vector<int> numbers;
        for (const double number : variable->asNumbers())
            numbers.push_back(Value(std::round(number)).asInt());
        if (std::ssize(numbers) < count) fail(ERR_ARRAY_LENGTH);
        std::copy_n(numbers.begin(), count, values);
    });
}

OperandStack* hostGetOperandStack() { return &operandStack(); }

int hostPushOperand(OperandStack*, const ScriptValue& value) {
    return statusOf([&] { push(Value::adopt(value)); });
}

int hostPopOperand(OperandStack*, ScriptValue& value) {
    value = {};
    return statusOf([&] { value = pop().release(); });
}

int hostPushString(const char* chars, int length) {
    return statusOf([&] { push(textFrom(chars, length)); });
}

int hostPopBool() { return !operandStack().values.empty() && pop().equals(true); }

void hostMakeBoolValue(ScriptValue& value, int truth) { value = Value(truth != 0).release(); }

void hostMakeIntValue(ScriptValue& value, int number) { value = Value(number).release(); }

void hostMakeRealValue(ScriptValue& value, double number) { value = Value(number).release(); }

void hostMakeNameValue(ScriptValue& value, const char* name) { value = Value::name(name).release(); }

void hostMakeStringValue(ScriptValue& value, const char* chars, int length) {
    value = Value(textFrom(chars, length)).release();
}

void hostMakeListValue(ScriptValue& value, ObjectHeader* listOrObject) {
    value = Value(listOrObject).release();
}

void hostReleaseValue(ScriptValue& value) { Value::adopt(std::exchange(value, {})); }

int hostIsValueTrue(const ScriptValue& value) {
    if (value.isNumber()) return Value::copyOf(value).asReal() != 0.0;
    return value.type() == ValueType::Boolean && value.integer != 0;
}

int hostGetValueReal(const ScriptValue& value, double& number) {
    if (!value.isNumber()) return ERR_TYPE;
    number = Value::copyOf(value).asReal();
    return OP_OK;
}

const double* hostGetValueRealPtr(const ScriptValue& value, double* room) {
    static double ownRoom = 0.0;
    double& number = room ? *room : ownRoom;
    return hostGetValueReal(value, number) == OP_OK ? &number : nullptr;
}

int hostGetStringText(const ScriptValue& value, const char*& chars, int& length) {
    const Value text = Value::copyOf(value);
    if (!text.isText()) return ERR_TYPE;
    chars = text.asText().c_str();
    length = static_cast<int>(text.asText().size());
    return OP_OK;
}

const char* hostGetStringChars(const ScriptValue& value) {
    const char* chars = "";
    int length = 0;
    hostGetStringText(value, chars, length);
    return chars;
}

const char* hostGetNameChars(const ScriptValue& value) {
    return value.type() == ValueType::Name ? hostGetStringChars(value) : "";
}

int hostGetArrayLength(const ScriptValue& array) {
    return array.isArray() ? static_cast<int>(Value::copyOf(array).asArray().size()) : 0;
}

int hostGetArrayElement(const ScriptValue& array, int index, ScriptValue& element) {
    element = {};
    if (!array.isArray()) return ERR_TYPE;
    if (index < 0 || index >= hostGetArrayLength(array)) return ERR_RANGE;
    element = Value::copyOf(array).asArray()[static_cast<std::size_t>(index)].lend();
    return OP_OK;
}

int hostLookupDictKey(const ScriptValue& dictionary, const char* key, ScriptValue& entry) {
    entry = {};
    if (dictionary.type() != ValueType::Dictionary) return ERR_TYPE;
    const Value* const found = Value::copyOf(dictionary).asDictionary().find(intern(key));
    if (!found) return ERR_UNDEFINED;
    entry = found->lend();
    return OP_OK;
}
