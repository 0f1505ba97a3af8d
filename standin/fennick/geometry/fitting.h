// Fits cubic splines to curves that can only be evaluated: trims on a surface, silhouettes, intersections.
#pragma once

#include "standin/fennick/geometry/curve.h"

#include <functional>

namespace fennick {

// Fits use this share of a tolerance, so that two fits of one curve still agree within it.
constexpr double kFitShare = 0.25;

// A spline with the function's parameters. The function need be smooth only between the breaks; spans are
// halved until they are within the tolerance, but only so often in all, in proportion to the breaks. A line
// comes out as a line. `unit` is the size of the values, as for `noiseAt`.
Curve fitCurve(const std::function<Vec3(double)>& function, std::span<const double> breaks, double tolerance,
               double unit = 1);

// The distance along the polyline to each of its corners.
std::vector<double> distancesAlong(std::span<const Vec3> corners);

struct PolylinePlace {
    int segment;
    double fraction;
};

PolylinePlace placeAt(std::span<const double> distances, double distance);

} // namespace fennick
