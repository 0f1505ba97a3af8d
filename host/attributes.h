// Attributes: the named values of an object that scripts get and set, and the property list that shows them.
//
// A class answers three messages, and passes a key that it does not know on to its parent:
//   CM_GET_ATTR         a: const ScriptValue, the key   b: ScriptValue, filled by hostReturnAttrValue
//   CM_SET_ATTR         a: const ScriptValue, the key   b: const ScriptValue, the new value
//   CM_FILL_PROPERTIES  no arguments; the class calls hostAddAttr… once for each entry
// A key is a name or a string. The generic object knows "colorno", "linefontno", "lineweight" and "layer",
// gets whatever else the property list shows, and answers ERR_UNDEFINED for the rest.
#pragma once

#include "host/objects.h"
#include "host/script.h"
#include "host/space.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

// The handle of a class's attribute table: 0 until the first hostRegisterAttrTable.
using AttrTable = int;

// "S" text, "R" double, "I" int, "B" boolean, "2D" two doubles, "3D" and "3R" three doubles, "3W" a world
// point, "3V" a vector, "9D" a 3 × 3 matrix, "12W" four world points.
using AttrType = const char*;

// Ids are positive. Several keys may share an id, and then share its type.
struct AttrTableEntry {
    int id;
    const char* key;
    AttrType type;
};

// An attribute's value as a class sees it. The type in the table says which member counts.
struct AttrValue {
    int integer = 0;                  // "I", "B"
    double real = 0.0;                // "R"
    const char* chars = "";           // "S": borrowed; zero-terminated when it comes from the host
    int length = 0;                   // "S"
    std::array<double, 12> numbers{}; // every type with a count

    AttrValue() = default;
    AttrValue(int value) : integer(value), real(value) {}
    AttrValue(double value) : real(value) {}
    AttrValue(std::string_view text) : chars(text.data()), length(static_cast<int>(text.size())) {}
    AttrValue(const Vec3& point) : numbers{point.x, point.y, point.z} {}
    AttrValue(std::span<const double> values) {
        std::copy_n(values.begin(), std::min(values.size(), numbers.size()), numbers.begin());
    }
    AttrValue(std::span<const Vec3, 4> points) {
        for (std::size_t i = 0; i < points.size(); ++i) std::copy_n(points[i].data(), 3, &numbers[3 * i]);
    }

    std::string_view text() const { return {chars, static_cast<std::size_t>(length)}; }
    Vec3 point() const { return {numbers[0], numbers[1], numbers[2]}; }
};

// How hostGetObjectAttr and hostSetObjectAttr pass the value. See common/attributes.h for typed forms.
enum AttrTypeTag : int {
    //                                   get                    set
    ATTR_REAL = 'R',               // double*                double
    ATTR_INT = 'I',                // int*                   int
    ATTR_SHORT = 'H',              // std::int16_t*          int
    ATTR_TEXT = 'S',               // const char**, int*     const char*, int
    ATTR_POINT = ('3' << 8) | 'D', // Vec3*                  const Vec3*
};

// The entries that hostAddCommonAttrs can add, as bits of its mask.
enum CommonAttrs : int {
    COMMON_ATTR_LAYER = 0x04,
    COMMON_ATTR_COLOR = 0x08,
    COMMON_ATTR_LINE_FONT = 0x10,
    COMMON_ATTR_LINE_WEIGHT = 0x20,
    COMMON_ATTR_ALL = -1,
};

extern "C" {

// Appends the triples (int id, const char* key, AttrType type) that follow, up to an id of 0, to the table.
// See registerAttributes in common/attributes.h.
void hostRegisterAttrTable(AttrTable* table, ...);
// The id of the key, or 0 when the table lacks it.
int hostLookupAttrForGet(AttrTable table, const ScriptValue& key);
// Answers a CM_GET_ATTR: makes `result` from `value` as the type of `id` says; texts are copied. Answers 0.
int hostReturnAttrValue(AttrTable table, int id, ScriptValue& result, const AttrValue& value);
// The id of the key, with `value` converted to its type. 0 when the table lacks the key or the value does
// not convert; passed on to the parent, the latter ends as ERR_TYPE. ERR_FAILED where memory ran out to
// convert it, once the host has been told; passed on, that ends as ERR_FAILED too.
int hostLookupAttrForSet(AttrTable table, const ScriptValue& key, const ScriptValue& value,
                         AttrValue& converted);

// Gets an attribute of an object, or of the first member of a list. A text is valid until the next get.
// Answers 0; otherwise a status, and nothing is written.
int hostGetObjectAttr(const ObjectHeader* object, const char* key, int attrTypeTag, ...);
// Sets an attribute of an object, or of every member of a list that has it, and regenerates it. Answers 0 or
// a status; ERR_UNDEFINED when no member has it.
int hostSetObjectAttr(ObjectHeader* object, const char* key, int attrTypeTag, ...);
// The same with script values.
int hostSetObjectAttrValue(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value);
// Sets the pairs of an array [key value key value …], ignoring unknown keys. Each CM_SET_ATTR is given the
// array's own key and value, lent for the length of this call. Answers 0, ERR_TYPE, ERR_ARRAY_LENGTH, or the
// status of the first set that is refused.
int hostApplyAttrArray(ObjectHeader* object, const ScriptValue& array);

// These add an entry to the property list during CM_FILL_PROPERTIES. Keys and texts are copied.
// `choices` is null, or names the values from 0 up: "no;yes".
void hostAddAttrInt(int id, const char* key, int value, int editable, const char* choices);
void hostAddAttrLength(int id, const char* key, double length, int editable);
// A size on paper, such as that of a text.
void hostAddAttrSize(int id, const char* key, double size, int editable);
void hostAddAttrAngle(int id, const char* key, double turns, int editable);
void hostAddAttrPoint(int id, const char* key, const Vec3& point, int editable);
void hostAddAttrString(int id, const char* key, const char* chars, int length, int editable);
// Adds those entries of the generic object that `mask` (CommonAttrs) names.
void hostAddCommonAttrs(const ObjectHeader* object, int mask);
}
