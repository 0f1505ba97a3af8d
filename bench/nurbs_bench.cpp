// Evaluation and boundary curves, by the number of spans.
#include "nurbs/curve_evaluation.h"
#include "nurbs/surface_evaluation.h"
#include "tests/nurbs/fixtures.h"

#include <benchmark/benchmark.h>

namespace {

using namespace nurbs;
using namespace nurbs::fixtures;

// Steps through [0, 1) without a pattern that the span search could profit from.
double nextParameter(double& t) {
    t += std::numbers::phi - 1;
    return t -= t >= 1 ? 1 : 0;
}

void curvePoint(benchmark::State& state) {
    const OwnedCurve curve = makeCurve(windingEdge(state.range(0)));
    double t = 0;
    Vec3 point;
    for (auto _ : state)
        benchmark::DoNotOptimize(nwGtPtVc(kTol, CURVE_POINT, nextParameter(t), curve.get(), &point));
}
BENCHMARK(curvePoint)->RangeMultiplier(10)->Range(10, 100000);

void surfacePoint(benchmark::State& state) {
    const OwnedSurface surface = wavySurface(state.range(0));
    double t = 0;
    Vec3 point;
    for (auto _ : state)
        benchmark::DoNotOptimize(nfGtPtVc(kTol, SURFACE_POINT, nextParameter(t), 0.5, surface.get(), &point));
}
BENCHMARK(surfacePoint)->RangeMultiplier(10)->Range(10, 100000);

void fitAcrossWaves(benchmark::State& state, const CurveData& edge) {
    const OwnedSurface surface = wavySurface(state.range(0));
    const OwnedCurve uv = makeCurve(edge);
    for (auto _ : state) {
        OwnedCurve fitted;
        if (fitEdgeCurve(*surface, *uv, fitted.out()) != 0) return state.SkipWithError("the fit failed");
        state.counters["points"] = fitted->ncpnt;
    }
}

// The edge has as many spans as the surface.
void edgeOfManySpans(benchmark::State& state) { fitAcrossWaves(state, windingEdge(state.range(0))); }
BENCHMARK(edgeOfManySpans)->Arg(20)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// The edge is one span, so each pass adds a single point.
void edgeOfOneSpan(benchmark::State& state) { fitAcrossWaves(state, line({0, 0, 0}, {1, 1, 0})); }
BENCHMARK(edgeOfOneSpan)->Arg(20)->Arg(50)->Arg(150)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
