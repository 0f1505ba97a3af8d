// Long formulas, and intersections between many curves.
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/shapes.h"
#include "launch/launch.h"
#include "standin/orvane/document.h"
#include "standin/orvane/session.h"
#include "tests/rastervector/artwork.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

void translateFormula(benchmark::State& state) {
    std::string formula = "x = 0";
    for (int i = 0; i < state.range(0); ++i) formula += " + 2*a" + std::to_string(i % 1000);
    formula += ';';
    for (auto _ : state) {
        int translated = 0;
        aDoCalc(formula.data(), static_cast<int>(formula.size()), translated);
        OwnedValue::pop();
    }
}

// Short strokes in a row, rising or falling, so that each meets one of the other kind.
Owned<ObjectList> strokes(int count, double rise) {
    GroupList made;
    for (int i = 0; i < count; ++i)
        hostAddToGroupList(hostMakeLineObject({2.0 * i, -rise, 0}, {2.0 * i + 1, rise, 0}));
    return Owned<ObjectList>(made.release());
}

void intersectGroups(benchmark::State& state) {
    standin::start();
    const auto count = static_cast<int>(state.range(0));
    const Owned<ObjectList> rising = strokes(count, 1), falling = strokes(count, -1);
    for (auto _ : state) {
        int found = 0;
        isectsPoints(rising.get(), falling.get(), 1, found);
        standin::reset();
    }
}

// Strokes and rings three pixels wide that cross each other, traced: 104 splines for 600 × 600 pixels.
artwork::Picture strokesAndRings(int side) {
    std::mt19937 random(1);
    const auto between = [&](double low, double high) {
        return std::uniform_real_distribution(low, high)(random);
    };
    std::vector<bool> ink(side * side);
    const auto touch = [&](const Vec3& at) {
        if (std::min(at.x, at.y) < 1 || std::max(at.x, at.y) >= side - 1) return;
        for (int i = 0; i < 9; ++i)
            ink[(static_cast<int>(at.y) + i / 3 - 1) * side + static_cast<int>(at.x) + i % 3 - 1] = true;
    };
    for (int stroke = 0; stroke < 13; ++stroke) {
        const Vec3 origin{between(0, side), between(0, side), 0};
        const double angle = between(0, kRadiansPerTurn), radius = between(10, 100);
        const bool isRing = stroke % 3 == 0;
        const double length = isRing ? kRadiansPerTurn * radius : between(100, 500);
        for (int s = 0; s < length; ++s) {
            const double along = isRing ? s / radius : angle;
            touch(origin + Vec3{std::cos(along), std::sin(along), 0} * (isRing ? radius : s));
        }
    }
    return {side, side,
            [=](double x, double y) { return ink[static_cast<int>(y) * side + static_cast<int>(x)]; }};
}

// Every point where the traced splines of a drawing meet, drawn: at a hundred pixels to the unit, and at a
// million, where the curves are far smaller than the tolerance of the search.
void intersectTracedSplines(benchmark::State& state) {
    [[maybe_unused]] static const int started = (standin::start(), splineInit());
    const artwork::Traced traced = artwork::traceDib(strokesAndRings(600).dib(), 0);
    const Matrix4 scaling = scalingMatrix(Vec3{1, 1, 1} / static_cast<double>(state.range(0)));
    for (ObjectHeader* curve : membersOf(traced.list.get())) {
        ObjectHeader* result = curve;
        hostTransformObject(curve, scaling, &result, kNoFeedback);
    }
    state.counters["splines"] = static_cast<double>(membersOf(traced.list.get()).size());
    for (auto _ : state) {
        int found = 0;
        isectsPoints(traced.list.get(), traced.list.get(), 1, found);
        state.counters["points"] = static_cast<double>(standin::drawingObjects().size());
        standin::reset();
    }
}

BENCHMARK(translateFormula)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(intersectGroups)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(intersectTracedSplines)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
