// The growable point list. Its one data block holds the points, the secondary points, and then their indexes.
#include "spline/polyline.h"

#include "common/host_memory.h"
#include "spline/blocks.h"
#include "spline/compare.h"
#include "spline/evaluate.h"
#include "spline/tool.h"

#include <algorithm>

namespace spline {
namespace {

// Added to the current count, not to the old capacity: a list full at 32 points grows to 64.
constexpr int kPointGrowth = 32;
constexpr int kSecondaryGrowth = 10;

// Far more than any spline can use, and few enough that the size of the block cannot overflow.
constexpr int kLargestCapacity = 1 << 24;

// Needs data, maxPts and maxSec to be set. The 16-bit indexes come last, so their count cannot
// upset the alignment of the points before them.
void SetXPolyLinePointers(XPolyLine& polyline) {
    polyline.pts = static_cast<Vec3*>(polyline.data);
    polyline.secPts = polyline.pts + polyline.maxPts;
    polyline.secIndex = reinterpret_cast<std::int16_t*>(polyline.secPts + polyline.maxSec);
}

} // namespace

bool ResizeXPolyLine(XPolyLine& polyline, int capacity, int secondaryCapacity) {
    // The smaller value tests both for a negative and the larger tests both against the limit.
    if (std::min(capacity, secondaryCapacity) < 0 || std::max(capacity, secondaryCapacity) > kLargestCapacity)
        return false;
    // The new list is built aside, so a failed allocation leaves the old one whole. Counts above
    // the new capacities are cut down to them.
    XPolyLine resized{std::min(polyline.nPts, capacity), capacity, std::min(polyline.nSec, secondaryCapacity),
                      secondaryCapacity};
    resized.data =
        AllocDataBlock(sizeof(Vec3) * capacity + (sizeof(Vec3) + sizeof(std::int16_t)) * secondaryCapacity);
    if (!resized.data) return false;

    SetXPolyLinePointers(resized);
    // Each section is copied by itself, because a change of capacity moves the start of the
    // sections behind it.
    std::copy_n(polyline.pts, resized.nPts, resized.pts);
    std::copy_n(polyline.secPts, resized.nSec, resized.secPts);
    std::copy_n(polyline.secIndex, resized.nSec, resized.secIndex);
    FreeDataBlock(polyline.data);
    polyline = resized;
    return true;
}

void appendDefiningPoints(const SplineRec& curve, XPolyLine& polyline) {
    const SplineRec* const nurb = definingForm(curve);
    if (!nurb) return;
    if (!curve.isInterpolating()) {
        for (int i = 0; i < nurb->nPts; ++i)
            AddPointToXPolyLine(&polyline, controlPoint(*nurb, i).projected());
        return;
    }
    // The ends are evaluated from inside the curve, after 0 and before 1, with the inner knots
    // between them. A cubic with 6 control points has inner knots 4 and 5, which gives 4 points.
    AddPointToXPolyLine(&polyline, pointAt(curve, 0, kAfter));
    for (int i = 0; i < nurb->nPts - kCubicOrder; ++i)
        AddPointToXPolyLine(&polyline, pointAt(curve, nurb->knots[nurb->order + i], kAfter));
    AddPointToXPolyLine(&polyline, pointAt(curve, 1, kBefore));
}

PolyLinePtr SplineDefiningPoints(const SplineRec& curve) {
    const SplineRec* const nurb = definingForm(curve);
    // Room for every control point is also enough for an interpolating curve, which yields two
    // fewer. A record that holds no curve gives an empty list, not null.
    PolyLinePtr polyline(AllocXPolyLine(nurb ? nurb->nPts : 0, 0));
    if (polyline) appendDefiningPoints(curve, *polyline);
    return polyline;
}

} // namespace spline

using namespace spline;

XPolyLine* AllocXPolyLine(int capacity, int secondaryCapacity) {
    void* block;
    if (blkAlloc(sizeof(XPolyLine), block) != 0) return nullptr;
    PolyLinePtr polyline(static_cast<XPolyLine*>(block));
    // ResizeXPolyLine reads the counts and pointers of this fresh header, so the block must come
    // zeroed. If it fails, the owner frees the header.
    return ResizeXPolyLine(*polyline, capacity, secondaryCapacity) ? polyline.release() : nullptr;
}

void FreeXPolyLine(XPolyLine* polyline) {
    if (!polyline) return;
    FreeDataBlock(polyline->data);
    freeBlock(polyline);
}

int AddPointToXPolyLine(XPolyLine* polyline, const Vec3& point) {
    const Vec3 added = point; // it may lie in the block that is about to be replaced
    const int count = polyline->nPts;
    if (count >= polyline->maxPts &&
        !ResizeXPolyLine(*polyline, count + kPointGrowth, polyline->nSec + kSecondaryGrowth))
        return 1;
    // Only the last point is compared, so a list may return to its first point. The answer 1
    // stands for a refused point as well as for lack of memory, and the list may already have
    // grown.
    if (splineCreationType == CreationType::Interpolating && count > 0 &&
        FPSign(distance(polyline->pts[count - 1], added)) == 0)
        return 1;
    polyline->pts[polyline->nPts++] = added;
    return 0;
}
