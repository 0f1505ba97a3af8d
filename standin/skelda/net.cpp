// The control net and the knots of a surface object: checks, storage and evaluation.
#include "standin/skelda/net.h"

#include "common/checked_math.h"
#include "common/host_memory.h"
#include "common/vec3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace skelda {
namespace {

constexpr int kMaxOrder = 25;
// Keeps every block of a net far below the 2 GB of a 32-bit process.
constexpr int kMaxPoints = 1 << 24;

using Basis = std::array<double, kMaxOrder>;

bool hasSoundSizes(const Direction& d) { return d.order >= 2 && d.order <= kMaxOrder && d.count >= d.order; }

bool hasSoundKnots(const Direction& d) {
    const double range = d.knots[d.count] - d.knots[d.order - 1];
    return std::ranges::all_of(d.knots, [](double knot) { return std::isfinite(knot); }) &&
           std::ranges::is_sorted(d.knots) && safeDivide(d.knots.back() - d.knots.front(), range);
}

double* newUnitKnots(const Direction& d) {
    double* knots = allocateBlock<double>(d.order + d.count);
    const double start = d.knots[d.order - 1];
    const double range = d.knots[d.count] - start;
    if (knots) std::ranges::transform(d.knots, knots, [=](double knot) { return (knot - start) / range; });
    return knots;
}

Direction directionOf(int order, int count, const double* knots) {
    return {order, count, {knots, knots + order + count}};
}

// The `order` basis functions that are not zero at t; answers the index of the first.
int evaluateBasis(int order, int count, const double* knots, double t, Basis& basis) {
    t = t > 0 ? std::min(t, 1.0) : 0.0;
    const double* next = t < 1 ? std::upper_bound(knots + order, knots + count, t)
                               : std::lower_bound(knots + order, knots + count, t);
    basis[0] = 1;
    for (int degree = 1; degree < order; ++degree) {
        double carried = 0;
        for (int r = 0; r < degree; ++r) {
            const double from = next[r - degree];
            const double rising = (t - from) / (next[r] - from);
            const double value = basis[r];
            basis[r] = carried + value * (1 - rising);
            carried = value * rising;
        }
        basis[degree] = carried;
    }
    return static_cast<int>(next - knots) - order;
}

} // namespace

bool hasSoundSizes(const Net& net) {
    return hasSoundSizes(net.u) && hasSoundSizes(net.v) && net.u.count <= kMaxPoints / net.v.count;
}

bool hasSoundValues(const Net& net) {
    if (!hasSoundKnots(net.u) || !hasSoundKnots(net.v)) return false;
    for (std::size_t i = 0; i < net.points.size(); ++i) {
        const double weight = net.weights.empty() ? 1.0 : net.weights[i];
        if (!std::isnormal(weight) || weight < 0 || !isFinite(net.points[i] / weight)) return false;
    }
    return true;
}

// With knots and weights this far below the largest double, no difference of two knots and no weighted sum of
// the weights overflows, so the basis is finite and the point worked out is never NaN. The point is held to
// the box of its control points, which hasSoundValues finds finite: so it is finite too.
bool evaluatesFinitely(const Net& net) {
    constexpr double kLargestKnot = std::numeric_limits<double>::max() / 4;
    constexpr double kLargestWeight = std::numeric_limits<double>::max() / 4;
    const auto isModest = [](double limit) { return [limit](double x) { return std::abs(x) <= limit; }; };
    return std::ranges::all_of(net.u.knots, isModest(kLargestKnot)) &&
           std::ranges::all_of(net.v.knots, isModest(kLargestKnot)) &&
           std::ranges::all_of(net.weights, isModest(kLargestWeight));
}

