// The coplanarity tests, and the test for pieces of cylinders and cones.
#include "autoface/network/coplanarity.h"

#include "autoface/core/failure.h"
#include "autoface/curves/conics.h"
#include "autoface/network/network.h"

namespace autoface {
namespace {

// Decides whether edges share a plane by taking the stored plane number of one curve and testing
// the other edges against it. Only a loop that starts with two lines needs a plane built from
// their directions, and if it is all lines, that plane enters the table after every line has
// passed. Plane numbers change sign for a curve walked backwards. The test for ruled quads is
// separate and compares axis, radii and lines.
bool isLine(const Model& model, EdgeRef ref) { return model.kind(ref.edge) == GC_LINE; }

int signedPlane(const Model& model, EdgeRef ref) {
    return ref.reversed ? -model.edgePlane[ref.edge] : model.edgePlane[ref.edge];
}

// The plane of `curve`, provided that all `others` lie in it.
Planarity planeShared(const Model& model, EdgeRef curve, std::span<const EdgeRef> others) {
    const int plane = signedPlane(model, curve);
    if (plane == kNoPlane) return {};
    for (const EdgeRef other : others)
        if (!edgeInPlane(model, other.edge, plane)) return {};
    return {true, plane};
}

// The normal is null, or nearly so, when the lines are collinear.
FacePlane cornerOfLines(const Model& model, EdgeRef a, EdgeRef b) {
    // Both directions are unit vectors, so the length of the normal is the sine of the angle
    // between the lines; callers compare it with the angle tolerance.
    return {model.vertexPoints[model.edgeEnds[a.edge].end],
            cross(chordDirection(model, a), chordDirection(model, b))};
}

bool samePlane(const FacePlane& corner, const FacePlane& plane, const Tolerances& tolerances) {
    Vec3 towards = plane.point - corner.point;
    // When the two points coincide there is no direction between them to test, so the normals are
    // compared directly. Opposite normals pass too.
    if (vecNormalize(towards) <= tolerances.angle)
        return length(cross(plane.normal, corner.normal)) <= tolerances.angle;
    // The line between the points and the direction square to it span `plane`. A corner normal
    // square to both makes the planes parallel, and the line between the points makes them one.
    return perpendicular(towards, corner.normal, tolerances) &&
           perpendicular(towards, plane.normal, tolerances) &&
           perpendicular(direction(cross(plane.normal, towards)), corner.normal, tolerances);
}

Planarity planarityFromTwoLines(Model& model, std::span<const EdgeRef> loop) {
    FacePlane corner = cornerOfLines(model, loop[0], loop[1]);
    const bool collinear = vecNormalize(corner.normal) < model.tolerances.angle;
    // What is left of the normal is noise, and must not decide the tests below.
    if (collinear) corner.normal = {};
    for (size_t i = 2; i < loop.size(); ++i) {
        if (isLine(model, loop[i])) {
            if (!perpendicular(chordDirection(model, loop[i]), corner.normal, model.tolerances)) return {};
            continue;
        }
        // The first curve settles the loop: the edges after it are tested against its plane, and
        // the lines before it have already passed against the corner.
        const Planarity shared = planeShared(model, loop[i], loop.subspan(i + 1));
        return shared.planar && samePlane(corner, model.planes[planeIndex(shared.plane)], model.tolerances)
                   ? shared
                   : Planarity{};
    }
    return {true, collinear ? kNoPlane : atSite({1}, [&] { return model.planes.findOrAdd(corner); })};
}

} // namespace

bool edgeInPlane(const Model& model, int edge, int planeNumber) {
    if (model.kind(edge) != GC_LINE) return planeIndex(model.edgePlane[edge]) == planeIndex(planeNumber);
    return perpendicular(chordDirection(model, {edge}), model.planes.normal(planeNumber), model.tolerances);
}

int edgesCoplanar(const Model& model, EdgeRef a, EdgeRef b) {
    // The curve goes first because its plane number is the one used; the sign of the result is
    // then that of the curve, even if it came in as `b`.
    if (isLine(model, a)) std::swap(a, b);
    return planeShared(model, a, {&b, 1}).plane;
}

std::optional<FacePlane> planeOfLines(const Model& model, EdgeRef a, EdgeRef b) {
    FacePlane corner = cornerOfLines(model, a, b);
    if (vecNormalize(corner.normal) < model.tolerances.angle) return std::nullopt;
    return corner;
}

Planarity loopPlanarity(Model& model, const Loop& loop) {
    if (!isLine(model, loop[0])) return planeShared(model, loop[0], loop);
    if (!isLine(model, loop[1])) return planeShared(model, loop[1], loop);
    return planarityFromTwoLines(model, loop);
}

FaceDetail confirmRuledQuad(const Model& model, const Loop& loop) {
    const Tolerances& tolerances = model.tolerances;
    // The arcs stand at 0 and 2 or at 1 and 3, and the lines take the other two places: with
    // `firstArc` 1, these are 0 and 2.
    const int firstArc = isLine(model, loop[0]) ? 1 : 0;
    const Conic a = conicOf(model.curve(loop[firstArc].edge));
    const Conic b = conicOf(model.curve(loop[firstArc + 2].edge));
    const Vec3 axis = direction(b.centre - a.centre);
    if (!a.isSquareTo(axis, tolerances) || !b.isSquareTo(axis, tolerances)) return FaceDetail::Ordinary;

    const bool cone = std::abs(a.radius - b.radius) >= tolerances.point;
    for (const EdgeRef line : {loop[1 - firstArc], loop[3 - firstArc]}) {
        const Vec3 along = chordDirection(model, line);
        const Vec3 outward = direction(model.vertexPoints[model.tail(line)] - a.centre);
        // On a cone the line must lie in the plane through the axis and its own tail, so it is
        // square to the normal of that plane. On a cylinder it must run along the axis.
        if (!(cone ? perpendicular(cross(axis, outward), along, tolerances)
                   : a.isSquareTo(along, tolerances)))
            return FaceDetail::Ordinary;
    }
    return cone ? FaceDetail::Cone : FaceDetail::Cylinder;
}

} // namespace autoface
