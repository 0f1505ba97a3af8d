// The arrowheads at the ends of lines and arcs, whose records name these fields alike.
#pragma once

#include "common/drawing.h"
#include "common/vec3.h"
#include "host/arrowheads.h"
#include "host/shapes.h"
#include "host/streams.h"
#include "standin/orvane/shapes/classes.h"

namespace standin {

constexpr double kDefaultArrowSize = 0.125;
constexpr int kArrowFlagShift = 6; // from the bits of the attribute "arrows" to those of the record
constexpr int kLastArrowType = 10;

template <class Record>
void copyArrows(const Record& source, Record& copy) {
    copy.arrowFlags = source.arrowFlags;
    copy.arrowType = source.arrowType;
    copy.arrowSize = source.arrowSize;
}

template <class Record>
int streamArrows(Record& curve, ObjectStream* stream) {
    return hostStreamFields(stream, "bbd", &curve.arrowFlags, &curve.arrowType, &curve.arrowSize);
}

// No corner of an arrowhead lies farther from its tip than this many arrow sizes.
constexpr double kArrowReach = 2;

// Whether arrowheads of the size, at points within the box, have corners that are numbers.
inline bool arrowheadsFit(double arrowSize, const Bounds& box) {
    const Vec3 reach = Vec3{1, 1, 1} * (kArrowReach * arrowSize);
    return std::isfinite(arrowSize) && arrowSize >= 0 && isFinite(box.min - reach) &&
           isFinite(box.max + reach);
}

// The curve's ends lie within the box.
template <class Record>
bool hasValidArrows(const Record& curve, const Bounds& box) {
    return curve.arrowType <= kLastArrowType && arrowheadsFit(curve.arrowSize, box);
}

template <class Record>
std::optional<AttrValue> arrowAttribute(const Record& curve, Attribute attribute) {
    switch (attribute) {
    case Attribute::Arrows:    return curve.arrowFlags >> kArrowFlagShift;
    case Attribute::ArrowType: return int{curve.arrowType};
    case Attribute::ArrowSize: return double{curve.arrowSize};
    default:                   return std::nullopt;
    }
}

// Whether arrowheads of that size fit at the curve's ends is left to the curve's test of a sound record.
template <class Record>
std::optional<int> setArrowAttribute(Record& curve, Attribute attribute, const AttrValue& value) {
    switch (attribute) {
    case Attribute::Arrows:
        if (value.integer < 0 || value.integer > 3) return ERR_RANGE;
        curve.arrowFlags = static_cast<std::uint8_t>(value.integer << kArrowFlagShift);
        return OP_OK;
    case Attribute::ArrowType:
        if (value.integer < 0 || value.integer > kLastArrowType) return ERR_RANGE;
        curve.arrowType = static_cast<std::uint8_t>(value.integer);
        return OP_OK;
    case Attribute::ArrowSize: curve.arrowSize = value.real; return OP_OK;
    default:                   return std::nullopt;
    }
}

// The arrowhead lies in the plane with the given normal.
template <class Record>
void drawArrow(const Record& curve, const Vec3& tip, const Vec3& tail, const Vec3& normal) {
    double length, height, dotSize, datumSize;
    hostGetArrowDefaults(curve.arrowSize, curve.arrowType, &length, &height, &dotSize, &datumSize);
    const Vec3 side = cross(normal, tail - tip);
    hostDrawArrowhead(curve.arrowType, tip, tail, length, height, dotSize, datumSize, &side);
}

} // namespace standin
