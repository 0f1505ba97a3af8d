// Making, evaluating, picking and selecting splines. Each workload should grow in proportion to the points.
#include "common/drawing.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "spline/spline.h"
#include "standin/orvane/session.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using Spline = Owned<SplineRec>;

// A cubic that winds along the x axis, its control points a unit apart.
struct Wave {
    // The static runs the start-up once for the process, the host before the spline module,
    // whichever benchmark comes first. `points` must be at least 4, since the knots are divided by
    // `count - 3`.
    explicit Wave(std::int64_t points) : count(static_cast<int>(points)) {
        [[maybe_unused]] static const int started = (standin::start(), splineInit());
        for (int i = 0; i < count; ++i) {
            x.push_back(i);
            y.push_back(10 * std::sin(0.7 * i));
            z.push_back(5 * std::cos(0.3 * i));
        }
        // The clamp repeats 0 and 1 four times each, so the parameter runs from 0 to 1. With 100
        // points there are 104 knots: 0 up to i = 3, then 1/97, 2/97 and so on, and 1 from i =
        // 100.
        for (int i = 0; i < count + 4; ++i)
            knots.push_back(std::clamp(i - 3, 0, count - 3) / double(count - 3));
    }

    // Callers often drop the wave in the same statement, so the spline must not depend on these
    // arrays afterwards.
    Spline make() const {
        return Spline(MakeSpline(4, count, 0, x.data(), y.data(), z.data(), nullptr, knots.data()));
    }

    int count;
    std::vector<double> x, y, z, knots;
};

Vec3 pointAt(const Spline& curve, double t) {
    Vec3 point;
    EvalSpline(curve.get(), t, 0, 1, point.data());
    return point;
}

// The spline is a temporary, so freeing it is timed along with making it.
void make(benchmark::State& state) {
    const Wave wave(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(wave.make());
}

void interpolate(benchmark::State& state) {
    const Wave wave(state.range(0));
    XPolyLine* const points = AllocXPolyLine(wave.count, 0);
    for (int i = 0; i < wave.count; ++i) AddPointToXPolyLine(points, {wave.x[i], wave.y[i], wave.z[i]});
    for (auto _ : state) FreeSpline(MakeInterpolatingSpline(points, 3));
    FreeXPolyLine(points);
}

// One point an iteration.
void evaluate(benchmark::State& state, bool atRandom) {
    // The parameters are drawn ahead, to keep the generator out of the timing, and the fixed seed
    // repeats them in each run.
    constexpr std::size_t kSamples = 1 << 20;
    const Spline curve = Wave(state.range(0)).make();
    std::mt19937 random(1);
    std::vector<double> parameters;
    for (std::size_t i = 0; i < kSamples; ++i)
        parameters.push_back(atRandom ? random() / 0x1p32 : double(i) / kSamples);
    std::size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pointAt(curve, parameters[next++ % kSamples]));
}

// Four points for each control point.
void evaluateAlong(benchmark::State& state) {
    const Spline curve = Wave(state.range(0)).make();
    const auto samples = 4 * state.range(0);
    // Both ends are included: 100 control points take 401 evaluations an iteration.
    for (auto _ : state)
        for (int i = 0; i <= samples; ++i) benchmark::DoNotOptimize(pointAt(curve, double(i) / samples));
}

void buildHandles(benchmark::State& state) {
    const Spline curve = Wave(state.range(0)).make();
    for (auto _ : state) {
        // Deselecting in the same iteration lets the next one start with the curve deselected
        // again.
        sendMessage(curve.get(), CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 0);
        sendMessage(curve.get(), CM_SELECT_HANDLE, nullptr, HANDLE_DESELECT, 0);
    }
}

void pick(benchmark::State& state) {
    const Spline curve = Wave(state.range(0)).make();
    standin::setViewCentre({}, 8);
    // The view is set first, because the screen position depends on it. The pick lies on the curve
    // itself.
    const Vec3 point = worldToScreen(pointAt(curve, 0.37));
    double t;
    HitTestRequest request{point.data(), 1, nullptr, &t};
    for (auto _ : state) benchmark::DoNotOptimize(sendMessage(curve.get(), CM_HIT_TEST, &request));
}

// Points up to a unit from the curve, in a view that shows all of it.
void project(benchmark::State& state) {
    const Spline curve = Wave(state.range(0)).make();
    // The curve is about as many units long as it has points, so the scale shrinks to match: 8 for
    // 100 points, 0.08 for 10000.
    standin::setViewCentre({}, 800.0 / state.range(0));
    std::mt19937 random(1);
    const auto within = [&](double low, double high) { return std::lerp(low, high, random() / 0x1p32); };
    std::vector<Vec3> points(1000);
    // The parameters keep clear of both ends of the curve.
    for (Vec3& point : points)
        point = pointAt(curve, within(0.02, 0.98)) + Vec3{within(-1, 1), within(-1, 1), within(-1, 1)};

    std::size_t next = 0, missed = 0;
    for (auto _ : state) {
        const Vec3& point = points[next++ % points.size()];
        Vec3 foot;
        ProjectPointRequest request{&point, &point, nullptr, &foot};
        missed += sendMessage(curve.get(), CM_PROJECT_POINT, &request) != 1;
    }
    // `next` has counted the iterations, so this is the share of projections that did not answer
    // 1.
    state.counters["missed"] = double(missed) / next;
}

void selectAfterZoom(benchmark::State& state) {
    const Spline curve = Wave(state.range(0)).make();
    int step = 0;
    for (auto _ : state) {
        // The second argument alternates between 5 and 4, so no iteration finds the view as the
        // one before left it.
        standin::setViewCentre({}, 4 + ++step % 2);
        benchmark::DoNotOptimize(standin::meetsRect(curve.get(), {0, 0, 10, 10}));
    }
}

// Each size is ten times the last, so a workload in proportion to the points takes ten times as
// long at each step.
void sizes(benchmark::internal::Benchmark* workload) {
    workload->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

// An iteration here is a single point, so these two keep the library's default unit, nanoseconds,
// and their own sizes.
BENCHMARK_CAPTURE(evaluate, inOrder, false)->Arg(100)->Arg(3000);
BENCHMARK_CAPTURE(evaluate, atRandom, true)->Arg(100)->Arg(3000);
BENCHMARK(make)->Apply(sizes);
BENCHMARK(interpolate)->Apply(sizes);
BENCHMARK(evaluateAlong)->Apply(sizes);
BENCHMARK(buildHandles)->Apply(sizes);
BENCHMARK(pick)->Apply(sizes);
BENCHMARK(project)->Apply(sizes);
BENCHMARK(selectAfterZoom)->Apply(sizes);

} // namespace
