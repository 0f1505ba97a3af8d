// The attributes and the property list of a box.
#include "boxtool/attributes.h"

#include "common/attributes.h"
#include "common/drawing.h"
#include "host/alerts.h"
#include "host/vectors.h"

#include <cmath>

namespace boxtool {
namespace {

enum AttributeId {
    CENTERED = 1,
    CENTER = 2,
    CORNER = 3,
    LENGTH = 10,
    WIDTH = 11,
    ANGLE = 14,
    TRANS9 = 15,
    CORNERS = 16
};

constexpr AttrTableEntry kAttributes[] = {
    {CENTERED, "centered", "B"}, {ANGLE, "angle", "R"},    {WIDTH, "width", "R"},
    {LENGTH, "length", "R"},     {CENTER, "center", "3W"}, {CORNER, "corner", "3W"},
    {CORNERS, "corners", "12W"}, {TRANS9, "trans9", "9D"},
};

// The cosine between two normals is this near to 1 up to a tilt of a hundredth of a degree.
constexpr double kInPlaneTolerance = 1e-8;

constexpr int kEditable = 1;
constexpr int kReadOnly = 0;

AttrTable attrTable = 0;

// The heading of the side from c1 to c2 in the work plane, which a transform turns with the box. A box of no
// length answers the heading that its length will take again.
double angleOf(const Box& box) {
    const Frame frame = box.frame();
    if (!hasSize(frame.a)) return headingInPlane(directionOf(box, Extent::Length));
    return headingOf(worldToPlane(frame.c2()) - worldToPlane(frame.c1()));
}

std::optional<AttrValue> attributeValue(const Box& box, int id) {
    const Frame frame = box.frame();
    switch (id) {
    case CENTERED: return int{box.is(BOX_CENTRED)};
    case CENTER:   return box.is(BOX_CENTRED) ? frame.centre : frame.c1();
    case CORNER:   return frame.c1();
    case LENGTH:   return frame.size(Extent::Length);
    case WIDTH:    return frame.size(Extent::Width);
    case ANGLE:    return angleOf(box);
    case TRANS9:   return std::span<const double>(box.trans9);
    case CORNERS:
        return AttrValue(
            std::span<const Vec3, 4>(std::array{frame.c1(), frame.c2(), frame.c3(), frame.c4()}));
    default: return std::nullopt;
    }
}

// Lays the box parallel to the work plane, its length turned from the plane's x axis, and B on the same side
// of A as before (clockwise in a box whose width was turned over, as by a mirror), so that the box given the
// angle it has keeps its corners. Whole turns turn nothing, and are taken off first. False, and no change,
// for an angle that is no number or a frame that would put a corner beyond the range of doubles.
bool setAngle(Box& box, double given) {
    if (!std::isfinite(given)) return false;
    const double turns = withoutWholeTurns(given);
    const Frame frame = box.frame();
    const double widthTurns = widthTurnsClockwise(box) ? turns - kQuarterTurn : turns + kQuarterTurn;
    if (!placeSoundly(box, {axisVector(lengthOf(frame.a), turns), axisVector(lengthOf(frame.b), widthTurns),
                            frame.centre}))
        return false;
    // A box that keeps the turn of a half-axis it lacks keeps it now in the plane; any other keeps the angle.
    if (box.is(BOX_TURN_KEPT))
        keepTurnOf(box, {axisVector(1, turns), axisVector(1, widthTurns), frame.centre});
    else
        box.angle = turns;
    return true;
}

// The attributes that a set changes here; the others go to the parent class.
bool isSetHere(int id) {
    return id == CENTERED || id == CENTER || id == CORNER || id == LENGTH || id == WIDTH || id == ANGLE;
}

// False, and no change, where the value would take a corner beyond the range of doubles. Each changes the
// frame alone, which placeSoundly judges, or the anchor, which leaves a sound box sound.
bool applyAttribute(Box& box, int id, const AttrValue& given) {
    const Frame frame = box.frame();
    switch (id) {
    case CENTERED: box.set(BOX_CENTRED, given.integer != 0); return true;
    case CENTER:   return placeSoundly(box, {frame.a, frame.b, given.point()});
    case CORNER:   return placeSoundly(box, {frame.a, frame.b, given.point() + frame.a + frame.b});
    case LENGTH:   return setSize(box, Extent::Length, given.real);
    case WIDTH:    return setSize(box, Extent::Width, given.real);
    case ANGLE:    return setAngle(box, given.real);
    default:       return false;
    }
}

void addAngleProperty(const Frame& frame) {
    const double facing = dot(unit(cross(frame.a, frame.b)), *hostGetAxisVector(2));
    if (std::abs(std::abs(facing) - 1) < kInPlaneTolerance) {
        hostAddAttrAngle(ANGLE, "angle", headingOf(worldToPlane(frame.c2()) - worldToPlane(frame.c1())),
                         kEditable);
    } else {
        constexpr std::string_view text = "off plane";
        hostAddAttrString(ANGLE, "angle1", text.data(), static_cast<int>(text.size()), kReadOnly);
    }
}

} // namespace

void registerBoxAttributes() { registerAttributes(attrTable, kAttributes); }

bool getAttribute(const Box& box, const ScriptValue& key, ScriptValue& result) {
    const int id = hostLookupAttrForGet(attrTable, key);
    const std::optional<AttrValue> value = attributeValue(box, id);
    if (value) hostReturnAttrValue(attrTable, id, result, *value);
    return value.has_value();
}

std::optional<int> setAttribute(Box& box, const ScriptValue& key, const ScriptValue& value) {
    AttrValue given;
    const int id = hostLookupAttrForSet(attrTable, key, value, given);
    if (!isSetHere(id)) return std::nullopt;
    if (!applyAttribute(box, id, given)) return ERR_RANGE;
    rebuildSides(box);
    return OP_OK;
}

void addProperties(const Box& box) {
    const Frame frame = box.frame();
    hostAddAttrInt(CENTERED, "centered", box.is(BOX_CENTRED), kEditable, hostTranslateText("no;yes"));
    if (box.is(BOX_CENTRED))
        hostAddAttrPoint(CENTER, "center", frame.centre, kEditable);
    else
        hostAddAttrPoint(CORNER, "corner", frame.c1(), kEditable);
    hostAddAttrLength(LENGTH, "length", frame.size(Extent::Length), kEditable);
    hostAddAttrLength(WIDTH, "width", frame.size(Extent::Width), kEditable);
    addAngleProperty(frame);
}

} // namespace boxtool
