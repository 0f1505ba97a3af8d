// Nearest points by branch and bound over halves of the parameter range, then bisection within the small
// pieces that remain. A projection goes on from there by Newton's method, or by bisection where the point
// lies too far from the curve for Newton's steps. A pick measures in pixels; a search in the world measures
// in a unit of length taken from the curve, so that it finds the same feet at every scale that a spline may
// have.
#include "spline/nearest.h"

#include "common/matrix4.h"
#include "host/view.h"
#include "spline/compare.h"
#include "spline/my_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace spline {
namespace {

// What the hit test answers as the distance when nothing is within reach.
constexpr double kNoHitDistance = 1e50;

// Any distance is nearer than this, and a search without a limit looks at pieces however far.
constexpr double kBeyondAnyDistance = std::numeric_limits<double>::infinity();

// In pixels: a pick reaches about 14, and a piece of 12 is taken to have one nearest point.
constexpr double kPickReachSquared = 200;
constexpr double kPickPieceSize = 12;

// A box that a pick reaches comes within its reach on each screen axis. The reach is rounded up to a whole
// pixel here, which leaves room for the rounding of the box's screen coordinates.
constexpr double kPickReachOnAxes = 15;
static_assert(kPickReachOnAxes * kPickReachOnAxes > kPickReachSquared);

// A curve or part at most this large on the screen is searched whole for a pick, which then finds a point to
// well within a pixel at the resolution of the curve's parameter.
constexpr double kSearchablePixels = 0x1p20;

constexpr int kDepthBudget = 20;
constexpr int kMaxBisections = 100;
constexpr int kMaxNewtonSteps = 50;

// Beyond this many times its extent from a curve's box, a point lies far from the curve: its squared
// distances from the parts of the curve keep too few digits to tell apart the pieces to which a search
// refines, and a Newton step along the tangent overshoots by about as many times as the point lies radii of
// curvature away.
constexpr double kFarReach = 0x1p20;

// The point of the box nearest to a point. A box that holds nothing, its least corner beyond its greatest,
// gives its greatest.
Vec3 nearestInBox(const Vec3& low, const Vec3& high, const Vec3& point) {
    const auto within = [](double x, double from, double to) { return std::min(std::max(x, from), to); };
    return {within(point.x, low.x, high.x), within(point.y, low.y, high.y), within(point.z, low.z, high.z)};
}

bool liesFar(const Vec3& low, const Vec3& high, const Vec3& point) {
    return maxNorm(point - nearestInBox(low, high, point)) > kFarReach * maxNorm(high - low);
}

// The length of a vector, overestimated by at most a quarter, without a square root.
double roughLength(const Vec3& v) {
    const auto combine = [](double a, double b) { return a <= b ? a / 2 + b : a + b / 2; };
    return combine(combine(std::abs(v.x), std::abs(v.y)), std::abs(v.z));
}

// The unit in which a search in the world measures lengths: the world's own where the doubles allow, since
// the fixed dead zones of the sign tests are lengths in it. A curve smaller than a unit is measured in its
// own size, so that the dead zones weigh it as they would a curve of unit size, and one whose distances have
// squares beyond the doubles in a unit large enough for them. Each is a power of two, which scales exactly:
// lengths compare in it as in the world.
class LengthUnit {
public:
    static LengthUnit pixel() { return LengthUnit(0); }

    // The points are those measured from the curve. The curve's place sets the least unit for a curve of no
    // extent, so that its coordinates stay within the doubles.
    static LengthUnit ofCurve(const Bounds& box, std::initializer_list<Vec3> points) {
        const Vec3 halfMin = box.min * 0.5, halfMax = box.max * 0.5;
        const double halfExtent = maxNorm(halfMax - halfMin);
        double halfReach = halfExtent, place = std::max(maxNorm(box.min), maxNorm(box.max));
        for (const Vec3& point : points) {
            const Vec3 half = point * 0.5;
            for (int axis = 0; axis < kSpaceDimension; ++axis)
                halfReach = std::max({halfReach, halfMin[axis] - half[axis], half[axis] - halfMax[axis]});
            place = std::max(place, maxNorm(point));
        }
        return LengthUnit(
            std::clamp(std::max({std::min(0, bitsAbove(halfExtent)), bitsAbove(halfReach) - kSquaredBits,
                                 bitsAbove(place) - kPlaceBits}),
                       -kMostBits, kMostBits));
    }

