// Arbitrary wireframes through the auto-face engine. Points lie on a small lattice, so that curves meet.
#include "autoface/core/work_memory.h"
#include "autoface/pipeline.h"
#include "common/script_values.h"
#include "host/skelda.h"
#include "host/volume.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "tests/autoface/wires.h"

#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

using namespace wires;

namespace {

constexpr size_t kMostCurves = 60;
constexpr size_t kMostCurvesForHost = 16; // it is slow to intersect curves that coincide

Vec3 latticePoint(FuzzedDataProvider& data) {
    const int code = data.ConsumeIntegral<uint8_t>();
    const Vec3 point{code % 4 * 10.0, code / 4 % 4 * 10.0, code / 16 % 4 * 10.0};
    return code < 240 ? point : point + Vec3{0.004, -0.008, 0.002};
}

Wire oddSpline(FuzzedDataProvider& data, const Vec3& start, const Vec3& end) {
    std::vector<Vec3> points{start};
    for (int i = data.ConsumeIntegralInRange(0, 4); i > 0; --i) points.push_back(latticePoint(data));
    points.push_back(end);
    std::vector<double> knots(data.ConsumeIntegralInRange<size_t>(0, points.size() - 2));
    for (double& knot : knots)
        knot = data.PickValueInArray({0.00005, 0.25, 1 / 3.0, 0.3334, 0.5, 0.50011, 0.99995});
    std::ranges::sort(knots);
    std::vector<double> weights(data.ConsumeBool() ? points.size() : 0);
    for (double& weight : weights) weight = data.PickValueInArray({1.0, 0.5, 3.0, 1e-6});
    return bspline(points, knots, weights);
}

Wireframe nextWires(FuzzedDataProvider& data) {
    const int choice = data.ConsumeIntegralInRange(0, 9);
    const Vec3 a = latticePoint(data);
    const Vec3 b = latticePoint(data);
    const auto normal = [&] { return cross(b - a, data.PickValueInArray({kX, kY, kZ})); };
    switch (choice) {
    case 0:  return {arc(a, b, normal(), data.ConsumeIntegralInRange(1, 4) / 4.0)};
    case 1:  return {arc(midpoint(a, b), a, normal(), 0.5)};
    case 2:  return {ellipse(a, b - a, normal() / 2, 0, data.ConsumeIntegralInRange(1, 4) * kPi / 2)};
    case 3:  return {oddSpline(data, a, b)};
    case 4:  return box(a, b - a);
    case 5:  return cylinder(a, b.x / 2, b.z - a.z);
    default: return {line(a, b)};
    }
}

void runEngineAlone(const Wireframe& all, const autoface::Tolerances& tolerances) {
    autoface::Model model(tolerances);
    autoface::BuiltFaces built;
    autoface::runPipeline(model, recordsOf(all), built);
    wfFreAll();
}

void runOperator(const Wireframe& all, int prePasses) {
    const int blocks = standin::liveBlockCount();
    pushObjects(listOf(all).get());
    hostExecFormattedScript("%d aWireToSurfacesEx", prePasses);
    standin::reset();
    if (autoface::liveWorkBlocks() != 0 || standin::liveBlockCount() != blocks) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    splineInit();
    skeldaInit();
    volumeInit();
    autofaceInit();
    standin::reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int route = data.ConsumeIntegralInRange(0, 15);
    const double scale = data.PickValueInArray({1.0, 1.0, 1.0, 0.01, 1e4, 1e18, 1e300});
    const size_t mostCurves = route < 4 ? kMostCurvesForHost : kMostCurves;
    Wireframe all;
    while (data.remaining_bytes() > 0 && all.size() < mostCurves) all = std::move(all) + nextWires(data);
    for (Wire& wire : all) wire = wire.mapped([scale](const Vec3& point) { return point * scale; });

    constexpr autoface::Tolerances kOddTolerances[] = {{0, 0}, {-1, -1}, {0.6, 0.6}, {15, 0.001}};
    if (route < 4)
        runOperator(all, route);
    else
        runEngineAlone(all, route < 8 ? kOddTolerances[route - 4] : autoface::Tolerances{});
    return 0;
}
