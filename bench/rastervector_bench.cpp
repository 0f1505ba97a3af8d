// Tracing from the one-bit picture to the list of splines. The time must grow as the pixels and the outlines
// do.
#include "rastervector/fitting.h"
#include "standin/orvane/session.h"
#include "tests/rastervector/artwork.h"

#include "common/files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

using namespace artwork;

namespace {

void startHost() { [[maybe_unused]] static const int started = (standin::start(), splineInit()); }

// Strokes three pixels wide that cross each other: 200 lines and 100 circles for 2000 × 2000 pixels.
Picture lineDrawing(int side) {
    std::mt19937 random(1);
    const auto between = [&](double low, double high) {
        return std::uniform_real_distribution(low, high)(random);
    };
    const auto heading = [](double radians) { return Vec3{std::cos(radians), std::sin(radians), 0}; };
    std::vector<bool> ink(side * side);
    const auto touch = [&](const Vec3& at) {
        if (std::min(at.x, at.y) < 1 || std::max(at.x, at.y) >= side - 1) return;
        for (int i = 0; i < 9; ++i)
            ink[(static_cast<int>(at.y) + i / 3 - 1) * side + static_cast<int>(at.x) + i % 3 - 1] = true;
    };
    for (int stroke = 0; stroke < 3 * side * side / 40'000; ++stroke) {
        const Vec3 origin{between(0, side), between(0, side), 0};
        const double angle = between(0, kRadiansPerTurn), radius = between(10, 150);
        const bool isCircle = stroke % 3 == 0;
        const double length = isCircle ? kRadiansPerTurn * radius : between(100, 800);
        for (int s = 0; s < length; ++s)
            touch(origin + (isCircle ? heading(s / radius) * radius : heading(angle) * s));
    }
    return {side, side,
            [=](double x, double y) { return ink[static_cast<int>(y) * side + static_cast<int>(x)]; }};
}

// A ring in every square of 100 pixels.
Picture scannedPage(int width) {
    return {width, width * 7 / 5, [cell = ring(40, 25)](double x, double y) {
                return cell.isInside(std::fmod(x, 100), std::fmod(y, 100));
            }};
}

void timeTracing(benchmark::State& state, const Picture& picture, int mode) {
    startHost();
    const MonoDib dib = picture.dib();
    for (auto _ : state) state.counters["splines"] = membersOf(traceDib(dib, mode).list.get()).size();
}

void drawing(benchmark::State& state) {
    timeTracing(state, lineDrawing(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)));
}

// A one-bit BMP of 62 header bytes, as other tracers are timed on: ORVANE_TRACE_BMP names it. Its colour 1 is
// black, and a MonoDib keeps black as colour 0.
std::optional<MonoDib> pictureFromEnvironment() {
    const char* path = std::getenv("ORVANE_TRACE_BMP");
    const std::optional<Bytes> file = path ? readFile(path) : std::nullopt;
    constexpr std::size_t kHeaderSize = 62;
    if (!file || file->size() < kHeaderSize) return std::nullopt;
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, file->data() + 18, 4);
    std::memcpy(&height, file->data() + 22, 4);
    std::optional<MonoDib> dib = rastervector::blankMonoDib(width, height);
    if (!dib || file->size() < kHeaderSize + static_cast<std::size_t>(dib->stride()) * height)
        return std::nullopt;
    for (int i = 0; i < dib->stride() * height; ++i) dib->rows[i] = ~(*file)[kHeaderSize + i];
    return dib;
}

void givenPicture(benchmark::State& state) {
    startHost();
    const std::optional<MonoDib> dib = pictureFromEnvironment();
    if (!dib) return state.SkipWithError("ORVANE_TRACE_BMP names no one-bit BMP");
    for (auto _ : state) state.counters["splines"] = membersOf(traceDib(*dib, 0).list.get()).size();
}

void page(benchmark::State& state) { timeTracing(state, scannedPage(static_cast<int>(state.range(0))), 0); }

// The fitting alone, since the fixed cost of a run would flatter the ratio.
void oneContour(benchmark::State& state) {
    startHost();
    std::vector<Vec3> wave;
    for (int x = 0; x < state.range(0); ++x)
        wave.push_back({1.0 * x, std::round(20 * std::sin(x / 30.0)), 0});
    for (auto _ : state) {
        const GroupList made;
        rastervector::fitContourSplines(wave, kIdentityMatrix);
    }
}

BENCHMARK(drawing)->Args({1000, 0})->ArgsProduct({{2000}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);
BENCHMARK(givenPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(page)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(oneContour)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

} // namespace