    Vec3 operator()(const Vec3& world) const { return world * inverse_; }
    double operator()(double world) const { return world * inverse_; }

private:
    // A length of up to 2^500 units has a square among the doubles; the curve's coordinates stay below 2^60
    // units; and the unit and its inverse are normal numbers.
    static constexpr int kSquaredBits = 500;
    static constexpr int kPlaceBits = 60;
    static constexpr int kMostBits = 1021;

    // The exponent of the least power of two above half a length: the length is at most two such units.
    static int bitsAbove(double halfLength) {
        return halfLength > 0 && std::isfinite(halfLength) ? std::ilogb(halfLength) + 1 : -kMostBits;
    }

    explicit LengthUnit(int bits) : inverse_(std::ldexp(1.0, -bits)) {}

    double inverse_; // units in a world length
};

// The first derivative at t, in the unit. A curve that nearly fills the doubles may have a derivative beyond
// them, though its points are within them; at a cusp, or a corner whose handle lies on its point, it has
// none, though the curve goes on in a direction. Its chord over a small step then stands in for it, on the
// side asked for unless t is the end on that side.
Vec3 derivativeIn(const LengthUnit& unit, ObjectHeader* curve, double t, int side) {
    const Vec3 derivative = CurveEval(curve, t, 1, side);
    if (isFinite(derivative) && derivative != Vec3{}) return unit(derivative);
    constexpr double kChordStep = 1e-7;
    const bool before = side < 0 ? t > 0 : t >= 1;
    const double other = before ? std::max(t - kChordStep, 0.0) : std::min(t + kChordStep, 1.0);
    const auto pointIn = [&](double at) { return unit(CurveEval(curve, at, 0, side)); };
    return (pointIn(other) - pointIn(t)) / (other - t);
}

struct SearchRules {
    LengthUnit unit;
    bool inPlane;           // z plays no part
    double distanceLimit;   // squared; a piece farther away is not looked at
    double pieceSize;       // a piece above this size is halved, one below it refined
    double refineTolerance; // refinement stops at steps shorter than this
};

class NearestSearch {
public:
    NearestSearch(ObjectHeader* curve, const Vec3& target, const SearchRules& rules)
        : curve_(curve), rules_(rules), target_(seen(target)) {}

    // `box` is the curve's, from 0 to 1.
    std::optional<NearestPoint> run(const Bounds& box) {
        // A spline without segments has one box for all its parts, which would prune nothing.
        const auto* const record = objectAs<SplineRec>(curve_, kSplineClassName);
        if (record && segmentCount(*record) == 0) return std::nullopt;

        const Vec3 low = seen(box.min), high = seen(box.max);
        // A limit is a plain squared distance.
        if (rules_.distanceLimit == kBeyondAnyDistance && liesFar(low, high, target_))
            reference_ = nearestInBox(low, high, target_);
        SetFPTolerance(kDeadZone * maxNorm(high - low));
        CurveSearch(0, 1, kDepthBudget);
        // The best point offered stands within the limit where no piece was left to refine: a piece's nearest
        // and farthest distances round alike where the target lies many of its sizes away, or where the
        // piece is smaller than their rounding, and no piece is then nearer than the best by more than that.
        const bool offered = best_.distanceSquared < rules_.distanceLimit;
        return found_ || offered ? std::optional(best_) : std::nullopt;
    }

private:
    struct Piece {
        double t0, t1;
        double size;
        double nearest, farthest; // the squared distances of its box from the target, as fromTarget measures
    };

    struct Probe {
        double t;
        Vec3 point;
        double distanceSquared; // as fromTarget measures
        int approach;           // positive while the curve is coming nearer to the target
    };

    // In the search's unit; each point is scaled before points are subtracted, which cannot overflow.
    Vec3 seen(const Vec3& v) const {
        const Vec3 scaled = rules_.unit(v);
        return {scaled.x, scaled.y, rules_.inPlane ? 0 : scaled.z};
    }

