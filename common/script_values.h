// Script values with owners and types.
#pragma once

#include "common/guards.h"
#include "common/objects.h"
#include "host/script.h"

#include <optional>
#include <string_view>

// A value that is released when the scope is left.
class OwnedValue {
public:
    OwnedValue() = default;
    explicit OwnedValue(int number) { hostMakeIntValue(value, number); }
    explicit OwnedValue(double number) { hostMakeRealValue(value, number); }
    explicit OwnedValue(std::string_view text) {
        hostMakeStringValue(value, text.data(), static_cast<int>(text.size()));
    }
    OwnedValue(OwnedValue&& other) noexcept : value(std::exchange(other.value, {})) {}
    OwnedValue& operator=(OwnedValue other) noexcept {
        std::swap(value, other.value);
        return *this;
    }
    ~OwnedValue() {
        if (!value.isStatic()) hostReleaseValue(value);
    }

    static OwnedValue name(const char* text) {
        OwnedValue made;
        hostMakeNameValue(made.value, text);
        return made;
    }
    // Takes over a value that is the caller's.
    static OwnedValue adopt(const ScriptValue& value) {
        OwnedValue owner;
        owner.value = value;
        return owner;
    }
    // The top of the operand stack; null when it is empty.
    static OwnedValue pop() {
        OwnedValue popped;
        hostPopOperand(hostGetOperandStack(), popped.value);
        return popped;
    }

    const ScriptValue& operator*() const { return value; }
    const ScriptValue* operator->() const { return &value; }
    const ScriptValue* get() const { return &value; }

private:
    ScriptValue value;
};

inline int pushString(std::string_view text) {
    return hostPushString(text.data(), static_cast<int>(text.size()));
}

inline int pushBool(bool truth) {
    ScriptValue value;
    hostMakeBoolValue(value, truth);
    return hostPushOperand(hostGetOperandStack(), value);
}

// The stack takes a reference of its own.
inline int pushObjects(ObjectHeader* listOrObject) {
    ScriptValue value;
    hostMakeListValue(value, listOrObject);
    return hostPushOperand(hostGetOperandStack(), value);
}

inline std::optional<double> realOf(const ScriptValue& value) {
    double number = 0.0;
    return hostGetValueReal(value, number) == OP_OK ? std::optional(number) : std::nullopt;
}

// The characters of a string or a name.
inline std::optional<std::string_view> textOf(const ScriptValue& value) {
    const char* chars = nullptr;
    int length = 0;
    if (hostGetStringText(value, chars, length) != OP_OK) return std::nullopt;
    return std::string_view(chars, static_cast<std::size_t>(length));
}

// A loan from the array; null when it has no such element.
inline ScriptValue elementOf(const ScriptValue& array, int index) {
    ScriptValue element;
    hostGetArrayElement(array, index, element);
    return element;
}

inline bool isObjectList(const ObjectHeader* object) { return hostIsObjectOfClass(object, "group") != 0; }

// The member of a list of one; any other list or object is answered as it is.
inline ObjectHeader* soleObject(ObjectHeader* listOrObject) {
    if (!isObjectList(listOrObject)) return listOrObject;
    const ListMembers members = membersOf(static_cast<ObjectList*>(listOrObject));
    return !members.empty() && std::next(members.begin()) == members.end() ? members.front() : listOrObject;
}
