// Looking at a drawing in the open dialog must cost the same whatever its size.
#include "host/quiv.h"
#include "host/shapes.h"
#include "standin/orvane/document.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// Saves a drawing of the given number of lines to a temporary file and empties the session, then
// times opening and closing that file's information. The file size is reported beside the time, to
// show how much the file grew.
void openInfo(benchmark::State& state) {
    standin::start();
    for (double y = 0; y < static_cast<double>(state.range(0)); ++y)
        hostAddObjectToDrawing(hostMakeLineObject({0, y, 0}, {y, 0, 0}), 0);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "quiv_bench.orv";
    if (standin::saveDrawing(path)) state.SkipWithError("the drawing was not saved");
    standin::reset();

    for (auto _ : state) quivClose(quivOpenDocInfo(path.c_str()));
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// A fixed iteration count spares the library its trial runs, each of which would build and save
// the drawing again.
BENCHMARK(openInfo)->Arg(70'000)->Arg(700'000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace
