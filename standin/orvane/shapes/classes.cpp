// The registration of the host's own drawing classes and of their attributes.
#include "standin/orvane/shapes/classes.h"

#include "common/attributes.h"

namespace standin {
namespace {

constexpr AttrTableEntry entry(Attribute attribute, const char* key, AttrType type) {
    return {static_cast<int>(attribute), key, type};
}

constexpr AttrTableEntry kAttributes[] = {
    entry(Attribute::Length, "length", "R"),       entry(Attribute::StartPoint, "startpt", "3W"),
    entry(Attribute::EndPoint, "endpt", "3W"),     entry(Attribute::Point0, "pt0", "3W"),
    entry(Attribute::Point1, "pt1", "3W"),         entry(Attribute::Centre, "ctrpt", "3W"),
    entry(Attribute::MiddlePoint, "midpt", "3W"),  entry(Attribute::QuarterDirection, "quartdir", "3V"),
    entry(Attribute::Normal, "normal", "3V"),      entry(Attribute::Radius, "radius", "R"),
    entry(Attribute::Sweep, "sweep", "R"),         entry(Attribute::XAxis, "xaxis", "3V"),
    entry(Attribute::YAxis, "yaxis", "3V"),        entry(Attribute::StartAngle, "startangle", "R"),
    entry(Attribute::EndAngle, "endangle", "R"),   entry(Attribute::Arrows, "arrows", "I"),
    entry(Attribute::ArrowSize, "arrowsize", "R"), entry(Attribute::ArrowType, "arrowtype", "I"),
};

const char* keyOf(Attribute attribute) {
    return std::ranges::find(kAttributes, static_cast<int>(attribute), &AttrTableEntry::id)->key;
}

} // namespace

void addPointProperty(Attribute attribute, const Vec3& point, bool editable) {
    hostAddAttrPoint(static_cast<int>(attribute), keyOf(attribute), point, editable);
}

void addLengthProperty(Attribute attribute, double length, bool editable) {
    hostAddAttrLength(static_cast<int>(attribute), keyOf(attribute), length, editable);
}

void addAngleProperty(Attribute attribute, double turns) {
    hostAddAttrAngle(static_cast<int>(attribute), keyOf(attribute), turns, 1);
}

void registerShapeClasses() {
    registerAttributes(shapeClasses.attributes, kAttributes);
    shapeClasses.generic = hostClassIdByName("gobject");
    registerCurveClass();
    registerLineClass();
    registerConicClass();
    registerArcClasses();
    registerEllipseClass();
    registerContainerClasses();
    registerSymbolClasses();
    registerFillClass();
    registerAnnotationClasses();
    followLinkedGeometry();
}

} // namespace standin
