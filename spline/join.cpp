// Raising the order of a curve, and joining two curves end to start.
#include "spline/join.h"

#include "common/checked_math.h"
#include "common/guards.h"
#include "common/vec3.h"
#include "host/alerts.h"
#include "host/curves.h"
#include "spline/construct.h"

#include <algorithm>
#include <cmath>

namespace spline {
namespace {

// Ends meet when they are within what a user can pick by eye.
constexpr double kJoinTolerance = 0.001;

WeightedPoint blend(const WeightedPoint& from, const WeightedPoint& to, double t) {
    return {lerp(from.weighted, to.weighted, t), from.weight + t * (to.weight - from.weight)};
}

// Every leg gets a control point in its middle. A straight leg has no use for weights.
NurbData ElevateOrder2To3(const NurbData& polyline) {
    NurbData raised{3, false, {}, {0}};
    for (std::size_t i = 0; i < polyline.points.size(); ++i) {
        const Vec3 point = polyline.points[i].projected();
        if (i > 0) raised.points.emplace_back((raised.points.back().weighted + point) / 2);
        raised.points.emplace_back(point);
        raised.knots.insert(raised.knots.end(), 2, polyline.knots[i + 1]);
    }
    raised.knots.push_back(1);
    return raised;
}

// Each quadratic piece becomes its cubic, whose inner points lie a third of the way from the piece's middle
// point to its ends. The ends themselves are implied by the doubled knots.
NurbData ElevateOrder3To4(const NurbData& quadratic) {
    const auto& p = quadratic.points;
    const auto& u = quadratic.knots;
    NurbData raised{kCubicOrder, quadratic.rational, {p.front()}, {u.begin(), u.begin() + 3}};
    WeightedPoint pieceStart = p.front();
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        raised.knots.push_back(u[i + 1]);
        if (u[i + 2] == u[i + 1]) {
            // At a repeated knot the control point is on the curve, and stays.
            pieceStart = raised.points.emplace_back(p[i]);
            continue;
        }
        const double ratio = safeDivide(u[i + 2] - u[i + 1], u[i + 3] - u[i + 1]).value_or(0.0);
        const WeightedPoint pieceEnd = blend(p[i], p[i + 1], ratio);
        raised.points.push_back(blend(p[i], pieceStart, 1.0 / 3));
        raised.points.push_back(blend(p[i], pieceEnd, 1.0 / 3));
        raised.knots.push_back(u[i + 2]);
        pieceStart = pieceEnd;
    }
    raised.points.push_back(p.back());
    raised.knots.insert(raised.knots.end(), 3, u.back());
    return raised;
}

// The curve is of order 2 or 3.
NurbData elevated(const NurbData& curve) {
    return curve.order == 2 ? ElevateOrder2To3(curve) : ElevateOrder3To4(curve);
}

bool matchOrders(NurbData& a, NurbData& b) {
    const int order = std::max(a.order, b.order);
    if (a.order != b.order && order > kCubicOrder) return false;
    while (a.order < order) a = elevated(a);
    while (b.order < order) b = elevated(b);
    return true;
}

// In four dimensions, which adds nothing where all the weights are 1.
double polygonLength(std::span<const WeightedPoint> points) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec3 leg = points[i].weighted - points[i - 1].weighted;
        const double rise = points[i].weight - points[i - 1].weight;
        total += std::sqrt(dot(leg, leg) + rise * rise);
    }
    return total;
}

// a's last point stands for b's first. Each part keeps its knot spacing, stretched by the length of its
// polygon.
NurbData concatenate(NurbData a, const NurbData& b) {
    const std::size_t junction = a.points.size() - 1;
    // Scaling all of b's homogeneous points changes nothing of b, and makes the junction weights agree.
    const double scale = safeDivide(a.points.back().weight, b.points.front().weight).value_or(1.0);
    for (const WeightedPoint& point : std::span(b.points).subspan(1))
        a.points.push_back({point.weighted * scale, point.weight * scale});
    a.rational = a.rational || b.rational;

    const double lengthA = polygonLength(std::span(a.points).first(junction + 1));
    const double lengthB = polygonLength(std::span(a.points).subspan(junction));
    a.knots.pop_back();
    for (double& knot : a.knots) knot *= lengthA;
    for (const double knot : std::span(b.knots).subspan(b.order)) a.knots.push_back(lengthB * knot + lengthA);
    return a;
}

SplinePtr join(const SplineRec& first, const SplineRec& second) {
    NurbData a = readNurb(first), b = readNurb(second);
    if (!matchOrders(a, b)) return nullptr;
    if (!endMeetsStart(first, second)) {
        hostDebugPrint("Splines don't join\n");
        return nullptr;
    }
    return makeObject(makeNurbForm(concatenate(std::move(a), b)));
}

} // namespace

bool endMeetsStart(const SplineRec& a, const SplineRec& b) {
    Vec3 end{}, start{};
    hostEvalCurvePoint(asObject(a), 1.0, end);
    hostEvalCurvePoint(asObject(b), 0.0, start);
    return distance(end, start) <= kJoinTolerance;
}

} // namespace spline

using namespace spline;

SplineRec* JoinSplines(const SplineRec* a, const SplineRec* b) {
    const SplineRec* const first = definingForm(*a);
    const SplineRec* const second = definingForm(*b);
    if (!first || !second) return nullptr;
    return guarded(nullptr, [&] { return join(*first, *second).release(); });
}

SplineRec* SplineElevateOrder(SplineRec* curve) {
    const SplineRec* const nurb = definingForm(*curve);
    if (!nurb || nurb->order >= kCubicOrder) return curve;
    return guarded(nullptr, [&] { return makeObject(makeNurbForm(elevated(readNurb(*nurb)))).release(); });
}
