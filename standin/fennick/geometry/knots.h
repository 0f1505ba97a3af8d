// Knot vectors and their B-spline basis.
#pragma once

#include "standin/fennick/geometry/numerics.h"

#include <optional>

namespace fennick {

constexpr int kMaxOrder = 32;

// The basis functions that are not zero at a parameter, from that of control point `first` on.
struct Basis {
    int first;
    double value[kMaxOrder], slope[kMaxOrder];
};

struct Knots {
    int degree = 1;
    std::vector<double> values;

    // None unless the values are finite, never fall, and leave a domain for this degree.
    static std::optional<Knots> checked(int degree, int count, const double* values);

    int pointCount() const { return countOf(values) - degree - 1; }
    Interval domain() const { return {values[degree], values[pointCount()]}; }
    // Whether the first and the last control point are the ends.
    bool isClamped() const;
    int multiplicity(double value) const;
    // The last knot of the domain's spans that is not above t.
    int span(double t) const;
    // Takes a parameter outside the domain as the nearer end.
    Basis basis(double t) const;
    // The range's ends and the distinct knots between them.
    std::vector<double> breaks(const Interval& range) const;
    std::vector<double> breaks() const { return breaks(domain()); }
    // The parameter that belongs to a control point: the mean of its knots.
    double greville(int point) const;
};

// The control points as the interface gives them. None if a value is not finite or a weight not positive.
std::optional<std::vector<Vec4>> readControlPoints(const double* values, int count, int stride, int dimension,
                                                   FkPointForm form);

// Scaling along the axes, followed by a rigid motion.
struct Motion {
    FkAxis2Placement placement;
    Vec3 scale{1, 1, 1};

    Vec3 operator()(const Vec3& point) const { return placement.TransformPoint(scaled(point, scale)); }
    Vec4 operator()(const Vec4& point) const { return {(*this)(point.projected()) * point.w, point.w}; }
};

Bounds boxAround(std::span<const Vec4> points);

} // namespace fennick
