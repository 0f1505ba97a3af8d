// Getting and setting attributes by name, and the attributes that every object has.
#include "standin/orvane/attributes.h"

#include "common/attributes.h"
#include "common/script_values.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/script/interpreter.h"
#include "standin/orvane/script/words.h"

#include <cstdarg>
#include <cstdint>
#include <limits>

namespace standin {
namespace {

enum GenericAttribute { kColor = 1, kLineFont, kLineWeight, kLayer, kClass, kId, kSelected };

constexpr AttrTableEntry kGenericAttributes[] = {
    {kColor, "colorno", "I"},     {kLineFont, "linefontno", "I"}, {kLineWeight, "lineweight", "R"},
    {kLayer, "layer", "S"},       {kClass, "class", "S"},         {kId, "id", "I"},
    {kSelected, "selected", "B"},
};

AttrTable genericTable() {
    static AttrTable table = 0;
    if (table == 0) registerAttributes(table, kGenericAttributes);
    return table;
}

std::string_view layerNameOf(const ObjectHeader& object) {
    return object.layer < layers().size() ? layers()[object.layer].name : std::string_view();
}

AttrValue genericValue(const ObjectHeader& object, int id) {
    switch (id) {
    case kColor:      return int{object.color};
    case kLineFont:   return object.dashPattern();
    case kLineWeight: return lineWidthOf(object);
    case kLayer:      return layerNameOf(object);
    case kClass:      return std::string_view(className(object.classId));
    case kId:         return static_cast<int>(object.objectId & kObjectIdMask);
    default:          return int{object.hasFlag(OBJECT_SELECTED)};
    }
}

// A key such as "origin.y" names one coordinate of a point attribute.
struct Coordinate {
    Value pointKey;
    int axis;
};

std::optional<Coordinate> coordinateNamed(std::string_view key) {
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos || dot + 2 != key.size()) return std::nullopt;
    if (key.back() < 'x' || key.back() > 'z') return std::nullopt;
    return Coordinate{Value::name(key.substr(0, dot)), key.back() - 'x'};
}

// The property list being filled, and whose it is.
struct Listing {
    std::vector<Property>* properties = nullptr;
    const ObjectHeader* object = nullptr;
} listing;

void addProperty(Property property) {
    if (listing.properties) listing.properties->push_back(std::move(property));
}

Value listedValue(ObjectHeader* object, std::string_view key) {
    if (const std::optional<Coordinate> coordinate = coordinateNamed(key))
        return getAttribute(object, coordinate->pointKey).asPoint()[coordinate->axis];
    if (listing.object != object) // a class may get attributes while it fills its list
        for (const Property& property : propertiesOf(object))
            if (property.key == key) return valueOf(property);
    fail(ERR_UNDEFINED);
}

int sendSet(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    const int status = sendMessage(object, CM_SET_ATTR, &key, &value);
    takeConversionFailure(key); // in case the message never reached the generic class
    return status;
}

int setCoordinate(ObjectHeader* object, const Coordinate& coordinate, const ScriptValue& value) {
    return statusOf([&] {
        Vec3 point = getAttribute(object, coordinate.pointKey).asPoint();
        point[coordinate.axis] = Value::copyOf(value).asReal();
        require(sendSet(object, coordinate.pointKey.raw(), Value(point).raw()));
    });
}

// What a change of one object answers: its first refusal, and whether it took any of what it was asked.
struct Changed {
    int status;
    bool took;
};

// Changes the object, or each member of the list, and regenerates what took the change: what refused it is
// as it was, and neither it nor what follows it is brought up to date. Answers the first refusal. A member
// that has none of what it is asked to change is left as it is, as in a list of objects of several classes;
// a list has none of it only when no member has.
template <class Change>
int changeEach(ObjectHeader* objects, const Change& change) {
    if (!objects) return OP_NOTHING;
    if (isListObject(objects)) {
        int firstRefusal = OP_OK;
        bool hasIt = membersOf(static_cast<ObjectList*>(objects)).empty();
        for (ObjectHeader* member : membersOf(static_cast<ObjectList*>(objects))) {
            const int status = changeEach(member, change);
            if (status == ERR_UNDEFINED) continue;
            hasIt = true;
            if (firstRefusal == OP_OK) firstRefusal = status;
        }
        return hasIt ? firstRefusal : ERR_UNDEFINED;
    }
    const Changed changed = change(objects);
    if (changed.took) {
        objects->setFlag(OBJECT_OUT_OF_DATE);
        hostUpdateObject(objects, 0);
    }
    return changed.status;
}

Changed setOne(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    const int status = sendSet(object, key, value);
    return {status, status == OP_OK};
}

// Whether a refused pair ends the list: for a word, which fails whole, or a list whatever it is applied by.
enum class PairRefusal { endsWord, leavesOthers };

// A pair that is refused leaves the others to be set all the same, as in the list of a new object. The
// drawing learns of each pair taken as it is taken, so that a part of the object that refuses a later pair,
// as a dimension's text may, does not take the object for unchanged and let go of what was kept of it for
// undo. Where the refusal fails the word, or the operation, which is undone whole, in an object of the
// drawing, no pair after it is set: what refused found the object unchanged, and may have let go of what was
// kept of it; and a copy that the word is tried on would leave what a later pair sets outside the object, as
// the offset that a dimension's tool keeps for the next one.
Changed applyPairs(ObjectHeader* object, std::span<const Value> pairs, PairRefusal refusal) {
    Changed changed{OP_OK, false};
    ObjectHeader* const holder = drawingObjectHolding(object);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const int status =
            pairs[i].isText() ? sendSet(object, pairs[i].lend(), pairs[i + 1].lend()) : ERR_TYPE;
        if (status == OP_OK) noteChange(holder);
        changed.took = changed.took || status == OP_OK;
        if (status == OP_OK || status == ERR_UNDEFINED) continue;
        if (changed.status == OP_OK) changed.status = status;
        if (refusal == PairRefusal::endsWord || isInDrawing(holder)) break;
    }
    return changed;
}

