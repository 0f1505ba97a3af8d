// Nearest points by branch and bound over halves of the parameter range, then bisection within the small
// pieces that remain. A projection goes on from there by Newton's method.
#include "spline/nearest.h"

#include "host/view.h"
#include "spline/compare.h"
#include "spline/my_curve.h"

#include <array>
#include <cmath>
#include <limits>

namespace spline {
namespace {

// What the hit test answers as the distance when nothing is within reach.
constexpr double kNoHitDistance = 1e50;

// Any distance is nearer than this, and a search without a limit looks at pieces however far.
constexpr double kBeyondAnyDistance = std::numeric_limits<double>::infinity();

// In pixels: a pick reaches about 14, and a piece of 12 is taken to have one nearest point.
constexpr double kPickReachSquared = 200;
constexpr double kPickPieceSize = 12;

constexpr int kDepthBudget = 20;
constexpr int kMaxBisections = 100;
constexpr int kMaxNewtonSteps = 50;

// The length of a vector, overestimated by at most a quarter, without a square root.
double roughLength(const Vec3& v) {
    const auto combine = [](double a, double b) { return a <= b ? a / 2 + b : a + b / 2; };
    return combine(combine(std::abs(v.x), std::abs(v.y)), std::abs(v.z));
}

struct SearchRules {
    bool inPlane;           // z plays no part
    double distanceLimit;   // squared; a piece farther away is not looked at
    double pieceSize;       // a piece above this size is halved, one below it refined
    double refineTolerance; // refinement stops at steps shorter than this
};

class NearestSearch {
public:
    NearestSearch(ObjectHeader* curve, const Vec3& target, const SearchRules& rules)
        : curve_(curve), rules_(rules), target_(seen(target)) {}

    std::optional<NearestPoint> run() {
        // A spline without segments has one box for all its parts, which would prune nothing.
        const auto* const record = objectAs<SplineRec>(curve_, kSplineClassName);
        if (record && segmentCount(*record) == 0) return std::nullopt;

        const Bounds box = CurveRangeBounds(curve_, 0, 1);
        SetFPTolerance(kDeadZone * maxNorm(seen(box.max - box.min)));
        CurveSearch(0, 1, kDepthBudget);
        return found_ ? std::optional(best_) : std::nullopt;
    }

private:
    struct Piece {
        double t0, t1;
        double size;
        double nearest, farthest; // the squared distances of its box from the target
    };

    struct Probe {
        double t;
        Vec3 point;
        double distanceSquared;
        int approach; // positive while the curve is coming nearer to the target
    };

    Vec3 seen(const Vec3& v) const { return {v.x, v.y, rules_.inPlane ? 0 : v.z}; }

    void offer(double t, double distanceSquared) {
        if (distanceSquared < best_.distanceSquared) best_ = {t, distanceSquared};
    }

