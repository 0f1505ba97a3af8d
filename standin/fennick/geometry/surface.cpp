// Evaluating surfaces, with normals near poles and creases, their planes, iso-curves, continuity and motion.
#include "standin/fennick/geometry/surface.h"

namespace fennick {
namespace {

// A side this short, against the curve that runs like it through the middle, is a pole with rounded control
// points.
constexpr double kPoleSize = 1e-4;
// How far from an exact pole, as a share of the domain, the normal is well defined and still the pole's.
constexpr double kPoleOffset = 1e-5;
// Flatter folds are rounding in the control points, and nobody would want them drawn.
constexpr double kCreaseAngle = 0.5 * kDegree;
// Derivatives more nearly parallel than this, or this much shorter than the other, give only noise.
constexpr double kMinSine = 1e-9;

// Whether the derivatives, over steps of these sizes, span a plane.
bool spansPlane(const SurfacePoint& point, const Vec3& steps) {
    const Vec3 u = point.derivative[0] * steps.x, v = point.derivative[1] * steps.y;
    return length(cross(u, v)) > kMinSine * std::max(lengthSquared(u), lengthSquared(v));
}

} // namespace

Surface::Surface(Knots u, Knots v, std::vector<Vec4> controlPoints, bool isRational)
    : knotVectors{std::move(u), std::move(v)}, points(std::move(controlPoints)), rational(isRational),
      regularDomain(domain()) {
    plane = findPlane();
    if (plane) return;
    for (const int axis : {0, 1}) {
        const Interval range = knots(axis).domain();
        regularDomain.min[axis] += poleClearance(axis, range.min) * width(range);
        regularDomain.max[axis] -= poleClearance(axis, range.max) * width(range);

        const std::vector<double> breaks = knots(axis).breaks();
        for (std::size_t i = 1; i + 1 < breaks.size(); ++i)
            if (continuityAcross(axis, breaks[i - 1], breaks[i], breaks[i + 1]) < FK_G1)
                creaseValues[axis].push_back(breaks[i]);
    }
}

// The share of the domain over which the side spoils the normals; 0 unless it is a pole.
double Surface::poleClearance(int axis, double side) const {
    // Where the rings are this much larger than the scatter of the pole's points, they are round enough.
    constexpr double kClearRatio = 200;
    const double scatter = diagonal(isoCurve(axis, side).bounds()) /
                           diagonal(isoCurve(axis, middle(knots(axis).domain())).bounds());
    return scatter <= kPoleSize ? std::max(kPoleOffset, kClearRatio * scatter) : 0;
}

Bounds Surface::domain() const {
    const Interval u = knots(0).domain(), v = knots(1).domain();
    return {{u.min, v.min, 0}, {u.max, v.max, 0}};
}

const Vec4& Surface::control(int axis, int along, int across) const {
    const int rowLength = knots(1).pointCount();
    return points[axis == 0 ? along * rowLength + across : across * rowLength + along];
}

// B-splines reproduce a linear function exactly when its values at the Greville parameters are the points.
std::optional<SurfacePoint> Surface::findPlane() const {
    const Bounds range = domain();
    SurfacePoint corner{at(range.min), {}};
    for (const int axis : {0, 1})
        corner.derivative[axis] = (at(onAxis(axis, range.max[axis], range.min[1 - axis])) - corner.point) /
                                  width(rangeOf(range, axis));
    for (int i = 0; i < knots(0).pointCount(); ++i) {
        for (int j = 0; j < knots(1).pointCount(); ++j) {
            const Vec4& point = control(0, i, j);
            const Vec3 uv{knots(0).greville(i), knots(1).greville(j), 0};
            const Vec3 expected = corner.point + corner.along(uv - range.min);
            if (point.w != points[0].w ||
                distance(point.projected(), expected) > kComputedNoise * noiseAt(expected))
                return std::nullopt;
        }
    }
    return corner;
}

SurfacePoint Surface::evaluate(const Vec3& uv) const {
    if (plane) return {plane->point + plane->along(uv - regularDomain.min), plane->derivative};
    const Basis u = knots(0).basis(uv.x), v = knots(1).basis(uv.y);
    Vec4 sum, uSlope, vSlope;
    for (int i = 0; i <= knots(0).degree; ++i) {
        const Vec4* row = &control(0, u.first + i, v.first);
        Vec4 rowSum, rowSlope;
        for (int j = 0; j <= knots(1).degree; ++j) {
            rowSum += row[j] * v.value[j];
            rowSlope += row[j] * v.slope[j];
        }
        sum += rowSum * u.value[i];
        uSlope += rowSum * u.slope[i];
        vSlope += rowSlope * u.value[i];
    }
    const Vec3 point = sum.projected();
    return {point, {(uSlope.xyz - point * uSlope.w) / sum.w, (vSlope.xyz - point * vSlope.w) / sum.w}};
}

SurfacePoint Surface::regularNear(const Vec3& uv) const {
    const Vec3 start = clampTo(regularDomain, uv), centre = midpoint(regularDomain.min, regularDomain.max);
    SurfacePoint result = evaluate(start);
    for (const double offset : {kPoleOffset, 100 * kPoleOffset}) {
        if (spansPlane(result, regularDomain.max - regularDomain.min)) break;
        result = evaluate(lerp(start, centre, offset));
    }
    return result;
}

bool Surface::hasOwnNormal(const SurfacePoint& regular) const {
    return spansPlane(regular, regularDomain.max - regularDomain.min);
}

Curve Surface::isoCurve(int axis, double value) const {
    const Basis basis = knots(axis).basis(value);
    Curve curve{knots(1 - axis), {}, rational};
    for (int across = 0; across < curve.knots.pointCount(); ++across) {
        Vec4 sum;
        for (int i = 0; i <= knots(axis).degree; ++i)
            sum += control(axis, basis.first + i, across) * basis.value[i];
        curve.points.push_back({sum.xyz, rational ? sum.w : 1});
    }
    return curve;
}

Curve Surface::isoSegment(int axis, double value, const Interval& range) const {
    if (!plane) return isoCurve(axis, value).segment(range);
    return Curve::line(at(onAxis(axis, value, range.min)), at(onAxis(axis, value, range.max)), range);
}

std::optional<int> Surface::poleAxis(const Vec3& uv) const {
    const Vec3 inside = clampTo(domain(), uv), regular = clampTo(regularDomain, uv);
    for (const int axis : {0, 1})
        if (inside[axis] != regular[axis]) return 1 - axis;
    return std::nullopt;
}

Vec3 Surface::besideCreases(Vec3 uv, const Vec3& towards) const {
    // As shares of the domain: how near a vertex on a crease is found, and a step too small to show.
    constexpr double kReach = 1e-6, kStep = 1e-9;
    for (const int axis : {0, 1}) {
        const double size = width(knots(axis).domain());
        const auto crease = std::ranges::lower_bound(creases(axis), uv[axis] - kReach * size);
        if (crease != creases(axis).end() && *crease <= uv[axis] + kReach * size)
            uv[axis] = *crease + std::copysign(kStep * size, towards[axis] - *crease);
    }
    return uv;
}

FkContinuity Surface::continuityAcross(int axis, double before, double knot, double after) const {
    constexpr double kOffset = 1e-7; // of the neighbouring spans
    if (knots(axis).multiplicity(knot) < knots(axis).degree) return FK_C1;
    const Knots& other = knots(1 - axis);
    const std::vector<double> samples = subdivided(other.breaks(), other.degree + 1);
    FkContinuity result = FK_C1;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double across = (samples[i - 1] + samples[i]) / 2;
        const SurfacePoint low = evaluate(onAxis(axis, std::lerp(knot, before, kOffset), across));
        const SurfacePoint high = evaluate(onAxis(axis, std::lerp(knot, after, kOffset), across));
        if (angleBetween(low.normal(), high.normal()) > kCreaseAngle) return FK_C0;
        if (distance(low.derivative[axis], high.derivative[axis]) > 1e-4 * length(low.derivative[axis]))
            result = FK_G1;
    }
    return result;
}

FkContinuity Surface::continuity(const Bounds& range) const {
    FkContinuity least = FK_C1;
    for (const int axis : {0, 1}) {
        const std::vector<double> breaks = knots(axis).breaks(rangeOf(range, axis));
        for (std::size_t i = 1; i + 1 < breaks.size(); ++i)
            least = std::min(least, continuityAcross(axis, breaks[i - 1], breaks[i], breaks[i + 1]));
    }
    return least;
}

Surface Surface::transformed(const Motion& motion) const {
    std::vector<Vec4> moved = points;
    for (Vec4& point : moved) point = motion(point);
    return {knots(0), knots(1), std::move(moved), rational};
}

} // namespace fennick
