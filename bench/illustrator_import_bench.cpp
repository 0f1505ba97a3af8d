// Large pages. The time per item must not grow with their number.
#include "common/files.h"
#include "common/objects.h"
#include "illustrator/import/kolvet.h"
#include "standin/orvane/console.h"
#include "standin/orvane/modules.h"
#include "tests/illustrator_import/sample_files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

// Small paths of five lines and five curves each.
std::string scribbles(std::int64_t segments, const char* paintOperator) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(0, 600);
    const auto point = [&] {
        return standin::formatText("%.2f %.2f ", coordinate(random), coordinate(random));
    };
    std::string operators;
    for (std::int64_t path = 0; path < segments / 10; ++path) {
        operators += point() + "m\n";
        for (int pair = 0; pair < 5; ++pair)
            operators += point() + "l\n" + point() + point() + point() + "c\n";
        operators.append(paintOperator).append("\n");
    }
    return operators;
}

// Times the import of the file and the destruction of its objects.
void timeImport(benchmark::State& state, const std::string& content) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "illustrator_import_bench.ai").string();
    if (!standin::loadModule("Kolvet") || !writeFile(path.c_str(), bytesOf(content)))
        return state.SkipWithError("no module or no file");
    for (auto _ : state) {
        ObjectList* objects = nullptr;
        if (Kolvet(path.c_str(), static_cast<int>(path.size()), 0, &objects) != 0)
            state.SkipWithError("refused");
        dispose(objects);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(path);
}

void strokedPdfPage(benchmark::State& state) {
    timeImport(state, flatePdfPage(scribbles(state.range(0), "S")));
}

void filledIllustratorFile(benchmark::State& state) {
    timeImport(state, illustratorFile(scribbles(state.range(0), "f")));
}

// A file from elsewhere, so that other readers can be timed on the same page: ORVANE_IMPORT_FILE names it.
void givenFile(benchmark::State& state) {
    const char* path = std::getenv("ORVANE_IMPORT_FILE");
    const std::optional<Bytes> content = path ? readFile(path) : std::nullopt;
    if (!content) return state.SkipWithError("ORVANE_IMPORT_FILE names no file");
    timeImport(state, std::string(textOf(*content)));
}

// "re" leaves its operands on the stack, and "n" and "scn" look for marks below them.
void leftOverOperands(benchmark::State& state) {
    std::string content;
    for (std::int64_t i = 0; i < state.range(0); ++i) content += "0 0 9 9 re W n /Other ri (a) 0 scn\n";
    timeImport(state, flatePdfPage(content));
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(strokedPdfPage)->Apply(sizes);
BENCHMARK(filledIllustratorFile)->Apply(sizes);
BENCHMARK(leftOverOperands)->Apply(sizes);
BENCHMARK(givenFile)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
