// The operators that dimension the radius or the diameter of picked arcs.
#include "common/drawing.h"
#include "common/operators.h"
#include "dimensions/geometry.h"
#include "dimensions/radial.h"
#include "dimensions/soundness.h"
#include "host/curves.h"
#include "host/shapes.h"

namespace dimensions {
namespace {

constexpr double kPickTolerance = 0.1; // pixels

// The default leader, in text sizes.
constexpr double kLeaderLength = 6;
// This is added to the horizontal offset alone, since the landing runs level from the radial line
// to the text.
constexpr double kLandingLength = 3;

struct ViewPoint {
    double x, y;
};

// These can be given only when the dimension is made. Tells whether the offset was among them.
bool applyRadialAttributes(RadialMeztorRec& dimension, const ScriptValue& pairs) {
    // Tells attachToArc to leave the offset alone instead of filling in the default leader.
    bool hasOffset = false;
    // Keys and values alternate, and a last key without a value is ignored: a list of 5 gives the
    // pairs at 0 and 2.
    for (int i = 0; i + 1 < hostGetArrayLength(pairs); i += 2) {
        AttrValue given;
        switch (
            hostLookupAttrForSet(radialAttributes(), elementOf(pairs, i), elementOf(pairs, i + 1), given)) {
        case RADIAL_TEXT:    replaceText(dimension.valueTemplate, given.text()); break;
        case RADIAL_DIMTYPE: dimension.dimtype = static_cast<std::uint8_t>(given.integer); break;
        case RADIAL_PTSEL:
            dimension.selectedHandles = static_cast<std::uint16_t>(given.integer);
            // The flag must agree with the mask: it is set exactly when some handle is selected.
            dimension.setFlag(OBJECT_HANDLE_SELECTED, dimension.selectedHandles != 0);
            break;
        case RADIAL_OFFSET:
            for (int axis = 0; axis < 2; ++axis) dimension.offset[axis] = narrowed(given.point()[axis]);
            hasOffset = true;
            break;
        }
    }
    return hasOffset;
}

// The direction from the centre to the arc at the pick, to a whole degree, in the plane's coordinates.
Vec3 pickedDirection(ObjectHeader* arc, const Vec3& pick, const Vec3& centre, const PlaneFrame& frame) {
    double pickDistance = 0, parameter = 0;
    // Beginning at the centre gives a zero radius vector if the evaluation writes no point.
    Vec3 picked = centre;
    hostGetNearestPoint(arc, pick, kPickTolerance, &pickDistance, &parameter, nullptr);
    hostEvalCurve(arc, parameter, 0, 0, picked);
    const Vec3 radius = frame.toPlane(picked - centre);
    const double turns = hostCalcArcAngle(radius.y, radius.x);
    // Negative turns are first brought into one positive turn, so -0.25 becomes 0.75 and gives 270
    // degrees. Adding 0.5 before the floor rounds to the nearest degree: 0.124 turns are 44.64
    // degrees and give 45.
    const double degrees = std::floor(kDegreesPerTurn * (turns < 0 ? turns + 1 : turns) + 0.5);
    return turnedFrom(kXAxis, kYAxis, degrees / kDegreesPerTurn);
}

bool isPickedInside(const RadialMeztorRec& dimension, const Vec3& pick) {
    // Both points are projected because the pick is a screen position; the circle point must
    // already be set. A pick exactly as far out as the circle point counts as outside.
    const Vec3 centre = worldToScreen(*dimension.ctrpt), onCircle = worldToScreen(*dimension.cirpt);
    return hostVecDistanceSq(2, pick.data(), centre.data()) <
           hostVecDistanceSq(2, onCircle.data(), centre.data());
}

// On a line to the centre the text goes to the middle of that line.
void moveTextInside(RadialMeztorRec& dimension, const Vec3& radius) {
    // Offsets count outwards from the circle point, so negative ones lead to the centre. With a
    // radius vector of (6, 8), a share of 0.5 gives (-3, -4), halfway in, and a share of 1 gives
    // (-6, -8), the centre itself. Without a line to the centre, the offset already there only
    // changes sign.
    const double share = dimension.dimtype == RADIAL_TO_CENTRE ? 0.5 : 1;
    for (int axis = 0; axis < 2; ++axis)
        dimension.offset[axis] =
            -(dimension.reachesCentre() ? narrowed(std::abs(radius[axis]) * share) : dimension.offset[axis]);
}

void attachToArc(RadialMeztorRec& dimension, ObjectHeader* arc, const Vec3& pick, bool hasOffset) {
    Vec3 centre{}, normal = kZAxis;
    double radius = 0;
    hostGetArcGeometry(arc, &centre, nullptr, nullptr, &normal);
    hostQueryArc(arc, &centre, &radius, nullptr);
    // The normal is turned to the side of the host's axis, so arcs that face opposite ways get the
    // same plane direction.
    hostSetPoint(dimension.normal, unit(dot(normal, *hostGetAxisVector(2)) < 0 ? -normal : normal));
    hostSetPoint(dimension.planeXDir, horizontalIn(*dimension.normal));

    // The frame is built from the normal and the x direction, so both must be stored before this.
    const PlaneFrame frame(dimension);
    const Vec3 direction = pickedDirection(arc, pick, centre, frame);
    hostSetPoint(dimension.ctrpt, centre);
    hostSetPoint(dimension.cirpt, centre + frame.toWorld(direction * radius));
    if (!hasOffset) {
        // Absolute values serve because each axis is measured away from the centre. For a text
        // size of 10 and a direction of (0.6, 0.8), the offset is (66, 48).
        dimension.offset[0] =
            narrowed(dimension.textSize * (kLandingLength + kLeaderLength * std::abs(direction.x)));
        dimension.offset[1] = narrowed(dimension.textSize * kLeaderLength * std::abs(direction.y));
    }
    // This comes last, as it needs the centre, the circle point and the offset to be in place.
    if (isPickedInside(dimension, pick)) moveTextInside(dimension, direction * radius);
}

// One that cannot be stored refuses them all.
template <bool jogged>
int dimensionArcs(const ViewPoint& pick, ObjectList* arcs, const ScriptValue* attributes,
                  ObjectList** result) {
    using Record = std::conditional_t<jogged, JoggedMeztorRec, RadialMeztorRec>;
    GroupList made;
    for (ObjectHeader* arc : membersOf(arcs)) {
        if (!attributes->isArray() || !hostIsObjectOfClass(arc, "arc")) continue;
        Making<Record> dimension(jogged ? classIds.rmeztorex : classIds.rmeztor, attributes);
        // The attributes are applied before the arc is attached, because the placing of the text
        // depends on the dimension type and on whether an offset was given.
        attachToArc(*dimension, arc, {pick.x, pick.y, 0}, applyRadialAttributes(*dimension, *attributes));
        // The jog point starts at the centre, which attachToArc has just stored.
        if constexpr (jogged) hostSetPoint(dimension->jogpt, *dimension->ctrpt);
        Owned<Record> kept = dimension.finish();
        if (!kept) return refuseTooLarge();
        hostAddToGroupList(kept.release());
    }
    *result = made.release();
    if (!*result) throw std::bad_alloc(); // the list could not take a dimension
    return attributes->isArray() ? OP_OK : ERR_TYPE;
}

} // namespace

void registerRadialOperators() {
    registerOperator<"!A{DD}Q[group]O#Q/point group [attributes] # meztor/", dimensionArcs<false>>(
        "aRMeztor");
    registerOperator<"!A{DD}Q[group]O#Q/point group [attributes] # meztor/", dimensionArcs<true>>(
        "aRMeztorex");
}

} // namespace dimensions
