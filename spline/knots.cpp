// Searching, checking, building and clamping knot vectors. Knots are compared exactly throughout.
#include "spline/knots.h"

#include "common/checked_math.h"
#include "common/vec3.h"
#include "host/vectors.h"

#include <algorithm>
#include <cmath>

namespace spline {
namespace {

// How many leading knots satisfy `before`. The halving has no branch to mispredict, which matters when a
// curve is evaluated at scattered parameters.
template <class Before>
int countLeading(std::span<const double> knots, Before before) {
    if (knots.empty()) return 0;
    std::size_t first = 0;
    for (std::size_t length = knots.size(); length > 1;) {
        const std::size_t half = length / 2;
        first += before(knots[first + half]) ? half : 0;
        length -= half;
    }
    return static_cast<int>(first) + before(knots[first]);
}

// Fills a clamped vector whose `spans` spans are as long, in proportion, as `spanLength` says.
template <class SpanLength>
void spaceKnots(int spans, int order, double* knots, bool uniform, SpanLength spanLength) {
    std::fill_n(knots, order, 0.0);
    for (int j = 1; j <= spans; ++j)
        knots[order + j - 1] = uniform ? double(j) / spans : knots[order + j - 2] + spanLength(j - 1);
    NormalizeKnots({knots, knots + order + spans});
    std::fill_n(knots + order + spans - 1, order, 1.0);
    hostCheckFloatError();
}

// Negating is exact, so mirroring twice gives back the very same record.
void mirror(SplineRec& nurb) {
    const std::span<double> knots = knotVector(nurb);
    std::ranges::reverse(knots);
    for (double& knot : knots) knot = -knot;
    for (int j = 0; j < rowCount(nurb); ++j) std::reverse(row(nurb, j), row(nurb, j) + nurb.nPts);
}

void dropLeadingEmptySpans(SplineRec& nurb) {
    int empty = 0;
    while (nurb.knots[nurb.order + empty] == nurb.knots[nurb.order - 1]) ++empty;
    if (empty == 0) return;
    std::copy(nurb.knots + empty, nurb.knots + nurb.order + nurb.nPts, nurb.knots);
    for (int j = 0; j < rowCount(nurb); ++j)
        std::copy(row(nurb, j) + empty, row(nurb, j) + nurb.nPts, row(nurb, j));
    nurb.nPts -= empty;
}

// De Boor's algorithm at the start of the domain leaves, in place, the control points of the curve after it.
void clampStart(SplineRec& nurb) {
    dropLeadingEmptySpans(nurb);
    const int order = nurb.order;
    double* const knots = nurb.knots;
    const double start = knots[order - 1];
    for (int level = 1; level < order; ++level) {
        for (int i = 0; knots[i + level] < start; ++i) {
            const double alpha = (start - knots[i + level]) / (knots[i + order] - knots[i + level]);
            for (int j = 0; j < rowCount(nurb); ++j) {
                double* const values = row(nurb, j);
                values[i] = alpha * values[i + 1] + (1 - alpha) * values[i];
            }
        }
    }
    std::fill_n(knots, order, start);
}

} // namespace

int FindKnotSpan(double t, std::span<const double> knots, int side, int order) {
    hostCheckFloatError();
    t = t > 0 ? std::min(t, 1.0) : 0;
    const auto inner = knots.subspan(order, knots.size() - 2 * std::size_t(order));

    // Evenly spaced knots are common, and need no search.
    const int spans = static_cast<int>(inner.size()) + 1;
    const int guess = order - 1 + std::min(static_cast<int>(t * spans), spans - 1);
    if (knots[guess] < t && t < knots[guess + 1]) return guess;

    if (side > 0 && t < 1) return order - 1 + countLeading(inner, [t](double knot) { return knot <= t; });
    return order - 1 + countLeading(inner, [t](double knot) { return knot < t; });
}

int KnotMultiplicity(std::span<const double> knots, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const auto count = std::isnan(t) ? 0 : std::ranges::equal_range(knots, t).size();
    hostCheckFloatError();
    return static_cast<int>(count);
}

int NormalizeKnots(std::span<double> knots) {
    // Adding a correction is more exact than multiplying, but cancels digits when the last knot is large.
    constexpr double kLargeKnot = 100;
    constexpr int kPasses = 4;

    if (knots.empty()) return -1;
    for (int pass = 0; pass < kPasses && knots.back() != 1.0; ++pass) {
        if (knots.back() > kLargeKnot) {
            const double scale = 1 / knots.back();
            for (double& knot : knots) knot *= scale;
        }
        double correction = 0;
        if (const int refusal = hostSafeDivide(1 - knots.back(), knots.back(), &correction)) return refusal;
        for (double& knot : knots) knot += correction * knot;
    }
    hostCheckFloatError();
    return 0;
}

bool isKnotSequence(std::span<const double> knots) {
    return std::ranges::all_of(knots, [](double knot) { return std::isfinite(knot); }) &&
           std::ranges::is_sorted(knots);
}

bool isClampedUnitVector(std::span<const double> knots, int order) {
    return isKnotSequence(knots) && knots.front() == 0 && knots.back() == 1 &&
           KnotMultiplicity(knots, 0) == order && KnotMultiplicity(knots, 1) == order;
}

void InterpolationKnots(std::span<const Vec3> points, int order, double* knots, bool uniform) {
    spaceKnots(static_cast<int>(points.size()) - 1, order, knots, uniform,
               [&](int i) { return distance(points[i + 1], points[i]); });
}

void ControlPointKnots(std::span<const Vec3> points, int order, double* knots, bool uniform) {
    const int count = static_cast<int>(points.size());
    const int middle = order / 2;
    const auto legLength = [&](int i) {
        return order % 2 == 0 ? distance(points[middle + i], points[middle + i - 1])
                              : distance(points[middle + i + 1], points[middle + i - 1]) / 2;
    };
    spaceKnots(count - order + 1, order, knots, uniform, legLength);

    // A repeated point next to an end would put an inner knot on that end and cut the end point off.
    if (!isClampedUnitVector({knots, knots + count + order}, order))
        spaceKnots(count - order + 1, order, knots, true, legLength);
}

bool ClampKnotEnds(SplineRec& nurb) {
    const std::span<const double> knots = knotVector(nurb);
    if (!isKnotSequence(knots) || !std::isfinite(knots.back() - knots.front())) return false;
    if (knots[nurb.order - 1] == knots[nurb.nPts]) return false;
    clampStart(nurb);
    mirror(nurb);
    clampStart(nurb);
    mirror(nurb);
    return true;
}

bool conformKnots(SplineRec& nurb) {
    if (!ClampKnotEnds(nurb)) return false;
    const std::span<double> knots = knotVector(nurb);
    const double start = knots.front();
    for (double& knot : knots) knot -= start;
    if (NormalizeKnots(knots) != 0 || knots.back() != 1) return false;

    // Rounding can swap knots that were a last digit apart, or merge an inner one with an end.
    for (std::size_t i = 1; i < knots.size(); ++i) knots[i] = std::clamp(knots[i], knots[i - 1], 1.0);
    return ClampKnotEnds(nurb);
}

} // namespace spline
