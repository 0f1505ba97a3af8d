// Polylines that stand for a curve of any class, and the search for its nearest point.
#include "standin/orvane/shapes/sampling.h"

#include "common/matrix4.h"
#include "common/objects.h"
#include "host/curves.h"
#include "host/view.h"
#include "standin/orvane/shapes/basics.h"

#include <span>

namespace standin {
namespace {

// The chord height of samples, as a fraction of the curve's size: a hundred or so for a circle, each chord
// flat enough to start Newton's method from.
constexpr double kSampleChordHeight = 2e-4;

// What rounding does to a computed point, as a fraction of its coordinates, with room to spare.
constexpr double kRoundingNoise = 1e-13;

// Ends closer than this fraction of the curve's size are one point.
constexpr double kClosureGap = 1e-9;

// A search starts from a step for each chord that the class flattens the curve into, so that a polyline of
// many points or a spline of many spans is searched at every corner, and the samples grow with the curve's
// detail. The depth refines where a step strays from the curve; refinement stops once there are as many
// samples as the last two constants allow, which only a curve that strays at every depth of every step
// reaches.
constexpr int kMaxSampleDepth = 12;
constexpr std::size_t kSamplesPerStep = 16;
constexpr std::size_t kLeastSampleBound = 1 << 16;
constexpr int kBisections = 52; // one for each bit of a parameter

double roundingNoise(const Bounds& box) {
    return kRoundingNoise * std::max(maxNorm(box.min), maxNorm(box.max));
}

// The share of a box's diagonal that is beyond the doubles, measured in halves, since the share is not. The
// fraction is taken first: the diagonal of the halves is beyond them too where the box spans nearly all of
// them along more than one axis.
[[gnu::cold]] double shareOfWide(const Bounds& box, double fraction) {
    return measuredLength((box.max * 0.5 - box.min * 0.5) * fraction) * 2;
}

double largestScale(const Matrix4& m) {
    return std::max(
        {measuredLength(columnOf(m, 0)), measuredLength(columnOf(m, 1)), measuredLength(columnOf(m, 2))});
}

// The inverse of a power of two that holds the images and the target's distance from them, so that the
// squares of the distances among them stay within the doubles at any scale. Scaling by it is exact: distances
// compare as they would unscaled.
double inverseUnitAround(std::span<const CurveSample> images, const Vec3& target) {
    constexpr int kMostBits = 1021; // the unit and its inverse are normal numbers
    double halfSize = 0;
    const Vec3 halfTarget = target * 0.5;
    for (const CurveSample& image : images)
        halfSize = std::max(halfSize, maxNorm(image.point * 0.5 - halfTarget));
    if (!(halfSize > 0) || !std::isfinite(halfSize)) return 1;
    return std::ldexp(1.0, -std::clamp(std::ilogb(halfSize) + 1, -kMostBits, kMostBits));
}

struct Sampling {
    ObjectHeader* curve;
    double tolerance; // of the height of a chord
    double noise;     // of a computed point
    std::size_t bound;
};

// Two inner points are tested, since the middle of an S lies on its chord. A chord of a smooth curve is
// highest near its middle, at less than 9/8 of what its thirds show; the slack allows for four times that.
void sampleUpTo(const Sampling& sampling, CurveSample end, int depth, std::vector<CurveSample>& samples) {
    const CurveSample start = samples.back();
    const auto height = [&](double fraction) {
        return measuredSegmentDistance(start.point, end.point,
                                       pointAt(sampling.curve, std::lerp(start.t, end.t, fraction)));
    };
    const double highest = std::max(height(1.0 / 3), height(2.0 / 3));
    if (depth == kMaxSampleDepth || samples.size() >= sampling.bound || !(highest > sampling.tolerance)) {
        end.slack = 4 * std::max(sampling.noise, highest);
        return samples.push_back(end);
    }
    const double middle = (start.t + end.t) / 2;
    sampleUpTo(sampling, {middle, pointAt(sampling.curve, middle)}, depth + 1, samples);
    sampleUpTo(sampling, end, depth + 1, samples);
}

// The image of the curve's direction at t. A curve nearly as wide as the doubles, as an ellipse may be, has a
// derivative beyond them though its points are within them: a short chord across t stands in for it.
Vec3 directionAt(ObjectHeader* curve, const Matrix4& mapping, double t) {
    const Vec3 tangent = tangentAt(curve, t);
    if (isFinite(tangent)) return transformDirection(mapping, tangent);
    const auto [low, high] = chordAcross(t);
    return transformPoint(mapping, pointAt(curve, high)) - transformPoint(mapping, pointAt(curve, low));
}

// The nearest place between two parameters, by bisection on whether the curve still approaches the target.
CurveSample nearestBetween(ObjectHeader* curve, const Matrix4& mapping, const Vec3& target, double low,
                           double high) {
    const auto imageAt = [&](double t) { return transformPoint(mapping, pointAt(curve, t)); };
    const auto approaches = [&](double t) {
        return dot(target - imageAt(t), directionAt(curve, mapping, t)) > 0;
    };
    if (!approaches(low)) high = low;
    if (approaches(high)) low = high;
    for (int step = 0; step < kBisections && low < high; ++step) {
        const double middle = (low + high) / 2;
        (approaches(middle) ? low : high) = middle;
    }
    return {high, imageAt(high)};
}

// The samples are images under the mapping; the curve strays no farther than `slack` from their chords.
CurveSample nearestAmong(ObjectHeader* curve, const Matrix4& mapping, const Vec3& target,
                         std::span<const CurveSample> samples, double slack) {
    CurveSample best = *std::ranges::min_element(
        samples, {}, [&](const CurveSample& sample) { return distanceSquared(sample.point, target); });
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double bestDistance = distance(best.point, target);
        if (segmentDistance(samples[i - 1].point, samples[i].point, target) > bestDistance + slack) continue;
        const CurveSample found = nearestBetween(curve, mapping, target, samples[i - 1].t, samples[i].t);
        if (distance(found.point, target) < bestDistance) best = found;
    }
    return best;
}

} // namespace