    // The squared distance of a seen point from the target. From a far target it is measured less that of
    // the reference, (r - p)(2x - p - r) on each axis, which keeps its digits at any distance.
    double fromTarget(const Vec3& point) const {
        if (!reference_) return lengthSquared(target_ - point);
        const Vec3& r = *reference_;
        double sum = 0;
        for (int axis = 0; axis < kSpaceDimension; ++axis)
            sum += (r[axis] - point[axis]) * (2 * target_[axis] - point[axis] - r[axis]);
        return sum;
    }

    void offer(double t, double distanceSquared) {
        if (distanceSquared < best_.distanceSquared) best_ = {t, distanceSquared};
    }

    // The nearest and the farthest corner of the piece's box, as fromTarget measures them.
    Piece measure(double t0, double t1) const {
        const Bounds box = CurveRangeBounds(curve_, t0, t1);
        const Vec3 low = seen(box.min), high = seen(box.max);
        Vec3 farthest{};
        for (int axis = 0; axis < kSpaceDimension; ++axis)
            farthest[axis] = target_[axis] - low[axis] > high[axis] - target_[axis] ? low[axis] : high[axis];
        return {t0, t1, roughLength(high - low), fromTarget(nearestInBox(low, high, target_)),
                fromTarget(farthest)};
    }

    void CurveSearch(double t0, double t1, int depth) {
        const double middle = (t0 + t1) / 2;
        std::array halves{measure(t0, middle), measure(middle, t1)};
        for (const Piece& half : halves) offer(middle, half.farthest);
        if (halves[1].nearest < halves[0].nearest) std::swap(halves[0], halves[1]);
        for (const Piece& half : halves) {
            if (!(half.nearest < best_.distanceSquared && half.nearest < rules_.distanceLimit)) continue;
            if (half.size > rules_.pieceSize && depth > 0)
                CurveSearch(half.t0, half.t1, depth - 1);
            else
                CurveRefine(half.t0, half.t1);
        }
    }

    Probe probe(double t, int side) const {
        const Vec3 point = seen(CurveEval(curve_, t, 0, side));
        return {t, point, fromTarget(point),
                FPSignTol(dot(target_ - point, derivativeIn(rules_.unit, curve_, t, side)))};
    }

    // A minimum lies inside the piece only when the curve approaches at its start and recedes at its end.
    void CurveRefine(double t0, double t1) {
        found_ = true;
        const Probe start = probe(t0, kAfter);
        offer(t0, start.distanceSquared);
        if (start.approach <= 0) return;
        const Probe end = probe(t1, kBefore);
        offer(t1, end.distanceSquared);
        if (end.approach < 0) bisect(t0, end);
    }

    void bisect(double t0, Probe last) {
        double t1 = last.t;
        for (int steps = 0; t1 - t0 > kDeadZone; ++steps) {
            if (steps > kMaxBisections) {
                hostDebugPrint("\nITERATION DID NOT CONVERGE AFTER %d ITERATIONS\n", steps);
                hostDebugPrint("t0=%g, t1=%g\n", t0, t1);
                return;
            }
            const Vec3 previous = last.point;
            last = probe((t0 + t1) / 2, kBefore);
            if (last.approach == 0 || roughLength(last.point - previous) < rules_.refineTolerance) break;
            (last.approach > 0 ? t0 : t1) = last.t;
        }
        offer(last.t, last.distanceSquared);
    }

