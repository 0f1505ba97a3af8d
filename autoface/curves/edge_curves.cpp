// Ends, tangents, areas and planes of curve records.
#include "autoface/curves/edge_curves.h"

#include "autoface/core/failure.h"
#include "autoface/core/work_memory.h"

namespace autoface {
namespace {

// Answers geometric questions about one curve record by branching on its kind: a line is read from
// its start and direction, a conic through conicOf, a spline from its control points. Lines and
// conics get closed-form areas, while splineArea sums chords; sweptArea passes splines on to it,
// and nurbsPlane uses it to settle the side of a closed spline's normal. inwardTangent and
// sweptArea take whatever is neither line nor conic for a spline, so their callers must pass a
// curve.
constexpr int kNotACurve = 1;

// A control polygon that turns by less than this has only rounding to offer for a normal.
constexpr double kSmallestTurn = 1e-10;

// Enough chords for the sign of an area and for telling the larger of two.
constexpr int kChordsPerControlPoint = 4;

// Fans triangles out from the origin over chords of equal parameter steps, so the result is an
// estimate; 4 control points give 16 chords.
Vec3 splineArea(const GcNurbsCurve& spline, const Vec3& origin) {
    const WorkingCurve curve = copyNurbsRecord(spline);
    const int chords = kChordsPerControlPoint * curve.count();
    Vec3 twiceArea{};
    Vec3 from = curve.points.front().position - origin;
    for (int i = 1; i <= chords; ++i) {
        const Vec3 to = pointAt(curve, static_cast<double>(i) / chords) - origin;
        twiceArea += cross(from, to);
        from = to;
    }
    return twiceArea / 2;
}

} // namespace

GcLine* newLineRecord(const Vec3& start, const Vec3& end) {
    auto* line = newRecord<GcLine>(GC_LINE);
    line->start = start;
    // Kept at full length, not as a unit vector: curveEndPoints adds it to the start to get the
    // end.
    line->direction = end - start;
    return line;
}

EndPoints curveEndPoints(const GcRecord& curve) {
    if (curve.kind == GC_LINE) return {asLine(curve).start, asLine(curve).start + asLine(curve).direction};
    if (isConic(curve.kind)) return {conicOf(curve).start(), conicOf(curve).end()};
    if (curve.kind != GC_NURBS_CURVE) throw Failure(kNotACurve);
    return {controlPoint(asSpline(curve), 0), controlPoint(asSpline(curve), asSpline(curve).count - 1)};
}

Vec3 inwardTangent(const GcRecord& curve, bool atEnd) {
    if (curve.kind == GC_LINE) return direction(atEnd ? -asLine(curve).direction : asLine(curve).direction);
    if (isConic(curve.kind)) {
        const Conic conic = conicOf(curve);
        return direction(atEnd ? -conic.tangentAt(conic.endRadians())
                               : conic.tangentAt(conic.startRadians()));
    }
    const GcNurbsCurve& spline = asSpline(curve);
    const int last = spline.count - 1;
    // A clamped spline leaves its end along the nearest leg of the control polygon, so the two
    // outermost points there must differ.
    return direction(controlPoint(spline, atEnd ? last - 1 : 1) - controlPoint(spline, atEnd ? last : 0));
}

Vec3 sweptArea(const GcRecord& curve, const Vec3& origin) {
    if (curve.kind == GC_LINE) return cross(asLine(curve).start - origin, asLine(curve).direction) / 2;
    if (!isConic(curve.kind)) return splineArea(asSpline(curve), origin);
    const Conic conic = conicOf(curve);
    // Twice the sector about the centre. For a full circle of radius 2 the chord term below is
    // zero, and half of 4 * 2 pi gives the area 4 pi.
    const Vec3 sector =
        conic.radius * conic.secondRadius * conic.sweep() * kRadiansPerDegree * conic.normal();
    return (cross(conic.centre - origin, conic.end() - conic.start()) + sector) / 2;
}

std::optional<FacePlane> nurbsPlane(const GcNurbsCurve& spline, const Tolerances& tolerances) {
    std::optional<FacePlane> plane;
    Vec3 previous = direction(controlPoint(spline, 1) - controlPoint(spline, 0));
    for (int i = 1; i + 1 < spline.count; ++i) {
        const Vec3 leg = direction(controlPoint(spline, i + 1) - controlPoint(spline, i));
        // Tested before the plane is set, since the two legs that define a normal lie in its plane
        // by construction.
        if (plane && !perpendicular(plane->normal, leg, tolerances)) return std::nullopt;
        // Both legs are unit vectors, so their cross product is as long as the sine of the turn;
        // straight stretches are passed over until a turn shows.
        if (Vec3 normal = cross(previous, leg); !plane && vecNormalize(normal) > kSmallestTurn)
            plane = FacePlane{controlPoint(spline, 0), normal};
        previous = leg;
    }
    // A closed spline must run counter-clockwise about its normal, whichever way its first turn goes.
    if (plane && spline.closed && dot(plane->normal, splineArea(spline, plane->point)) < 0)
        plane->normal = -plane->normal;
    return plane;
}

std::optional<FacePlane> curvePlane(const GcRecord& curve, const Tolerances& tolerances) {
    if (curve.kind == GC_NURBS_CURVE) return nurbsPlane(asSpline(curve), tolerances);
    if (!isConic(curve.kind)) return std::nullopt;
    const Conic conic = conicOf(curve);
    // Without a normal, the plane would count as parallel to every other.
    if (!(length(conic.normal()) > kSmallestTurn)) return std::nullopt;
    return FacePlane{conic.centre, direction(conic.normal())};
}

} // namespace autoface
