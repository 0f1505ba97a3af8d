// Splits curves where they cross, so that they meet end to end, and drops the pieces too short to matter.
#include "autoface/autoface.h"
#include "autoface/core/box_tree.h"
#include "autoface/core/failure.h"
#include "autoface/frontend/curve_records.h"
#include "autoface/frontend/lists.h"
#include "autoface/prepass/prepass.h"
#include "common/intersections.h"
#include "common/vec3.h"
#include "host/curves.h"
#include "host/document.h"
#include "spline/spline.h"

namespace autoface {
namespace {

constexpr int kNoObjects = 11;
constexpr Site kCollectingSite{.number = 1, .noMemory = 2};
constexpr Site kIntersectingSite{.number = 3, .noMemory = 1};
constexpr Site kSplitPointSite{.number = 3, .noMemory = 2};
constexpr Site kPiecesSite{.number = 3, .noMemory = 3};

constexpr double kContactInInches = 0.0001;
constexpr double kMillimetresPerInch = 25.4;

// Shares of a curve's parameter range.
constexpr double kEndZone = 0.01;   // a crossing this near an end is the curve's own corner
constexpr double kSmallShare = 0.2; // a larger piece is kept whatever its length
constexpr double kOnKnot = 1e-8;    // a cut this near a knot would leave a sliver of a span

using SplitPoints = std::vector<double>; // the parameters on one curve

struct Range {
    double from;
    double to;
};

bool isConicObject(const ObjectHeader* curve) {
    return hostIsObjectOfClass(curve, "circle") || hostIsObjectOfClass(curve, "arc") ||
           hostIsObjectOfClass(curve, "ellipse");
}

void keepInnerSplitPoints(SplitPoints& points) {
    std::erase_if(points, [](double t) { return !(t >= kEndZone && 1 - t >= kEndZone); });
}

// The host intersects a conic with a line, not a line with a conic. Where the host had no memory to find the
// crossings, of which it has told, the trim fails as it does without memory for them itself: passed over, the
// pair would stay whole where it crosses.
void intersectCurvePair(ObjectHeader* a, ObjectHeader* b, double tolerance, SplitPoints& onA,
                        SplitPoints& onB) {
    if (hostIsObjectOfClass(a, "line") && isConicObject(b))
        return intersectCurvePair(b, a, tolerance, onB, onA);
    Intersection found({.first = a, .second = b, .tolerance = tolerance}, Intersection::FoundBy::host);
    if (found.count() < 0) atSite(kIntersectingSite, [] { throw std::bad_alloc(); });
    for (int i = 0; i < found.count(); ++i)
        atSite(kSplitPointSite, [&] { found.parameters(i, &onA.emplace_back(), &onB.emplace_back()); });
}

double contactTolerance() { return kContactInInches * (hostGetMetricFlag() ? kMillimetresPerInch : 1); }

// Per object. Only curves whose boxes touch are intersected.
std::vector<SplitPoints> findSplitPoints(std::span<ObjectHeader* const> objects) {
    const double tolerance = contactTolerance();
    std::vector<size_t> curves;
    std::vector<Bounds> boxes;
    std::vector<SplitPoints> points;
    const BoxTree tree = atSite(kIntersectingSite, [&] {
        points.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            if (!hostIsObjectOfClass(objects[i], "curve")) continue;
            curves.push_back(i);
            boxes.push_back(grownBy(boundsOf(objects[i]), tolerance));
        }
        return BoxTree(boxes);
    });
    for (size_t k = 0; k < curves.size(); ++k)
        for (const int other : atSite(kIntersectingSite, [&] { return tree.touching(boxes[k]); }))
            if (const size_t i = curves[k], j = curves[other]; i < j)
                intersectCurvePair(objects[i], objects[j], tolerance, points[i], points[j]);
    std::ranges::for_each(points, keepInnerSplitPoints);
    return points;
}

// A piece that cannot be measured is kept: its curve will be deleted, so dropping it would lose it.
bool isTooShort(ObjectHeader* curve, Range range, bool atEnd) {
    const double share = range.to - range.from;
    if (share <= (atEnd ? kEndZone : 0)) return true;
    if (share >= kSmallShare) return false;
    const std::optional<double> measured = curveLength(curve, range.from, range.to);
    return measured && *measured <= shortestUsefulLength();
}

// A last piece that is too short goes to the tail.
std::vector<Range> rangesToKeep(ObjectHeader* curve, SplitPoints points) {
    std::ranges::sort(points);
    std::vector<Range> ranges;
    Range tail{0, 1};
    for (size_t k = 0; k < points.size(); ++k) {
        const Range range{k == 0 ? 0 : points[k - 1], points[k]};
        const bool tooShort = isTooShort(curve, range, k == 0);
        if (!tooShort) ranges.push_back(range);
        tail.from = tooShort ? range.from : range.to;
    }
    if (!isTooShort(curve, tail, true)) ranges.push_back(tail);
    return ranges;
}

void snapToSplineKnots(const SplineRec* spline, Range& range) {
    const SplineRec* nurb = SplineGetNurb(spline);
    if (!nurb) return;
    const std::span<const double> knots(nurb->knots, nurb->order + nurb->nPts - 1);
    for (double* t : {&range.from, &range.to}) {
        const auto knot =
            std::ranges::find_if(knots, [t](double value) { return std::abs(value - *t) <= kOnKnot; });
        if (knot != knots.end()) *t = *knot;
    }
}

Held<> makeCurvePiece(ObjectHeader* curve, Range range) {
    if (const auto* spline = objectAs<SplineRec>(curve, "spline")) snapToSplineKnots(spline, range);
    ObjectHeader* copy = nullptr;
    if (hostDuplicateObject(curve, &copy) != 0) return {};
    ObjectHeader* made = nullptr;
    const bool cut = hostTrimCurve(copy, range.from, range.to, &made) == 0;
    const Held<> piece(made);
    return cut ? piece : Held<>();
}

// All the pieces or none: a curve must not be deleted unless it is replaced in full.
bool appendPieces(ObjectHeader* curve, const SplitPoints& points, std::vector<Held<>>& pieces) {
    const size_t before = pieces.size();
    for (const Range range : rangesToKeep(curve, points)) {
        pieces.push_back(makeCurvePiece(curve, range));
        if (pieces.back()) continue;
        pieces.resize(before);
        return false;
    }
    return true;
}

TrimmedCurves splitCurves(std::span<ObjectHeader* const> objects, const std::vector<SplitPoints>& points) {
    TrimmedCurves trimmed;
    std::vector<Held<>> pieces;
    std::vector<ObjectHeader*> whole;
    for (size_t i = 0; i < objects.size(); ++i) {
        const bool split = !points[i].empty() && appendPieces(objects[i], points[i], pieces);
        (split ? trimmed.splitCurves : whole).push_back(objects[i]);
    }
    std::vector<ObjectHeader*> members;
    for (const Held<>& piece : pieces) members.push_back(piece.get());
    members.insert(members.end(), whole.begin(), whole.end());
    trimmed.group = groupObjects(members);
    return trimmed;
}

} // namespace

void TrimmedCurves::deleteSplitCurves() const {
    for (ObjectHeader* curve : splitCurves) hostDeleteObject(curve, 0);
}

int trimAtIntersections(const ObjectList* list, TrimmedCurves& trimmed) {
    if (membersOf(list).empty()) return kNoObjects;
    return statusOf([&] {
        const std::vector<ObjectHeader*> objects =
            atSite(kCollectingSite, [&] { return collectListObjects(list); });
        const std::vector<SplitPoints> points = findSplitPoints(objects);
        trimmed = atSite(kPiecesSite, [&] { return splitCurves(objects, points); });
    });
}

} // namespace autoface

void zqTrimAlternative(ObjectList* list, ObjectList** trimmed, int* status) {
    autoface::TrimmedCurves made;
    *status = autoface::trimAtIntersections(list, made);
    made.deleteSplitCurves();
    *trimmed = made.group.release();
}