    ObjectHeader* curve_;
    SearchRules rules_;
    Vec3 target_;
    std::optional<Vec3> reference_; // for a far target, the point of the curve's box nearest to it
    NearestPoint best_{0, kBeyondAnyDistance};
    bool found_ = false;
};

// In the world, to within about `tolerance`, measured in `unit`; `box` is the curve's.
std::optional<NearestPoint> CurveNearestPoint(ObjectHeader* curve, const Bounds& box, const Vec3& point,
                                              double tolerance, const LengthUnit& unit) {
    const double refineTolerance = tolerance / 2;
    return NearestSearch(curve, point,
                         {unit, false, kBeyondAnyDistance, 100 * refineTolerance, refineTolerance})
        .run(box);
}

// Infinite for a pixel beyond 1e154 units, which then covers the curve.
double pixelSize(const LengthUnit& unit) {
    Vec3 origin, neighbour;
    hostMapPixelToWorld({0, 0}, origin);
    hostMapPixelToWorld({1, 0}, neighbour);
    return length(unit(neighbour) - unit(origin));
}

struct Foot {
    double t;
    Vec3 point;
};

// Newton's method towards a point, in a unit of length taken from the curve and the point, or a descent
// where it cannot reach the foot. `box` is the curve's. On a closed curve the walk goes on across the seam:
// its parameter runs on past the ends, and the curve is evaluated where it comes round to.
class Projection {
public:
    Projection(ObjectHeader* curve, const Bounds& box, const Vec3& point, const LengthUnit& unit)
        : curve_(curve), unit_(unit), point_(unit(point)),
          far_(liesFar(unit(box.min), unit(box.max), point_)),
          closed_(FPSign(distance(unit(CurveEval(curve, 0, 0, kAfter)),
                                  unit(CurveEval(curve, 1, 0, kBefore)))) == 0) {}

    // The foot, and its parameter within the curve's range, reached from the parameter `start`. On a
    // closed curve the foot is the curve's point at the parameter answered, whichever end of the range the
    // walk ended at: the two ends may lie the dead zone apart.
    Foot from(double start) const {
        const std::optional<Foot> found = far_ ? std::nullopt : newton(footAt(start, kAfter));
        const Foot foot = found ? *found : descend(start);
        if (!closed_) return foot;
        const double t = onCurve(foot.t);
        return {t, CurveEval(curve_, t, 0, kAfter)};
    }

private:
    // A parameter that the walk reached, as the curve evaluates it from a side.
    struct Place {
        double t;
        int side;
    };

    // The curve's own parameter for one that the walk reached: on a closed curve within [0, 1), where a
    // parameter just below a whole number, whose place in the range rounds to its end, is the seam.
    double onCurve(double t) const {
        if (!closed_) return t;
        const double wrapped = t - std::floor(t);
        return wrapped < 1 ? wrapped : 0;
    }
    // Where the curve is evaluated for t seen from the side. On a closed curve the seam seen from before it,
    // and a parameter just below it whose place rounds to the range's end, lie on the last segment: at a
    // corner there its tangent is not the first segment's.
    Place placeOf(double t, int side) const {
        if (!closed_) return {t, side};
        const double wrapped = t - std::floor(t);
        if (wrapped == 1 || (wrapped == 0 && side == kBefore)) return {1, kBefore};
        return {wrapped, side};
    }
    // Where the walk may go from t: the curve's range, or on a closed curve any parameter.
    double within(double t) const { return closed_ ? t : std::clamp(t, 0.0, 1.0); }
    // Whether t is an end that the walk cannot pass.
    bool isEnd(double t) const { return !closed_ && (t == 0 || t == 1); }

    Vec3 evaluate(double t, int derivative, int side) const {
        const Place place = placeOf(t, side);
        return CurveEval(curve_, place.t, derivative, place.side);
    }
    Foot footAt(double t, int side) const { return {t, evaluate(t, 0, side)}; }
    Vec3 tangentAt(double t, int side) const {
        const Place place = placeOf(t, side);
        return derivativeIn(unit_, curve_, place.t, place.side);
    }

    std::optional<Foot> newton(Foot foot) const {
        constexpr double kLongestFirstStep = 1e8;
        double previousT = foot.t, previousStep = kLongestFirstStep;
        int previousSign = 0;
        for (int steps = 0; steps < kMaxNewtonSteps; ++steps) {
            const Vec3 tangent = tangentAt(foot.t, previousSign < 0 ? kBefore : kAfter);
            const double step = safeDivide(dot(toPoint(foot), tangent), lengthSquared(tangent)).value_or(0.0);
            const int sign = FPSign(step);
            if (sign == 0) return isFarthest(foot, tangent) ? leaveFarthest(foot.t) : foot;
            if (std::abs(step) > previousStep && sign != previousSign)
                return steps == 0 ? std::nullopt : CurveProjectBracket(previousT, foot.t, previousSign);

            double taken = step;
            const auto next = stepTowards(foot, taken, sign);
            if (!next) return foot;
            previousT = foot.t;
            previousStep = taken;
            previousSign = sign;
            // The foot is taken once it moves less than the dead zone; a squared length there would take it
            // a move of 1e-4 units short, some 1e-5 of the parameter.
            const Foot before = std::exchange(foot, *next);
            if (FPSign(distance(unit_(before.point), unit_(foot.point))) == 0) return foot;
        }
        return std::nullopt;
    }

