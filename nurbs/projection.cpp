// The projection of a point onto a whole curve: bracket every foot between samples, then compare with the
// ends.
#include "nurbs/curve_evaluation.h"
#include "nurbs/error_trace.h"
#include "nurbs/nearest_point.h"
#include "nurbs/power_basis.h"

#include <cmath>

namespace nurbs {
namespace {

// Projects P onto a whole clamped curve with fixed tolerances. The non-empty spans are sampled
// evenly, neighbouring samples whose cosines differ in sign are bisected, and the feet found
// compete by distance with the two ends of the curve. One Projection carries the best candidate
// through all steps, and nwCvPrp0 writes the caller's outputs from it after the last step has
// succeeded.
constexpr const char* kNoCurve = "illegal inputs ( crvp == NULL )";

// A length, weight or parameter difference below this is rounding noise.
constexpr double kNoise = 1e-12;
// A cosine below this is a right angle: the foot is off by a millionth of its distance at most.
constexpr double kRightAngle = 1e-6;
// A foot whose parameter is this close to an end is that end.
constexpr double kEndSnap = 1e-6;
// It is the starting distance, so a candidate has to be nearer than this to be taken at all.
constexpr double kFarthestFoot = 1e6;
// Enough to separate the feet on the low-order spans of a surface edge.
constexpr int kSamplesPerSpan = 8;
// Halving an interval of length 1 takes 40 passes to get below kNoise.
constexpr int kMaxBisections = 50;

struct Probe {
    double t = 0.0;
    Vec3 point{};
    double measure = 0.0;
    int onCurve = 0;

    int evaluate(NurbsCurve* curve, const Vec3& p) {
        return nwDotSin(curve, p, t, &point, &measure, &onCurve);
    }
    bool isFoot() const { return onCurve || std::abs(measure) < kRightAngle; }
};

struct Projection {
    NurbsCurve* curve;
    Vec3 p;
    Vec3 foot{};
    double t = 0.0;
    double distance = kFarthestFoot;
    ProjectionEnd end = FOOT_NONE;

