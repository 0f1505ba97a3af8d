// An arc through the ends and the middle of a stretch, split where the smoothing spline strays most from it.
#include "rastervector/arcs.h"

#include "common/math_errors/math_errors.h"

#include <optional>

namespace rastervector {
namespace {

constexpr double kTolerance = 1.0; // pixels
constexpr double kStepsPerSample = 2;
constexpr int kMostSplitLevels = 3;

// Three points this nearly in line get a circle so large that it is straight across any bitmap.
constexpr double kStraightSine = 1e-7;
constexpr double kStraightRadius = 1e9;

Vec3 leftOf(const Vec3& v) { return {-v.y, v.x, 0}; }

Vec3 turned(const Vec3& v, double radians) { return v * std::cos(radians) + leftOf(v) * std::sin(radians); }

// The sample of the chain that is farthest from its counterpart on the arc, if that is beyond the tolerance.
std::optional<Station> worstSample(const SmoothedChain& chain, const Arc& arc) {
    const double steps = arc.end.step - arc.start.step;
    const int parts = static_cast<int>(steps / kStepsPerSample);
    const Vec3 heading = unit(arc.startTangent);
    // More than a quarter turn comes out too small here, so such an arc is split as well.
    const double sweep = std::asin(std::clamp(cross(heading, unit(arc.endTangent)).z, -1.0, 1.0));

    std::optional<Station> worst;
    double largest = kTolerance;
    for (int j = 1; j < parts; ++j) {
        const Station sample = chain.stationAt(arc.start.step + j * steps / parts);
        const Vec3 onArc = arc.centre - leftOf(turned(heading, j * sweep / parts)) * arc.radius;
        if (const double away = distance(sample.point, onArc); away > largest) {
            largest = away;
            worst = sample;
        }
    }
    return worst;
}

void appendRefined(const SmoothedChain& chain, const Station& start, const Station& end, int levels,
                   std::vector<Arc>& arcs) {
    const Arc arc = arcThrough(start, chain.stationAt((start.step + end.step) / 2).point, end);
    if (const std::optional<Station> worst = levels > 0 ? worstSample(chain, arc) : std::nullopt) {
        appendRefined(chain, start, *worst, levels - 1, arcs);
        appendRefined(chain, *worst, end, levels - 1, arcs);
    } else {
        arcs.push_back(arc);
    }
}

} // namespace

Arc arcThrough(const Station& start, const Vec3& middle, const Station& end) {
    const Vec3 chord = end.point - start.point;
    if (chord == Vec3{}) return {start, end, {}, {}, start.point, 0};

    const Vec3 along = unit(chord);
    const double sine = cross(unit(middle - start.point), along).z;
    const bool isStraight = std::abs(sine) < kStraightSine;
    const double radius = isStraight ? kStraightRadius : distance(middle, end.point) / (2 * sine);

    // The centre is on the inner side of the chord, unless the arc is more than half of its circle.
    const bool isMajor = !isStraight && dot(start.point - middle, end.point - middle) > 0;
    const double sense = std::copysign(1.0, radius);
    const double offset = checkedSqrt(radius * radius - lengthSquared(chord) / 4);
    const Vec3 centre =
        midpoint(start.point, end.point) + leftOf(along) * (sense * (isMajor ? -offset : offset));

    const auto tangentAt = [&](const Station& station) {
        return withLength(leftOf(station.point - centre), sense * length(chord) / 3);
    };
    return {start, end, tangentAt(start), tangentAt(end), centre, radius};
}

void appendArcs(const SmoothedChain& chain, const Station& start, const Station& end,
                std::vector<Arc>& arcs) {
    appendRefined(chain, start, end, kMostSplitLevels, arcs);
}

} // namespace rastervector