    Vec3 toPoint(const Foot& foot) const { return point_ - unit_(foot.point); }

    // Positive where the curve, going on from t on the side asked for, comes nearer to the point.
    int approach(double t, int side) const {
        const double along = dot(toPoint(footAt(t, side)), tangentAt(t, side));
        return (along > 0) - (along < 0);
    }

    // The foot that the curve reaches from t on the way along which it comes nearer to the point: bracketed
    // by steps that double, then halved on the sign of the approach. That sign holds its digits wherever
    // the curve bends, however far the point, where the distances that Newton's method weighs do not.
    // About 80 evaluations at most.
    Foot descend(double t) const {
        int sign = approach(t, kAfter);
        if (sign <= 0) sign = approach(t, kBefore) < 0 ? -1 : 0;
        if (sign == 0) return footAt(t, kAfter);
        return descendAlong(t, sign);
    }

    // Whether a foot at which Newton's step is nought lies where the distance is greatest about it, as on a
    // curve's axis of symmetry seen from beyond its centre of curvature: there the second derivative of the
    // squared distance, |c'|^2 + (c - p).c'', is negative.
    bool isFarthest(const Foot& foot, const Vec3& tangent) const {
        const Vec3 bend = unit_(evaluate(foot.t, 2, kAfter));
        return isFinite(bend) && lengthSquared(tangent) - dot(toPoint(foot), bend) < 0;
    }

    // Both ways lead nearer from such a foot; the nearer of the two feet that they reach.
    Foot leaveFarthest(double t) const {
        const Foot after = descendAlong(t, 1), before = descendAlong(t, -1);
        return lengthSquared(toPoint(before)) < lengthSquared(toPoint(after)) ? before : after;
    }

    // The foot that the curve reaches from t going on that way (1: to higher parameters). Once round a
    // closed curve, the way has come nearer and gone away again.
    Foot descendAlong(double t, int sign) const {
        const int inward = sign > 0 ? kBefore : kAfter; // the side of the way taken
        double near = t, beyond = t;
        for (double step = kDeadZone;; step *= 2) {
            beyond = within(std::clamp(near + sign * step, t - 1, t + 1));
            if (approach(beyond, inward) != sign) break;
            near = beyond;
            if (isEnd(beyond) || std::abs(beyond - t) == 1) return footAt(beyond, inward);
        }
        for (int halving = 0; halving < kMaxBisections; ++halving) {
            const double middle = (near + beyond) / 2;
            if (middle == near || middle == beyond) break;
            (approach(middle, inward) == sign ? near : beyond) = middle;
        }
        return footAt(near, inward);
    }

    // Bisection between two parameters that Newton's method jumps across; `signAtA` is that of its step at
    // `ta`. It ends where the middle lies within the dead zone of the end that it does not replace.
    std::optional<Foot> CurveProjectBracket(double ta, double tb, int signAtA) const {
        Foot a = footAt(ta, kAfter), b = footAt(tb, kAfter);
        for (int halving = 0; halving < kMaxNewtonSteps; ++halving) {
            const Foot middle = footAt((a.t + b.t) / 2, kAfter);
            const int sign = FPSign(dot(toPoint(middle), tangentAt(middle.t, kAfter)));
            if (sign == 0) return middle;
            const double remaining = distance(unit_(middle.point), unit_((sign == signAtA ? b : a).point));
            (sign == signAtA ? a : b) = middle;
            if (FPCmp(a.t, b.t) == 0 || FPSign(remaining) == 0) return middle;
        }
        return std::nullopt;
    }