    Piece measure(double t0, double t1) const {
        const Bounds box = CurveRangeBounds(curve_, t0, t1);
        const Vec3 below = seen(box.min - target_), above = seen(target_ - box.max);
        Vec3 nearest{}, farthest{};
        for (int axis = 0; axis < kSpaceDimension; ++axis) {
            nearest[axis] = std::max({below[axis], above[axis], 0.0});
            farthest[axis] = std::min(below[axis], above[axis]);
        }
        return {t0, t1, roughLength(seen(box.max - box.min)), lengthSquared(nearest),
                lengthSquared(farthest)};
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
        const Vec3 toTarget = target_ - point;
        return {t, point, lengthSquared(toTarget), FPSignTol(dot(toTarget, CurveEval(curve_, t, 1, side)))};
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
    NearestPoint best_{0, kBeyondAnyDistance};
    bool found_ = false;
};

// In the world, to within about `tolerance`.
std::optional<NearestPoint> CurveNearestPoint(ObjectHeader* curve, const Vec3& point, double tolerance) {
    const double refineTolerance = tolerance / 2;
    return NearestSearch(curve, point, {false, kBeyondAnyDistance, 100 * refineTolerance, refineTolerance})
        .run();
}

double pixelSize() {
    Vec3 origin, neighbour;
    hostMapPixelToWorld({0, 0}, origin);
    hostMapPixelToWorld({1, 0}, neighbour);
    return distance(origin, neighbour);
}

struct Foot {
    double t;
    Vec3 point;
};

Foot footAt(ObjectHeader* curve, double t, int side) { return {t, CurveEval(curve, t, 0, side)}; }

// Bisection between two parameters that Newton's method jumps across; `signAtA` is that of its step at `ta`.
std::optional<Foot> CurveProjectBracket(ObjectHeader* curve, const Vec3& point, double ta, double tb,
                                        int signAtA) {
    Foot a = footAt(curve, ta, kAfter), b = footAt(curve, tb, kAfter);
    for (int halving = 0; halving < kMaxNewtonSteps; ++halving) {
        const Foot middle = footAt(curve, (a.t + b.t) / 2, kAfter);
        const int sign = FPSign(dot(point - middle.point, CurveEval(curve, middle.t, 1, kAfter)));
        if (sign == 0) return middle;
        const double remaining =
            sign == signAtA ? distance(middle.point, b.point) : distanceSquared(a.point, middle.point);
        (sign == signAtA ? a : b) = middle;
        if (FPCmp(a.t, b.t) == 0 || FPSign(remaining) == 0) return middle;
    }
    return std::nullopt;
}

// Where a step of Newton's method leads, shortened until the foot comes no farther from the point. A full
// step overshoots where the point lies beyond the centre of curvature, or where the tangent of one piece is
// taken across a corner; it could then lead to another foot, farther away than the nearest one. `step`
// becomes the step taken. Nothing when no shorter step comes nearer either.
std::optional<Foot> stepTowards(ObjectHeader* curve, const Vec3& point, const Foot& foot, double& step,
                                int side) {
    constexpr int kMaxHalvings = 50;
    const double reach = distanceSquared(point, foot.point);
    for (int halvings = 0; halvings < kMaxHalvings; ++halvings, step /= 2) {
        const Foot next = footAt(curve, std::clamp(foot.t + step, 0.0, 1.0), side);
        if (!(distanceSquared(point, next.point) > reach)) return next;
    }
    return std::nullopt;
}

std::optional<Foot> projectFrom(ObjectHeader* curve, const Vec3& point, Foot foot) {
    constexpr double kLongestFirstStep = 1e8;
    double previousT = foot.t, previousStep = kLongestFirstStep;
    int previousSign = 0;
    for (int steps = 0; steps < kMaxNewtonSteps; ++steps) {
        const Vec3 tangent = CurveEval(curve, foot.t, 1, previousSign < 0 ? kBefore : kAfter);
        const double step =
            safeDivide(dot(point - foot.point, tangent), lengthSquared(tangent)).value_or(0.0);
        const int sign = FPSign(step);
        if (sign == 0) return foot;
        if (std::abs(step) > previousStep && sign != previousSign)
            return steps == 0 ? std::nullopt
                              : CurveProjectBracket(curve, point, previousT, foot.t, previousSign);

        double taken = step;
        const auto next = stepTowards(curve, point, foot, taken, sign);
        if (!next) return foot;
        previousT = foot.t;
        previousStep = taken;
        previousSign = sign;
        const Vec3 before = foot.point;
        foot = *next;
        if (FPSign(distanceSquared(before, foot.point)) == 0) return foot;
    }
    return std::nullopt;
}

} // namespace

std::optional<NearestPoint> hitCurve(ObjectHeader* curve, const Vec3& viewPoint, double tolerance) {
    const Owned<> inView = CurveViewCopy(curve);
    if (!inView) return std::nullopt;
    return NearestSearch(inView.get(), viewPoint, {true, kPickReachSquared, kPickPieceSize, tolerance}).run();
}

int CurveHitTest(ObjectHeader* curve, const HitTestRequest& request) {
    const auto hit = hitCurve(curve, {request.point[0], request.point[1], 0}, request.tolerance);
    giveResult(request.parameter, hit ? hit->t : 0.0);
    giveResult(request.distance, hit ? hit->distanceSquared : kNoHitDistance);
    return hit ? 0 : 1;
}

int CurveProjectPoint(ObjectHeader* curve, const ProjectPointRequest& request) {
    const auto nearest = CurveNearestPoint(curve, *request.searchPoint, pixelSize());
    const auto foot =
        nearest ? projectFrom(curve, *request.point, footAt(curve, nearest->t, kAfter)) : std::nullopt;
    if (!foot) return 0;
    giveResult(request.parameter, foot->t);
    giveResult(request.foot, foot->point);
    return 1;
}

} // namespace spline
