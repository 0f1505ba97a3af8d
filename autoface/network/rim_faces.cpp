// A rim has three pieces, so a tube or a cone gets two more seams and three side faces.
#include "autoface/network/rim_faces.h"

#include "autoface/core/failure.h"
#include "autoface/curves/edge_curves.h"
#include "autoface/loops/face_classes.h"
#include "autoface/network/closed_curves.h"
#include "autoface/network/network.h"

namespace autoface {
namespace {

// Builds the side faces and caps of tubes and cones, and the single face of a torus. Each rim is
// first turned into a ring of three pieces that runs counter-clockwise about the way along the
// solid; the given seam becomes seam 0 and two more are made from the tails of pieces 1 and 2. The
// sides then follow by index, which works only if both rings run the same way round. Apart from
// the torus, which forms a group of its own, the faces go to the caller's group. The curves must
// have been split before.
constexpr int kRimNotFlat = 1;

// The pieces of a rim, counter-clockwise about the way along the tube. Seam k leaves the tail of piece k.
struct Ring {
    Loop pieces;
    // The number stored for the rim itself; it is not negated when the pieces are reversed.
    int plane;
};

using Seams = std::array<EdgeRef, kPiecesPerCurve>;

Ring ringOf(const Model& model, int rim, bool clockwise) {
    const Loop pieces = piecesOf(model, rim);
    // Either way round, piece 0 starts at the rim's own vertex, where the given seam ends: the
    // pieces 0, 1, 2 become 2, 1, 0 with each one flipped, and piece 2 ended at that vertex.
    return {clockwise ? reversedLoop(pieces) : pieces, model.edgePlane[rim]};
}

Ring ringAbout(const Model& model, int rim, const Vec3& way) {
    // A normal that points against the way means that the rim runs clockwise about it.
    return ringOf(model, rim, dot(model.planes.normal(model.edgePlane[rim]), way) < 0);
}

void addCap(Model& model, const Loop& loop, int plane, LoopGroup& group) {
    group.faces.push_back(model.addFace({kPlanarClass, loop, FaceDetail::None, plane}));
}

void addSide(Model& model, const Loop& loop, LoopGroup& group) {
    group.faces.push_back(model.addFace({faceClassOf(model, loop), loop}));
}

EdgeRef addLineSeam(Model& model, int from, int to) {
    return {model.addEdge(newLineRecord(model.vertexPoints[from], model.vertexPoints[to]), {from, to})};
}

EdgeRef addArcSeam(Model& model, const Conic& arc) {
    // The ends are computed points, so they are looked up: an end that falls on a vertex of a rim
    // joins the seam to it, and any other end becomes a new vertex.
    const EdgeEnds ends{model.vertexPoints.findOrAdd(arc.start()), model.vertexPoints.findOrAdd(arc.end())};
    return {model.addEdge(newConicRecord(GC_ARC, arc), ends)};
}

void addTubeFaces(Model& model, const Tube& tube, const Ring& first, const Ring& second, const Seams& seams,
                  LoopGroup& group) {
    // The first cap is reversed so that it faces back, away from the tube; the second already
    // faces onward.
    if (tube.capFirst) addCap(model, reversedLoop(first.pieces), first.plane, group);
    for (int k = 0; k < kPiecesPerCurve; ++k) {
        const EdgeRef nextSeam = seams[(k + 1) % kPiecesPerCurve];
        // Along piece k, up the next seam, back along the far piece and down seam k. For k = 2 the
        // next seam is seam 0, which closes the tube.
        addSide(model, {first.pieces[k], nextSeam, second.pieces[k].flipped(), seams[k].flipped()}, group);
    }
    if (tube.capSecond) addCap(model, second.pieces, second.plane, group);
}

// `seamThrough` gives the arc that starts at a point of the first rim.
template <class SeamThrough>
void addArcTubeFaces(Model& model, const Tube& tube, const Ring& first, const Ring& second,
                     SeamThrough seamThrough, LoopGroup& group) {
    const auto seam = [&](int k) {
        return addArcSeam(model, seamThrough(model.vertexPoints[model.tail(first.pieces[k])]));
    };
    // The given seam is used unreversed, so the caller must name as first the rim that it starts
    // from.
    addTubeFaces(model, tube, first, second, {EdgeRef{tube.seam}, seam(1), seam(2)}, group);
}

// The meridian turned about the axis of `rim`, from the rim's first axis to `point`.
Conic turnedMeridian(Conic meridian, const Conic& rim, const Vec3& point) {
    const Vec3 outward = direction(point - rim.centre);
    const auto turned = [&](const Vec3& v) {
        // Keeps the parts along the rim's first axis and normal and drops the rest, so the
        // meridian must lie in the plane of those two. A vector of 2 along the first axis and 3
        // along the normal becomes 2 along `outward` and 3 along the normal.
        return dot(v, rim.firstAxis) * outward + dot(v, rim.normal()) * rim.normal();
    };
    meridian.centre = rim.centre + turned(meridian.centre - rim.centre);
    meridian.firstAxis = turned(meridian.firstAxis);
    meridian.secondAxis = turned(meridian.secondAxis);
    return meridian;
}

// The arc about the axis of `path`, with the same angles, that passes through `point`.
Conic parallelPath(Conic path, const Vec3& point) {
    // The centre must move before the radius is measured from it. With the bend's axis along z
    // through the origin, the point (12, 0, 3) gives the centre (0, 0, 3) and the radius 12.
    path.centre = Axis{path.centre, path.normal()}.footOf(point);
    path.radius = path.secondRadius = distance(path.centre, point);
    return path;
}

// Where the rim of a bent pipe stands relative to the axis of the bend.
struct PipeEnd {
    // True when the plane of the rim contains the direction of the bend's axis and the centre of
    // the path.
    bool inPlaneOfAxis;
    double distance;
    double height;
    double offset; // from the axis; positive when the rim's normal points back along the pipe
};

// With the path's normal along z, a rim centre 10 out along x and the rim's normal along y, the
// offset is -10: the pipe sets off along y there, the same way as the normal.
PipeEnd pipeEnd(const Conic& rim, const Conic& path, const Tolerances& tolerances) {
    const Vec3 towards = rim.centre - path.centre;
    return {perpendicular(direction(towards), rim.normal(), tolerances) &&
                perpendicular(rim.normal(), path.normal(), tolerances),
            length(towards), dot(towards, path.normal()), dot(towards, cross(path.normal(), rim.normal()))};
}

void makeBentPipeFaces(Model& model, const Tube& tube, const Conic& firstRim, const Conic& path,
                       const Conic& secondRim, LoopGroup& group) {
    const auto agree = [&](double a, double b) { return std::abs(a - b) <= model.tolerances.point; };
    const PipeEnd first = pipeEnd(firstRim, path, model.tolerances);
    const PipeEnd second = pipeEnd(secondRim, path, model.tolerances);
    // The second rim must be the first one turned about the axis of the bend. Offsets are compared
    // without sign because the normals of the rims may point either way along the pipe.
    const bool turnedCopy = first.inPlaneOfAxis && second.inPlaneOfAxis &&
                            agree(firstRim.radius, secondRim.radius) &&
                            agree(first.distance, second.distance) && agree(first.height, second.height) &&
                            agree(std::abs(first.offset), std::abs(second.offset));
    // A rim of radius 5 whose centre is 4 from the axis would reach across it, so no faces are
    // made; at exactly 5 it only touches and is accepted.
    if (!turnedCopy || std::abs(first.offset) < firstRim.radius) return;
    // The way along the pipe differs from rim to rim, so each ring is oriented by the sign of its
    // own offset and not by one common direction.
    addArcTubeFaces(
        model, tube, ringOf(model, tube.firstRim, first.offset > 0),
        ringOf(model, tube.secondRim, second.offset > 0),
        [&](const Vec3& point) { return parallelPath(path, point); }, group);
}

bool hasFlatRims(const Model& model, const Tube& tube) {
    // Only flat rims have been split; for others piecesOf returns an empty loop, and taking its
    // pieces by index would run past the end.
    return model.edgePlane[tube.firstRim] != kNoPlane && model.edgePlane[tube.secondRim] != kNoPlane;
}

} // namespace

void makeRuledFaces(Model& model, const Tube& tube, LoopGroup& group) {
    if (!hasFlatRims(model, tube)) throw Failure(kRimNotFlat);
    atSite({2}, [&] {
        const Vec3 way = chordDirection(model, {tube.seam});
        const Ring first = ringAbout(model, tube.firstRim, way);
        const Ring second = ringAbout(model, tube.secondRim, way);
        const auto seam = [&](int k) {
            // Tails with the same index are joined, which is why both rings are laid out about the
            // same `way`.
            return addLineSeam(model, model.tail(first.pieces[k]), model.tail(second.pieces[k]));
        };
        addTubeFaces(model, tube, first, second, {EdgeRef{tube.seam}, seam(1), seam(2)}, group);
    });
}

void makeSweptFaces(Model& model, const Tube& tube, LoopGroup& group) {
    // Unlike the ruled case, rims that do not fit are no failure here: the group stays as it is.
    if (model.kind(tube.firstRim) != GC_ARC || model.kind(tube.secondRim) != GC_ARC ||
        !hasFlatRims(model, tube))
        return;
    const Conic first = conicOf(model.curve(tube.firstRim));
    const Conic seam = conicOf(model.curve(tube.seam));
    const Conic second = conicOf(model.curve(tube.secondRim));
    const Vec3 axis = direction(second.centre - first.centre);
    // If both rims are square to the line of centres and the seam's plane runs along that line,
    // the seam is a meridian of a turned tube. Otherwise it is tried as the path of a bent pipe.
    if (!first.isSquareTo(axis, model.tolerances) || !second.isSquareTo(axis, model.tolerances) ||
        !perpendicular(axis, seam.normal(), model.tolerances))
        return atSite({1}, [&] { makeBentPipeFaces(model, tube, first, seam, second, group); });
    atSite({2}, [&] {
        addArcTubeFaces(
            model, tube, ringAbout(model, tube.firstRim, axis), ringAbout(model, tube.secondRim, axis),
            [&](const Vec3& point) { return turnedMeridian(seam, first, point); }, group);
    });
}

void makeConeFaces(Model& model, int rim, EdgeRef towardsApex, bool cap, LoopGroup& group) {
    if (model.edgePlane[rim] == kNoPlane) return;
    const Ring ring = ringAbout(model, rim, chordDirection(model, towardsApex));
    const auto seam = [&](int k) {
        // Every seam ends at the one apex vertex, so the sides are triangles with no far piece.
        return addLineSeam(model, model.tail(ring.pieces[k]), model.head(towardsApex));
    };
    const Seams seams{towardsApex, seam(1), seam(2)};
    if (cap) addCap(model, reversedLoop(ring.pieces), ring.plane, group);
    for (int k = 0; k < kPiecesPerCurve; ++k)
        addSide(model, {ring.pieces[k], seams[(k + 1) % kPiecesPerCurve], seams[k].flipped()}, group);
}

void makeTorusFace(Model& model, int parallel, int meridian) {
    const Conic ring = conicOf(model.curve(parallel));
    const Conic section = conicOf(model.curve(meridian));
    const Vec3 towards = section.centre - ring.centre;
    // Measured as for the end of a bent pipe: positive when the section's normal points against
    // the direction of the ring.
    const double offset = dot(towards, cross(ring.normal(), section.normal()));
    if (!perpendicular(direction(towards), section.normal(), model.tolerances) ||
        !perpendicular(ring.normal(), section.normal(), model.tolerances) ||
        std::abs(offset) < section.radius)
        return;
    const EdgeRef around{parallel};
    // The section is reversed for a negative offset, so that it always turns the same way relative
    // to the ring and the face looks outward.
    const EdgeRef across{meridian, offset < 0};
    // One face covers the whole torus: it uses each of the two full circles once in either
    // direction, and no pieces.
    const int face = model.addFace({kTorusClass, {around, across, around.flipped(), across.flipped()}});
    model.groups.push_back({{face}, GroupMode::Torus});
}

} // namespace autoface
