// Exports of many short lines in random order and direction. The time per line must hardly grow with their
// number.
#include "host/document.h"
#include "host/shapes.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numeric>
#include <random>

namespace {

using LineOfIndex = std::pair<Vec3, Vec3> (*)(int index);

// The angle is 0.01 i and the radius 1e-4 i, so point 100 lies 0.01 from the origin at one radian.
// Line i of the spiral ends exactly where line i + 1 starts.
Vec3 onSpiral(int i) { return {1e-4 * i * std::cos(0.01 * i), 1e-4 * i * std::sin(0.01 * i), 0}; }

// One long path; and lines that all meet in one point.
std::pair<Vec3, Vec3> spiral(int i) { return {onSpiral(i), onSpiral(i + 1)}; }
std::pair<Vec3, Vec3> star(int i) { return {{}, onSpiral(i + 1)}; }

void fillDrawing(int count, LineOfIndex lineOf, int layers) {
    // The fixed seed gives the same order and directions on every run, so timings compare.
    std::mt19937 random(1);
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::shuffle(order, random);
    for (const int i : order) {
        auto [start, end] = lineOf(i);
        // About half the lines are turned round, so neighbours may meet start to start or end to
        // end.
        if (random() % 2) std::swap(start, end);
        ObjectHeader* line = hostMakeLineObject(start, end);
        // Layers are dealt out in turn: with 200 layers, 50,000 lines put 250 on each, and
        // successive lines of the spiral never share one.
        hostSetObjectLayer(line, i % layers, 0);
        hostAddObjectToDrawing(line, 0);
    }
}

void exportLines(benchmark::State& state, LineOfIndex lineOf, bool chain, int layers) {
    standin::start();
    standin::loadModule("Kolvex");
    fillDrawing(static_cast<int>(state.range(0)), lineOf, layers);
    // The whole script is run in each iteration, so setting the option and defining the path are
    // timed with the export.
    const std::string script = std::string("/aKolvexOptions [/chain ") + (chain ? "true" : "false") +
                               "] def (bench.ai) aTempFile aExport";
    for (auto _ : state)
        if (!standin::runScript(script, [](std::string_view) {})) state.SkipWithError("the export failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Empties the drawing, since the library may call this function again and the lines would
    // otherwise add up.
    standin::reset();
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(exportLines, chained, spiral, true, 1)->Apply(sizes);
BENCHMARK_CAPTURE(exportLines, chainedStar, star, true, 1)->Apply(sizes);
BENCHMARK_CAPTURE(exportLines, unchained, spiral, false, 1)->Apply(sizes);
BENCHMARK_CAPTURE(exportLines, on200Layers, spiral, false, 200)->Apply(sizes);

} // namespace