// All points are one block, which row 0 points to, and so are all weights.
bool storeNet(const Net& net, SkeldaObject& surface) {
    freeNet(surface);
    const int size = net.u.count * net.v.count;
    HostBlock<SkeldaRow[]> rows(allocateBlock<SkeldaRow>(net.u.count));
    HostBlock<Vec3[]> points(allocateBlock<Vec3>(size));
    HostBlock<double[]> weights(allocateBlock<double>(size));
    HostBlock<double[]> uKnots(newUnitKnots(net.u)), vKnots(newUnitKnots(net.v));
    if (!rows || !points || !weights || !uKnots || !vKnots) return false;

    std::ranges::copy(net.points, points.get());
    std::fill_n(weights.get(), size, 1.0);
    std::ranges::copy(net.weights, weights.get());
    Vec3* firstPoint = points.release();
    double* firstWeight = weights.release();
    for (int i = 0; i < net.u.count; ++i)
        rows[i] = {net.v.count, firstPoint + i * net.v.count, firstWeight + i * net.v.count};

    surface.uOrder = net.u.order;
    surface.vOrder = net.v.order;
    surface.uCount = net.u.count;
    surface.vCount = net.v.count;
    surface.rows = rows.release();
    surface.uKnots = uKnots.release();
    surface.vKnots = vKnots.release();
    surface.surfaceFlags =
        (surface.surfaceFlags & ~kSkeldaRational) | (net.weights.empty() ? 0 : kSkeldaRational);
    return true;
}

Net netOf(const SkeldaObject& surface) {
    if (!surface.rows) return {};
    const SkeldaRow& first = surface.rows[0];
    const int size = surface.uCount * surface.vCount;
    return {directionOf(surface.uOrder, surface.uCount, surface.uKnots),
            directionOf(surface.vOrder, surface.vCount, surface.vKnots),
            {first.points, first.points + size},
            {first.weights, first.weights + (surface.isRational() ? size : 0)}};
}

void freeNet(SkeldaObject& surface) {
    if (surface.rows) {
        freeBlock(surface.rows[0].points);
        freeBlock(surface.rows[0].weights);
    }
    freeBlock(surface.rows);
    freeBlock(surface.uKnots);
    freeBlock(surface.vKnots);
    surface.uCount = surface.vCount = 0;
}

// The point lies within the box of the control points that weigh in it, since the weights are positive.
// Rounding may take it a little outside, and past the largest double when they lie near it; it is held to
// that box. The box costs a division for each of those points, more than the point itself: it is kept for
// the next point, which along a path most often lies in the same span.
Vec3 surfacePoint(const SkeldaObject& surface, const Vec3& uv, SpanHull& kept) {
    Basis uBasis, vBasis;
    const int firstRow = evaluateBasis(surface.uOrder, surface.uCount, surface.uKnots, uv.x, uBasis);
    const int firstColumn = evaluateBasis(surface.vOrder, surface.vCount, surface.vKnots, uv.y, vBasis);
    const bool isKept = kept.firstRow == firstRow && kept.firstColumn == firstColumn;
    const SkeldaRow& corner = surface.rows[firstRow];
    Bounds hull = isKept ? kept.hull : boundsOf(corner.points[firstColumn] / corner.weights[firstColumn]);
    Vec3 sum{};
    double weight = 0;
    for (int i = 0; i < surface.uOrder; ++i) {
        const SkeldaRow& row = surface.rows[firstRow + i];
        for (int j = 0; j < surface.vOrder; ++j) {
            sum += row.points[firstColumn + j] * (uBasis[i] * vBasis[j]);
            weight += row.weights[firstColumn + j] * (uBasis[i] * vBasis[j]);
            if (!isKept) extend(hull, row.points[firstColumn + j] / row.weights[firstColumn + j]);
        }
    }
    kept = {firstRow, firstColumn, hull};
    const Vec3 point = sum / weight;
    return {std::clamp(point.x, hull.min.x, hull.max.x), std::clamp(point.y, hull.min.y, hull.max.y),
            std::clamp(point.z, hull.min.z, hull.max.z)};
}

Vec3 surfacePoint(const SkeldaObject& surface, const Vec3& uv) {
    SpanHull none;
    return surfacePoint(surface, uv, none);
}

} // namespace skelda
