// The geometry that arcs and ellipses share.
#pragma once

#include "common/matrix4.h"

#include <optional>
#include <vector>

namespace standin {

// The points centre + xAxis cos a + yAxis sin a, for a = start + t × sweep turns.
struct Conic {
    Vec3 centre, xAxis, yAxis;
    double start, sweep;

    // The point, or a derivative with respect to t.
    Vec3 evaluate(double t, int derivative = 0) const;
    Bounds bounds() const;
    // A box that surely holds `bounds()`, found without its angles, where the centre and axes are of a size
    // that allows one; none otherwise.
    std::optional<Bounds> sureHull() const;
    // The part from t0 to t1 with a positive sweep of at most one turn; it runs backwards when t1 < t0.
    Conic piece(double t0, double t1) const;
    Conic transformed(const Matrix4& matrix) const;
    // The same curve with its axes turned so that it starts at angle 0.
    Conic startingOnXAxis() const;

    bool isClosed() const { return sweep >= 1; }
    // The unit normal of its plane, at any size; zero when its axes are parallel or nothing.
    Vec3 normal() const;
    // False when a squared radius overflows.
    bool isCircular() const;
    // Whether the map takes a circular conic to one round at unit size, as a similarity in its plane does:
    // the axes and the map are both brought to about unit size, by powers of two, before they are tested.
    bool staysRoundUnder(const Matrix4& matrix) const;
    // Whether every coordinate of the axes lies below the normal doubles, where they keep fewer digits.
    bool isBelowNormal() const;
    // False for numbers that are not finite, for a sweep outside (0, 1], and for a conic whose axis ends or
    // box would overflow.
    bool isValid() const;
    // The number of equal steps whose chords stay within the tolerance; finite for any tolerance.
    int chordCount(double tolerance) const;
};

// A clamped B-spline over [0, 1]. The points are plain, not multiplied by the weights, which may be absent.
struct ControlPolygon {
    int order;
    std::vector<Vec3> points;
    std::vector<double> weights;
    std::vector<double> knots;
};

// The conic exactly, as rational quadratic Bezier pieces of at most a quarter turn.
ControlPolygon controlPolygonOf(const Conic& conic);

} // namespace standin
