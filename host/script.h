// The script interpreter: its values and operand stack, running script text, and registering operators.
#pragma once

#include "host/objects.h"
#include "host/records.h"

#include <cstdint>

// What an operator handler answers. Anything but 0 becomes the script's error.
enum OperatorStatus : int {
    OP_OK = 0,
    OP_NOTHING = 1, // there was nothing to act on
    OP_FAILED = -1, // the module has already told the user why

    ERR_SYNTAX = 257,
    ERR_STACK_UNDERFLOW = 258,
    ERR_LIMIT = 259,     // too deep, too long or too many
    ERR_UNDEFINED = 260, // an unknown name, dictionary key or attribute
    ERR_USER_BREAK = 261,
    ERR_NOT_NUMBER = 265,
    ERR_RANGE = 267,
    ERR_TYPE = 269,
    ERR_UNDEFINED_RESULT = 274,
    ERR_ARRAY_LENGTH = 280,

    ERR_FAILED = -4096,
    ERR_CANNOT_WRITE = -4104,
    ERR_NOT_LINE = -4132,
    ERR_NO_DOCUMENT = -4146,
};

enum class ValueType : std::uint16_t {
    Null = 0,
    Boolean = 2,
    Mark = 3,
    String = 4,
    Name = 5,
    Operator = 6,
    Integer = 7,
    Real = 8,
    Dictionary = 9,
    Array = 10,
    Object = 11, // an object or an object list
};

BEGIN_RECORDS

// A value of the interpreter. One that the caller made or popped goes back with hostReleaseValue, unless it
// is static: a static value owns nothing, being a number, a boolean, a name or a loan from its container.
struct ScriptValue {
    static constexpr std::uint16_t kTypeMask = 0x000F;
    static constexpr std::uint16_t kExecutable = 0x0010;
    static constexpr std::uint16_t kStatic = 0x0100;

    std::uint16_t typeWord = kStatic;
    union {
        double real = 0.0;
        std::int32_t integer; // of an integer or a boolean
        ObjectHeader* object;
        void* body; // the host's own record of a string, name, array, dictionary or operator
    };

    ValueType type() const { return static_cast<ValueType>(typeWord & kTypeMask); }
    bool isStatic() const { return (typeWord & kStatic) != 0; }
    bool isNumber() const { return type() == ValueType::Integer || type() == ValueType::Real; }
    bool isArray() const { return type() == ValueType::Array; }
};

END_RECORDS

ASSERT_RECORD_SIZE(ScriptValue, 10);

struct OperandStack;

// The operands and results of an operator: ["!"] inputs ["#" outputs] ["/comment/"]. With "!" the handler's
// result is ignored. The last input is the top of the stack, and the outputs are pushed in order.
//
//   item       as an input                             as an output (zeroed before the call)
//   I i L l    int                                     int*
//   B          int, 0 or 1                             int*
//   R D        double                                  double*
//   S          const char*, int length                 char**, int*: a host block or null; the host frees it
//   C          const char*, zero-terminated            char**: likewise
//   O          const ScriptValue*                      ScriptValue*, which the host takes over
//   Q          a list or an object                     ObjectList** or ObjectHeader**; null pushes null
//   Q[group]   ObjectList*
//   Q[class]   ObjectHeader*, of that class
//   A{DDD}     const pointer to the packed elements    pointer to room for them ("A{16R}", "A{II}")
//   i<n>       the int n; nothing is popped
//
// Inputs stay the host's and are valid until the handler returns.
using SignatureString = const char*;

// Any function whose parameters are those of its signature. See registerOperator in common/operators.h.
using OperatorHandler = void (*)();

extern "C" {

// Makes `name` a script word, replacing one of that name. `flags` is 0. Answers 0, or ERR_SYNTAX for a
// malformed signature or one of more than eight "R" or "D" inputs.
int hostRegisterOperator(const char* name, OperatorHandler handler, SignatureString signature, int flags,
                         int moduleContext);
// Makes `name` a script word that stands for the number `code`.
void hostDefineScriptName(int code, const char* name);

// Runs script text on the one operand stack; calls may nest. Answers 0 when it ran, else its OperatorStatus,
// and then the stack is no deeper than it was.
int hostExecScript(const char* text);
// The same for a text of any length that is made as by printf.
[[gnu::format(printf, 1, 2)]] int hostExecFormattedScript(const char* format, ...);
// Reads the first `count` numbers of the array in the script variable `name`. Answers 0; otherwise a status,
// and `values` is unchanged.
int hostGetScriptIntArray(const char* name, int count, int* values);

OperandStack* hostGetOperandStack();
// Pushes the value and takes it over: the caller does not release it. A static value is copied.
int hostPushOperand(OperandStack* stack, const ScriptValue& value);
// Pops a value, which is then the caller's. An empty stack gives null and ERR_STACK_UNDERFLOW.
int hostPopOperand(OperandStack* stack, ScriptValue& value);
// Pushes a copy of the characters as a string.
int hostPushString(const char* chars, int length);
// Pops a value and answers 1 when it is the boolean true; 0 for any other, and for an empty stack.
int hostPopBool();

// These overwrite `value` with a new one, which is the caller's.
void hostMakeBoolValue(ScriptValue& value, int truth);
void hostMakeIntValue(ScriptValue& value, int number);
void hostMakeRealValue(ScriptValue& value, double number);
void hostMakeNameValue(ScriptValue& value, const char* name);
void hostMakeStringValue(ScriptValue& value, const char* chars, int length);
// The value holds a reference on the list or object; a null pointer gives the null value.
void hostMakeListValue(ScriptValue& value, ObjectHeader* listOrObject);
// Drops what the value owns and leaves it null.
void hostReleaseValue(ScriptValue& value);

// 1 for the boolean true and for a number other than zero, else 0.
int hostIsValueTrue(const ScriptValue& value);
// Converts an integer or a real. Answers 0; otherwise ERR_TYPE, and `number` is unchanged.
int hostGetValueReal(const ScriptValue& value, double& number);
// The same number, kept in `room` or, when that is null, by the host until the next call. Null for no number.
const double* hostGetValueRealPtr(const ScriptValue& value, double* room);
// The zero-terminated characters of a string or a name, valid while the value lives; "" for any other value.
const char* hostGetStringChars(const ScriptValue& value);
// The same, for a name alone.
const char* hostGetNameChars(const ScriptValue& value);
// The characters of a string or a name and their count. Answers 0, or ERR_TYPE.
int hostGetStringText(const ScriptValue& value, const char*& chars, int& length);

// The number of elements; 0 for a value that is no array.
int hostGetArrayLength(const ScriptValue& array);
// Lends an element: it is static, and valid while the array holds it. Answers 0, ERR_TYPE or ERR_RANGE.
int hostGetArrayElement(const ScriptValue& array, int index, ScriptValue& element);
// Lends an entry likewise. Answers 0 when it is there, else ERR_TYPE or ERR_UNDEFINED.
int hostLookupDictKey(const ScriptValue& dictionary, const char* key, ScriptValue& entry);
}
