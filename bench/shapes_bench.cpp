// The host's curve services, which the plug-ins' own benchmarks run through, and its containers and symbols:
// a change of one must cost as much as what it touches, however deeply they nest.
#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/objects.h"
#include "host/curves.h"
#include "host/drawing.h"
#include "host/shapes.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/streams.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

enum class Kind { Line, Circle, Spline };

// Those with a shift of 0 and 1 cross each other; circles with a shift of 0 and 2 touch.
Owned<> makeCurve(Kind kind, double shift) {
    standin::loadModule("spline");
    if (kind == Kind::Line) return Owned<>(hostMakeLineObject({-3, shift - 0.5, 0}, {3, 0.7 - shift, 0}));
    Owned<> circle(hostMakeCircle({shift, 0, 0}, {shift + 1, 0, 0}, {0, 0, 1}));
    if (kind == Kind::Circle) return circle;
    ObjectHeader* spline = nullptr;
    hostApproxBySpline(circle.get(), 0, &spline);
    return Owned<>(spline);
}

void intersect(benchmark::State& state, Kind firstKind, Kind secondKind, double shift) {
    standin::start();
    const Owned<> first = makeCurve(firstKind, 0), second = makeCurve(secondKind, shift);
    for (auto _ : state) {
        IntersectRequest request{.first = first.get(), .second = second.get(), .tolerance = 1e-4};
        state.counters["points"] = hostIntersectCurves(&request);
        request.release(&request);
    }
}

// The nearest point of one of the host's own curves, a circle: to a pick on the screen, or to a point in the
// world, off its plane.
void nearestPoint(benchmark::State& state, bool onScreen) {
    standin::start();
    const Owned<> circle = makeCurve(Kind::Circle, 0);
    const Vec3 world{0.8, 0.9, 0.3};
    const Vec3 screen = worldToScreen(world);
    double t = 0, squared = 0;
    Vec3 foot{};
    HitTestRequest pick{screen.data(), 0.25, &squared, &t, nullptr};
    ProjectPointRequest projection{&world, &world, &t, &foot};
    for (auto _ : state)
        benchmark::DoNotOptimize(onScreen ? sendMessage(circle.get(), CM_HIT_TEST, &pick)
                                          : sendMessage(circle.get(), CM_PROJECT_POINT, &projection));
}

// A zigzag of strokes 0.01 wide and 1 high about y = 0, a spline of order 2 through its corners, in the
// drawing; upside down when `flipped`.
ObjectHeader* insertZigzag(std::int64_t points, bool flipped) {
    std::string script = "2 [", knots = "[0 0 ";
    char text[64];
    for (std::int64_t i = 0; i < points; ++i) {
        std::snprintf(text, sizeof text, "%.2f %.1f 0 1 ", 0.01 * static_cast<double>(i),
                      (i % 2 == 0) == flipped ? 0.5 : -0.5);
        script += text;
    }
    for (std::int64_t i = 1; i <= points - 2; ++i) {
        std::snprintf(text, sizeof text, "%.17g ", static_cast<double>(i) / static_cast<double>(points - 1));
        knots += text;
    }
    standin::runScript(script + "] " + knots + "1 1] aMakeRationalSpline aInsert", [](std::string_view) {});
    return standin::drawingObjects().back();
}

// A line along the zigzag, or the zigzag upside down, crosses each of its strokes once.
void intersectZigzag(benchmark::State& state, bool withZigzag) {
    standin::start();
    standin::loadModule("spline");
    const std::int64_t points = state.range(0);
    ObjectHeader* zigzag = insertZigzag(points, false);
    const double end = 0.01 * static_cast<double>(points) + 1;
    const Owned<> line(hostMakeLineObject({-1, 0.001, 0}, {end, 0.001, 0}));
    ObjectHeader* other = withZigzag ? insertZigzag(points, true) : line.get();
    for (auto _ : state) {
        IntersectRequest request{.first = zigzag, .second = other, .tolerance = 1e-4};
        state.counters["lost"] = static_cast<double>(points - 1 - hostIntersectCurves(&request));
        request.release(&request);
    }
    state.SetItemsProcessed(state.iterations() * (points - 1));
    standin::reset();
}

void measure(benchmark::State& state, double tolerance) {
    const Owned<> spline = makeCurve(Kind::Spline, 0);
    double length = 0;
    for (auto _ : state) hostMeasureCurve(spline.get(), 0, 1, tolerance, &length);
}

Owned<ObjectList> listOf(std::span<ObjectHeader* const> objects) {
    return Owned<ObjectList>(standin::makeList(objects));
}

Held<> clumpOf(ObjectHeader* member) {
    ObjectList* grouped = nullptr;
    hostGroupObjectList(listOf({&member, 1}).get(), 0, &grouped);
    const Owned<ObjectList> list(grouped);
    return Held<>(membersOf(grouped).front());
}