double shareOfDiagonal(const Bounds& box, double fraction) {
    const double share = fraction * measuredDistance(box.min, box.max);
    return std::isfinite(share) ? share : shareOfWide(box, fraction);
}

double scaledTolerance(const Bounds& box, double fraction) {
    return std::max(shareOfDiagonal(box, fraction), roundingNoise(box));
}

Vec3 pointAt(ObjectHeader* curve, double t) {
    Vec3 point{};
    hostEvalCurvePoint(curve, t, point);
    return point;
}

Vec3 tangentAt(ObjectHeader* curve, double t) {
    Vec3 tangent{};
    hostEvalCurve(curve, t, 1, t < 1 ? 1 : -1, tangent);
    return tangent;
}

std::pair<double, double> chordAcross(double t) {
    // The rounding of the ends turns such a chord from the tangent by about a billionth; its length, far
    // less.
    constexpr double kChordStep = 1e-7;
    return {std::max(t - kChordStep, 0.0), std::min(t + kChordStep, 1.0)};
}

bool endsWhereItStarts(ObjectHeader* curve) { return endsWhereItStarts(curve, boundsOf(curve)); }

bool endsWhereItStarts(ObjectHeader* curve, const Bounds& box) {
    const double gap = scaledTolerance(box, kClosureGap);
    const Vec3 start = pointAt(curve, 0);
    const auto isAway = [&](double t) { return measuredDistance(start, pointAt(curve, t)) > gap; };
    return !isAway(1) && (isAway(0.5) || isAway(0.3));
}

double pixelsToWorld(double pixels) { return pixels / largestScale(*hostGetViewMatrix()); }

std::vector<Polyline> flatten(ObjectHeader* object, double tolerance) {
    // The callbacks are called from other modules, so they must not throw.
    const PointProc first = [](const Vec3& point, void* context) {
        guarded([&] { static_cast<std::vector<Polyline>*>(context)->push_back({point}); });
    };
    const PointProc next = [](const Vec3& point, void* context) {
        auto& polylines = *static_cast<std::vector<Polyline>*>(context);
        if (!polylines.empty()) guarded([&] { polylines.back().push_back(point); });
    };
    std::vector<Polyline> polylines;
    hostFlattenObject(object, tolerance, first, next, &polylines);
    return polylines;
}

// Only the curve's class knows how much detail it has, so the search starts from as many steps as the class
// needs to flatten it.
CurveSamples sampleCurve(ObjectHeader* curve) { return sampleCurve(curve, boundsOf(curve)); }

CurveSamples sampleCurve(ObjectHeader* curve, const Bounds& box) {
    const double tolerance = scaledTolerance(box, kSampleChordHeight);
    const std::vector<Polyline> flat = flatten(curve, tolerance);
    const std::size_t steps = flat.empty() || flat[0].size() < 2 ? 16 : flat[0].size() - 1;
    const Sampling sampling{curve, tolerance, roundingNoise(box),
                            std::max(kLeastSampleBound, kSamplesPerStep * steps)};

    CurveSamples result{{{0, pointAt(curve, 0)}}, 4 * tolerance};
    result.samples.reserve(steps + 1);
    for (std::size_t i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        sampleUpTo(sampling, {t, pointAt(curve, t)}, 0, result.samples);
    }
    for (const CurveSample& sample : result.samples) result.slack = std::max(result.slack, sample.slack);
    return result;
}

// The search measures in a unit around the images, so that its squares neither overflow nor vanish.
CurveSample nearestSample(ObjectHeader* curve, const Matrix4& mapping, const Vec3& target) {
    auto [samples, slack] = sampleCurve(curve);
    for (CurveSample& sample : samples) sample.point = transformPoint(mapping, sample.point);
    const double inverseUnit = inverseUnitAround(samples, target);
    const Matrix4 inUnits = concatenate(mapping, scalingMatrix(Vec3{1, 1, 1} * inverseUnit));
    for (CurveSample& sample : samples) sample.point *= inverseUnit;
    slack *= largestScale(inUnits);
    CurveSample best = nearestAmong(curve, inUnits, target * inverseUnit, samples, slack);
    best.point /= inverseUnit;
    return best;
}

} // namespace standin
