// Faces on surfaces of revolution: u runs round the axis, v along the meridian on side 3.
#include "autoface/curves/edge_curves.h"
#include "autoface/surfaces/builders.h"

namespace autoface {
namespace {

// Builds faces by turning a meridian about an axis. Each public builder tests whether its loop can
// be such a face, finds the axis, and lays parallels or poles on sides 0 and 2 and meridians on
// sides 1 and 3. buildLune, buildGore and buildZone then lead to revolveSides, which sweeps side 3
// and compares the borders with the edges. A null result says that the loop does not fit, and
// leaves the face to the fallback of the caller.
constexpr int kParallelsDiffer = 3;

// Rows take only the angles and axes of the profile; revolveStep replaces its centre and radius.
// `reference` decides on which half of the axis a control point lies.
struct Revolution {
    Axis axis;
    Conic profile;     // gives the angles and the axes of every row
    bool backwards;    // u runs against the profile
    Vec3 reference;    // from the axis towards the meridian
    GcPoleFlags poles; // the ends of the meridian that lie on the axis
};

Conic arcOf(const FaceFrame& frame, EdgeRef ref) { return conicOf(frame.model.curve(ref.edge)); }

// The circle of one control point. A point beyond the axis turns on the mirrored profile.
WorkingCurve revolveStep(const Revolution& revolution, const Vec3& point, const Tolerances& tolerances) {
    Conic circle = revolution.profile;
    circle.centre = revolution.axis.footOf(point);
    circle.radius = circle.secondRadius = distance(point, circle.centre);
    // The radius is a distance and has lost its sign. With the reference along +x, a point at x =
    // -2 has radius 2 and would start at x = +2; negating both axes starts it at -2 again. For a
    // point on the axis the radius is 0 and the change has no effect.
    if (dot(point - circle.centre, revolution.reference) <= 0) {
        circle.firstAxis = -circle.firstAxis;
        circle.secondAxis = -circle.secondAxis;
    }
    return reversedIf(revolution.backwards, arcRecordToNurbs(circle, tolerances));
}

Patch revolve(const Revolution& revolution, const WorkingCurve& meridian, const Tolerances& tolerances) {
    // The profile gives the patch its order, knots and point count along u, and the meridian gives
    // those along v.
    Patch patch(reversedIf(revolution.backwards, arcRecordToNurbs(revolution.profile, tolerances)), meridian);
    for (int j = 0; j < patch.vCount; ++j) {
        const WeightedPoint& point = meridian.points[j];
        // Only an end row can be a pole. All its points take the exact position of the meridian's
        // end, so that rounding in the foot on the axis cannot leave a tiny ring. The weights are
        // still the products, for example 0.5 * 0.8 = 0.4.
        const bool isPole = (j == 0 && (revolution.poles & GC_POLE_AT_0)) ||
                            (j == patch.vCount - 1 && (revolution.poles & GC_POLE_AT_1));
        const WorkingCurve row = revolveStep(revolution, point.position, tolerances);
        for (int i = 0; i < patch.uCount; ++i)
            patch.at(i, j) = {isPole ? point.position : row.points[i].position,
                              row.points[i].weight * point.weight};
    }
    return patch;
}

// The tests on centres and radii do not prove that the other meridian is the first one turned.
bool bordersFollowEdges(const FaceFrame& frame, const Patch& patch, const Sides& sides) {
    for (int side = 0; side < kSideCount; ++side) {
        if (sides[side].edge == GC_NO_EDGE) continue;
        const WorkingCurve border = patch.border(side);
        // Borders run with rising u or v, while sides 2 and 3 run against them in the loop and so
        // are flipped.
        const WorkingCurve edge = frame.along(side < 2 ? sides[side] : sides[side].flipped());
        // Both ends and the middle are compared. The negated test also rejects a distance that is
        // not a number.
        for (const double t : {0.0, 0.5, 1.0})
            if (!(distance(pointAt(border, t), pointAt(edge, t)) <= 2 * frame.model.tolerances.point))
                return false;
    }
    return true;
}

std::optional<Patch> revolveSides(const FaceFrame& frame, const Revolution& revolution, const Sides& sides) {
    // Side 3 runs with falling v, so its flipped edge is the meridian with rising v.
    const WorkingCurve meridian = frame.along(sides[3].flipped());
    Patch patch =
        frame.at(frame.sites.arcForm, [&] { return revolve(revolution, meridian, frame.model.tolerances); });
    if (!bordersFollowEdges(frame, patch, sides)) return std::nullopt;
    return patch;
}

// Equal counts let a control point of one spline be matched with that of the same index on the
// other. Both edges must be splines.
bool splinesAlike(const FaceFrame& frame, EdgeRef a, EdgeRef b) {
    const GcNurbsCurve& first = asSpline(frame.model.curve(a.edge));
    const GcNurbsCurve& second = asSpline(frame.model.curve(b.edge));
    return first.order == second.order && first.count == second.count;
}

// Two meridians from pole to pole.

Sides luneSides(const FaceFrame& frame) {
    // Face edge 0 lies on side 3, or face edge 1 when turned over. buildTwoArcFace relies on this
    // when it picks the normal for its start direction.
    const Loop loop = frame.loopFrom(frame.turnedOver ? 1 : 0);
    return {kPole, loop[1], kPole, loop[0]};
}

// The turn about `axis` from the unit vector `from`, through the angle whose cosine is given.
FaceResult* buildLune(const FaceFrame& frame, const Sides& sides, const Axis& axis, const Vec3& from,
                      double cosine) {
    // Rounding can push the cosine just past 1, where acos gives no number. The angle lies between
    // 0 and 180 degrees; a cosine of 0 gives 90.
    const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
    // A unit arc from angle 0, which points along `from`, turning counter-clockwise about the
    // axis. Its radius is a placeholder that each row replaces.
    const Conic profile{axis.origin, from, cross(axis.along, from), 1, 1, 0, degrees};
    std::optional<Patch> patch = revolveSides(frame, {axis, profile, false, from, GC_BOTH_POLES}, sides);
    if (!patch) return nullptr;
    patch->vPoles = GC_BOTH_POLES;
    return frame.finish(*patch, sides);
}

// The inner control point farthest from the axis; 0 when all lie on it.
int farthestFromAxis(const WorkingCurve& meridian, const Axis& axis) {
    int farthest = 0;
    double largest = 0;
    for (int j = 1; j + 1 < meridian.count(); ++j) {
        const Vec3& point = meridian.points[j].position;
        if (const double radius = distance(point, axis.footOf(point)); radius > largest) {
            largest = radius;
            farthest = j;
        }
    }
    return farthest;
}

// A parallel on side 0, and a second parallel or a pole on side 2.

std::optional<Patch> revolveAlongBase(const FaceFrame& frame, const Axis& axis, const Sides& sides) {
    // The meridian starts on the base, so its first point shows the direction in which the profile
    // must not be mirrored.
    const Vec3 start = frame.along(sides[3].flipped()).points.front().position;
    const GcPoleFlags poles = sides[2].edge == GC_NO_EDGE ? GC_POLE_AT_1 : GC_NO_POLE;
    return revolveSides(
        frame,
        {axis, arcOf(frame, sides[0]), sides[0].reversed, direction(start - axis.footOf(start)), poles},
        sides);
}

// The pole is the point where loop[1] ends and loop[2] begins, which closes the three edges over
// four sides.
FaceResult* buildGore(const FaceFrame& frame, const Axis& axis, const Loop& loop, const Loop& listed) {
    const Sides sides{loop[0], loop[1], kPole, loop[2]};
    const std::optional<Patch> patch = revolveAlongBase(frame, axis, sides);
    return patch ? frame.finish(*patch, sides, listed) : nullptr;
}

FaceResult* buildZone(const FaceFrame& frame, const Axis& axis, const Loop& loop, GcSurfaceKind kind) {
    const Sides sides{loop[0], loop[1], loop[2], loop[3]};
    std::optional<Patch> patch = revolveAlongBase(frame, axis, sides);
    if (!patch) return nullptr;
    patch->kind = kind;
    return frame.finish(*patch, sides);
}

// The axis about which loop[0] and loop[2] are parallels and the other two arcs are like meridians.
std::optional<Axis> findFourArcAxis(const FaceFrame& frame, const Loop& loop) {
    const Tolerances& tolerances = frame.model.tolerances;
    const Conic base = arcOf(frame, loop[0]);
    const Conic top = arcOf(frame, loop[2]);
    // The axis runs through the centres of both parallels. If these coincide there is no direction
    // between them, and the normal of the base is taken instead.
    Axis axis{base.centre, top.centre - base.centre};
    if (vecNormalize(axis.along) < tolerances.point) axis.along = direction(base.normal());
    if (!base.isSquareTo(axis.along, tolerances) || !top.isSquareTo(axis.along, tolerances))
        return std::nullopt;

    const Conic a = arcOf(frame, loop[1]);
    const Conic b = arcOf(frame, loop[3]);
    const auto agree = [&](double x, double y) { return std::abs(x - y) <= tolerances.point; };
    // The centre of a meridian arc may lie off the axis, as on a torus. The two centres must then
    // agree in height and in distance from the axis, as they would after a turn.
    const auto offset = [&](const Conic& arc) { return distance(arc.centre, axis.footOf(arc.centre)); };
    if (perpendicular(axis.along, a.normal(), tolerances) &&
        perpendicular(axis.along, b.normal(), tolerances) && agree(a.radius, b.radius) &&
        agree(axis.heightOf(a.centre), axis.heightOf(b.centre)) && agree(offset(a), offset(b)))
        return axis;
    return std::nullopt;
}

bool areConcentric(const FaceFrame& frame, int first, int second) {
    return distance(arcOf(frame, frame.face.loop[first]).centre,
                    arcOf(frame, frame.face.loop[second]).centre) < frame.model.tolerances.point;
}

} // namespace

FaceResult* buildTwoArcFace(const FaceFrame& frame) {
    const Tolerances& tolerances = frame.model.tolerances;
    const Loop loop = frame.loopFrom(0);
    const Conic first = arcOf(frame, loop[0]);
    const Conic second = arcOf(frame, loop[1]);
    const bool concentric = areConcentric(frame, 0, 1);
    // Arcs about one centre turn on an axis through that centre. Otherwise they need equal radii
    // and sweeps, and the axis is the chord between their common ends.
    if (!concentric && !(std::abs(first.radius - second.radius) < tolerances.point &&
                         std::abs(first.sweep() - second.sweep()) < tolerances.angle))
        return nullptr;
    const Vec3 origin = concentric ? first.centre : frame.headPoint(loop[0]);
    const Axis axis{origin, direction(frame.tailPoint(loop[0]) - origin)};

    // The normals of both arcs as they run away from the pole that the axis points to.
    const Vec3 firstNormal = loop[0].reversed ? -first.normal() : first.normal();
    const Vec3 secondNormal = loop[1].reversed ? second.normal() : -second.normal();
    // The normal crossed with the axis points from the axis towards the arc. For an axis along z
    // and an arc from the top through +x, the normal is +y, and y cross z gives +x. The arc taken
    // is the one that luneSides puts on side 3.
    const Vec3 from = direction(cross(frame.turnedOver ? secondNormal : firstNormal, axis.along));
    return buildLune(frame, luneSides(frame), axis, from, dot(firstNormal, secondNormal));
}

FaceResult* buildTwoSplineFace(const FaceFrame& frame) {
    const Sides sides = luneSides(frame);
    if (!splinesAlike(frame, sides[1], sides[3])) return nullptr;
    // Side 3 ends where v is 0, so the chord runs from its head to its tail, with rising v.
    const Axis chord{frame.headPoint(sides[3]),
                     direction(frame.tailPoint(sides[3]) - frame.headPoint(sides[3]))};
    const WorkingCurve meridian = frame.along(sides[3].flipped());
    const int farthest = farthestFromAxis(meridian, chord);
    // With no inner control point off the chord there is no direction to measure the turn from.
    if (farthest == 0) return nullptr;
    const Vec3 origin = chord.footOf(meridian.points[farthest].position);
    const Vec3 from = direction(meridian.points[farthest].position - origin);
    // Side 1 already runs with rising v, so the same index names the matching control point
    // without a flip.
    const Vec3 to = direction(frame.along(sides[1]).points[farthest].position - origin);
    // The axis is taken from the cross product and not from the chord, so that the turn from
    // `from` to `to` is positive about it, whichever way the chord points.
    return buildLune(frame, sides, {origin, direction(cross(from, to))}, from, dot(from, to));
}

FaceResult* buildThreeArcFace(const FaceFrame& frame) {
    const Tolerances& tolerances = frame.model.tolerances;
    // Each arc is tried as the base. The first one that passes the tests decides: if its patch
    // then fails the border check, the others are not tried.
    for (const int position : {2, 0, 1}) {
        const Loop loop = frame.loopFrom(position);
        const Conic base = arcOf(frame, loop[0]);
        // The axis runs from the centre of the base to the pole, at the head of loop[1].
        const Axis axis{base.centre, direction(frame.headPoint(loop[1]) - base.centre)};
        if (std::abs(arcOf(frame, loop[1]).radius - arcOf(frame, loop[2]).radius) < tolerances.point &&
            base.isSquareTo(axis.along, tolerances))
            return buildGore(frame, axis, loop, frame.face.loop);
    }
    return nullptr;
}

FaceResult* buildArcSplineFace(const FaceFrame& frame) {
    const int position = frame.positionOf(GC_ARC);
    const Loop loop = frame.loopFrom(position);
    const Conic base = arcOf(frame, loop[0]);
    if (!splinesAlike(frame, loop[1], loop[2]) ||
        !base.isSquareTo(direction(frame.headPoint(loop[1]) - base.centre), frame.model.tolerances))
        return nullptr;
    Loop splinesFirst = frame.face.loop;
    // Puts the arc last in the list of indices. With the arc at position 1, the edges 0, 1, 2
    // become 2, 0, 1; at position 2 nothing moves.
    std::ranges::rotate(splinesFirst, splinesFirst.begin() + position + 1);
    return buildGore(frame, {base.centre, base.normal()}, loop, splinesFirst);
}

FaceResult* buildFourArcFace(const FaceFrame& frame) {
    // The three pairs link all four arcs, so this refuses a loop whose arcs all share one centre.
    if (areConcentric(frame, 0, 1) && areConcentric(frame, 0, 2) && areConcentric(frame, 1, 3))
        return nullptr;
    // Position 0 tries edges 0 and 2 as parallels, and position 1 tries edges 1 and 3. The first
    // axis found is final, even if buildZone then returns null.
    for (const int position : {0, 1}) {
        const Loop loop = frame.loopFrom(position);
        if (const std::optional<Axis> axis = findFourArcAxis(frame, loop))
            return buildZone(frame, *axis, loop, GC_FOUR_ARCS);
    }
    return nullptr;
}

FaceResult* buildArcSplinePatch(const FaceFrame& frame) {
    const Loop loop = frame.loopFrom(frame.positionOf(GC_ARC));
    const Conic base = arcOf(frame, loop[0]);
    const Conic top = arcOf(frame, loop[2]);
    const Vec3 between = direction(top.centre - base.centre);
    if (!base.isSquareTo(between, frame.model.tolerances) ||
        !top.isSquareTo(between, frame.model.tolerances) || !splinesAlike(frame, loop[1], loop[3]))
        return nullptr;
    // The sweep gives side 2 as many points as side 0, so both forms must have the same count.
    // This throws instead of returning null, and so the general builder is not tried.
    if (frame.form(loop[0].edge).count != frame.form(loop[2].edge).count) throw Failure(kParallelsDiffer);
    return buildZone(frame, {base.centre, base.normal()}, loop, GC_FREE_FORM);
}

} // namespace autoface
