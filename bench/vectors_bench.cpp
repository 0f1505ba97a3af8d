// Whether `Vec3` may stay inline: the same vector work done with its operators and through the host's
// exported vector functions. Each workload is one point or one facet an item, at two sizes.
#include "bench/vector_work.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vector_work;

template <Bounds (*pass)(const Cubic&)>
void curveBounds(benchmark::State& state) {
    const Cubic cubic(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(pass(cubic));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <void (*pass)(Fan&)>
void facetNormals(benchmark::State& state) {
    Fan fan(state.range(0));
    for (auto _ : state) {
        pass(fan);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(curveBounds<boundsInline>)->Apply(sizes);
BENCHMARK(curveBounds<boundsThroughHost>)->Apply(sizes);
BENCHMARK(facetNormals<normalsInline>)->Apply(sizes);
BENCHMARK(facetNormals<normalsThroughHost>)->Apply(sizes);

} // namespace
