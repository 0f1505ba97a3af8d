// The nearest point on a parameter range of a curve, span by span.
#include "nurbs/nearest_point.h"

#include "nurbs/curve_evaluation.h"
#include "nurbs/error_trace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nurbs {
namespace {

// Finds the point of a curve nearest to P on a parameter range. The range is cut at the knots,
// every piece is divided into equal parts, and the parts are bisected for a place where the
// tangent is perpendicular to the direction to P. Ends and feet then compete by distance, and the
// best so far sits directly in the caller's outputs. The cosine is computed in the curve's work
// area `dbr`, so results are copied out before the next evaluation, and one curve cannot serve two
// searches at once.
constexpr const char* kMeasureFailed = "err in apCalCos()";
constexpr const char* kEvaluationFailed = "err in nwGtPtVc()                ";
constexpr const char* kSpanSearchFailed = "err in nwGetIs()                 ";

// A backstop: an interval of length 1 with an underflow tolerance of 1e-12 is used up after about
// 40 halvings.
constexpr int kMaxHalvings = 10000;

// `point` and `cosine` belong to `t` only after a measurement. Until then the cosine is 0, which
// would read as a foot.
struct Probe {
    double t = 0.0;
    Vec3 point{};
    double cosine = 0.0;
};

// A cosine of zero is no change of sign here, so nwNpPtSg tests both probes for a foot before it
// asks.
bool changesSign(const Probe& a, const Probe& b) { return a.cosine * b.cosine < 0.0; }

// The best point so far of the search in nwN1PtSg, kept in the caller's outputs.
class RangeSearch {
public:
    // `t` and `point` are held by reference and must outlive the search. `p` is copied, so the
    // outputs can be cleared afterwards even if P is stored in one of them.
    RangeSearch(const NurbsTolerance& tol, const Vec3& p, NurbsCurve* curve, double& t, Vec3& point)
        : tol_(tol), p_(p), curve_(curve), t_(t), point_(point) {}

    bool isOnCurve() const { return distance_ < tol_.coincidentTol; }

    // Tries both ends of [a, b], then looks for a foot in each of 2 × order equal parts of it.
    int searchSpan(int span, double a, double b) {
        // The ends are tried first because the nearest point need not be a foot: with P beyond the
        // end of a straight line, no foot exists.
        if (!tryParameter(a)) return fail(kName, 4, kEvaluationFailed);
        if (isOnCurve()) return 0;
        if (!tryParameter(b)) return fail(kName, 7, kEvaluationFailed);
        if (isOnCurve()) return 0;
        double step = 0.0;
        if (apStEPST(tol_, span, curve_, &step)) return fail(kName, 10, "err in apStEPST()                ");

        const int parts = 2 * curve_->mord;
        // The last border is `b` itself, since a rounded a + (b - a) could pass the end of the
        // span. Order 4 on [0, 1] gives eight parts with borders at 0, 0.125, 0.25 and so on.
        const auto divide = [=](int i) { return i == parts ? b : a + (b - a) * i / parts; };
        for (int i = 0; i < parts && !isOnCurve(); ++i) {
            double foot = 0.0;
            // A part without a foot and a part whose bisection failed are both passed over, and
            // the search goes on with the candidates it has.
            if (nwNpPtSg(tol_, span, divide(i), divide(i + 1), p_, curve_, &foot) != 0) continue;
            if (!tryParameter(foot)) return fail(kName, 11, kEvaluationFailed);
        }
        return 0;
    }

private:
    static constexpr const char* kName = "nwN1PtSg";

    bool tryParameter(double t) {
        Vec3 point;
        if (nwGtPtVc(tol_, CURVE_POINT, t, curve_, &point)) return false;
        // A tie keeps the earlier parameter. A foot can also be a locally farthest point, and this
        // comparison weeds it out.
        if (const double away = distance(point, p_); away < distance_) {
            distance_ = away;
            t_ = t;
            point_ = point;
        }
        return true;
    }

    const NurbsTolerance& tol_;
    const Vec3 p_;
    NurbsCurve* curve_;
    double& t_;
    Vec3& point_;
    // A point at this distance or beyond is not taken; if there is no other, the outputs stay
    // zero.
    double distance_ = 1e10;
};

} // namespace

int apCalCos(const NurbsTolerance& tol, const Vec3& p, int ir, double t, NurbsCurve* curve, Vec3* point,
             double* cosine) {
    *cosine = 1.0;
    if (nwSetBf(tol, t, ir, curve)) return fail(__func__, 1, "err in nwSetBf()");
    if (nwCalVc(tol, ir, CURVE_DERIVATIVE, curve)) return fail(__func__, 2, "err in nwCalVc()");
    *point = curve->dbr->cpnt[0];
    const Vec3 tangent = curve->dbr->cpnt[1];

    const double away = distance(p, *point);
    // Dividing by a distance this small would give a meaningless direction, so the point itself
    // counts as the foot.
    if (away < tol.coincidentTol) {
        *cosine = 0.0;
        return 0;
    }
    const double speed = length(tangent);
    if (speed < tol.underflowTol) return fail(__func__, 6, "tangent vector was zero vector");
    // |c| × away estimates how far along the tangent the foot still lies. With P 100 away, c =
    // 1e-6 and a point tolerance of 0.001 this is 0.0001, so the cosine becomes 0 and the
    // bisection can stop.
    const double c = dot((p - *point) / away, tangent / speed);
    *cosine = std::abs(c) < tol.underflowTol || std::abs(c) * away < tol.coincidentTol ? 0.0 : c;
    return 0;
}

