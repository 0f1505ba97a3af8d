// Whether `Vec3` may stay inline: the same vector work done with its operators and through the host's
// exported vector functions. Each workload is one point or one facet an item, at two sizes.
#include "common/vec3.h"
#include "host/vectors.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The control points of a cubic, and the parameters at which it is evaluated.
struct Cubic {
    explicit Cubic(std::int64_t samples) {
        for (std::int64_t i = 0; i < samples; ++i) parameters.push_back(double(i) / double(samples - 1));
    }

    Vec3 control[4] = {{0, 0, 0}, {1, 3, -1}, {4, 2, 2}, {5, -1, 0}};
    std::vector<double> parameters;
};

// De Casteljau's construction: six blends of points a point, then the point joins the bounds.
Bounds boundsInline(const Cubic& cubic) {
    Bounds box = boundsOf(cubic.control[0]);
    for (const double t : cubic.parameters) {
        Vec3 level[4] = {cubic.control[0], cubic.control[1], cubic.control[2], cubic.control[3]};
        for (int depth = 3; depth > 0; --depth)
            for (int i = 0; i < depth; ++i) level[i] = lerp(level[i], level[i + 1], t);
        extend(box, level[0]);
    }
    return box;
}

Bounds boundsThroughHost(const Cubic& cubic) {
    Bounds box = boundsOf(cubic.control[0]);
    for (const double t : cubic.parameters) {
        Vec3 level[4] = {cubic.control[0], cubic.control[1], cubic.control[2], cubic.control[3]};
        for (int depth = 3; depth > 0; --depth)
            for (int i = 0; i < depth; ++i)
                hostVecLerp(3, t, level[i].data(), level[i + 1].data(), level[i].data());
        hostExtendBox(3, level[0].data(), box.data());
    }
    return box;
}

// A fan of facets around the origin of a wavy sheet, each with its unit normal.
struct Fan {
    explicit Fan(std::int64_t facets) {
        for (std::int64_t i = 0; i <= facets; ++i)
            rim.push_back(
                {std::cos(0.001 * double(i)), std::sin(0.001 * double(i)), 0.1 * std::sin(0.3 * double(i))});
        normals.resize(std::size_t(facets));
    }

    Vec3 centre{0, 0, 1};
    std::vector<Vec3> rim;
    std::vector<Vec3> normals;
};

void normalsInline(Fan& fan) {
    for (std::size_t i = 0; i < fan.normals.size(); ++i)
        fan.normals[i] = unit(cross(fan.rim[i] - fan.centre, fan.rim[i + 1] - fan.centre));
}

void normalsThroughHost(Fan& fan) {
    for (std::size_t i = 0; i < fan.normals.size(); ++i) {
        Vec3 first, second;
        hostVecSub(3, fan.rim[i].data(), fan.centre.data(), first.data());
        hostVecSub(3, fan.rim[i + 1].data(), fan.centre.data(), second.data());
        hostVecCross(first.data(), second.data(), fan.normals[i].data());
        hostVecSetLength(3, 1, fan.normals[i].data(), fan.normals[i].data());
    }
}

template <Bounds (*pass)(const Cubic&)>
void curveBounds(benchmark::State& state) {
    const Cubic cubic(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(pass(cubic));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <void (*pass)(Fan&)>
void facetNormals(benchmark::State& state) {
    Fan fan(state.range(0));
    for (auto _ : state) {
        pass(fan);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(curveBounds<boundsInline>)->Apply(sizes);
BENCHMARK(curveBounds<boundsThroughHost>)->Apply(sizes);
BENCHMARK(facetNormals<normalsInline>)->Apply(sizes);
BENCHMARK(facetNormals<normalsThroughHost>)->Apply(sizes);

} // namespace