    // Where a step leads, shortened until the foot comes no farther from the point. A full step overshoots
    // where the point lies beyond the centre of curvature, or where the tangent of one piece is taken across
    // a corner; it could then lead to another foot, farther away than the nearest one. `step` becomes the
    // step taken. Nothing when no shorter step comes nearer either.
    std::optional<Foot> stepTowards(const Foot& foot, double& step, int side) const {
        constexpr int kMaxHalvings = 50;
        const double reach = lengthSquared(toPoint(foot));
        for (int halvings = 0; halvings < kMaxHalvings; ++halvings, step /= 2) {
            const Foot next = footAt(within(foot.t + step), side);
            if (!(lengthSquared(toPoint(next)) > reach)) return next;
        }
        return std::nullopt;
    }

    ObjectHeader* curve_;
    LengthUnit unit_;
    Vec3 point_;  // in the unit
    bool far_;    // from the curve, as liesFar tells
    bool closed_; // its ends meet
};

// The pick's reach on the screen, against boxes in the world. A box's screen coordinates are worked out in a
// unit of a power of two of pixels in which no product of the view matrix's numbers leaves the doubles, so
// that a box of any size is told to lie beyond the reach or not for what it is.
class ScreenReach {
public:
    explicit ScreenReach(const Vec3& pick) : matrix_(CurveViewMatrix()), pick_(pick) {
        // A screen coordinate sums four terms, one for each axis and the translation. In the unit, each of
        // them stays within a quarter of the largest double, where a number of the matrix is at most the
        // largest double and a box's coordinate is too.
        constexpr double kTermShare = 0.25;
        double largest = 0;
        for (int row = 0; row < kSpaceDimension; ++row)
            for (int column = 0; column <= kSpaceDimension; ++column)
                largest = std::max(largest, std::abs(matrix_(row, column)));
        // A power of two: the largest, below 2^(e + 1) for its exponent e, times kTermShare / 2^(e + 1).
        inUnit_ = largest > kTermShare && std::isfinite(largest)
                      ? std::ldexp(kTermShare, -std::ilogb(largest) - 1)
                      : 1;
    }

    bool isWithin(const Bounds& box) const {
        for (int row = 0; row < 2; ++row) {
            const auto [low, high] = span(box, row);
            if (low > (pick_[row] + kPickReachOnAxes) * inUnit_ ||
                high < (pick_[row] - kPickReachOnAxes) * inUnit_)
                return false;
        }
        return true;
    }

    // About the sample of the curve that comes nearest to the pick on the screen, of evenly spaced ones, the
    // range between the samples on either side. Two of 64 spaces, it is a 32nd of the curve's range: each cut
    // shrinks the part about the pick some thirty times, for 65 evaluations.
    std::pair<double, double> rangeAround(ObjectHeader* curve) const {
        constexpr int kSpaces = 64;
        int nearest = 0;
        double least = kBeyondAnyDistance;
        for (int i = 0; i <= kSpaces; ++i) {
            const Vec3 point = CurveEval(curve, double(i) / kSpaces, 0, i < kSpaces ? kAfter : kBefore);
            double reach = 0;
            for (int row = 0; row < 2; ++row) {
                const auto [low, high] = span({point, point}, row);
                reach = std::max(reach, std::abs(low - pick_[row] * inUnit_));
            }
            if (reach < least) {
                least = reach;
                nearest = i;
            }
        }
        return {double(std::max(nearest - 1, 0)) / kSpaces, double(std::min(nearest + 1, kSpaces)) / kSpaces};
    }

    // The view's matrix, with depth left out: only x and y play a part in a pick.
    Matrix4 flatMatrix() const { return concatenate(matrix_, scalingMatrix({1, 1, 0})); }

private:
    // The least and greatest of a screen coordinate over the box, in the unit.
    std::pair<double, double> span(const Bounds& box, int row) const {
        double low = matrix_(row, kSpaceDimension) * inUnit_, high = low;
        for (int axis = 0; axis < kSpaceDimension; ++axis) {
            const double factor = matrix_(row, axis) * inUnit_;
            const double a = factor * box.min[axis], b = factor * box.max[axis];
            low += std::min(a, b);
            high += std::max(a, b);
        }
        return {low, high};
    }

    Matrix4 matrix_;
    Vec3 pick_;
    double inUnit_; // pixels to the unit
};

} // namespace

