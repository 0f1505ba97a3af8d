// Rational B-spline curves, in space or in a surface's parameter plane.
#pragma once

#include "standin/fennick/geometry/knots.h"

#include <functional>

namespace fennick {

struct CurvePoint {
    Vec3 point, derivative;
};

struct Curve {
    Knots knots;
    std::vector<Vec4> points;
    bool rational = false;
    int dimension = 3;

    static Curve line(const Vec3& from, const Vec3& to, const Interval& domain = {0, 1});

    Interval domain() const { return knots.domain(); }
    CurvePoint evaluate(double t) const;
    Vec3 at(double t) const { return evaluate(t).point; }
    // The ends of a clamped curve, which all are that the kernel keeps.
    Vec3 start() const { return points.front().projected(); }
    Vec3 end() const { return points.back().projected(); }
    // The derivative just beside t, on the side of `towards`.
    Vec3 derivativeBeside(double t, double towards) const;

    // Holds the control points, and so the curve.
    Bounds bounds() const { return boxAround(points); }
    double length(const Interval& range, int minPieces) const;
    // Whether it runs from its start to its end, without turning back, within the tolerance of the chord.
    bool isStraight(double tolerance) const;
    // The domain's ends and the knots between them at which it is less smooth than required.
    std::vector<double> breaksBelow(FkContinuity required) const;

    // How far the piece over a range within one span may stray from the segment between its ends: the
    // farthest control point of its Bezier form, whose hull holds it. None where a weight is not positive.
    // Given `place`, an affine map, it is that of the piece's image, whose hull is the image of the hull.
    std::optional<double> strayBound(const Interval& range, const Vec3& from, const Vec3& to,
                                     const std::function<Vec3(const Vec3&)>& place = {}) const;
    // Whether a coordinate may turn more than once along the piece over a range within one span: its steps
    // along the piece's Bezier control points, where they are beyond rounding, change sign more than once,
    // which they do wherever it turns twice, or a weight is not positive.
    bool mayTurnTwice(const Interval& range, int axis) const;
    // The exact, clamped piece over a range that is not empty, with the same parameters.
    Curve segment(const Interval& range) const;
    void reverse();
    void reparameterize(const Interval& newDomain);
    void transform(const Motion& motion);
};

// A curve of one degree less within the tolerance, measured by shape or at equal parameters; or none.
std::optional<Curve> reduceDegree(const Curve& curve, double tolerance, bool byShape);

} // namespace fennick