    void offer(const Vec3& point, double parameter, ProjectionEnd where) {
        const double away = length(p - point);
        // Only a strictly nearer point wins, so of two equal candidates the first one offered
        // stays, with its end flag.
        if (away < distance) *this = {curve, p, point, parameter, away, where};
    }
};

constexpr const char* kProjection = "nwCvPrp0";

// Offers the foot between two samples, if there is one. A foot on `to` is left to the next pair.
int searchBetween(Projection& best, double from, double to, bool isLastPair) {
    Probe a{from}, b{to};
    if (a.evaluate(best.curve, best.p)) return fail(kProjection, 3, "err in nwDotSin()");
    // With a foot at `from` dealt with here, `a.measure` is not zero further down, and its sign
    // can steer the bisection.
    if (a.isFoot()) {
        best.offer(a.point, a.t, FOOT_INSIDE);
        return 0;
    }
    if (b.evaluate(best.curve, best.p)) return fail(kProjection, 4, "err in nwDotSin()");
    // The last sample has no next pair, so its foot is taken now.
    if (isLastPair && b.isFoot()) {
        best.offer(b.point, b.t, FOOT_INSIDE);
    } else if (a.measure * b.measure <= 0.0) {
        Vec3 foot;
        double t = 0.0, away = 0.0;
        if (nwBisrch(best.curve, best.p, from, to, a.measure, &foot, &t, &away))
            return fail(kProjection, 21, "err in nwBisrch()");
        // Bisection may equally have closed in on a locally farthest point; the comparison in
        // `offer` sorts that out.
        best.offer(foot, t, FOOT_INSIDE);
    }
    return 0;
}

int searchSpans(Projection& best) {
    const KnotVector knots = best.curve->knots();
    double a = knots.front();
    for (int i = 1; i < knots.size(); ++i) {
        // Repeated knots are passed over while `a` stays where it is. Knots 0 0 0 1 2 2 2 are
        // searched as [0, 1] and [1, 2].
        if (knots[i] - a <= kNoise) continue;
        const double b = knots[i];
        const bool isLastSpan = knots.back() - b <= kNoise;
        const auto sample = [&](int j) {
            // The end is returned as it is, because a rounded sum could pass the last knot, and
            // nwCvPVec refuses such a parameter. On [0, 2] the samples lie 0.25 apart.
            if (j == kSamplesPerSpan) return isLastSpan ? knots.back() : b;
            return a + (b - a) * j / kSamplesPerSpan;
        };
        for (int j = 1; j <= kSamplesPerSpan; ++j)
            if (const int code =
                    searchBetween(best, sample(j - 1), sample(j), isLastSpan && j == kSamplesPerSpan))
                return code;
        a = b;
    }
    return 0;
}

int offerEnd(Projection& best, const WeightedPoint& control, double t, ProjectionEnd end) {
    // A clamped curve starts and ends on its outer control points, so no evaluation is needed, but
    // `euclidean` divides by the weight.
    if (std::abs(control.w) < kNoise) return fail(kProjection, 6, "control point with zero weight");
    best.offer(control.euclidean(), t, end);
    return 0;
}

void snapTo(Projection& best, double t, ProjectionEnd end) {
    // A foot found at an end sample is offered as FOOT_INSIDE, and the end itself, being no
    // nearer, does not replace it. This step corrects the flag and the parameter; the point and
    // distance stay.
    if (best.end == FOOT_NONE || std::abs(best.t - t) >= kEndSnap) return;
    best.t = t;
    best.end = end;
}

} // namespace

int nwDotSin(NurbsCurve* curve, Vec3 p, double t, Vec3* point, double* measure, int* onCurve) {
    if (!curve) return fail(__func__, 1, kNoCurve);
    Vec3 tangent;
    if (const int cause = nwCvVect(curve, t, CURVE_DERIVATIVE, point, &tangent))
        return failWithCause(__func__, 2, "err in nwCvVect() = ", cause);
    const double away = length(p - *point);
    *onCurve = away < kNoise;
    *measure = 0.0;
    // Tested ahead of the tangent, so P on the curve is answered even where the tangent vanishes.
    if (*onCurve) return 0;
    const double speed = length(tangent);
    if (speed < kNoise) return fail(__func__, 3, "singular point on curve");
    *measure = dot((p - *point) / away, tangent / speed);
    return 0;
}

int nwBisrch(NurbsCurve* curve, Vec3 p, double t0, double t1, double measure0, Vec3* foot, double* t,
             double* distance) {
    if (!curve) return fail(__func__, 1, kNoCurve);
    if (t0 >= t1) return fail(__func__, 2, "illegal inputs ( t0 >= t1 )");
    for (int pass = 0; pass < kMaxBisections; ++pass) {
        Probe middle{(t0 + t1) * 0.5};
        if (const int cause = middle.evaluate(curve, p))
            return failWithCause(__func__, 3, "err in nwDotSin() = ", cause);
        // A tiny interval is accepted whatever its cosine, as at a corner of the curve, where the
        // cosine can jump across zero without coming near it.
        if (middle.isFoot() || t1 - t0 < kNoise) {
            *foot = middle.point;
            *t = middle.t;
            *distance = length(p - middle.point);
            return 0;
        }
        // Keeps the half over which the sign changes. With 0.6 at t0 = 0 and 0.2 at the middle
        // 0.5, t0 moves to 0.5 and 0.2 becomes the new reference.
        if (middle.measure * measure0 <= 0.0) {
            t1 = middle.t;
        } else {
            t0 = middle.t;
            measure0 = middle.measure;
        }
    }
    return fail(__func__, 4, "can not converge");
}

int nwCvPrp0(NurbsCurve* curve, Vec3 p, Vec3* foot, double* t, double* distance, int* endFlag) {
    if (!curve) return fail(__func__, 1, kNoCurve);
    const KnotVector knots = curve->knots();
    Projection best{curve, p};
    if (const int code = searchSpans(best)) return code;
    if (const int code = offerEnd(best, curve->cpnt[0], knots.front(), FOOT_AT_START)) return code;
    if (const int code = offerEnd(best, curve->cpnt[curve->ncpnt - 1], knots.back(), FOOT_AT_END))
        return code;
    // Snapping comes after all offers, when the best candidate is final.
    snapTo(best, knots.front(), FOOT_AT_START);
    snapTo(best, knots.back(), FOOT_AT_END);
    *foot = best.foot;
    *t = best.t;
    *distance = best.distance;
    *endFlag = best.end;
    return 0;
}

} // namespace nurbs
