// Words that change the drawing, as a script runs them: each word is one operation, and what it touched is
// tried once at its end. Loading a drawing file and importing one go through a word too.
#include "common/files.h"
#include "common/objects.h"
#include "host/files.h"
#include "host/shapes.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "tests/iges/model.h"

#include <benchmark/benchmark.h>

namespace {

void fillWithLines(int count) {
    for (int i = 0; i < count; ++i) {
        const Vec3 at{i % 100 * 0.1, i / 100 * 0.1, 0};
        hostAddObjectToDrawing(hostMakeLineObject(at, at + Vec3{0.05, 0.05, 0}), 0);
    }
}

void run(benchmark::State& state, const std::string& script) {
    if (!standin::runScript(script, [](std::string_view) {})) state.SkipWithError("the script failed");
}

void onLines(benchmark::State& state, const std::string& script) {
    standin::start();
    fillWithLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        run(state, script);
        state.PauseTiming();
        standin::closeUndoStep();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// One word that moves every line.
void moveAllInOneWord(benchmark::State& state) { onLines(state, "aAll [0.5 0] aTranslate"); }

// A word for each line.
void moveEachInItsOwnWord(benchmark::State& state) { onLines(state, "aAll { [0.5 0] aTranslate } forall"); }

void load(benchmark::State& state) {
    standin::start();
    fillWithLines(static_cast<int>(state.range(0)));
    const std::string path = hostGetTempFilePath("timed.orv");
    if (standin::saveDrawing(path)) return state.SkipWithError("the drawing cannot be saved");
    for (auto _ : state) {
        state.PauseTiming();
        standin::reset();
        state.ResumeTiming();
        run(state, "(" + path + ") aLoad");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

void importLines(benchmark::State& state) {
    standin::start();
    standin::loadModule("Wentrix");
    Model model;
    for (int i = 0; i < state.range(0); ++i) {
        const Vec3 at{i % 100 * 0.1, i / 100 * 0.1, 0};
        model.line(at, at + Vec3{0.05, 0.05, 0});
    }
    const std::string path = hostGetTempFilePath("timed.igs");
    if (!writeFile(path.c_str(), bytesOf(model.text())))
        return state.SkipWithError("the file cannot be written");
    for (auto _ : state) {
        state.PauseTiming();
        standin::reset();
        state.ResumeTiming();
        run(state, "(" + path + ") aImport pop");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(moveAllInOneWord)->Apply(sizes);
BENCHMARK(moveEachInItsOwnWord)->Apply(sizes);
BENCHMARK(load)->Apply(sizes);
BENCHMARK(importLines)->Apply(sizes);

} // namespace
