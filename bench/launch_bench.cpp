// Long formulas, and intersections between many curves.
#include "common/script_values.h"
#include "host/shapes.h"
#include "launch/launch.h"
#include "standin/orvane/session.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void translateFormula(benchmark::State& state) {
    std::string formula = "x = 0";
    for (int i = 0; i < state.range(0); ++i) formula += " + 2*a" + std::to_string(i % 1000);
    formula += ';';
    for (auto _ : state) {
        int translated = 0;
        aDoCalc(formula.data(), static_cast<int>(formula.size()), translated);
        OwnedValue::pop();
    }
}

// Short strokes in a row, rising or falling, so that each meets one of the other kind.
Owned<ObjectList> strokes(int count, double rise) {
    GroupList made;
    for (int i = 0; i < count; ++i)
        hostAddToGroupList(hostMakeLineObject({2.0 * i, -rise, 0}, {2.0 * i + 1, rise, 0}));
    return Owned<ObjectList>(made.release());
}

void intersectGroups(benchmark::State& state) {
    standin::start();
    const auto count = static_cast<int>(state.range(0));
    const Owned<ObjectList> rising = strokes(count, 1), falling = strokes(count, -1);
    for (auto _ : state) {
        int found = 0;
        isectsPoints(rising.get(), falling.get(), 1, found);
        standin::reset();
    }
}

BENCHMARK(translateFormula)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(intersectGroups)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

} // namespace