// A curve within as many clumps as the argument, in the drawing, moved again and again.
void moveClumpAround(benchmark::State& state, Owned<> curve) {
    Held<> clump(curve.release());
    for (int depth = 0; depth < state.range(0); ++depth) clump = clumpOf(clump.get());
    hostAddObjectToDrawing(clump.get(), 0);
    ObjectHeader* moved = clump.get();
    const Matrix4 step = translationMatrix({1, 0, 0});
    for (auto _ : state)
        if (hostTransformObject(moved, step, &moved, kNoFeedback) != 0)
            state.SkipWithError("the clump stays");
    clump = {};
    standin::reset();
}

void moveNestedClump(benchmark::State& state) {
    standin::start();
    moveClumpAround(state, Owned<>(hostMakeLineObject({0, 0, 0}, {1, 1, 0})));
}

// A spline, whose limits are its plug-in's own.
void moveNestedClumpOfSpline(benchmark::State& state) {
    standin::start();
    moveClumpAround(state, makeCurve(Kind::Spline, 0));
}

// A symbol of 200 lines side by side.
SymbolMaster* symbolOfLines() {
    std::vector<ObjectHeader*> lines;
    for (int i = 0; i < 200; ++i) lines.push_back(hostMakeLineObject({1.0 * i, 0, 0}, {1.0 * i, 1, 0}));
    return standin::makeSymbol(listOf(lines).get(), "lines", kIdentityMatrix);
}

void placeInstances(SymbolMaster* master, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        hostAddObjectToDrawing(standin::makeInstance(master, translationMatrix({0, 2.0 * i, 0})), 0);
}

void makeInstances(benchmark::State& state) {
    standin::start();
    const Held<SymbolMaster> master(symbolOfLines());
    for (auto _ : state) {
        placeInstances(master.get(), state.range(0));
        state.PauseTiming();
        standin::reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void loadInstances(benchmark::State& state) {
    standin::start();
    {
        const Owned<SymbolMaster> master(symbolOfLines());
        placeInstances(master.get(), state.range(0));
    }
    const Bytes file = standin::storeDrawing({}).value();
    for (auto _ : state) {
        state.PauseTiming();
        standin::reset();
        state.ResumeTiming();
        if (standin::restoreDrawing(file)) state.SkipWithError("the drawing did not load");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// Each symbol holds two instances of the one before, the second moved beyond the first; the last is placed in
// the drawing, stored and read again.
void nestedSymbol(benchmark::State& state) {
    standin::start();
    for (auto _ : state) {
        ObjectHeader* line = hostMakeLineObject({0, 0, 0}, {1, 1, 0});
        Owned<SymbolMaster> master(standin::makeSymbol(listOf({&line, 1}).get(), "level", kIdentityMatrix));
        for (int level = 0; level < state.range(0); ++level) {
            ObjectHeader* pair[] = {
                standin::makeInstance(master.get(), kIdentityMatrix),
                standin::makeInstance(master.get(), translationMatrix({std::ldexp(1.0, level), 0, 0}))};
            master.reset(standin::makeSymbol(listOf(pair).get(), "level", kIdentityMatrix));
        }
        hostAddObjectToDrawing(standin::makeInstance(master.get(), kIdentityMatrix), 0);
        master.reset();
        const Bytes file = standin::storeDrawing({}).value();
        standin::reset();
        if (standin::restoreDrawing(file)) state.SkipWithError("the drawing did not load");
        standin::reset();
    }
}

BENCHMARK(moveNestedClump)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(moveNestedClumpOfSpline)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(makeInstances)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(loadInstances)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(nestedSymbol)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(intersect, farApart, Kind::Circle, Kind::Circle, 5);
BENCHMARK_CAPTURE(intersect, lines, Kind::Line, Kind::Line, 1);
BENCHMARK_CAPTURE(intersect, lineAndCircle, Kind::Line, Kind::Circle, 1);
BENCHMARK_CAPTURE(intersect, circles, Kind::Circle, Kind::Circle, 1);
BENCHMARK_CAPTURE(intersect, splines, Kind::Spline, Kind::Spline, 1);
BENCHMARK_CAPTURE(intersect, coincident, Kind::Circle, Kind::Spline, 0);
BENCHMARK_CAPTURE(intersect, touching, Kind::Circle, Kind::Circle, 2);
BENCHMARK_CAPTURE(intersectZigzag, withALine, false)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(intersectZigzag, withAZigzag, true)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nearestPoint, pick, true);
BENCHMARK_CAPTURE(nearestPoint, project, false);
BENCHMARK_CAPTURE(measure, coarsely, 1e-3);
BENCHMARK_CAPTURE(measure, finely, 1e-10);

} // namespace
