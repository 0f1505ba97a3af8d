// Plane frames, and the polygons of curves and faces in them.
#include "autoface/curves/polygons.h"

#include "autoface/core/failure.h"
#include "autoface/curves/edge_curves.h"

namespace autoface {
namespace {

constexpr int kNoFrame = 1;

// An arc's step is the angle over which it leaves its tangent by this much, so a chord misses the arc by a
// quarter of it: well within the margin of a planar patch.
constexpr double kTangentGap = 0.1;
constexpr double kSmallArcStep = 0.0872664626; // 5 degrees

constexpr double kLargestCoordinate = 1e15; // still exact as a double
constexpr double kMostChords = 1 << 20;

PolygonPoint mapPoint(const Vec3& point, const PlaneFrame& frame) {
    const double x = dot(point - frame.origin, kStepsPerUnit * frame.x);
    const double y = dot(point - frame.origin, kStepsPerUnit * frame.y);
    if (!(std::abs(x) < kLargestCoordinate && std::abs(y) < kLargestCoordinate)) throw std::bad_alloc();
    return {static_cast<int64_t>(x), static_cast<int64_t>(y)};
}

Polygon conicPolygonInPlane(const Conic& conic, const PlaneFrame& frame) {
    const double radius = std::max(conic.radius, conic.secondRadius);
    const double widestStep = radius > kTangentGap ? std::acos(1 - kTangentGap / radius) : kSmallArcStep;
    const double sweep = conic.sweep() * kRadiansPerDegree;
    const double chords = std::trunc(sweep / widestStep) + 1;
    if (!(chords >= 1 && chords <= kMostChords)) throw std::bad_alloc();
    Polygon polygon;
    for (int i = 0; i <= static_cast<int>(chords); ++i)
        polygon.push_back(mapPoint(conic.pointAt(conic.startRadians() + i * (sweep / chords)), frame));
    return polygon;
}

// The control polygon, which encloses the curve.
Polygon splinePolygonInPlane(const GcNurbsCurve& spline, const PlaneFrame& frame) {
    Polygon polygon;
    for (int i = 0; i < spline.count; ++i) polygon.push_back(mapPoint(controlPoint(spline, i), frame));
    return polygon;
}

} // namespace

PlaneFrame planeFrame(const FacePlane& plane, const Tolerances& tolerances) {
    for (const Vec3& helper : {Vec3{1, 0, 0}, Vec3{0, 1, 0}})
        if (Vec3 y = cross(plane.normal, helper); vecNormalize(y) > tolerances.point)
            return {plane.point, cross(y, plane.normal), y};
    throw Failure(kNoFrame);
}

void PolygonBox::include(const PolygonPoint& point) {
    min = {std::min(min[0], point[0]), std::min(min[1], point[1])};
    max = {std::max(max[0], point[0]), std::max(max[1], point[1])};
}

PolygonBox boxOf(const Polygon& polygon) {
    PolygonBox box{polygon.front(), polygon.front()};
    for (const PolygonPoint& point : polygon) box.include(point);
    return box;
}

// A conic or a spline fails at the site one below its kind: 2, 3 or 4.
Polygon curvePolygonInPlane(const GcRecord& curve, const PlaneFrame& frame) {
    if (curve.kind == GC_LINE) {
        const EndPoints ends = curveEndPoints(curve);
        return {mapPoint(ends.start, frame), mapPoint(ends.end, frame)};
    }
    return atSite({curve.kind - 1}, [&] {
        return isConic(curve.kind) ? conicPolygonInPlane(conicOf(curve), frame)
                                   : splinePolygonInPlane(asSpline(curve), frame);
    });
}

Polygon facePolygonInPlane(const Model& model, const FaceRecord& face, const PlaneFrame& frame) {
    Polygon polygon;
    for (const EdgeRef ref : face.loop) {
        Polygon piece = curvePolygonInPlane(model.curve(ref.edge), frame);
        if (ref.reversed) std::ranges::reverse(piece);
        polygon.insert(polygon.end(), piece.begin() + (polygon.empty() ? 0 : 1), piece.end());
    }
    polygon.back() = polygon.front();
    return polygon;
}

Vec3 areaVector(const Model& model, const FaceRecord& face) {
    const Vec3 origin = model.vertexPoints[model.tail(face.loop.front())];
    Vec3 area{};
    for (const EdgeRef ref : face.loop)
        area += sweptArea(model.curve(ref.edge), origin) * (ref.reversed ? -1 : 1);
    return area;
}

} // namespace autoface
