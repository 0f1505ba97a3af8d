// Flat faces: a square patch that covers the outer loop, trimmed by that loop and by the holes.
#include "autoface/core/work_memory.h"
#include "autoface/curves/polygons.h"
#include "autoface/surfaces/builders.h"
#include "autoface/surfaces/edge_forms.h"

namespace autoface {
namespace {

// The patch reaches this far beyond the loop's polygon, which cuts the corners of arcs.
constexpr double kMargin = 0.1;

// Used for memory that runs out in the trimming step and for a bad_alloc that reaches buildPlanar.
constexpr int kPlanarNoMemory = 2;

// `u` and `v` are unit vectors and share one length. The two can therefore change places without
// moving the area that is covered.
struct Square {
    Vec3 corner;
    Vec3 u;
    Vec3 v;
    double side;
};

// The normal about which the outer loop runs counter-clockwise, whatever the sign of the plane number.
FacePlane outwardPlane(const Model& model, const FaceRecord& outer) {
    FacePlane plane{model.planes[planeIndex(outer.plane)].point, model.planes.normal(outer.plane)};
    if (dot(areaVector(model, outer), plane.normal) < 0) plane.normal = -plane.normal;
    return plane;
}

Square planarExtent(const Model& model, const PlaneFrame& axes, const FaceRecord& face) {
    Polygon points;
    for (const EdgeRef ref : face.loop) {
        const Polygon piece = curvePolygonInPlane(model.curve(ref.edge), axes);
        points.insert(points.end(), piece.begin(), piece.end());
    }
    const PolygonBox box = boxOf(points);
    const auto units = [](int64_t steps) { return static_cast<double>(steps) * (1 / kStepsPerUnit); };
    // The longer extent of the box serves both directions. A box from (0, 0) to (2, 1) gives the
    // corner (-0.1, -0.1) and a side of 2 + 0.2 = 2.2.
    return {axes.origin + (units(box.min[0]) - kMargin) * axes.x + (units(box.min[1]) - kMargin) * axes.y,
            axes.x, axes.y, units(std::max(box.max[0] - box.min[0], box.max[1] - box.min[1])) + 2 * kMargin};
}

Patch patchOf(const Square& square) {
    const Vec3 above = square.corner + square.side * square.v;
    Patch patch = fitRuledPatch(segmentCurve(square.corner, square.corner + square.side * square.u),
                                segmentCurve(above, square.corner + square.side * (square.u + square.v)));
    patch.kind = GC_FLAT;
    return patch;
}

GcTrimCurve* planarTrimCurve(const FaceFrame& frame, const Square& square, EdgeRef ref, GcSurface& surface) {
    // This also makes the form of the edge, which registerSide needs below.
    WorkingCurve curve = frame.along(ref);
    return atSite({3}, [&] {
        for (WeightedPoint& point : curve.points) {
            const Vec3 offset = point.position - square.corner;
            // Maps the square to the unit square: with a side of 2.2, an offset of 1.1 along `u`
            // becomes 0.5. The map is affine, so the weights and knots can stay as they are.
            point.position = {dot(offset, square.u) / square.side, dot(offset, square.v) / square.side, 0};
        }
        GcTrimCurve* trim = newTrimCurve(curve);
        trim->closed = frame.form(ref.edge).closed;
        registerSide(frame.model, *trim, surface, ref);
        return trim;
    });
}

FaceLoop planarTrimLoop(const FaceFrame& frame, const Square& square, FaceRef boundary, GcSurface& surface) {
    const Loop& loop = frame.model.faces[boundary.face].loop;
    // Two reversals cancel: a reversed boundary of a turned-over face is run forwards.
    const bool backwards = boundary.reversed != frame.turnedOver;
    const int count = static_cast<int>(loop.size());
    const FaceLoop made{count, newArray<GcTrimCurve*>(loop.size()),
                        newCurveIndices(frame.model, loop, loop.size())};
    // Edges are converted in the order of the record, and only their slots change. Backwards with
    // three edges, edge 0 is flipped and goes to slot 2.
    for (int k = 0; k < count; ++k)
        made.curves[backwards ? count - 1 - k : k] =
            planarTrimCurve(frame, square, backwards ? loop[k].flipped() : loop[k], surface);
    return made;
}

// The first boundary is the outer loop and the rest are holes, so `boundaries` must not be empty.
// The outer loop alone fixes the plane and the extent, and the holes are mapped with the same
// square.
FaceResult* buildTrimmedSquare(const FaceFrame& frame, std::span<const FaceRef> boundaries) {
    const Model& model = frame.model;
    const FaceRecord& outer = model.faces[boundaries.front().face];
    const PlaneFrame axes = planeFrame(outwardPlane(model, outer), model.tolerances);
    Square square = atSite({3}, [&] { return planarExtent(model, axes, outer); });
    // Exchanging the axes turns the normal of the patch over. It must come before the surface and
    // the trim curves are made, because both are computed from this square.
    if (frame.turnedOver) std::swap(square.u, square.v);

    const size_t holeCount = boundaries.size() - 1;
    // FaceResult itself has room for one hole. None or one needs no more space, and three need two
    // further loops. The maximum keeps the unsigned subtraction from wrapping round at zero holes.
    const size_t furtherHoles = std::max<size_t>(holeCount, 1) - 1;
    auto* result =
        static_cast<FaceResult*>(newBlock(1, sizeof(FaceResult) + furtherHoles * sizeof(FaceLoop)));
    result->surface = newSurfaceRecord(patchOf(square));
    result->trimmed = 1;
    result->holeCount = static_cast<int32_t>(holeCount);
    // The surface is already in the result here, since each trim curve is registered with it.
    atSite({.number = 4, .noMemory = kPlanarNoMemory}, [&] {
        result->outer = planarTrimLoop(frame, square, boundaries.front(), *result->surface);
        for (size_t h = 0; h < holeCount; ++h)
            result->holes()[h] = planarTrimLoop(frame, square, boundaries[h + 1], *result->surface);
    });
    return result;
}

FaceResult* buildPlanar(const FaceFrame& frame, std::span<const FaceRef> boundaries) {
    try {
        return buildTrimmedSquare(frame, boundaries);
    } catch (const std::bad_alloc&) {
        throw Failure(kPlanarNoMemory);
    }
}

} // namespace

FaceResult* buildPlanarFace(const FaceFrame& frame) {
    // The index is found by pointer difference, so `frame.face` must be an element of
    // `model.faces` and not a copy.
    const FaceRef itself{static_cast<int>(&frame.face - frame.model.faces.data()), false};
    return buildPlanar(frame, {&itself, 1});
}

FaceResult* buildPlanarFaceWithHoles(const FaceFrame& frame) {
    return buildPlanar(frame, frame.face.boundaries);
}

} // namespace autoface
