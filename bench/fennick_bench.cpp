// The kernel on a field of drilled blocks, seven faces each, and a face trimmed by a wave of many pieces: ten
// times the faces or the pieces should cost about ten times as much.
#include "tests/fennick/workshop.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace workshop;

void addField(FkBrep& brep, long faces) {
    const Maker block = drilledBlock(0.5);
    const long blocks = faces / 7, columns = std::lround(std::sqrt(blocks));
    for (long i = 0; i < blocks; ++i)
        moved(block, {2.5 * double(i % columns), 2.5 * double(i / columns), 0})(brep);
}

void exportFacets(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "fennick_bench.stl").string();
    FkContext context(1000, 200, 200, 200);
    for (auto _ : state) {
        FkBrep brep(context);
        addField(brep, state.range(0));
        FkTess tess(context, {0, 0, 20, 0, 1e-5, 0}, {0, 20, 0, 0, 0.001, 0});
        require(tess.DoTessellation(brep));
        FkPolygonSLAOutput writer(path.c_str(), FK_FILE_BINARY, true, nullptr);
        require(tess.OutputPolygons(writer));
    }
    std::filesystem::remove(path);
}

void removeHiddenCurves(benchmark::State& state) {
    FkContext context(1000, 200, 200, 200);
    FkBrep brep(context);
    addField(brep, state.range(0));
    for (auto _ : state) {
        FkHCR removal(context, brep, frame({}, {3, 2, 1.5}, {0, 0, 1}).Invert(), 1e-4, kUsualAngle);
        require(removal.ComputeGlobalVisibility());
    }
}

// A plate through all the blocks.
void intersectFaces(benchmark::State& state) {
    FkContext context(1000, 200, 200, 200);
    for (auto _ : state) {
        FkBrep field(context), plate(context);
        addField(field, state.range(0));
        addFace(plate, plane({-5, -5, 0.5}, {100, 0, 0}, {0, 100, 0}));
        require(FkTopologyIntersector(context, field, plate, 1e-5, kUsualAngle).IntersectInsertRelate());
    }
}

// Each point of the wave's edge is found on its pcurve, and more are put between those that come close.
void meshAWave(benchmark::State& state) {
    const long pieces = state.range(0);
    std::vector<Vec3> wave;
    for (long i = 0; i <= pieces; ++i) {
        const double angle = 2 * kPi * double(i) / double(pieces), radius = 0.3 + 0.05 * std::sin(37 * angle);
        wave.push_back(Vec3{0.5, 0.5, 0} + Vec3{std::cos(angle), std::sin(angle), 0} * radius);
    }
    FkContext context(1000, 200, 200, 200);
    FkBrep brep(context);
    sheet(spherePatch(1), {unitSquare(), {polyline(wave)}})(brep);
    for (auto _ : state) {
        FkTess tess(context, {0, 1e-3, 20, 0, 1e-5, 0}, {1e-3, 20, 0, 0, 0.001, 0});
        require(tess.DoTessellation(brep));
    }
}

BENCHMARK(exportFacets)->Arg(203)->Arg(2030)->Arg(20300)->Unit(benchmark::kMillisecond);
BENCHMARK(removeHiddenCurves)->Arg(105)->Arg(1050)->Arg(10500)->Unit(benchmark::kMillisecond);
BENCHMARK(intersectFaces)->Arg(105)->Arg(1050)->Unit(benchmark::kMillisecond);
BENCHMARK(meshAWave)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
