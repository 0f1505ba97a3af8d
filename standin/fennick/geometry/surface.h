// Rational B-spline surfaces. Parameters are a Vec3 (u, v, 0), and an `axis` is 0 for u and 1 for v.
#pragma once

#include "standin/fennick/geometry/curve.h"

namespace fennick {

struct SurfacePoint {
    Vec3 point;
    std::array<Vec3, 2> derivative;

    Vec3 normal() const { return unit(cross(derivative[0], derivative[1])); }
    // The step in space that a small step in the parameters makes.
    Vec3 along(const Vec3& step) const { return derivative[0] * step.x + derivative[1] * step.y; }
};

// Never changes once made, so faces and their copies share it.
class Surface {
public:
    // The points go u index outer.
    Surface(Knots u, Knots v, std::vector<Vec4> controlPoints, bool isRational);

    const Knots& knots(int axis) const { return knotVectors[axis]; }
    Bounds domain() const;
    Bounds bounds() const { return boxAround(points); }
    // Whether it is a plane with evenly running parameters. Such a one goes on beyond its domain; on any
    // other, parameters outside count as the nearest inside.
    bool isAffine() const { return plane.has_value(); }

    SurfacePoint evaluate(const Vec3& uv) const;
    Vec3 at(const Vec3& uv) const { return evaluate(uv).point; }
    // The same, but taken a little way off where the derivatives give no normal, as at a pole.
    SurfacePoint regularNear(const Vec3& uv) const;
    Vec3 normal(const Vec3& uv) const { return regularNear(uv).normal(); }
    // Whether that normal is the surface's own, and not one that rounding makes up where it folds onto a
    // line.
    bool hasNormal(const Vec3& uv) const { return hasOwnNormal(regularNear(uv)); }
    // The same, of a point that regularNear gave.
    bool hasOwnNormal(const SurfacePoint& regular) const;
    // The curve along which the axis has this value, over a range of the other axis.
    Curve isoSegment(int axis, double value, const Interval& range) const;

    // At a side that collapses to a point, the axis that runs along that side.
    std::optional<int> poleAxis(const Vec3& uv) const;
    // The values of the axis at which the tangent plane jumps.
    const std::vector<double>& creases(int axis) const { return creaseValues[axis]; }
    // Parameters on a crease, moved just off it to the side of `towards`; any others as they are.
    Vec3 besideCreases(Vec3 uv, const Vec3& towards) const;
    FkContinuity continuity(const Bounds& range) const;

    Surface transformed(const Motion& motion) const;

private:
    const Vec4& control(int axis, int along, int across) const;
    Curve isoCurve(int axis, double value) const;
    std::optional<SurfacePoint> findPlane() const;
    double poleClearance(int axis, double side) const;
    FkContinuity continuityAcross(int axis, double before, double knot, double after) const;

    std::array<Knots, 2> knotVectors;
    std::vector<Vec4> points;
    bool rational;
    std::optional<SurfacePoint> plane; // at the domain's lower corner
    Bounds regularDomain;              // the domain without its poles
    std::array<std::vector<double>, 2> creaseValues;
};

// The parameters that have `value` on the axis and `other` on the other one.
constexpr Vec3 onAxis(int axis, double value, double other) {
    return axis == 0 ? Vec3{value, other, 0} : Vec3{other, value, 0};
}

constexpr Interval rangeOf(const Bounds& box, int axis) { return {box.min[axis], box.max[axis]}; }

} // namespace fennick
