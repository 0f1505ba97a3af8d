// Sheets of mixed dimensions. The time per dimension must not grow with their number.
#include "common/matrix4.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "dimensions/meztor.h"
#include "host/drawing.h"
#include "host/script.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kColumns = 100;
constexpr double kPitch = 6;

ObjectHeader* dimensionAt(const Vec3& origin, int index) {
    constexpr int kTypes[] = {DXF_ROTATED, DXF_ALIGNED, DXF_ANGULAR, DXF_DIAMETER, DXF_RADIUS};
    Vec3 p[] = {{1, 0, 0}, {1, 1 + index % 7 / 10.0, 0}, {3, 0, 0}, {2, 2.5, 0}, {3, 1, 0}};
    for (Vec3& point : p) point += origin;
    return dimDXFIn(kTypes[index % 5], "#", 1, 5, &p[0], &p[1], &p[2], &p[3], &p[4], nullptr, 90);
}

// Times `work` on a drawing of selected dimensions, made in the plan view; `prepare` runs once they are made,
// before the timing.
template <class Prepare, class Work>
void onDimensions(benchmark::State& state, Prepare prepare, Work work) {
    standin::start();
    standin::loadModule("Meztor");
    for (int i = 0; i < state.range(0); ++i) {
        ObjectHeader* dimension = dimensionAt({i % kColumns * kPitch, i / kColumns * kPitch, 0}, i);
        hostAddObjectToDrawing(dimension, 0);
        standin::selectObject(dimension, true);
    }
    prepare();
    for (auto _ : state) work();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

template <class Work>
void onDimensions(benchmark::State& state, Work work) {
    onDimensions(state, [] {}, work);
}

void regenerate(benchmark::State& state) {
    onDimensions(state, [] {
        for (ObjectHeader* dimension : standin::drawingObjects()) hostUpdateObject(dimension, 0);
    });
}

// Each is in the middle of the view when it is drawn, so none is left out.
void draw(benchmark::State& state) {
    standin::Recorder recorder;
    onDimensions(state, [&] {
        for (ObjectHeader* dimension : standin::drawingObjects()) {
            standin::setViewCentre(static_cast<MeztorRec*>(dimension)->lineItems->start, 50);
            hostDrawObject(dimension);
            recorder.clear();
        }
    });
}

// The same sheet seen from behind, where every angle is drawn for that side.
void drawFromBehind(benchmark::State& state) {
    standin::Recorder recorder;
    const auto turn = [] { standin::setViewDirection({0, 0, -1}, {0, 1, 0}); };
    onDimensions(state, turn, [&] {
        for (ObjectHeader* dimension : standin::drawingObjects()) {
            standin::setViewCentre(static_cast<MeztorRec*>(dimension)->lineItems->start, 50);
            hostDrawObject(dimension);
            recorder.clear();
        }
    });
}

void load(benchmark::State& state) {
    Bytes file;
    onDimensions(state, [&] {
        state.PauseTiming();
        if (file.empty()) file = standin::storeDrawing({}).value();
        standin::reset();
        state.ResumeTiming();
        if (standin::restoreDrawing(file)) state.SkipWithError("the drawing did not load");
        standin::drawingBounds();
    });
}

Vec3 textCentre(ObjectHeader* dimension) {
    Bounds text{};
    sendMessage(dimension, CM_TEXT_BOUNDS, nullptr, &text);
    return midpoint(text.min, text.max);
}

// The mouse visits the text of every dimension.
void track(benchmark::State& state) {
    std::vector<Vec3> texts;
    onDimensions(state, [&] {
        if (texts.empty())
            std::ranges::transform(standin::drawingObjects(), std::back_inserter(texts), textCentre);
        for (const Vec3& text : texts) standin::queueMouseMove(text);
        hostExecScript("aMeztorTrack");
    });
}

// Each dimension is moved as a whole, which decides the move once for each.
void move(benchmark::State& state) {
    onDimensions(state, [] {
        for (ObjectHeader* dimension : standin::drawingObjects()) {
            ObjectHeader* moved = dimension;
            hostTransformObject(dimension, translationMatrix({0.5, 0, 0}), &moved, kNoFeedback);
        }
    });
}

// Made by the operator with a list of attributes, each of which is decided as it is set.
void make(benchmark::State& state) {
    standin::start();
    standin::loadModule("Meztor");
    const std::string script =
        std::to_string(state.range(0)) +
        " { [/dimtype 1 /pt0 [0 0] /pt1 [6 1] /dimoffset 1 /textsize 0.2 /witoffset 0.1 /leadoffset 0.1] "
        "false 0 aLMeztor pop } repeat";
    for (auto _ : state)
        if (hostExecScript(script.c_str()) != 0) state.SkipWithError("the dimensions were not made");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(regenerate)->Apply(sizes);
BENCHMARK(draw)->Apply(sizes);
BENCHMARK(drawFromBehind)->Apply(sizes);
BENCHMARK(load)->Apply(sizes);
BENCHMARK(track)->Apply(sizes);
BENCHMARK(move)->Apply(sizes);
BENCHMARK(make)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

} // namespace