int applyList(ObjectHeader* object, const ScriptValue& array, PairRefusal refusal) {
    if (!array.isArray()) return ERR_TYPE;
    const std::vector<Value> pairs = Value::copyOf(array).asArray();
    if (pairs.size() % 2 != 0) return ERR_ARRAY_LENGTH;
    if (pairs.empty()) return OP_OK;
    return changeEach(object, [&](ObjectHeader* each) { return applyPairs(each, pairs, refusal); });
}

[[noreturn]] void failAttribute(int status, const Value& key) {
    if (status == ERR_UNDEFINED) fail(status, "no attribute /" + key.asText());
    fail(status, '/' + key.asText() + ": " + describeStatus(status));
}

void storeTagged(const Value& value, int tag, va_list& outputs) {
    static Value lastText; // keeps the characters that the caller is given
    switch (tag) {
    case ATTR_REAL:  *va_arg(outputs, double*) = value.asReal(); break;
    case ATTR_INT:   *va_arg(outputs, int*) = value.asInt(); break;
    case ATTR_SHORT: *va_arg(outputs, std::int16_t*) = static_cast<std::int16_t>(value.asInt()); break;
    case ATTR_POINT: *va_arg(outputs, Vec3*) = value.asPoint(); break;
    case ATTR_TEXT:
        lastText = value.asText();
        *va_arg(outputs, const char**) = lastText.asText().c_str();
        *va_arg(outputs, int*) = static_cast<int>(lastText.asText().size());
        break;
    default: fail(ERR_TYPE);
    }
}

Value readTagged(int tag, va_list& inputs) {
    switch (tag) {
    case ATTR_REAL:  return va_arg(inputs, double);
    case ATTR_INT:
    case ATTR_SHORT: return va_arg(inputs, int);
    case ATTR_POINT: return *va_arg(inputs, const Vec3*);
    case ATTR_TEXT:  break;
    default:         fail(ERR_TYPE);
    }
    const char* const chars = va_arg(inputs, const char*);
    return std::string(chars, chars + std::max(va_arg(inputs, int), 0));
}

} // namespace

std::vector<Property> propertiesOf(ObjectHeader* object) {
    std::vector<Property> properties;
    const ScopedValue<Listing> filling(listing, {&properties, object});
    sendMessage(object, CM_FILL_PROPERTIES);
    return properties;
}

Value valueOf(const Property& property) {
    return std::visit([](const auto& value) { return Value(value); }, property.value);
}

Value getAttribute(ObjectHeader* objects, const Value& key) {
    while (isListObject(objects)) objects = membersOf(static_cast<ObjectList*>(objects)).front();
    if (!objects) fail(OP_NOTHING);
    hostSyncObject(objects, 0);
    const ScriptValue name = Value::name(key.asText()).release();
    ScriptValue result;
    const int status = sendMessage(objects, CM_GET_ATTR, &name, &result);
    const Value value = Value::adopt(result);
    if (status != OP_OK) failAttribute(status, key);
    return value;
}

void setAttribute(ObjectHeader* objects, const Value& key, const Value& value) {
    const long shortages = memoryAlertCount();
    const int status = hostSetObjectAttrValue(objects, Value::name(key.asText()).raw(), value.lend());
    if (status == OP_OK) return;
    failIfShort(status, shortages);
    failAttribute(status, key);
}

