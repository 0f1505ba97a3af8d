// Spline against line: each segment is halved, dropping the pieces whose control points lie on one side of
// the line, and each small piece that remains is bisected on whether its tangent meets the line ahead or
// behind.
#include "spline/intersect.h"

#include "common/intersections.h"
#include "spline/bezier.h"
#include "spline/compare.h"
#include "spline/my_curve.h"

#include <cmath>
#include <optional>

namespace spline {
namespace {

// A piece is small at a thousandth of its segment, or at 3 pixels.
constexpr double kSmallFraction = 0.001;
constexpr double kSmallPixels = 3;

constexpr int kMaxSubdivisions = 8;
constexpr int kMaxStartRetries = 10;
constexpr int kMaxDepth = 15;
constexpr int kMaxBisections = 100;

// Neighbouring pieces find the same crossing at parameters this close.
constexpr double kSameCrossing = 1e-6;

constexpr double kHostTolerance = 1e-4;

// A part of a segment, and its range of the segment's own parameter.
struct Piece {
    PlaneCubic cubic;
    double r0, r1;

    std::pair<Piece, Piece> halves() const {
        const auto [left, right] = cubic.halves();
        const double middle = (r0 + r1) / 2;
        return {{left, r0, middle}, {right, middle, r1}};
    }
};

class LineCrossings {
public:
    LineCrossings(const Vec3& start, const Vec3& end)
        : start_(start), along_(end - start), normal_{-along_.y, along_.x, 0}, offset_(-dot(normal_, start)) {
    }

    std::vector<Crossing> of(const SplineRec& bezier) {
        if (normal_ == Vec3{}) return {};
        for (int i = 0; i < bezier.nSegs; ++i) {
            const PlaneCubic cubic = PlaneCubic::fromSegment(bezier, i);
            const Bounds box = cubic.controlBox();
            segmentStart_ = bezier.knots[i];
            segmentEnd_ = bezier.knots[i + 1];
            smallSize_ = std::max(kSmallPixels, kSmallFraction * distance(box.min, box.max));
            IntersectSubdivide({cubic, 0, 1}, 0);
        }
        return std::move(found_);
    }

private:
    double sideValue(const Vec3& point) const { return dot(normal_, point) + offset_; }

    bool ControlPointsOneSide(const PlaneCubic& cubic) const {
        int sum = 0;
        for (int i = 0; i < PlaneCubic::kPoints; ++i) sum += FPSign(sideValue(cubic.point(i)));
        return std::abs(sum) == PlaneCubic::kPoints;
    }

    // Going from a control point along a leg of the polygon: 1 when the line lies ahead, -1 when behind, 0
    // when the point is on it, and nothing when the leg is parallel to it.
    std::optional<int> LegCrossingSign(const PlaneCubic& cubic, int point, int leg) const {
        const auto legs =
            safeDivide(-sideValue(cubic.point(point)), dot(normal_, cubic.point(leg + 1) - cubic.point(leg)));
        return legs ? std::optional(FPSign(*legs)) : std::nullopt;
    }

    void IntersectSubdivide(const Piece& piece, int depth) {
        if (ControlPointsOneSide(piece.cubic)) return;
        if (depth >= kMaxSubdivisions || !(largestExtent(piece.cubic.controlBox()) > smallSize_))
            return IntersectRefine(piece, depth);
        const auto [left, right] = piece.halves();
        IntersectSubdivide(left, depth + 1);
        IntersectSubdivide(right, depth + 1);
    }

    void IntersectRefine(const Piece& piece, int depth) {
        if (depth > kMaxDepth) return hostDebugPrint("depth > 15 in Interspl\n");

        const auto atStart = LegCrossingSign(piece.cubic, 0, 0);
        if (!atStart && depth < kMaxStartRetries) IntersectSplitRefine(piece, depth + 1);
        if (!atStart || *atStart < 0) return;
        if (*atStart == 0) IntersectRecord(piece.r0, piece.cubic.point(0));

        const auto atEnd = LegCrossingSign(piece.cubic, 3, 2);
        if (!atEnd) IntersectSplitRefine(piece, depth + 1);
        if (!atEnd || *atEnd > 0) return;
        if (*atEnd == 0) IntersectRecord(piece.r1, piece.cubic.point(3));
        bisect(piece, *atStart, depth);
    }

    void bisect(const Piece& piece, int signAtStart, int depth) {
        auto parts = piece.halves();
        double width = 1;
        for (int steps = 1; FPSign(width) != 0; ++steps, width /= 2) {
            const auto sign = LegCrossingSign(parts.second.cubic, 0, 0);
            if (!sign) {
                IntersectSplitRefine(parts.first, depth + 1);
                IntersectSplitRefine(parts.second, depth + 1);
                return;
            }
            if (*sign == 0) break;
            if (steps == kMaxBisections) return hostDebugPrint("iteration did not converge\n");
            parts = (*sign == signAtStart ? parts.second : parts.first).halves();
        }
        IntersectRecord(parts.second.r0, parts.second.cubic.point(0));
    }

    void IntersectSplitRefine(const Piece& piece, int depth) {
        if (FPCmp(piece.r0, piece.r1) == 0) return;
        const auto [left, right] = piece.halves();
        for (const Piece& half : {left, right})
            if (!ControlPointsOneSide(half.cubic)) IntersectRefine(half, depth + 1);
    }

    void IntersectRecord(double r, const Vec3& point) {
        const double t = std::clamp(segmentStart_ + (segmentEnd_ - segmentStart_) * r, 0.0, 1.0);
        if (!found_.empty() && std::abs(t - found_.back().onFirst) < kSameCrossing) return;
        const int axis = std::abs(along_.y) > std::abs(along_.x);
        const double u = (point[axis] - start_[axis]) / along_[axis];
        if (FPSign(u) >= 0 && FPCmp(u, 1) <= 0) found_.push_back({t, u});
    }

    Vec3 start_, along_, normal_;
    double offset_;
    double segmentStart_ = 0, segmentEnd_ = 0, smallSize_ = 0;
    std::vector<Crossing> found_;
};

// Throws where the host had no memory to find the crossings, of which it has told: none found would be an
// answer.
std::vector<Crossing> intersectByHost(ObjectHeader* first, ObjectHeader* second) {
    Intersection found({.first = first, .second = second, .tolerance = kHostTolerance},
                       Intersection::FoundBy::host);
    if (found.count() < 0) throw ToldShortage();
    std::vector<Crossing> crossings(found.count());
    for (int i = 0; i < found.count(); ++i)
        found.parameters(i, &crossings[i].onFirst, &crossings[i].onSecond);
    return crossings;
}

} // namespace

std::vector<Crossing> SplineLineIntersect(const SplineRec& bezier, ObjectHeader* line) {
    if (segmentCount(bezier) == 0 || bezier.order != kCubicOrder || bezier.dim != kSpaceDimension ||
        bezier.isRational())
        return {};
    return LineCrossings(CurveEval(line, 0, 0, 0), CurveEval(line, 1, 0, 0)).of(bezier);
}

std::vector<Crossing> CurveIntersect(ObjectHeader* first, ObjectHeader* second) {
    if (const auto* const bezier = objectAs<SplineRec>(second, kSplineClassName)) {
        std::vector<Crossing> crossings = SplineLineIntersect(*bezier, first);
        for (Crossing& crossing : crossings) std::swap(crossing.onFirst, crossing.onSecond);
        return crossings;
    }
    const auto* const bezier = objectAs<SplineRec>(first, kSplineClassName);
    return bezier ? SplineLineIntersect(*bezier, second) : intersectByHost(first, second);
}

} // namespace spline
