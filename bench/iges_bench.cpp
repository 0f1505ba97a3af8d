// Whole imports, with the objects made. The time per item must not grow with the file.
#include "common/files.h"
#include "common/objects.h"
#include "host/files.h"
#include "iges/wentrix.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "tests/iges/model.h"

#include <benchmark/benchmark.h>

namespace {

// A benchmark either fills a Model, whose text the second timeImport writes to a temporary file,
// or names a file on disk. Both end in the first timeImport, which runs igesIn on the path once
// per iteration. Building the model and writing the file come before the loop, so they are not
// timed.
void timeImport(benchmark::State& state, const std::string& path) {
    standin::start();
    standin::loadModule("Wentrix");
    int made = 0;
    for (auto _ : state) {
        ObjectList* objects = nullptr;
        igesIn(path.data(), static_cast<int>(path.size()), 0, &objects);
        // Counting and freeing the objects happen with the clock stopped, so the result covers
        // igesIn alone. The count must be taken before dispose ends the list.
        state.PauseTiming();
        made = membersOf(objects).size();
        dispose(objects);
        standin::reset();
        state.ResumeTiming();
    }
    // An import that yields no objects becomes an error here instead of a rate of zero items.
    if (made == 0) state.SkipWithError("nothing was imported");
    state.SetItemsProcessed(state.iterations() * made);
}

void timeImport(benchmark::State& state, const Model& model) {
    const std::string path = hostGetTempFilePath("timed.igs");
    if (!writeFile(path.c_str(), bytesOf(model.text())))
        return state.SkipWithError("the file cannot be written");
    timeImport(state, path);
}

void linesAndArcs(benchmark::State& state) {
    Model model;
    // The matrix is added to the model once, and every arc refers to that one.
    const Entry placed{.matrix = model.matrix(rotationMatrix({1, 2, 3}, 0.1)), .level = 3};
    for (int i = 0; i < state.range(0) / 2; ++i) {
        // The division by 300 is in integers: i = 301 gives column 1 and row 1, hence the point
        // (1/7, 1/7).
        const Vec3 at{i % 300 / 7.0, i / 300 / 7.0, 0};
        model.line(at, at + Vec3{0.1, 0.1, 0.1});
        model.arc(at, at + Vec3{0.1, 0, 0}, at + Vec3{0, 0.1, 0}, placed);
    }
    timeImport(state, model);
}

void trimmedSurfaces(benchmark::State& state) {
    Model model;
    for (int i = 0; i < state.range(0); ++i) {
        const int outer = model.polygon({{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 8, 0}});
        // Start and end coincide, which makes the arc a full circle of radius 2 about (5, 5),
        // inside the outline.
        model.trimmed(model.plane(10), outer, {model.arc({5, 5, 0}, {7, 5, 0}, {7, 5, 0}, kMember)});
    }
    timeImport(state, model);
}

void instances(benchmark::State& state) {
    Model model;
    Fields members;
    for (int i = 0; i < 100; ++i) members.push_back(model.line({i / 7.0, 0, 0}, {i / 7.0, 1, 0}, kMember));
    const int figure = model.subfigure(members);
    for (int i = 0; i < state.range(0); ++i) model.instance(figure, {0, 2.0 * i, 0}, 1.5);
    timeImport(state, model);
}

// A file of another program, from the package occt-misc.
void bearing(benchmark::State& state) { timeImport(state, "/usr/share/opencascade/data/iges/bearing.iges"); }

BENCHMARK(linesAndArcs)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(trimmedSurfaces)->Arg(200)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK(instances)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(bearing)->Unit(benchmark::kMillisecond);

} // namespace
