// Fitting a cubic spline to a function between its breaks, halving each span until its cubic keeps to the
// tolerance; and finding places along polylines by distance.
#include "standin/fennick/geometry/fitting.h"

namespace fennick {
namespace {

using Bezier = std::array<Vec3, 4>;

// Enough to close in on a corner. What stops a function that is rough everywhere is the count of spans: a
// few for each break, and as many again to spare for the corners of one that is smooth.
constexpr int kMaxDepth = 20;
constexpr int kSpansPerBreak = 16;
constexpr int kSpareSpans = 512;

// The cubic through four points at 0, 1/4, 3/4 and 1: Chebyshev's nodes, which spread the error evenly.
Bezier interpolate(const Vec3& from, const Vec3& early, const Vec3& late, const Vec3& to) {
    const Vec3 a = 64 * (early - from) - (to - from), b = 64 * (late - from) - 27 * (to - from);
    return {from, from + (3 * a - b) / 72, from + (3 * b - a) / 72, to};
}

Vec3 pointOn(const Bezier& cubic, double t) {
    const Vec3 inner = lerp(cubic[1], cubic[2], t);
    return lerp(lerp(lerp(cubic[0], cubic[1], t), inner, t), lerp(inner, lerp(cubic[2], cubic[3], t), t), t);
}

struct Fitter {
    const std::function<Vec3(double)>& function;
    double tolerance, unit;
    Curve curve;
    int spansLeft = 0;

    void append(const Interval& range, const Vec3& to, int depth) {
        const auto sample = [&](double fraction) {
            return function(std::lerp(range.min, range.max, fraction));
        };
        const Bezier cubic = interpolate(curve.points.back().xyz, sample(0.25), sample(0.75), to);
        const Vec3 centre = sample(0.5);
        const auto misses = [&](const Vec3& point, double fraction) {
            return distance(point, pointOn(cubic, fraction)) > tolerance + noiseAt(point, unit);
        };
        if (depth < kMaxDepth && spansLeft > 0 &&
            (misses(centre, 0.5) || misses(sample(0.07), 0.07) || misses(sample(0.93), 0.93))) {
            --spansLeft;
            append({range.min, middle(range)}, centre, depth + 1);
            append({middle(range), range.max}, to, depth + 1);
            return;
        }
        curve.knots.values.insert(curve.knots.values.end(), 3, range.max);
        for (int i = 1; i <= 3; ++i) curve.points.push_back({cubic[i], 1});
    }
};

bool followsLine(const Curve& curve, const Curve& line, double tolerance) {
    for (int i = 0; i < countOf(curve.points); ++i)
        if (distance(curve.points[i].xyz, line.at(curve.knots.greville(i))) > tolerance) return false;
    return true;
}

} // namespace

Curve fitCurve(const std::function<Vec3(double)>& function, std::span<const double> breaks, double tolerance,
               double unit) {
    Fitter fitter{
        function, tolerance, unit, {{3, std::vector<double>(4, breaks[0])}, {{function(breaks[0]), 1}}}};
    fitter.spansLeft = kSpareSpans + kSpansPerBreak * static_cast<int>(breaks.size());
    for (std::size_t i = 1; i < breaks.size(); ++i)
        fitter.append({breaks[i - 1], breaks[i]}, function(breaks[i]), 0);
    Curve& curve = fitter.curve;
    curve.knots.values.push_back(breaks.back());
    Curve line = Curve::line(curve.start(), curve.end(), curve.domain());
    return std::move(followsLine(curve, line, tolerance / 4) ? line : curve);
}

std::vector<double> distancesAlong(std::span<const Vec3> corners) {
    std::vector<double> distances{0};
    for (std::size_t i = 1; i < corners.size(); ++i)
        distances.push_back(distances.back() + distance(corners[i - 1], corners[i]));
    return distances;
}

PolylinePlace placeAt(std::span<const double> distances, double distance) {
    const auto next = std::upper_bound(distances.begin() + 1, distances.end() - 1, distance);
    return {static_cast<int>(next - distances.begin()) - 1, (distance - next[-1]) / (*next - next[-1])};
}

} // namespace fennick
