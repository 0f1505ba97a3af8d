// The stand-in's side of attributes and of the property list.
#pragma once

#include "host/attributes.h"
#include "standin/orvane/api.h"

#include <string>
#include <variant>
#include <vector>

namespace standin {

class Value;

enum class PropertyKind { Integer, Length, Size, Angle, Point, Text };

struct Property {
    int id;
    std::string key;
    PropertyKind kind;
    std::variant<int, double, Vec3, std::string> value;
    bool editable;
    std::string choices = {};
};

// What the object's class publishes for CM_FILL_PROPERTIES, in that order.
STANDIN_API std::vector<Property> propertiesOf(ObjectHeader* object);

// For words: these throw a ScriptError that names the key. Both take an object or a list.
Value getAttribute(ObjectHeader* objects, const Value& key);
void setAttribute(ObjectHeader* objects, const Value& key, const Value& value);
Value valueOf(const Property& property);
// What hostApplyAttrArray does, for a word, which fails whole where a pair is refused: no pair after it is
// set, on the objects or on the copies that the word is tried on.
int applyAttributeList(ObjectHeader* objects, const ScriptValue& pairs);

// The generic object's answers to CM_GET_ATTR and CM_SET_ATTR.
int getGenericAttribute(ObjectHeader* object, const ScriptValue& key, ScriptValue& result);
int setGenericAttribute(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value);

// Why the last hostLookupAttrForSet of this key could not convert its value; ERR_UNDEFINED when it did not
// try.
int takeConversionFailure(const ScriptValue& key);

} // namespace standin
