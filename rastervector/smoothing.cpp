// Points come from the spline module. Curvature is wanted four times for every pixel of a boundary, so the
// derivatives are taken once, at the knots; between two of them the second derivative is linear.
#include "rastervector/smoothing.h"

#include "common/checked_math.h"

namespace rastervector {
namespace {

constexpr int kDegree = kCubicOrder - 1;
constexpr int kAfterKnot = 1; // the side that an evaluation takes
constexpr int kSamplesPerStep = 4;

} // namespace

Coordinates::Coordinates(std::span<const Vec3> points)
    : x(points.size()), y(points.size()), z(points.size()) {
    // Only x and y are copied; z keeps the zeros it was made with.
    std::ranges::transform(points, x.begin(), &Vec3::x);
    std::ranges::transform(points, y.begin(), &Vec3::y);
}

std::vector<double> uniformKnots(int pointCount) {
    const int spans = pointCount - kDegree;
    std::vector<double> knots(pointCount + kCubicOrder);
    // Clamping repeats the end knots: six points give 0, 0, 0, 0, 1/3, 2/3, 1, 1, 1, 1. Fewer than
    // four points would leave no span to divide by.
    for (int i = 0; i < pointCount + kCubicOrder; ++i)
        knots[i] = static_cast<double>(std::clamp(i - kDegree, 0, spans)) / spans;
    return knots;
}

SmoothedChain::SmoothedChain(const SplineRec& spline)
    : spline(spline), spansPerStep(static_cast<double>(spline.nPts - kDegree) / spline.nPts) {
    const int spans = spline.nPts - kDegree;
    // Knot distances, counted in spans. The repeated end knots shorten them, so hodograph(0)
    // divides by 1 where one well inside divides by 3.
    const auto gap = [&](int from, int to) { return std::min(to, spans) - std::max(from, 0); };
    // Control point i of the first derivative.
    const auto hodograph = [&](int i) {
        const Vec3 leg{spline.x[i + 1] - spline.x[i], spline.y[i + 1] - spline.y[i], 0};
        return leg * (3.0 / gap(i - 2, i + 1));
    };
    atKnots.reserve(spans + 1);
    for (int k = 0; k <= spans; ++k) {
        const Vec3 acceleration = (hodograph(k + 1) - hodograph(k)) * (2.0 / gap(k - 1, k + 1));
        // The velocity lies between the two control points, weighted by the spans beside the knot:
        // at k = 0 it is hodograph(0), at an inner knot their mean.
        atKnots.push_back({hodograph(k) + acceleration * (gap(k - 1, k) / 2.0), acceleration});
    }
}

Station SmoothedChain::start() const {
    double weighted[4];
    EvalSplineH(&spline, 0.0, 0, kAfterKnot, weighted);
    return {toVec3(weighted), 0};
}

Station SmoothedChain::stationAt(double step) const {
    Station station{{}, step};
    EvalSpline(&spline, step / stepCount(), 0, kAfterKnot, station.point.data());
    return station;
}

double SmoothedChain::curvatureAt(double step) const {
    const double parameter = step * spansPerStep;
    // A parameter on the last knot begins no span, so the last span takes it with along = 1, and
    // span + 1 stays within atKnots.
    const int span = std::min(static_cast<int>(parameter), spline.nPts - kCubicOrder);
    const double along = parameter - span;
    const Motion& atStart = atKnots[span];
    const Vec3 acceleration = lerp(atStart.acceleration, atKnots[span + 1].acceleration, along);
    // As the acceleration is linear, its mean over the way from the knot gives the velocity
    // exactly.
    const Vec3 velocity = atStart.velocity + midpoint(atStart.acceleration, acceleration) * along;
    // Positive where the chain turns right, with y upwards. Dividing by the cube of the speed
    // makes the result independent of the parameter's scale.
    return safeDivide(cross(acceleration, velocity).z, lengthSquared(velocity) * length(velocity))
        .value_or(0);
}

double SmoothedChain::meanCurvatureAt(int step) const {
    double sum = 0;
    // Samples lie at 0, 1/4, 1/2 and 3/4 of the step, so neighbouring steps share none.
    for (int i = 0; i < kSamplesPerStep; ++i)
        sum += curvatureAt(step + static_cast<double>(i) / kSamplesPerStep);
    return sum / kSamplesPerStep;
}

} // namespace rastervector
