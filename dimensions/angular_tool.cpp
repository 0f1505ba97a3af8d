// The operators that dimension the angle between two lines.
#include "common/drawing.h"
#include "common/operators.h"
#include "dimensions/angular.h"
#include "dimensions/geometry.h"
#include "dimensions/keys.h"
#include "dimensions/soundness.h"
#include "host/curves.h"
#include "host/shapes.h"

namespace dimensions {
namespace {

constexpr unsigned kPickedNearEnd = 0x0400; // a flag in a line's header

// The sine below which the x axis is too near the normal to serve in the plane.
constexpr double kLeastSine = 1.0 / 8;

bool isLine(const ObjectHeader* object) { return hostIsObjectOfClass(object, "line"); }

Vec3 pointOf(ObjectHeader* line, double parameter) {
    Vec3 point{};
    hostEvalCurvePoint(line, parameter, point);
    return point;
}

// A side of the angle leads outwards through the end of its line that was picked. A step along it from the
// point marks the direction until the fit places the end: a step of a unit, or of the point's own size far
// out, where a unit would be lost in its rounding.
struct Side {
    Vec3 point, direction, step;

    explicit Side(ObjectHeader* line) {
        const double picked = line->hasFlag(kPickedNearEnd) ? 1 : 0;
        point = pointOf(line, picked);
        direction = directionOf(point - pointOf(line, 1 - picked));
        step = direction * std::max(1.0, maxNorm(point));
    }
};

// Null when it cannot be stored or drawn.
Owned<AngularMeztorRec> makeAngular(const Side& first, const Side& second, const ScriptValue& attributes) {
    const bool outer = isShiftKeyDown();
    Making<AngularMeztorRec> made(classIds.ameztor, &attributes);
    made->angleFlags = outer ? kOuterAngle : 0;

    const Vec3 normal = normalOfAngle(first.direction, second.direction);
    hostSetPoint(made->normal, normal);
    hostSetPoint(made->planeXDir, length(cross(normal, kXAxis)) < kLeastSine ? kYAxis : kXAxis);
    hostSetPoint(made->pt0, first.point);
    hostSetPoint(made->pt1, second.point);
    hostSetPoint(made->endpt0, first.point + first.step);
    hostSetPoint(made->endpt1, second.point + second.step);
    noteViewingSide(*made);
    fitNewDimension(*made);
    return made.finish();
}

int aAMeztor(ObjectList* list, const ScriptValue* attributes, ObjectList** result) {
    std::vector<ObjectHeader*> lines;
    std::ranges::copy_if(membersOf(list), std::back_inserter(lines), isLine);
    if (lines.size() != 2) return OP_FAILED;
    Owned<AngularMeztorRec> made = makeAngular(Side(lines[0]), Side(lines[1]), *attributes);
    if (!made) return refuseTooLarge();
    *result = listOfMade(std::move(made));
    return OP_OK;
}

int aAMeztorAddPt(const int* pixel, const ScriptValue* attributes, int* made) {
    *made = 0;
    AngularProbe probe{attributes, made};
    return hostProbeAndMake(pixel, adimDoMake, &probe);
}

Side pickedSide(const TrackPick& pick) {
    ObjectHeader* line = pick.object;
    line->setFlag(kPickedNearEnd,
                  distance(pick.point, pointOf(line, 1)) < distance(pick.point, pointOf(line, 0)));
    return Side(line);
}

int dimensionPicks(const AngularProbe& probe) {
    const std::span<const TrackPick> picks = trackPicks();
    if (picks.size() != 2) return OP_FAILED;
    if (!isLine(picks[0].object) || !isLine(picks[1].object)) return ERR_NOT_LINE;
    const Side first = pickedSide(picks[0]), second = pickedSide(picks[1]);
    Owned<AngularMeztorRec> dimension = makeAngular(first, second, *probe.attributes);
    if (!dimension) return refuseTooLarge();
    ObjectList* made = listOfMade(std::move(dimension));
    hostInsertObjectList(made);
    *probe.made = 1;
    return OP_OK;
}

} // namespace

void registerAngularOperators() {
    registerOperator<"Q[group]O#Q/attribute-array # meztor/", aAMeztor>("aAMeztor");
    registerOperator<"A{II}O#B/probe attribute-array # meztor bool/", aAMeztorAddPt>("aAMeztorAddPt");
}

} // namespace dimensions

int adimDoMake(void* probe) {
    return guarded(int{ERR_FAILED},
                   [&] { return dimensions::dimensionPicks(*static_cast<AngularProbe*>(probe)); });
}
