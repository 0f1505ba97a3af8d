// Typed forms of the host's attribute calls.
#pragma once

#include "host/attributes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Wraps the host's attribute calls, which take a type tag beside the value, so that the C++ type
// settles the tag. One function enters keys and their types in a table; the others read or write
// one value on an object by its key. Readers turn every status but OP_OK into an empty optional,
// while writers hand the status back.
inline void registerAttributes(AttrTable& table, std::span<const AttrTableEntry> entries) {
    for (const AttrTableEntry& entry : entries)
        hostRegisterAttrTable(&table, entry.id, entry.key, entry.type, 0);
}

inline std::optional<double> realAttribute(const ObjectHeader* object, const char* key) {
    double value = 0.0;
    // A stored 0.0 still gives a filled optional, so callers can tell it from a failed read.
    return hostGetObjectAttr(object, key, ATTR_REAL, &value) == OP_OK ? std::optional(value) : std::nullopt;
}

inline std::optional<int> intAttribute(const ObjectHeader* object, const char* key) {
    int value = 0;
    return hostGetObjectAttr(object, key, ATTR_INT, &value) == OP_OK ? std::optional(value) : std::nullopt;
}

inline std::optional<Vec3> pointAttribute(const ObjectHeader* object, const char* key) {
    Vec3 value{};
    return hostGetObjectAttr(object, key, ATTR_POINT, &value) == OP_OK ? std::optional(value) : std::nullopt;
}

inline std::optional<std::string> textAttribute(const ObjectHeader* object, const char* key) {
    const char* chars = nullptr;
    int length = 0;
    if (hostGetObjectAttr(object, key, ATTR_TEXT, &chars, &length) != OP_OK) return std::nullopt;
    // Copies by the reported length, not up to a terminator.
    return std::string(chars, static_cast<std::size_t>(length));
}

// Each answers an OperatorStatus.
inline int setAttribute(ObjectHeader* object, const char* key, double value) {
    return hostSetObjectAttr(object, key, ATTR_REAL, value);
}

// The argument's type picks the overload: 2 is stored as ATTR_INT, 2.0 as ATTR_REAL.
inline int setAttribute(ObjectHeader* object, const char* key, int value) {
    return hostSetObjectAttr(object, key, ATTR_INT, value);
}

inline int setAttribute(ObjectHeader* object, const char* key, const Vec3& value) {
    return hostSetObjectAttr(object, key, ATTR_POINT, &value);
}

inline int setAttribute(ObjectHeader* object, const char* key, std::string_view value) {
    // The length goes along because a string_view need not end in a null.
    return hostSetObjectAttr(object, key, ATTR_TEXT, value.data(), static_cast<int>(value.size()));
}
