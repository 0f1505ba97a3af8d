// The smoothing spline of a chain: the uniform cubic B-spline that has the chain as its control points.
#pragma once

#include "common/vec3.h"
#include "spline/spline.h"

#include <span>
#include <vector>

namespace rastervector {

constexpr int kCubicOrder = 4;

// A place on the smoothing spline. Its parameter is counted in steps, one for each point of the chain, so
// that distances between breaks are whole numbers and no test on them depends on rounding.
struct Station {
    Vec3 point;
    double step;
};

// Control points as the spline makers take them.
struct Coordinates {
    std::vector<double> x, y, z;

    explicit Coordinates(std::span<const Vec3> points);
};

// The clamped, evenly spaced knots of a cubic with that many control points.
std::vector<double> uniformKnots(int pointCount);

// A view of a NURB form with uniformKnots.
class SmoothedChain {
public:
    explicit SmoothedChain(const SplineRec& spline);

    int stepCount() const { return spline.nPts; }
    Station start() const;
    Station stationAt(double step) const;

    // Positive where the curve turns clockwise, and 0 where it stands still.
    double curvatureAt(double step) const;
    // The mean of four samples of the step that starts there.
    double meanCurvatureAt(int step) const;

private:
    // The derivatives at a knot, by a parameter that grows by 1 from knot to knot.
    struct Motion {
        Vec3 velocity, acceleration;
    };

    const SplineRec& spline;
    std::vector<Motion> atKnots;
    double spansPerStep;
};

} // namespace rastervector
