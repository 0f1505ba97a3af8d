// Both tangent queries lay a line through the picked point, like the tangent that is wanted. The tangent
// point lies on the piece of curve that this line cuts off, on the side to which the curve bends, and is
// found by bisection.
#include "spline/tangent.h"

#include "common/drawing.h"
#include "common/matrix4.h"
#include "host/shapes.h"
#include "spline/blocks.h"
#include "spline/compare.h"
#include "spline/intersect.h"
#include "spline/my_curve.h"
#include "spline/nearest.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace spline {
namespace {

// Two lines through one point of the curve find it at parameters this close.
constexpr double kSameParameter = 0.001;

// A given point within this many pixels of the pick lies on the curve itself.
constexpr double kOnCurvePixels = 6;

constexpr std::size_t kMaxCrossings = 50;

struct Range {
    double t0, t1;
};

// The line through p0 and p1, from `reach` beyond p1 on the side of p0 to `reach` beyond p0 on the other
// side, where `reach` is twice the curve's size plus `margin`. None where its ends lie beyond the doubles;
// throws where the host had no memory for a line between finite ends.
Owned<> CurveLongLine(ObjectHeader* curve, const Vec3& p0, const Vec3& p1, double margin) {
    const double factor = (2 * largestExtent(boundsOf(curve)) + margin) / distance(p0, p1);
    const Vec3 start = lerp(p1, p0, factor), end = lerp(p0, p1, factor);
    Owned<> line(hostMakeLineObject(start, end));
    if (!line && isFinite(start) && isFinite(end)) throw std::bad_alloc();
    return line;
}

std::vector<Crossing> crossingsWith(ObjectHeader* curve, const Owned<>& line) {
    return line ? CurveIntersect(curve, line.get()) : std::vector<Crossing>();
}

// Which way from its crossing at t the curve turns parallel to `line`: 1 onwards, -1 back, 0 when that cannot
// be told. Where the curve is straight, or square to the line, it is looked at a little nearer to its middle.
int CurveSideOfPick(ObjectHeader* curve, double t, Vec3 line) {
    constexpr int kTries = 6;
    constexpr double kStep = 0.01;
    const double step = t <= 0.5 ? kStep : -kStep;
    line.z = 0;
    for (int tries = 0; tries < kTries; ++tries, t += step) {
        const Vec3 tangent = CurveEval(curve, t, 1, kBefore);
        const int bend = FPSignTol(crossXY(tangent, CurveEval(curve, t, 2, kBefore)));
        const int along = FPSignTol(dot(line, tangent));
        if (bend == 0 || along == 0) continue;
        const int turn = along * FPSignTol(crossXY(line, tangent));
        return turn == 0 ? 0 : turn != bend ? 1 : -1;
    }
    return 0;
}

// The parameter where `sign` changes, which it does from `signAtStart` to its opposite within the range.
template <class Sign>
std::optional<double> bisect(Range range, int signAtStart, int maxHalvings, Sign sign) {
    for (int halvings = 0; halvings < maxHalvings; ++halvings) {
        const double middle = (range.t0 + range.t1) / 2;
        const int signAtMiddle = std::abs(range.t1 - range.t0) < kDeadZone ? 0 : sign(middle);
        if (signAtMiddle == 0) return middle;
        (signAtMiddle == signAtStart ? range.t0 : range.t1) = middle;
    }
    return std::nullopt;
}

std::optional<double> CurveFindTangentAlong(ObjectHeader* curve, Range piece, const Vec3& axis) {
    constexpr int kMaxHalvings = 100;
    const auto sign = [&](double t, int side = kAfter) {
        return FPSign(crossXY(axis, CurveEval(curve, t, 1, side)));
    };
    const int sign0 = sign(piece.t0), sign1 = sign(piece.t1, kBefore);
    if (sign0 == sign1) return std::nullopt;
    if (sign0 == 0 || sign1 == 0) return sign0 == 0 ? piece.t0 : piece.t1;
    return bisect(piece, sign0, kMaxHalvings, sign);
}

// Without a change of sign, `lastResort` gets the view point at the start of the piece.
std::optional<double> CurveTangentThrough(ObjectHeader* curve, const Vec3& given, Range piece,
                                          Vec3* lastResort) {
    constexpr int kMaxHalvings = 1000;
    const auto sign = [&](double t) {
        return FPSignTol(crossXY(CurveEval(curve, t, 0, kBefore) - given, CurveEval(curve, t, 1, kBefore)));
    };
    const int sign0 = sign(piece.t0), sign1 = sign(piece.t1);
    if (sign0 == sign1) {
        hostDebugPrint("sign0 == sign1\n");
        giveResult(lastResort, CurveEval(curve, piece.t0, 0, kBefore));
        return std::nullopt;
    }
    if (sign0 == 0 || sign1 == 0) {
        hostDebugPrint(sign0 == 0 ? "sign0 == 0\n" : "sign1 == 0\n");
        return sign0 == 0 ? piece.t0 : piece.t1;
    }
    return bisect(piece, sign0, kMaxHalvings, sign);
}

// From t to the next crossing after crossings[index] on the given side that is not at t too, or to the
// curve's end.
Range pieceBeside(const std::vector<Crossing>& crossings, int index, double t, int side) {
    double limit = side < 0 ? 0 : 1;
    for (int i = index + side; i >= 0 && i < std::ssize(crossings); i += side) {
        if (FPCmp(crossings[i].onFirst, t) != side) continue;
        limit = crossings[i].onFirst;
        break;
    }
    return side < 0 ? Range{limit, t} : Range{t, limit};
}

struct CurvePoint {
    double t;
    Vec3 point;
};

// Where the line through `pick` along `direction` meets the curve nearest to `pick`.
std::optional<CurvePoint> crossingNearest(ObjectHeader* curve, const Vec3& pick, const Vec3& direction) {
    const Owned<> line = CurveLongLine(curve, pick, pick + direction, 0);
    const std::vector<Crossing> crossings = crossingsWith(curve, line);
    if (crossings.empty()) return std::nullopt;
    const auto onLine = [&](const Crossing& crossing) {
        return CurveEval(line.get(), crossing.onSecond, 0, kAfter);
    };
    const Crossing nearest = std::ranges::min(
        crossings, {}, [&](const Crossing& crossing) { return distanceSquared(onLine(crossing), pick); });
    return CurvePoint{nearest.onFirst, onLine(nearest)};
}

// `direction` is a unit vector in the view plane.
std::optional<double> tangentSquareTo(ObjectHeader* inView, const Vec3& direction, const Vec3& pick) {
    const auto picked = crossingNearest(inView, pick, direction);
    if (!picked) return std::nullopt;

    const Vec3 across{direction.y, -direction.x, 0};
    const auto crossings =
        crossingsWith(inView, CurveLongLine(inView, picked->point, picked->point + across, 0));
    const auto same = std::ranges::find_if(crossings, [&](const Crossing& crossing) {
        return std::abs(picked->t - crossing.onFirst) < kSameParameter;
    });
    const int side = same == crossings.end() ? 0 : CurveSideOfPick(inView, picked->t, -across);
    if (side == 0) return std::nullopt;
    const int index = static_cast<int>(same - crossings.begin());
    return CurveFindTangentAlong(inView, pieceBeside(crossings, index, picked->t, side), -across);
}

int indexOfNearest(const std::vector<Crossing>& crossings, double t) {
    const auto gap = [t](const Crossing& crossing) {
        return std::max(kDeadZone, std::abs(crossing.onFirst - t));
    };
    return static_cast<int>(std::ranges::min_element(crossings, {}, gap) - crossings.begin());
}

std::optional<double> tangentFrom(ObjectHeader* inView, const Vec3& given, const CurvePoint& picked,
                                  Vec3* lastResort) {
    CurveToleranceFromBounds(inView);
    const auto crossings =
        crossingsWith(inView, CurveLongLine(inView, given, picked.point, distance(given, picked.point)));
    if (crossings.empty() || crossings.size() > kMaxCrossings) {
        hostDebugPrint("Spline tangent error\n");
        return std::nullopt;
    }
    const int index = indexOfNearest(crossings, picked.t);
    const double t = crossings[index].onFirst;
    const int side = CurveSideOfPick(inView, t, given - picked.point);
    if (side == 0) return std::nullopt;
    return CurveTangentThrough(inView, given, pieceBeside(crossings, index, t, side), lastResort);
}

} // namespace

