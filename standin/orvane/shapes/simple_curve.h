// The messages that lines, arcs and ellipses answer alike. Their records bring what differs:
//
//   static ClassId kind()                        the class whose procedure this is
//   void initialise()                            the geometry of a new object
//   void copyFrom(const Record&)
//   int streamFields(ObjectStream*)
//   bool isSound()                               the one test of a record that can be stored and drawn
//   void draw()
//   Handles handles(), selectedHandles
//   bool moveHandles(const Matrix4&)            false when no curve of the class passes where the handles go
//   std::optional<AttrValue> attribute(Attribute)
//   std::optional<int> setAttribute(Attribute, const AttrValue&)    a status; none for another's attribute
//   void addProperties()
//
// Every change goes through changeSoundly, so that a change that would leave a record unsound leaves it as it
// was; the reader takes, and the writer writes, only a sound record.
#pragma once

#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/streams.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/streams.h"

#include <cstring>
#include <type_traits>

namespace standin {

// Makes a change, and keeps it only when the curve is sound afterwards; else the curve is as it was, byte for
// byte. Tells whether the change was kept.
template <class Record, class Change>
bool changeSoundly(Record& curve, Change change) {
    static_assert(std::is_trivially_copyable_v<Record>); // its pointers point into itself, and stay so
    alignas(Record) std::byte before[sizeof(Record)];
    std::memcpy(before, static_cast<const void*>(&curve), sizeof(Record));
    change();
    if (curve.isSound()) return true;
    std::memcpy(static_cast<void*>(&curve), before, sizeof(Record));
    return false;
}

template <class Record>
std::string noValidShape(const Record& curve) {
    return std::string("an object of class ") + className(curve.classId) + " has no valid shape";
}

struct Handles {
    int count;
    Vec3 points[4];
};

// Visits the handles whose bits are in the mask, and answers the number after the last handle.
inline int visitHandles(const Handles& handles, unsigned mask, HandleProc visit, void* context, int first) {
    for (int i = 0; visit && i < handles.count; ++i)
        if (mask >> i & 1) visit(handles.points[i], context, first + i);
    return first + handles.count;
}

// Where a point goes when the selected handles are transformed.
inline Vec3 movedIf(bool selected, const Matrix4& matrix, const Vec3& point) {
    return selected ? transformPoint(matrix, point) : point;
}

template <class Record>
int createSimpleCurve(const ObjectHeader* receiver, Record** slot) {
    const bool isNew = !*slot;
    if (!createRecord(Record::kind(), slot)) return 1;
    if (isNew && isA(receiver, Record::kind())) (*slot)->classId = receiver->classId;
    (*slot)->initialise();
    return 0;
}

template <class Record>
int copySimpleCurve(Record& source, ObjectHeader** slot) {
    Record* copy = beginCopy(Record::kind(), source, slot);
    if (!copy) return 1;
    copy->copyFrom(source);
    return 0;
}

template <class Record>
int streamSimpleCurve(Record& curve, ObjectStream* stream, MessageArg slot) {
    const auto isSound = [&] { return curve.isSound(); };
    return streamSoundly(
        stream, isSound, [&] { return noValidShape(curve); },
        [&] {
            StreamTotal total;
            total += sendToParent(Record::kind(), CM_STREAM, &curve, stream, slot);
            total += curve.streamFields(stream);
            return total.result();
        });
}

template <class Record>
int drawSimpleCurve(Record& curve) {
    sendToParent(Record::kind(), CM_DRAW, &curve);
    curve.draw();
    if (curve.selectedHandles != 0 && !curve.hasFlag(OBJECT_SELECTED)) {
        const DrawingSequence sequence;
        hostBeginHandleDrawing();
        hostForEachHandle(&curve, drawHandleAs<kHandleSelected>, nullptr, 0);
    }
    return 0;
}

template <class Record>
int selectHandle(Record& curve, int selection, int index) {
    const Handles handles = curve.handles();
    if (index < 0 || index >= handles.count) return 1;
    const unsigned bit = 1u << index;
    const bool on =
        selection == HANDLE_TOGGLE ? (curve.selectedHandles & bit) == 0 : selection == HANDLE_SELECT;
    curve.selectedHandles =
        static_cast<std::uint16_t>(on ? curve.selectedHandles | bit : curve.selectedHandles & ~bit);
    curve.setFlag(OBJECT_HANDLE_SELECTED, curve.selectedHandles != 0);
    hostDrawHandleState(handles.points[index], kHandleSelected, on ? kDrawPaint : kDrawErase);
    return 0;
}

// A drag that leaves no curve, or would leave it unsound, leaves it where it was, and answers 1.
template <class Record>
int dragHandles(Record& curve, const Matrix4& matrix, int feedbackMode) {
    const DrawingSequence feedback(kDrawXor);
    if (feedbackMode > 0) curve.draw();
    bool fitted = true;
    const bool moved = curve.selectedHandles == 0 ||
                       (changeSoundly(curve, [&] { fitted = curve.moveHandles(matrix); }) && fitted);
    if (feedbackMode >= 0) curve.draw();
    return moved ? 0 : 1;
}

template <class Record>
int setSimpleCurveAttribute(Record& curve, MessageArg key, MessageArg value) {
    AttrValue converted;
    const int id = hostLookupAttrForSet(shapeClasses.attributes, *key.as<const ScriptValue>(),
                                        *value.as<const ScriptValue>(), converted);
    if (id != 0 && !(isFinite(converted.point()) && std::isfinite(converted.real))) return ERR_RANGE;
    std::optional<int> status;
    const bool kept =
        changeSoundly(curve, [&] { status = curve.setAttribute(static_cast<Attribute>(id), converted); });
    if (!status) return sendToParent(Record::kind(), CM_SET_ATTR, &curve, key, value);
    return kept ? *status : ERR_RANGE;
}

template <class Record>
int simpleCurveProc(Record* curve, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto visit = [&](unsigned mask, int first) {
        return visitHandles(curve->handles(), mask, a.asProc<HandleProc>(), b.as<void>(), first);
    };
    switch (message) {
    case CM_CREATE:                return createSimpleCurve(curve, a.as<Record*>());
    case CM_COPY:                  return copySimpleCurve(*curve, a.as<ObjectHeader*>());
    case CM_STREAM:                return streamSimpleCurve(*curve, a.as<ObjectStream>(), b);
    case CM_DRAW:                  return drawSimpleCurve(*curve);
    case CM_ENUM_HANDLES:          return visit(~0u, c.asInt());
    case CM_ENUM_HANDLES_FROM0:    return visit(~0u, 0);
    case CM_ENUM_SELECTED_HANDLES: return visit(curve->selectedHandles, c.asInt());
    case CM_SELECT_HANDLE:         return selectHandle(*curve, b.asInt(), c.asInt());
    case CM_MOVE_HANDLES:          return dragHandles(*curve, translationMatrix(*a.as<const Vec3>()), b.asInt());
    case CM_TRANSFORM_HANDLES:     return dragHandles(*curve, *a.as<const Matrix4>(), b.asInt());
    case CM_SET_ATTR:              return setSimpleCurveAttribute(*curve, a, b);
    case CM_GET_ATTR:
        return getShapeAttribute(Record::kind(), curve, a, b,
                                 [&](Attribute id) { return curve->attribute(id); });
    case CM_FILL_PROPERTIES:
        sendToParent(Record::kind(), message, curve);
        curve->addProperties();
        return 0;
    default: return sendToParent(Record::kind(), message, curve, a, b, c);
    }
}

} // namespace standin
