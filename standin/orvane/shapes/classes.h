// The host's own drawing classes: their ids, their attributes, and what all their procedures do alike.
#pragma once

#include "common/objects.h"
#include "host/attributes.h"
#include "standin/orvane/objects.h"

#include <optional>

struct LineObject;
struct ArcObject;
struct EllipseObject;
struct WallObject;

namespace standin {

// The one test of a sound record of each class of curves: every number finite, and what is worked out from
// it (box, handles, arrowheads, what it draws) finite too. Its reader, its writer and every change ask it.
bool isSound(const LineObject& line);
bool isSound(const ArcObject& arc);
bool isSound(const EllipseObject& ellipse);
// Of a wall, whose members' classes keep them sound: each member a shape.
STANDIN_API bool isSound(const WallObject& wall);

struct ShapeClasses {
    ClassId generic, curve, line, conic, arc, arc3pt, arcctr, circle, ellipse;
    ClassId contain, clump, wall, symbolMaster, instance, fill;
    AttrTable attributes;
};

inline ShapeClasses shapeClasses{};

// The host's own simple curves: each holds no other object, all its numbers lie within its box, and its
// isSound is exactly what its writer takes, box included. A transform refuses them only where a number would
// leave the range that they can hold or a size would be lost to rounding or underflow.
inline bool isPlainCurve(ClassId id) {
    const ShapeClasses& classes = shapeClasses;
    return id == classes.line || id == classes.arc || id == classes.arc3pt || id == classes.arcctr ||
           id == classes.circle || id == classes.ellipse;
}

// Needs the generic class.
void registerShapeClasses();

void registerCurveClass();
void registerLineClass();
void registerConicClass();
void registerArcClasses();
void registerEllipseClass();
void registerContainerClasses();
void registerSymbolClasses();
void registerFillClass();
void registerAnnotationClasses();
void followLinkedGeometry();

// The classes share one table; each passes on the attributes that are not its own.
enum class Attribute {
    None,
    Length,
    StartPoint,
    EndPoint,
    Point0,
    Point1,
    Centre,
    MiddlePoint,
    QuarterDirection,
    Normal,
    Radius,
    Sweep,
    XAxis,
    YAxis,
    StartAngle,
    EndAngle,
    Arrows,
    ArrowSize,
    ArrowType,
};

// The shapes' entries in the property list.
void addPointProperty(Attribute attribute, const Vec3& point, bool editable = true);
void addLengthProperty(Attribute attribute, double length, bool editable = true);
void addAngleProperty(Attribute attribute, double turns);

inline bool isA(const ObjectHeader* object, ClassId classId) {
    return object && isKindOf(object->classId, classId);
}

// False for a list, a style record and the like.
inline bool isDrawable(const ObjectHeader* object) { return isA(object, shapeClasses.generic); }

// Answers CM_GET_ATTR from `valueOf`, which takes an Attribute and gives an optional AttrValue.
template <class ValueOf>
int getShapeAttribute(ClassId classId, ObjectHeader* object, MessageArg key, MessageArg result,
                      ValueOf valueOf) {
    const int id = hostLookupAttrForGet(shapeClasses.attributes, *key.as<const ScriptValue>());
    const std::optional<AttrValue> value = valueOf(static_cast<Attribute>(id));
    if (!value) return sendToParent(classId, CM_GET_ATTR, object, key, result);
    return hostReturnAttrValue(shapeClasses.attributes, id, *result.as<ScriptValue>(), *value);
}

// Answers CM_CREATE in a class that has no record of its own, and so no objects.
inline int createAbstract(ClassId classId, ObjectHeader* receiver, ObjectHeader** slot) {
    return *slot ? sendToParent(classId, CM_CREATE, receiver, slot) : 1;
}

// A new object of a class whose record is `Record`; null without memory.
template <class Record>
Record* newShape(ClassId classId) {
    return static_cast<Record*>(hostNewObject(classId));
}

// The start of an answer to CM_COPY: the destination, made if need be, with the generic part copied. Null
// when there is no memory, or when the slot holds an object of another kind.
template <class Record>
Record* beginCopy(ClassId classId, Record& source, ObjectHeader** slot) {
    if (!*slot) *slot = hostNewObject(source.classId);
    if (!isA(*slot, classId) || sendToParent(classId, CM_COPY, &source, slot) != 0) return nullptr;
    return static_cast<Record*>(*slot);
}

} // namespace standin
