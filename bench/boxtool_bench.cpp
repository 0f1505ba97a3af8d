// Boxes in their thousands. The time per item must not grow with their number, in the plug-in or in the host.
#include "common/attributes.h"
#include "common/matrix4.h"
#include "common/objects.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"

#include <benchmark/benchmark.h>

namespace {

// The reset comes before the loop because makeAndDestroy calls this again on a full drawing, and
// each call has to end with count boxes, not add to the last ones.
void fillDrawing(std::int64_t count) {
    standin::start();
    standin::loadModule("Nebrix");
    standin::reset();
    for (std::int64_t i = 0; i < count; ++i) {
        ObjectHeader* box = hostNewObject(hostClassIdByName("rectangl"));
        setAttribute(box, "length", 4.0);
        setAttribute(box, "width", 2.0);
        hostAddObjectToDrawing(box, 0);
    }
}

// Times `work` on a drawing of boxes.
template <class Work>
void onBoxes(benchmark::State& state, Work work) {
    fillDrawing(state.range(0));
    for (auto _ : state) work();
    // Items are boxes times iterations, 20 passes over 10,000 boxes counting as 200,000, so the
    // rates at the two sizes compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// onBoxes fills the drawing once untimed, so even the first timed pass has a full set of boxes to
// clear before it makes its own.
void makeAndDestroy(benchmark::State& state) {
    onBoxes(state, [&] { fillDrawing(state.range(0)); });
}

void transform(benchmark::State& state) {
    const Matrix4 turn = rotationMatrix({1, 2, 3}, 0.1);
    onBoxes(state, [&] {
        for (ObjectHeader* box : standin::drawingObjects())
            hostTransformObject(box, turn, nullptr, kNoFeedback);
    });
}

void hitTest(benchmark::State& state) {
    const double point[] = {410, 250};
    double distance = 0;
    // One request serves every box; it holds the address of distance, which must therefore outlive
    // the timed loop.
    HitTestRequest request{point, 4, &distance};
    onBoxes(state, [&] {
        for (ObjectHeader* box : standin::drawingObjects()) sendMessage(box, CM_HIT_TEST, &request);
    });
}

void saveAndLoad(benchmark::State& state) {
    onBoxes(state, [&] {
        // From the second pass on, this saves what the pass before it loaded.
        const Bytes file = standin::storeDrawing({}).value();
        standin::reset();
        if (standin::restoreDrawing(file)) state.SkipWithError("the drawing did not load");
    });
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(makeAndDestroy)->Apply(sizes);
BENCHMARK(transform)->Apply(sizes);
BENCHMARK(hitTest)->Apply(sizes);
BENCHMARK(saveAndLoad)->Apply(sizes);

} // namespace