int CurveTangentPerpendicular(ObjectHeader* curve, const TangentPerpendicularRequest& request) {
    const Matrix4 toView = *hostGetViewMatrix();
    const Vec3 mapped = transformDirection(toView, *request.direction);
    const Vec3 direction = unit({mapped.x, mapped.y, 0});
    const Owned<> inView = direction == Vec3{} ? nullptr : CurveViewCopy(curve);
    if (!inView) return -1;

    CurveToleranceFromBounds(inView.get());
    const auto t = tangentSquareTo(inView.get(), direction, transformPoint(toView, *request.nearPoint));
    if (!t) return -1;
    giveResult(request.parameter, *t);
    giveResult(request.point, CurveEval(inView.get(), *t, 0, kAfter));
    return 0;
}

namespace {

int tangentFromPoint(ObjectHeader* curve, const TangentFromPointRequest& request) {
    const auto hit =
        hitCurve(curve, transformPoint(*hostGetViewMatrix(), {request.pick->x, request.pick->y, 0}), 1);
    const Owned<> inView = hit ? CurveViewCopy(curve) : nullptr;
    if (!inView) return 0;

    const CurvePoint picked{hit->t, CurveEval(inView.get(), hit->t, 0, kBefore)};
    const Vec3 given = worldToScreen(*request.from);
    const bool onCurve = distance(given, picked.point) <= kOnCurvePixels;
    const auto t = onCurve ? picked.t : tangentFrom(inView.get(), given, picked, request.point);
    if (!t) return 0;
    giveResult(request.parameter, *t);
    giveResult(request.point, CurveEval(curve, *t, 0, onCurve ? kBefore : kAfter));
    return 1;
}

} // namespace

// A copy that could not be made for want of memory, of which the spline or the curve's own class has told,
// leaves the tangent unknown rather than not there.
int CurveTangentFromPoint(ObjectHeader* curve, const TangentFromPointRequest& request) {
    const ShortageWatch shortages;
    const int found = tangentFromPoint(curve, request);
    if (!found) shortages.rethrowIfTold();
    return found;
}

} // namespace spline
