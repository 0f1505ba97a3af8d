// Flattening by halving until the control points, and so the curve, lie along the chord.
#include "spline/flatten.h"

#include "common/checked_math.h"
#include "common/guards.h"
#include "common/vec3.h"
#include "spline/bezier.h"
#include "spline/blocks.h"
#include "spline/bounds.h"
#include "spline/compare.h"
#include "spline/evaluate.h"
#include "spline/knots.h"
#include "spline/refine.h"

#include <algorithm>
#include <cmath>

namespace spline {
namespace {

// A chord shorter than this has no direction worth measuring against.
constexpr double kShortestChord = 1e-8;

// A piece is accepted at this depth whatever it looks like; only a jump or a pole gets there.
constexpr int kMaxDepth = 32;

// Halvings in one flattening, after which every piece is accepted as it is. A circle needs some 60,000 at the
// smallest tolerance; a curve that rounding makes ragged all along, as weights near 0 do, would otherwise be
// halved down to the depth limit everywhere.
constexpr int kMaxHalvings = 1 << 16;

double PointLineDistance(const Vec3& origin, const Vec3& unitDirection, const Vec3& point) {
    return length(cross(unitDirection, point - origin));
}

template <class Test>
bool anyPoint(const BezierSegment& segment, int first, int last, Test test) {
    for (int i = first; i <= last; ++i)
        if (test(segment.point(i))) return true;
    return false;
}

// The segments that a range touches, with the two at its ends cut down to it. When the range lies in one
// segment, `head` and `tail` are the same piece.
struct SegmentRange {
    SegmentRange(const SplineRec& bezier, double t0, double t1)
        : first(FindBreakSpan(t0, breakpoints(bezier), kAfter)),
          last(FindBreakSpan(t1, breakpoints(bezier), kBefore)), head(bezier, first), tail(bezier, last) {
        const double* const b = bezier.knots;
        const double u0 = (t0 - b[first]) / (b[first + 1] - b[first]);
        const double u1 = (t1 - b[last]) / (b[last + 1] - b[last]);
        if (FPCmp(b[first], t0) != 0) head.keepAfter(u0);
        if (first == last) tail = head;
        if (FPCmp(b[last + 1], t1) != 0) tail.keepBefore(first == last ? (u1 - u0) / (1 - u0) : u1);
        if (first == last) head = tail;
    }

    int first, last;
    BezierSegment head, tail;
};

// The box of every point that is flattened, those of segments that span no parameter included.
Bounds polygonBox(const SplineRec& bezier) {
    Bounds box = boundsOf(controlPoint(bezier, 0).projected());
    for (int i = 1; i <= bezier.nSegs * (bezier.order - 1); ++i)
        extend(box, controlPoint(bezier, i).projected());
    return box;
}

// A tolerance below the rounding of the coordinates that are flattened could never be met.
double attainableTolerance(const SplineRec& bezier, double tolerance) {
    constexpr double kOfDiagonal = 1e-9, kOfCoordinate = 1e-14;
    constexpr double kSmallestWithSquare = 1e-150;
    const Bounds box = polygonBox(bezier);
    return std::max({kSmallestWithSquare, tolerance, kOfDiagonal * distance(box.min, box.max),
                     kOfCoordinate * largestCoordinate(box)});
}

struct Flattener {
    const SplineRec& bezier;
    double tolerance;
    const FlattenRequest& request;
    int halvingsLeft = kMaxHalvings;

    bool mayHalve(int depth) {
        if (depth >= kMaxDepth || halvingsLeft == 0) return false;
        --halvingsLeft;
        return true;
    }

    void FlattenBezierSegment(const BezierSegment& segment, int depth) {
        const Vec3 start = segment.start(), end = segment.end();
        const auto inverseLength = safeDivide(1, distance(start, end));
        const auto strays = [&](const Vec3& point) {
            return tolerance < (inverseLength
                                    ? PointLineDistance(start, (end - start) * *inverseLength, point)
                                    : distance(start, point));
        };
        if (anyPoint(segment, 1, segment.order() - 2, strays) && mayHalve(depth)) {
            const auto [left, right] = segment.halves();
            FlattenBezierSegment(left, depth + 1);
            FlattenBezierSegment(right, depth + 1);
        } else if (inverseLength) {
            request.nextPoint(end, request.context);
        }
    }

    // A range that closes on itself passes the straightness test on its first segment alone, so it must be
    // small.
    bool isChord(double t0, double t1, const Vec3& start, const Vec3& end) const {
        if (std::isinf(tolerance)) return true;
        if (!SplineIsStraight(bezier, t0, t1, tolerance)) return false;
        if (!(distance(start, end) < kShortestChord)) return true;
        const Bounds box = controlBox(bezier, t0, t1);
        return !(distance(box.min, box.max) > tolerance);
    }

    // Answers the point at t1.
    Vec3 FlattenByHalving(double t0, double t1, const Vec3& start, int depth) {
        const Vec3 end = pointAt(bezier, t1, kBefore);
        if (!isChord(t0, t1, start, end) && mayHalve(depth)) {
            const double middle = (t0 + t1) * 0.5;
            return FlattenByHalving(middle, t1, FlattenByHalving(t0, middle, start, depth + 1), depth + 1);
        }
        request.firstPoint(start, request.context);
        request.nextPoint(end, request.context);
        return end;
    }
};

} // namespace

bool SplineIsStraight(const SplineRec& bezier, double t0, double t1, double tolerance) {
    if (segmentCount(bezier) == 0) return false;
    const SegmentRange range(bezier, t0, t1);
    const int degree = bezier.order - 1;
    const int lastOfHead = range.first == range.last ? degree - 1 : degree;
    const Vec3 start = range.head.start();
    const Vec3 chord = range.tail.end() - start;

    if (length(chord) < kShortestChord)
        return !anyPoint(range.head, 1, lastOfHead, [&](const Vec3& point) {
            return distanceSquared(start, point) >= tolerance * tolerance;
        });

    const Vec3 direction = chord / length(chord);
    const auto strays = [&](const Vec3& point) {
        return PointLineDistance(start, direction, point) >= tolerance;
    };
    if (anyPoint(range.head, 1, lastOfHead, strays) || anyPoint(range.tail, 1, degree - 1, strays))
        return false;
    for (int i = (range.first + 1) * degree + 1; i <= range.last * degree; ++i)
        if (strays(controlPoint(bezier, i).projected())) return false;
    return true;
}

namespace {

int flattenBezierForm(const SplineRec& bezier, const FlattenRequest& request) {
    Flattener flattener{bezier, attainableTolerance(bezier, request.tolerance), request};
    const Vec3 start = pointAt(bezier, 0, kAfter);
    if (bezier.order > kCubicOrder) {
        flattener.FlattenByHalving(0, 1, start, 0);
    } else {
        request.firstPoint(start, request.context);
        for (int i = 0; i < bezier.nSegs; ++i) flattener.FlattenBezierSegment({bezier, i}, 0);
    }
    return 0;
}

// A NURB form alone, as another module may send, through a Bezier form of a copy.
int flattenNurbForm(const SplineRec& nurb, const FlattenRequest& request) {
    return flattenBezierForm(*bezierFormOfCopy(nurb), request);
}

} // namespace

int SplineFlatten(const SplineRec& curve, const FlattenRequest& request) {
    if (curve.dim != kSpaceDimension) return 1;
    if (curve.nPts == 0) return 0; // no curve, and so no points
    if (!curve.isBezierForm()) return flattenNurbForm(curve, request);
    return segmentCount(curve) > 0 ? flattenBezierForm(curve, request) : 1;
}

} // namespace spline
