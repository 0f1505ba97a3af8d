// Feeding, checking and solving whole drawings through the solver's exports.
#include "constraints/cazmer.h"
#include "standin/orvane/session.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Point = std::array<double, 2>;

// The points are where the dimension is drawn, while value is the length that the solution must
// have, so the two may differ until the drawing is solved.
struct Dimension {
    int type;
    double value;
    Point text, p1, p2, p3{}, p4{};
};

// points and expected run in parallel, since solve compares them by index; lines and links hold
// indices into points.
struct Drawing {
    std::vector<Point> points;
    std::vector<Point> expected;
    std::vector<std::array<int, 2>> lines;
    std::vector<Dimension> dimensions;
    std::vector<std::array<int, 3>> links;
};

void feed(const Drawing& drawing) {
    cazmerInit();
    // The id is the point's index, which lets the callback in solve write each result straight
    // into its slot.
    for (int id = 0; const Point& point : drawing.points) cazmerPoint(point.data(), id++);
    for (const auto [from, to] : drawing.lines)
        cazmerLine(drawing.points[from].data(), drawing.points[to].data());
    for (const Dimension& d : drawing.dimensions)
        cazmerMeztor1(d.type, 0, d.text.data(), d.p1.data(), d.p2.data(), d.p3.data(), d.p4.data());
    for (const Dimension& d : drawing.dimensions) {
        ValueRef value = 0;
        uiMkValue(d.value, &value);
        cazmerMeztor2(d.type, value, d.text.data(), d.p1.data(), d.p2.data(), d.p3.data(), d.p4.data());
    }
    if (!drawing.links.empty()) rgMarkSolvePt();
    for (const auto& link : drawing.links) {
        parNewRglink(0);
        // Links name their points by coordinates, not by id; these are the very numbers that were
        // given to cazmerPoint.
        for (const int id : link) parPutIntoRglink(mkRgPoint(drawing.points[id][0], drawing.points[id][1]));
        parCloseRglink();
    }
    cazmerCheck();
    mkRgCons();
}

void solve(benchmark::State& state, const Drawing& drawing) {
    standin::start();
    // This starts as the drawn points, so one that the solver does not report keeps its drawn
    // place and counts in the error.
    std::vector<Point> solved = drawing.points;
    const CazmerPointProc note = [](int id, const double* p, void* all) {
        static_cast<Point*>(all)[id] = {p[0], p[1]};
    };
    int status = 0;
    for (auto _ : state) {
        feed(drawing);
        status = cazmerResolve(note, solved.data());
    }
    double error = 0;
    for (std::size_t i = 0; i < solved.size(); ++i)
        error = std::max(
            error, std::hypot(solved[i][0] - drawing.expected[i][0], solved[i][1] - drawing.expected[i][1]));
    state.counters["error"] = error;
    if (status != 0 || error > 1e-3) state.SkipWithError("the drawing was not solved");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    cazmerInit();
}

// A side, with a dimension parallel to it.
void addSide(Drawing& drawing, int from, int to, double length) {
    const Point a = drawing.points[from], b = drawing.points[to];
    // Shifts a point at right angles to the side by a twentieth of the side's length: for a side
    // from (0, 0) to (1, 0), by (0, -0.05).
    const auto beside = [&](Point p) { return Point{p[0] + (b[1] - a[1]) / 20, p[1] - (b[0] - a[0]) / 20}; };
    const Point text = beside({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2});
    drawing.lines.push_back({from, to});
    drawing.dimensions.push_back({CAZMER_LINEAR, length, text, a, b, beside(a), beside(b)});
}

// Steps drawn 1 by 1 and dimensioned 2 by 3.
Drawing staircaseOf(int segments) {
    Drawing drawing;
    for (int i = 0; i <= segments; ++i) {
        // Odd points end a step across and even ones after 0 a step up: point 3 is drawn at (2, 1)
        // and expected at (4, 3).
        const int across = (i + 1) / 2, up = i / 2;
        drawing.points.push_back({1.0 * across, 1.0 * up});
        drawing.expected.push_back({2.0 * across, 3.0 * up});
        if (i > 0) addSide(drawing, i - 1, i, i % 2 ? 2 : 3);
    }
    return drawing;
}

void staircase(benchmark::State& state) { solve(state, staircaseOf(state.range(0))); }

// Equilateral triangles of side 10, drawn up to 0.5 out. The first side is horizontal, to give a direction.
void strip(benchmark::State& state) {
    std::mt19937 random(1);
    Drawing drawing;
    for (int i = 0; i < state.range(0) + 2; ++i) {
        // The generator gives 32 bits, so the quotient runs from 0 to just under 2 and the noise
        // from -0.5 to just under 0.5. The first three points stay exact, which keeps the side
        // from point 0 to point 2 level.
        const auto noise = [&] { return i < 3 ? 0 : 0.5 * (random() / 2147483648.0 - 1); };
        const Point exact{5.0 * i, i % 2 * std::sqrt(75.0)};
        drawing.expected.push_back(exact);
        drawing.points.push_back({exact[0] + noise(), exact[1] + noise()});
        for (int back = 1; back <= std::min(i, 2); ++back) addSide(drawing, i - back, i, 10);
    }
    solve(state, drawing);
}

// A rigid triangle stands on each tread of the staircase, and grows with it.
void rigidLinks(benchmark::State& state) {
    Drawing drawing = staircaseOf(2 * state.range(0));
    for (int tread = 0; tread < state.range(0); ++tread) {
        // The third index is the size before the push below, so it is that of the apex about to be
        // added.
        drawing.links.push_back({2 * tread, 2 * tread + 1, static_cast<int>(drawing.points.size())});
        drawing.points.push_back({tread + 0.25, tread + 0.5});
        // The tread grows from 1 to 2, so the apex's offset from the tread's start doubles too,
        // from (0.25, 0.5) to (0.5, 1).
        drawing.expected.push_back({2.0 * tread + 0.5, 3.0 * tread + 1});
    }
    solve(state, drawing);
}

BENCHMARK(staircase)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(strip)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(rigidLinks)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
