// Points, span counts and NURBS forms of arcs and ellipse arcs.
#include "autoface/curves/conics.h"

#include "autoface/core/failure.h"
#include "autoface/core/work_memory.h"

namespace autoface {
namespace {

constexpr double kThirdOfTurn = 2.0943951024;
constexpr int kNoShoulderPoint = 2;

// How many thirds of a turn the sweep is, or 0 when it is no whole number of them.
int wholeThirds(double sweep, bool closed, const Tolerances& tolerances) {
    // A closed curve counts as three thirds whatever its sweep says.
    if (closed) return 3;
    if (std::abs(240 - sweep) < tolerances.angle) return 2;
    return std::abs(120 - sweep) < tolerances.angle ? 1 : 0;
}

// The order and the knots of a form; the points are the caller's to add.
WorkingCurve emptyForm(int spanCount) {
    WorkingCurve form{3, true, {}, {0, 0, 0}};
    // Each inner knot stands twice, so that every span is a Bezier piece of its own. Two spans
    // give 0 0 0 0.5 0.5 1 1 1, which fits five points of order 3.
    for (int i = 1; i <= spanCount; ++i)
        form.knots.insert(form.knots.end(), 2, static_cast<double>(i) / spanCount);
    form.knots.push_back(1);
    return form;
}

// Where the tangents at the two ends of a span meet.
Vec3 tangentCorner(const Conic& ellipse, double from, double to) {
    const Vec3 normal = cross(ellipse.radius * ellipse.firstAxis, ellipse.secondRadius * ellipse.secondAxis);
    // This vector lies in the ellipse's plane, square to the end tangent. The corner is where the
    // start tangent has covered the whole offset to the end point along it. Parallel tangents, as
    // after half a turn, have no such corner.
    const Vec3 acrossEnd = cross(normal, ellipse.tangentAt(to));
    const Vec3 start = ellipse.pointAt(from);
    const Vec3 tangent = ellipse.tangentAt(from);
    return start + dot(ellipse.pointAt(to) - start, acrossEnd) / dot(tangent, acrossEnd) * tangent;
}

// How far the ellipse bulges from the middle of a chord towards the tangent corner, as a share of the way.
double shoulderShare(const Conic& ellipse, const Vec3& middle, const Vec3& corner) {
    // Dividing by the radii turns the ellipse into the unit circle. Shares along a straight line
    // survive this scaling, so the answer holds for the ellipse too.
    const auto onUnitCircle = [&](const Vec3& v) {
        return Vec3{dot(v, ellipse.firstAxis) / ellipse.radius,
                    dot(v, ellipse.secondAxis) / ellipse.secondRadius, 0};
    };
    const Vec3 from = onUnitCircle(corner - ellipse.centre);
    const Vec3 along = onUnitCircle(middle - corner);
    const double a = dot(along, along);
    const double b = dot(from, along);
    // The line from the corner to the middle is cut with the unit circle, and the smaller root is
    // the crossing nearer the corner. For a third of a turn the corner lies at 2 and the middle at
    // 0.5, so the root is 2/3 and the share 1/3.
    const double discriminant = b * b - a * (dot(from, from) - 1);
    // Written as a negation so that NaN, which an empty span leads to, fails as well.
    if (!(discriminant >= 0)) throw Failure(kNoShoulderPoint);
    return std::abs(1 - (-b - std::sqrt(discriminant)) / a);
}

template <class Record>
Record* newPlacedRecord(GcKind kind, const Conic& conic) {
    // The radii stay zero here; `newConicRecord` fills them in, as the two record types name them
    // differently.
    auto* record = newRecord<Record>(kind);
    record->centre = conic.centre;
    record->firstAxis = conic.firstAxis;
    record->secondAxis = conic.secondAxis;
    record->startAngle = conic.startAngle;
    record->endAngle = conic.endAngle;
    return record;
}

template <class Record>
Conic conicOf(const Record& record, double radius, double secondRadius) {
    // The axes become unit vectors, so size comes from the radii alone.
    return {record.centre,
            direction(record.firstAxis),
            direction(record.secondAxis),
            radius,
            secondRadius,
            record.startAngle,
            record.endAngle};
}

} // namespace

Vec3 Conic::pointAt(double radians) const {
    return centre + radius * std::cos(radians) * firstAxis + secondRadius * std::sin(radians) * secondAxis;
}

// The derivative by the angle, not a unit vector.
Vec3 Conic::tangentAt(double radians) const {
    return secondRadius * std::cos(radians) * secondAxis - radius * std::sin(radians) * firstAxis;
}

bool Conic::isSquareTo(const Vec3& axis, const Tolerances& tolerances) const {
    return perpendicular(axis, firstAxis, tolerances) && perpendicular(axis, secondAxis, tolerances);
}

// Every kind but GC_ARC is read as an ellipse arc, so the caller must have checked the kind.
Conic conicOf(const GcRecord& record) {
    if (record.kind == GC_ARC) {
        const auto& arc = static_cast<const GcArc&>(record);
        return conicOf(arc, arc.radius, arc.radius);
    }
    const auto& ellipse = static_cast<const GcEllipseArc&>(record);
    return conicOf(ellipse, ellipse.firstRadius, ellipse.secondRadius);
}

GcRecord* newConicRecord(GcKind kind, const Conic& conic) {
    if (kind == GC_ARC) {
        auto* arc = newPlacedRecord<GcArc>(kind, conic);
        arc->radius = conic.radius;
        return arc;
    }
    auto* ellipse = newPlacedRecord<GcEllipseArc>(kind, conic);
    ellipse->firstRadius = conic.radius;
    ellipse->secondRadius = conic.secondRadius;
    return ellipse;
}

int spanCountOfSweep(double sweep, bool closed, const Tolerances& tolerances) {
    // Comes first so that a sweep of 120.0005 degrees stays one span; the comparisons below would
    // make it two.
    if (const int thirds = wholeThirds(sweep, closed, tolerances)) return thirds;
    return sweep > 240 ? 3 : sweep > 120 ? 2 : 1;
}

Spans evenSpans(const Conic& conic, int count) { return {count, conic.sweep() * kRadiansPerDegree / count}; }

Spans automaticSpans(const Conic& conic, bool closed, const Tolerances& tolerances) {
    // The angle is then the constant, not the measured sweep, so the last span may end slightly
    // off the conic's own end angle.
    if (const int thirds = wholeThirds(conic.sweep(), closed, tolerances)) return {thirds, kThirdOfTurn};
    return evenSpans(conic, spanCountOfSweep(conic.sweep(), closed, tolerances));
}

WorkingCurve arcToNurbs(const Conic& arc, Spans spans, const Vec3& start, const Vec3& end) {
    WorkingCurve form = emptyForm(spans.count);
    const double half = spans.radians / 2;
    for (int i = 0; i < spans.count; ++i) {
        const Vec3 from = i == 0 ? start : arc.pointAt(arc.startRadians() + i * spans.radians);
        // Taken from the actual start of the span, so that the corner also suits a given start
        // point that is slightly off the arc.
        const Vec3 tangent = direction(cross(arc.normal(), direction(from - arc.centre)));
        form.points.push_back({from});
        // The end tangents meet at radius * tan(half) from the span's start. With radius 1 and a
        // third of a turn that is 1.732, and the weight is 0.5.
        form.points.push_back({from + arc.radius * std::tan(half) * tangent, std::cos(half)});
    }
    // Neighbouring spans share a point, so `count` spans give 2 * count + 1 points.
    form.points.push_back({end});
    return form;
}

WorkingCurve arcRecordToNurbs(Conic arc, const Tolerances& tolerances) {
    vecNormalize(arc.firstAxis);
    vecNormalize(arc.secondAxis);
    const bool closed = std::abs(360 - arc.sweep()) < tolerances.angle;
    return arcToNurbs(arc, automaticSpans(arc, closed, tolerances), arc.start(), arc.end());
}

WorkingCurve ellipseToNurbs(const Conic& ellipse, Spans spans) {
    WorkingCurve form = emptyForm(spans.count);
    for (int i = 0; i < spans.count; ++i) {
        const double from = ellipse.startRadians() + i * spans.radians;
        const double to = from + spans.radians;
        const Vec3 start = ellipse.pointAt(from);
        const Vec3 end = ellipse.pointAt(to);
        const Vec3 corner = tangentCorner(ellipse, from, to);
        const double share = shoulderShare(ellipse, (start + end) / 2, corner);
        // With end weights 1 - share and corner weight share, the middle of the span falls exactly
        // that share of the way from the chord to the corner. All spans have the same angle and
        // hence the same share, so the weights agree where two spans meet.
        form.points.push_back({start, 1 - share});
        form.points.push_back({corner, share});
        // Any other span's end is added as the start of the next.
        if (i + 1 == spans.count) form.points.push_back({end, 1 - share});
    }
    return form;
}

} // namespace autoface
