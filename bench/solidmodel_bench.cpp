// A field of drilled blocks, seven surface objects each: ten times the faces should cost about ten times as
// much.
#include "standin/orvane/modules.h"
#include "standin/orvane/view/controls.h"
#include "tests/solidmodel/models.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace models;

// Makes a near-square grid of blocks. The count of faces is rounded down to whole blocks: 203
// faces give 29 blocks and round(5.39) = 5 columns. Below 7 there is no block, and the loop that
// divides by `columns` doesn't run.
Objects field(long faces) {
    standin::loadModule("spline");
    qwInitMemPool();

    Objects surfaces;
    const long blocks = faces / 7, columns = std::lround(std::sqrt(blocks));
    for (long i = 0; i < blocks; ++i) {
        // With 5 columns, block 7 is in column 2 of row 1, at (5, 2.5, 0).
        const Vec3 place{2.5 * double(i % columns), 2.5 * double(i / columns), 0};
        surfaces = std::move(surfaces) + transformed(drilledBlock(0.5), translationMatrix(place));
    }
    return surfaces;
}

void exportFacets(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "solidmodel_bench.stl").string();
    const Held<ObjectList> surfaces = listOf(field(state.range(0)));
    const PolygonFileRequest request{POLYGON_FILE_STL, STL_BINARY, 1e-5, 1, surfaces.get(), path.c_str()};
    // The field is built before the loop, so only the export is timed. Each pass writes to the
    // same path.
    for (auto _ : state)
        if (FKCPolygonOut(&request) != FK_SUCCESS) state.SkipWithError("the export failed");
    std::filesystem::remove(path);
}

// From the surface objects to the two arrays of curves.
void removeHiddenCurves(benchmark::State& state) {
    const Objects surfaces = field(state.range(0));
    const Held<ObjectList> held = listOf(surfaces);
    standin::setViewDirection({3, 2, 1.5}, {0, 0, 1});
    CurveArray *visible = nullptr, *hidden = nullptr;
    for (auto _ : state) {
        qwHCRBrep(hostGetCurrentView(), merged(surfaces).get(), &visible, &hidden);
        if (hidden->empty()) state.SkipWithError("no curve is hidden");
    }
    // The loop passes the same two pointers to every call, so they are freed once, after the last.
    qwDeleteOrClearCurveArray(&visible, kDeleteArray);
    qwDeleteOrClearCurveArray(&hidden, kDeleteArray);
}

// Every pair of surfaces is tried, so this one grows faster.
void intersectAllPairs(benchmark::State& state) {
    // Ten times the surfaces make about a hundred times the pairs: 5,460 for 105, 550,725 for
    // 1050.
    const Objects surfaces = field(state.range(0));
    const Held<ObjectList> held = listOf(surfaces);
    for (auto _ : state) merged(surfaces, kSewAndIntersectInputs);
}

// The arguments here and below are multiples of 7, so no face is lost to rounding.
BENCHMARK(exportFacets)->Arg(203)->Arg(2030)->Unit(benchmark::kMillisecond);
BENCHMARK(removeHiddenCurves)->Arg(105)->Arg(1050)->Unit(benchmark::kMillisecond);
BENCHMARK(intersectAllPairs)->Arg(105)->Arg(1050)->Unit(benchmark::kMillisecond);

} // namespace