int applyAttributeList(ObjectHeader* objects, const ScriptValue& pairs) {
    return applyList(objects, pairs, PairRefusal::endsWord);
}

int getGenericAttribute(ObjectHeader* object, const ScriptValue& key, ScriptValue& result) {
    if (const int id = hostLookupAttrForGet(genericTable(), key))
        return hostReturnAttrValue(genericTable(), id, result, genericValue(*object, id));
    return statusOf([&] { result = listedValue(object, hostGetStringChars(key)).release(); });
}

int setGenericAttribute(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    AttrValue wanted;
    switch (hostLookupAttrForSet(genericTable(), key, value, wanted)) {
    case kColor:
        if (wanted.integer < 0 || wanted.integer > UINT8_MAX) return ERR_RANGE;
        object->color = static_cast<std::uint8_t>(wanted.integer);
        return OP_OK;
    case kLineFont:
        if (wanted.integer < 0 || wanted.integer > kPenDashMask) return ERR_RANGE;
        object->setDashPattern(wanted.integer);
        return OP_OK;
    case kLineWeight:
        if (!(wanted.real >= 0.0 && wanted.real <= std::numeric_limits<float>::max())) return ERR_RANGE;
        hostSetObjectLineWidth(object, wanted.real);
        return OP_OK;
    case kLayer:
        return hostSetObjectLayerByName(object, wanted.chars, wanted.length, 0) == 0 ? OP_OK : ERR_RANGE;
    default: break;
    }
    const std::optional<Coordinate> coordinate = coordinateNamed(hostGetStringChars(key));
    return coordinate ? setCoordinate(object, *coordinate, value) : takeConversionFailure(key);
}

} // namespace standin

using namespace standin;

int hostGetObjectAttr(const ObjectHeader* object, const char* key, int attrTypeTag, ...) {
    va_list outputs;
    va_start(outputs, attrTypeTag);
    const int status = statusOf([&] {
        storeTagged(getAttribute(const_cast<ObjectHeader*>(object), Value::name(key)), attrTypeTag, outputs);
    });
    va_end(outputs);
    return status;
}

int hostSetObjectAttr(ObjectHeader* object, const char* key, int attrTypeTag, ...) {
    Value value;
    va_list inputs;
    va_start(inputs, attrTypeTag);
    const int status = statusOf([&] { value = readTagged(attrTypeTag, inputs); });
    va_end(inputs);
    return status != OP_OK ? status : hostSetObjectAttrValue(object, Value::name(key).raw(), value.lend());
}

int hostSetObjectAttrValue(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    return changeEach(object, [&](ObjectHeader* each) { return setOne(each, key, value); });
}

int hostApplyAttrArray(ObjectHeader* object, const ScriptValue& array) {
    return applyList(object, array, PairRefusal::leavesOthers);
}

void hostAddAttrInt(int id, const char* key, int value, int editable, const char* choices) {
    addProperty({id, key, PropertyKind::Integer, value, editable != 0, choices ? choices : ""});
}

void hostAddAttrLength(int id, const char* key, double length, int editable) {
    addProperty({id, key, PropertyKind::Length, length, editable != 0});
}

void hostAddAttrSize(int id, const char* key, double size, int editable) {
    addProperty({id, key, PropertyKind::Size, size, editable != 0});
}

void hostAddAttrAngle(int id, const char* key, double turns, int editable) {
    addProperty({id, key, PropertyKind::Angle, turns, editable != 0});
}

void hostAddAttrPoint(int id, const char* key, const Vec3& point, int editable) {
    addProperty({id, key, PropertyKind::Point, point, editable != 0});
}

void hostAddAttrString(int id, const char* key, const char* chars, int length, int editable) {
    addProperty(
        {id, key, PropertyKind::Text, std::string(chars, chars + (chars ? length : 0)), editable != 0});
}

void hostAddCommonAttrs(const ObjectHeader* object, int mask) {
    const std::string layer(layerNameOf(*object));
    if (mask & COMMON_ATTR_LAYER) addProperty({kLayer, "layer", PropertyKind::Text, layer, true});
    if (mask & COMMON_ATTR_COLOR) hostAddAttrInt(kColor, "colorno", object->color, 1, nullptr);
    if (mask & COMMON_ATTR_LINE_FONT)
        hostAddAttrInt(kLineFont, "linefontno", object->dashPattern(), 1, nullptr);
    if (mask & COMMON_ATTR_LINE_WEIGHT) hostAddAttrLength(kLineWeight, "lineweight", lineWidthOf(*object), 1);
}