int nwNpPtSg(const NurbsTolerance& tol, int ir, double tmn, double tmx, const Vec3& p, NurbsCurve* curve,
             double* t) {
    const double spanEnd = curve->knot[ir + 1];
    if (tmn > tmx) return fail(__func__, 1, "illegal inputs ( tmn or tmx )");
    if (tmn < curve->knot[ir] - tol.underflowTol) return fail(__func__, 2, "illegal inputs ( tmn )");
    if (tmx > spanEnd + tol.underflowTol) return fail(__func__, 3, "illegal inputs ( tmx )");

    const auto measure = [&](Probe& at) {
        return apCalCos(tol, p, ir, at.t, curve, &at.point, &at.cosine) == 0;
    };
    const auto isFoot = [&](const Probe& at) { return std::abs(at.cosine) < tol.underflowTol; };
    const auto answer = [&](double foot) {
        *t = foot;
        return 0;
    };

    Probe low{tmn};
    // An end accepted slightly beyond the span is pulled just inside it.
    Probe high{tmx > spanEnd ? spanEnd - 0.25 * tol.underflowTol : tmx};
    for (int pass = 0;; ++pass) {
        if (pass > kMaxHalvings) return fail(__func__, 11, "over max iteration");
        const double half = (high.t - low.t) * 0.5;
        // An interval too short to halve is given up before anything is evaluated. The negated
        // comparison also ends the loop on a NaN.
        if (!(half > tol.underflowTol)) return kNoFoot;
        if (pass == 0 && !measure(low)) return fail(__func__, 4, kMeasureFailed);
        if (isFoot(low)) return answer(low.t);
        Probe middle{low.t + half};
        if (!measure(middle)) return fail(__func__, 5, kMeasureFailed);
        if (isFoot(middle)) return answer(middle.t);

        // Once the first pass is over, `low` and `high` have opposite signs, so one half holds the
        // change. Cosines of 0.8 at 0, 0.3 at 0.5 and -0.4 at 1 move `low` to 0.5, and the next
        // middle is 0.75.
        if (changesSign(low, middle)) {
            high = middle;
        } else {
            // `high` needs measuring only if the left half shows no change; otherwise the measured
            // `middle` replaces it.
            if (pass == 0 && !measure(high)) return fail(__func__, 8, kMeasureFailed);
            if (isFoot(high)) return answer(high.t);
            if (!changesSign(middle, high)) return kNoFoot;
            low = middle;
        }
        if (distance(high.point, low.point) < tol.coincidentTol) return answer((low.t + high.t) / 2);
    }
}

int apStEPST(const NurbsTolerance& tol, int span, NurbsCurve* curve, double* step) {
    constexpr double kArcOverChords = 1.1;   // two chords fall short of the arc
    constexpr double kStepOnAPoint = 1000.0; // longer than any span

    const double a = curve->knot[span];
    const double b = curve->knot[span + 1];
    const std::array parameters{a, (a + b) / 2, b};
    std::array<Vec3, 3> points;
    for (int i = 0; i < 3; ++i)
        if (nwGtPtVc(tol, CURVE_POINT, parameters[i], curve, &points[i]))
            return fail(__func__, 1 + i, kEvaluationFailed);
    // With b - a = 2, two chords of 5 and a point tolerance of 0.011, the arc is taken as 11 and
    // the step is 2 × 0.011 / 11 = 0.002.
    const double arc = kArcOverChords * (distance(points[1], points[0]) + distance(points[2], points[1]));
    *step = arc <= tol.underflowTol ? kStepOnAPoint
                                    : std::max((b - a) * tol.coincidentTol / arc, tol.underflowTol);
    return 0;
}

int nwN1PtSg(const NurbsTolerance& tol, const Vec3& p, double tmin, double tmax, NurbsCurve* curve, double* t,
             Vec3* point) {
    RangeSearch search(tol, p, curve, *t, *point);
    *t = 0.0;
    *point = {};
    if (tmax - tmin < tol.underflowTol) return fail(__func__, 1, "illegal inputs ( tmn or tmx )    ");
    int first = 0, last = 0;
    if (nwGetIs(tol, tmin, &first, curve)) return fail(__func__, 2, kSpanSearchFailed);
    if (nwGetIs(tol, tmax, &last, curve)) return fail(__func__, 3, kSpanSearchFailed);

    for (int span = first; span <= last && !search.isOnCurve(); ++span) {
        // Only the first and last spans are clipped. With distinct knots 0, 1, 2 the range [0.5,
        // 1.5] is searched as [0.5, 1] and [1, 1.5].
        const double a = span == first ? tmin : curve->knot[span];
        const double b = span == last ? tmax : curve->knot[span + 1];
        // Repeated knots make empty spans, and a range may end right on a knot; neither leaves
        // anything to search.
        if (b - a < tol.underflowTol) continue;
        if (const int code = search.searchSpan(span, a, b)) return code;
    }
    return 0;
}

} // namespace nurbs