// A curve small enough on the screen is searched whole, in a copy in view coordinates without depth, which
// may lie beyond the doubles where x and y do not. One that the view shows far larger than the window, or
// larger than the doubles hold in pixels, no single parameter range resolves: it is cut, as an object, about
// its sample nearest to the pick, into three parts, and each that comes within reach of the pick is cut
// again, until each part is small enough to be searched whole. A part's parameter runs evenly over its range
// of the curve's, as a spline's does.
std::optional<NearestPoint> hitCurve(ObjectHeader* curve, const Vec3& viewPoint, double tolerance) {
    const SearchRules rules{LengthUnit::pixel(), true, kPickReachSquared, kPickPieceSize, tolerance};
    const ScreenReach reach(viewPoint);
    // Each cut shrinks the part about the pick some thirty times, so that some hundreds of parts reach a
    // pixel as small as the doubles allow beside the curve. Beyond this many, parts that do not shrink, the
    // search ends with the nearest point found so far.
    constexpr int kMostParts = 1 << 14;
    struct Part {
        Owned<> piece; // null for the whole curve
        double t0, t1;
    };
    std::vector<Part> parts;
    parts.push_back({nullptr, 0, 1});
    std::optional<NearestPoint> best;
    for (int visited = 0; !parts.empty(); ++visited) {
        if (visited == kMostParts) {
            hostDebugPrint("pick: more than %d parts\n", kMostParts);
            break;
        }
        const Part part = std::move(parts.back());
        parts.pop_back();
        ObjectHeader* const object = part.piece ? part.piece.get() : curve;
        const Owned<> inView = CurveTransform(object, reach.flatMatrix());
        const Bounds box = inView ? CurveRangeBounds(inView.get(), 0, 1) : Bounds{};
        if (inView && std::max(box.max.x - box.min.x, box.max.y - box.min.y) <= kSearchablePixels) {
            const auto hit = NearestSearch(inView.get(), viewPoint, rules).run(box);
            if (hit && (!best || hit->distanceSquared < best->distanceSquared))
                best = NearestPoint{std::lerp(part.t0, part.t1, hit->t), hit->distanceSquared};
            continue;
        }
        // Each piece is cut only when it comes within reach; the whole curve once it is found too large.
        if (!part.piece && !reach.isWithin(CurveRangeBounds(curve, 0, 1))) break;
        const auto [from, to] = reach.rangeAround(object);
        for (const auto& [t0, t1] : {std::pair{0.0, from}, {from, to}, {to, 1.0}}) {
            if (!(t0 < t1)) continue;
            ObjectHeader* piece = nullptr;
            sendMessage(object, CM_SPLIT_RANGE, &t0, &t1, &piece);
            Owned<> owned(piece);
            if (!piece) return std::nullopt;
            if (reach.isWithin(CurveRangeBounds(piece, 0, 1)))
                parts.push_back(
                    {std::move(owned), std::lerp(part.t0, part.t1, t0), std::lerp(part.t0, part.t1, t1)});
        }
    }
    return best;
}

int CurveHitTest(ObjectHeader* curve, const HitTestRequest& request) {
    const auto hit = hitCurve(curve, {request.point[0], request.point[1], 0}, request.tolerance);
    giveResult(request.parameter, hit ? hit->t : 0.0);
    giveResult(request.distance, hit ? hit->distanceSquared : kNoHitDistance);
    return hit ? 0 : 1;
}

int CurveProjectPoint(ObjectHeader* curve, const ProjectPointRequest& request) {
    const Bounds box = CurveRangeBounds(curve, 0, 1);
    // Each point is measured in a unit of its own, which a far one does not make too large for the other.
    const LengthUnit searchUnit = LengthUnit::ofCurve(box, {*request.searchPoint});
    const auto nearest =
        CurveNearestPoint(curve, box, *request.searchPoint, pixelSize(searchUnit), searchUnit);
    if (!nearest) return 0;
    const Foot foot =
        Projection(curve, box, *request.point, LengthUnit::ofCurve(box, {*request.point})).from(nearest->t);
    giveResult(request.parameter, foot.t);
    giveResult(request.foot, foot.point);
    return 1;
}

} // namespace spline
