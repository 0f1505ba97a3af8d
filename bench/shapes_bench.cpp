// The host's curve services, which the plug-ins' own benchmarks run through.
#include "common/objects.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "standin/orvane/modules.h"

#include <benchmark/benchmark.h>

namespace {

enum class Kind { Line, Circle, Spline };

// Those with a shift of 0 and 1 cross each other.
Owned<> makeCurve(Kind kind, double shift) {
    standin::loadModule("spline");
    if (kind == Kind::Line) return Owned<>(hostMakeLineObject({-3, shift - 0.5, 0}, {3, 0.7 - shift, 0}));
    Owned<> circle(hostMakeCircle({shift, 0, 0}, {shift + 1, 0, 0}, {0, 0, 1}));
    if (kind == Kind::Circle) return circle;
    ObjectHeader* spline = nullptr;
    hostApproxBySpline(circle.get(), 0, &spline);
    return Owned<>(spline);
}

void intersect(benchmark::State& state, Kind firstKind, Kind secondKind, double shift) {
    const Owned<> first = makeCurve(firstKind, 0), second = makeCurve(secondKind, shift);
    for (auto _ : state) {
        IntersectRequest request{.first = first.get(), .second = second.get(), .tolerance = 1e-4};
        state.counters["points"] = hostIntersectCurves(&request);
        request.release(&request);
    }
}

void measure(benchmark::State& state, double tolerance) {
    const Owned<> spline = makeCurve(Kind::Spline, 0);
    double length = 0;
    for (auto _ : state) hostMeasureCurve(spline.get(), 0, 1, tolerance, &length);
}

BENCHMARK_CAPTURE(intersect, farApart, Kind::Circle, Kind::Circle, 5);
BENCHMARK_CAPTURE(intersect, lines, Kind::Line, Kind::Line, 1);
BENCHMARK_CAPTURE(intersect, lineAndCircle, Kind::Line, Kind::Circle, 1);
BENCHMARK_CAPTURE(intersect, circles, Kind::Circle, Kind::Circle, 1);
BENCHMARK_CAPTURE(intersect, splines, Kind::Spline, Kind::Spline, 1);
BENCHMARK_CAPTURE(intersect, coincident, Kind::Circle, Kind::Spline, 0);
BENCHMARK_CAPTURE(measure, coarsely, 1e-3);
BENCHMARK_CAPTURE(measure, finely, 1e-10);

} // namespace
