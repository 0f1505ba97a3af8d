// Wireframes to surface objects: many separate boxes, and flat grids that tempt the planar walk.
#include "common/script_values.h"
#include "host/skelda.h"
#include "host/volume.h"
#include "standin/orvane/session.h"
#include "tests/autoface/wires.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace wires;

namespace {

// The heap is sampled at every so many allocations while `peak` is being looked for.
struct HeapWatch {
    static constexpr unsigned kInterval = 256;
    bool on = false;
    unsigned allocations = 0;
    size_t peak = 0;
} heapWatch;

size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

void convert(ObjectList* list, int prePasses) {
    pushObjects(list);
    hostExecFormattedScript("%d aWireToSurfacesEx pop", prePasses);
}

void measure(benchmark::State& state, const Wireframe& all, int prePasses) {
    standin::start();
    [[maybe_unused]] static const int initialised =
        splineInit() + skeldaInit() + volumeInit() + autofaceInit();
    const Held<ObjectList> list = listOf(all);
    const size_t before = heapInUse();
    heapWatch = {.on = true};
    convert(list.get(), prePasses);
    heapWatch.on = false;
    state.counters["peakBytes"] = static_cast<double>(heapWatch.peak - before);
    for (auto _ : state) convert(list.get(), prePasses);
    standin::reset();
}

// In rows of `columns` on one floor, so that the boxes share their planes.
void boxes(benchmark::State& state) {
    const auto columns = state.range(1);
    Wireframe all;
    for (int64_t i = 0; i < state.range(0); ++i)
        all = std::move(all) + box({i % columns * 20.0, i / columns * 20.0, 0}, {10, 10, 10});
    measure(state, all, static_cast<int>(state.range(2)));
}

void grids(benchmark::State& state) { measure(state, joinedGrids(static_cast<int>(state.range(0))), 0); }

// Solids whose four-edge loops are each tried against the flat faces at their corners: a twisted top that is
// taken, or a loop from a split side through the inside that is not.
template <Wireframe (*solid)(const Vec3&)>
void fourEdgeLoops(benchmark::State& state) {
    Wireframe all;
    for (int64_t i = 0; i < state.range(0); ++i)
        all = std::move(all) + solid({i % 30 * 20.0, i / 30 * 20.0, 0});
    measure(state, all, 0);
}

BENCHMARK(boxes)
    ->ArgNames({"boxes", "columns", "prePasses"})
    ->ArgsProduct({{100, 1000}, {1, 30}, {0, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(grids)->ArgName("cells")->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(fourEdgeLoops<cubeWithARaisedCorner>)
    ->Name("twistedTops")
    ->ArgName("solids")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fourEdgeLoops<triangularPrismWithASplitSide>)
    ->Name("splitSides")
    ->ArgName("solids")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace

[[gnu::noinline]] void* operator new(size_t size) {
    if (heapWatch.on && ++heapWatch.allocations % HeapWatch::kInterval == 0)
        heapWatch.peak = std::max(heapWatch.peak, heapInUse());
    if (void* block = std::malloc(size)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }
