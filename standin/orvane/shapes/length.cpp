// The length of a curve from its points alone: chord sums, extrapolated as in Romberg's method and refined
// where they disagree. A corner is closed in on by the same refinement.
#include "common/vec3.h"
#include "host/curves.h"
#include "standin/orvane/shapes/basics.h"

#include <optional>

namespace {

// A power of two, so that the corners of a box fall between spans.
constexpr int kSpans = 16;
// Each span is first cut at the golden section: no regular wave can hide between samples that are spaced so.
constexpr double kGoldenSection = 0.3819660112501051;

constexpr int kMaxDepth = 40;
constexpr int kMaxEvaluations = 4'000'000;
// What rounding does to a sum of a few chords, as a fraction of the coordinates.
constexpr double kRoundingNoise = 2e-14;

class LengthIntegral {
public:
    explicit LengthIntegral(ObjectHeader* curve) : curve(curve) {}

    std::optional<double> between(double t0, double t1, double tolerance) {
        double total = 0;
        for (int i = 0; i < kSpans; ++i) {
            const auto at = [&](double fraction) { return std::lerp(t0, t1, (i + fraction) / kSpans); };
            total += over(at(0), at(kGoldenSection), tolerance / (2 * kSpans));
            total += over(at(kGoldenSection), at(1), tolerance / (2 * kSpans));
        }
        if (failed || !std::isfinite(total)) return std::nullopt;
        return total;
    }

private:
    Vec3 pointAt(double t) {
        Vec3 point{};
        failed = failed || ++evaluations > kMaxEvaluations || hostEvalCurvePoint(curve, t, point) != 0;
        return point;
    }

    double over(double t0, double t1, double tolerance) {
        return refine(t0, t1, pointAt(t0), pointAt((t0 + t1) / 2), pointAt(t1), tolerance, 0);
    }

    double refine(double t0, double t1, const Vec3& start, const Vec3& middle, const Vec3& end,
                  double tolerance, int depth) {
        const Vec3 early = pointAt(std::lerp(t0, t1, 0.25)), late = pointAt(std::lerp(t0, t1, 0.75));
        const double one = distance(start, end);
        const double two = distance(start, middle) + distance(middle, end);
        const double four =
            distance(start, early) + distance(early, middle) + distance(middle, late) + distance(late, end);
        const double coarse = two + (two - one) / 3, fine = four + (four - two) / 3;

        const double allowed = std::max(tolerance, kRoundingNoise * (maxNorm(middle) + four));
        if (failed || depth == kMaxDepth || !(std::abs(fine - coarse) > allowed))
            return fine + (fine - coarse) / 15;
        const double half = (t0 + t1) / 2;
        return refine(t0, half, start, early, middle, tolerance / 2, depth + 1) +
               refine(half, t1, middle, late, end, tolerance / 2, depth + 1);
    }

    ObjectHeader* curve;
    int evaluations = 0;
    bool failed = false;
};

} // namespace

int hostCalcCurveLength(ObjectHeader* curve, double t0, double t1, double tolerance, double* length) {
    const std::optional<double> measured = LengthIntegral(curve).between(t0, t1, tolerance);
    if (!measured) return 1;
    standin::store(length, *measured);
    return 0;
}
