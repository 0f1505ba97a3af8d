// Curves and surfaces with closed forms, and an evaluator that shares no code with the library.
#pragma once

#include "nurbs/edge_fit.h"
#include "nurbs/memory.h"
#include "tests/support/bspline.h"

#include <cmath>
#include <vector>

namespace nurbs::fixtures {

inline constexpr const NurbsTolerance& kTol = gqTolerance;

struct CurveData {
    int order;
    std::vector<WeightedPoint> points;
    std::vector<double> knots;

    int count() const { return static_cast<int>(points.size()); }
};

inline OwnedCurve makeCurve(const CurveData& data) {
    OwnedCurve curve;
    nwStNURB(data.order, data.count(), data.points.data(), data.knots.data(), curve.out());
    return curve;
}

inline std::vector<double> evenKnots(int order, int count) {
    std::vector<double> knots;
    for (int i = 0; i < order + count; ++i)
        knots.push_back(std::clamp(static_cast<double>(i - order + 1) / (count - order + 1), 0.0, 1.0));
    return knots;
}

inline CurveData line(const Vec3& from, const Vec3& to) {
    return {2, {weighted(from, 1), weighted(to, 1)}, {0, 0, 1, 1}};
}

// Quarters of the unit circle, anticlockwise from (1, 0, 0).
inline CurveData arc(int quarters) {
    CurveData data{3, {{1, 0, 0, 1}}, {0, 0, 0}};
    const double w = std::sqrt(0.5);
    for (int i = 1; i <= quarters; ++i) {
        const WeightedPoint from = data.points.back();
        data.points.push_back({(from.x - from.y) * w, (from.y + from.x) * w, 0, w});
        data.points.push_back({-from.y, from.x, 0, 1});
        data.knots.insert(data.knots.end(), i < quarters ? 2 : 3, static_cast<double>(i) / quarters);
    }
    return data;
}

// Turns a profile about the z axis: u goes round, v along the profile, whose x is the radius and y the
// height.
inline OwnedSurface revolve(const CurveData& profile, int quarters, double scale = 1) {
    const CurveData round = arc(quarters);
    std::vector<WeightedPoint> net;
    for (const WeightedPoint& p : profile.points)
        for (const WeightedPoint& r : round.points)
            net.push_back(weighted(Vec3{r.x * p.x, r.y * p.x, r.w * p.y} * scale, r.w * p.w));
    OwnedSurface surface;
    nfStNURB(round.order, profile.order, round.count(), profile.count(), net.data(), round.knots.data(),
             profile.knots.data(), surface.out());
    return surface;
}

// As high as its radius.
inline OwnedSurface cylinder(int quarters, double radius = 1) {
    return revolve(line({1, 0, 0}, {1, 1, 0}), quarters, radius);
}

// From the south pole at v = 0 to the north pole.
inline OwnedSurface sphere(int quarters, double radius = 1) {
    CurveData profile = arc(2);
    for (WeightedPoint& p : profile.points) p = {p.y, -p.x, 0, p.w};
    return revolve(profile, quarters, radius);
}

// A cubic strip with a wave for every eight spans in u, straight in v.
inline OwnedSurface wavySurface(int spans, double height = 1) {
    const int count = spans + 3;
    std::vector<WeightedPoint> net;
    for (const double y : {0.0, 10.0})
        for (int i = 0; i < count; ++i)
            net.push_back({1.0 * i, y, height * std::sin(i * kRadiansPerTurn / 8), 1});
    OwnedSurface surface;
    nfStNURB(4, 2, count, 2, net.data(), evenKnots(4, count).data(), evenKnots(2, 2).data(), surface.out());
    return surface;
}

// A cubic in (u, v) that winds from one side of the unit square to the other.
inline CurveData windingEdge(int spans) {
    const int count = spans + 3;
    CurveData data{4, {}, evenKnots(4, count)};
    for (int i = 0; i < count; ++i) data.points.push_back({i / (count - 1.0), 0.5 + 0.1 * std::sin(i), 0, 1});
    return data;
}

inline WeightedPoint homogeneousByRecursion(const NurbsCurve& curve, int n, double t) {
    t = std::min(t, std::nextafter(curve.knots().end(), -1e9));
    const std::span<const double> knots(curve.knot, curve.ncpnt + curve.mord);
    WeightedPoint sum{};
    for (int i = 0; i < curve.ncpnt; ++i)
        if (curve.knot[i] <= t && t < curve.knot[i + curve.mord])
            sum += curve.cpnt[i] * bsplineBasis(knots, i, curve.mord, t, n);
    return sum;
}

// The point, or the first or second derivative.
inline Vec3 byRecursion(const NurbsCurve& curve, double t, int n = 0) {
    const WeightedPoint a = homogeneousByRecursion(curve, 0, t);
    if (n == 0) return a.euclidean();
    const WeightedPoint b = homogeneousByRecursion(curve, 1, t);
    const Vec3 first = (b.xyz() - a.euclidean() * b.w) / a.w;
    if (n == 1) return first;
    const WeightedPoint c = homogeneousByRecursion(curve, 2, t);
    return (c.xyz() - first * (2 * b.w) - a.euclidean() * c.w) / a.w;
}

} // namespace nurbs::fixtures
