// The operator that turns an arc into an arc-length dimension.
#include "common/attributes.h"
#include "common/operators.h"
#include "dimensions/arc_length.h"
#include "dimensions/geometry.h"
#include "dimensions/soundness.h"
#include "host/curves.h"
#include "host/drawing.h"
#include "host/shapes.h"

namespace dimensions {
namespace {

// Replaces an arc with an arc-length dimension. The arc's geometry is read and checked, a record
// is filled from it, and that record goes into the result list before the arc is deleted. A
// refusal at an earlier step therefore leaves the arc in the drawing.
constexpr double kCoincident = 1e-30;

struct Arc {
    Vec3 centre, start, middle, end, normal;
};

// None unless the object is an arc whose ends and middle are three points that are not in line.
std::optional<Arc> usableArc(ObjectHeader* object) {
    Arc arc{};
    double sweep = 0;
    if (!hostIsObjectOfClass(object, "arc") || hostQueryArc(object, nullptr, nullptr, &sweep) != 0 ||
        sweep >= 1 || hostGetArcGeometry(object, &arc.centre, &arc.start, &arc.end, &arc.normal) != 0 ||
        hostEvalCurvePoint(object, 0.5, arc.middle) != 0)
        return std::nullopt;
    const double shortest = std::min(
        {distance(arc.start, arc.end), distance(arc.start, arc.middle), distance(arc.middle, arc.end)});
    // The cross product is compared with exact zero. Points (0,0,0), (1,0,0) and (2,0,0) are
    // refused, while a very flat arc still passes.
    if (shortest < kCoincident || cross(arc.middle - arc.start, arc.end - arc.start) == Vec3{})
        return std::nullopt;

    // Turning the normal over reverses the sense of the sweep, so the ends change places with it
    // and the same curve is described. The middle point stays valid.
    if (arc.normal.z < 0) {
        arc.normal = -arc.normal;
        std::swap(arc.start, arc.end);
    }
    return arc;
}

ArcMode modeOf(const ObjectHeader* arc) {
    if (hostIsObjectOfClass(arc, "arc3pt")) return ARC_THREE_POINTS;
    return hostIsObjectOfClass(arc, "arctan") ? ARC_TANGENT : ARC_CENTRE;
}

// Null when it cannot be stored or drawn.
Owned<ArcLengthMeztorRec> makeArcLength(ObjectHeader* source, const Arc& arc, const ScriptValue* attributes) {
    Making<ArcLengthMeztorRec> made(classIds.arclenmeztor, attributes);
    made->arcMode = modeOf(source);
    if (made->arcMode == ARC_THREE_POINTS)
        hostSetPoint(made->midpt, pointAttribute(source, "midpt").value_or(arc.middle));
    hostSetPoint(made->ctrpt, arc.centre);
    hostSetPoint(made->pt0, arc.start);
    hostSetPoint(made->pt1, arc.end);
    hostSetPoint(made->normal, unit(arc.normal));
    // This reads the normal back from the record, so the normal has to be stored first.
    hostSetPoint(made->planeXDir, horizontalIn(*made->normal));
    rebuildTextPoint(*made);
    return made.finish();
}

int aArclenMeztor(ObjectHeader* source, const ScriptValue* attributes, ObjectList** result, int& refused) {
    // Set before the checks, so that each early return reports a refusal. It is cleared once the
    // result list holds the dimension.
    refused = 1;
    const std::optional<Arc> arc = usableArc(source);
    if (!arc) {
        alertUnusableArc();
        return OP_FAILED;
    }
    Owned<ArcLengthMeztorRec> made = makeArcLength(source, *arc, attributes);
    if (!made) return refuseTooLarge();
    *result = listOfMade(std::move(made));
    refused = 0;
    // The bounds are read from the arc, so this must come before the deletion.
    hostInvalidateBox(boundsOf(source));
    hostDeleteObject(source, 0);
    return OP_OK;
}

} // namespace

void registerArcLengthOperator() {
    registerOperator<"!QO#Qi/group [attributes] # meztor/", aArclenMeztor>("aArclenMeztor");
}

} // namespace dimensions
