// Patches, and the fitting of their control nets to boundary curves: the ring next to the boundary carries
// the cross directions of the corners along it, and the interior is the Coons blend of that ring.
#include "autoface/surfaces/patch.h"

#include "autoface/core/work_memory.h"

namespace autoface {
namespace {

// Holds a surface as one net of weighted points, addressed by (i, j) or by distance from a side,
// and fills it from boundary curves. A ruled patch is complete once two opposite borders are set.
// The other two fittings share fitCubicPatch, which sets the borders, then the inner corners, then
// the rows next to the sides, then the interior. Each step reads points that the earlier ones
// wrote, so the order is fixed. newSurfaceRecord turns the filled patch into an output record.
constexpr int kCubicOrder = 4;
constexpr int kPointSide = 1;

// The axes are orthonormal, so worldToFrame undoes frameToWorld. The default axes are those of the
// world, and with them both leave a vector unchanged.
struct BoundaryFrame {
    Vec3 tangent{1, 0, 0};
    Vec3 across{0, 1, 0};
    Vec3 normal{0, 0, 1};

    Vec3 frameToWorld(const Vec3& local) const {
        return local.x * tangent + local.y * across + local.z * normal;
    }
    Vec3 worldToFrame(const Vec3& v) const { return {dot(tangent, v), dot(across, v), dot(normal, v)}; }
};

// The tangent comes from the neighbours on both sides of `k`, so `k` must lie between 1 and
// countAlong(side) - 2. Only border points are read, which makes the result independent of how far
// the inside is filled.
BoundaryFrame boundaryFrame(Patch& patch, int side, int k) {
    const Vec3 tangent =
        direction(patch.fromSide(side, k + 1).position - patch.fromSide(side, k - 1).position);
    const Vec3 opposite = patch.fromSide((side + 2) % kSideCount, k).position;
    const Vec3 normal = direction(cross(tangent, direction(opposite - patch.fromSide(side, k).position)));
    return {tangent, cross(normal, tangent), normal};
}

double mix(double a, double b, double t) { return (1 - t) * a + t * b; }
Vec3 mix(const Vec3& a, const Vec3& b, double t) { return (1 - t) * a + t * b; }

// The middle one of the three knots that belong to a control point of a cubic.
double parameterOf(const Patch& patch, int side, int k) { return patch.knotsAlong(side)[k + 2]; }

// Each inner corner completes the parallelogram at its corner.
void fillInnerCorners(Patch& patch) {
    for (const auto& [i, innerI] : {std::pair{0, 1}, {patch.uCount - 1, patch.uCount - 2}})
        for (const auto& [j, innerJ] : {std::pair{0, 1}, {patch.vCount - 1, patch.vCount - 2}}) {
            // Both are border points next to the corner. With the corner at (0, 0, 0) and
            // neighbours (1, 0, 0) and (0, 1, 0), the inner point is (1, 1, 0). The plain product
            // of the weights suits corners of weight 1.
            const WeightedPoint a = patch.at(innerI, j);
            const WeightedPoint b = patch.at(i, innerJ);
            patch.at(innerI, innerJ) = {a.position + b.position - patch.at(i, j).position,
                                        a.weight * b.weight};
        }
}

// A side that is a point has no tangent, so its cross directions are blended as they are.
void fillInnerRow(Patch& patch, int side, bool isPoint) {
    const auto frameAt = [&](int k) { return isPoint ? BoundaryFrame{} : boundaryFrame(patch, side, k); };
    const auto crossAt = [&](int k) {
        return frameAt(k).worldToFrame(patch.fromSide(side, k, 1).position -
                                       patch.fromSide(side, k).position);
    };
    const int last = patch.countAlong(side) - 2;
    const Vec3 firstCross = crossAt(1);
    const Vec3 lastCross = crossAt(last);
    // Points 1 and `last` are inner corners and stay as they are. With four points along the side
    // `last` is 2 and nothing is left to fill.
    for (int k = 2; k < last; ++k) {
        // With five points and the knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1, point 2 has the knot 0.5 and
        // gets the mean of the two cross directions. They are mixed in local axes and turned back
        // with the frame at `k`, so the row follows a bending border.
        const double t = parameterOf(patch, side, k);
        patch.fromSide(side, k, 1) = {
            patch.fromSide(side, k).position + frameAt(k).frameToWorld(mix(firstCross, lastCross, t)),
            mix(patch.fromSide(side, 1, 1).weight, patch.fromSide(side, last, 1).weight, t)};
    }
}

void fillInterior(Patch& patch) {
    const int lastI = patch.uCount - 2;
    const int lastJ = patch.vCount - 2;
    for (int i = 2; i < lastI; ++i)
        for (int j = 2; j < lastJ; ++j) {
            const double s = parameterOf(patch, 0, i);
            const double t = parameterOf(patch, 1, j);
            const auto acrossU = [&](int row) {
                return mix(patch.at(1, row).position, patch.at(lastI, row).position, s);
            };
            const Vec3 acrossV = mix(patch.at(i, 1).position, patch.at(i, lastJ).position, t);
            // Both blends contain the bilinear part of the four inner corners, so it is taken off
            // once: for a ring at height 2 this gives 2 + 2 - 2 = 2. Only the ring is read, so the
            // order of the loops does not matter.
            patch.at(i, j) = {acrossU(j) + acrossV - mix(acrossU(1), acrossU(lastJ), t),
                              mix(patch.at(i, 1).weight, patch.at(i, lastJ).weight, t) *
                                  mix(patch.at(1, j).weight, patch.at(lastI, j).weight, s)};
        }
}

std::optional<Patch> fitCubicPatch(const std::array<const WorkingCurve*, kSideCount>& sides,
                                   bool threeSided) {
    Patch patch(*sides[0], *sides[3]);
    // parameterOf and the single inner ring are meant for cubics, so other orders are refused
    // before anything is filled.
    if (patch.uOrder != kCubicOrder || patch.vOrder != kCubicOrder) return std::nullopt;
    // Two sides write each corner point and the later one stays, so the curves must agree there in
    // position and weight.
    for (int side = 0; side < kSideCount; ++side) patch.setBorder(side, *sides[side]);
    fillInnerCorners(patch);
    for (int side = 0; side < kSideCount; ++side) fillInnerRow(patch, side, threeSided && side == kPointSide);
    fillInterior(patch);
    return patch;
}

} // namespace

Patch::Patch(const WorkingCurve& alongU, const WorkingCurve& alongV)
    : rational(alongU.rational || alongV.rational), uOrder(alongU.order), vOrder(alongV.order),
      uCount(alongU.count()), vCount(alongV.count()), uKnots(alongU.knots), vKnots(alongV.knots) {
    // The product is formed in 64 bits because it could overflow an int. A net whose size in bytes
    // would exceed INT32_MAX is treated as memory running out.
    if (int64_t{uCount} * vCount > INT32_MAX / int{sizeof(WeightedPoint)}) throw std::bad_alloc();
    net.resize(uCount * vCount);
}

// v changes fastest in the net. With uCount 3 and vCount 4, the border point k = 1 has index 4 on
// side 0, 9 on side 1, 7 on side 2 and 1 on side 3.
int Patch::indexFromSide(int side, int k, int depth) const {
    switch (side) {
    case 0:  return k * vCount + depth;
    case 1:  return (uCount - 1 - depth) * vCount + k;
    case 2:  return k * vCount + vCount - 1 - depth;
    default: return depth * vCount + k;
    }
}

// The curve needs at least countAlong(side) points. Its own knots are ignored, so it must already
// match those of the patch.
void Patch::setBorder(int side, const WorkingCurve& curve) {
    rational = rational || curve.rational;
    for (int k = 0; k < countAlong(side); ++k) fromSide(side, k) = curve.points[k];
}

WorkingCurve Patch::border(int side) const {
    WorkingCurve curve{side % 2 == 0 ? uOrder : vOrder, rational, {}, knotsAlong(side)};
    for (int k = 0; k < countAlong(side); ++k) curve.points.push_back(net[indexFromSide(side, k, 0)]);
    return curve;
}

GcSurface* newSurfaceRecord(const Patch& patch) {
    auto* surface = newRecord<GcSurface>(GC_SURFACE);
    surface->surfaceKind = patch.kind;
    surface->rational = patch.rational;
    surface->uPoles = patch.uPoles;
    surface->vPoles = patch.vPoles;
    surface->uOrder = patch.uOrder;
    surface->vOrder = patch.vOrder;
    surface->uCount = patch.uCount;
    surface->vCount = patch.vCount;
    storeControlPoints(*surface, patch.net);
    surface->uKnots = newArrayOf(patch.uKnots);
    surface->vKnots = newArrayOf(patch.vKnots);
    return surface;
}

Patch fitRuledPatch(const WorkingCurve& bottom, const WorkingCurve& top) {
    // The segment lends only its order, knots and number of points across; its own points are not
    // used.
    Patch patch(bottom, segmentCurve({}, {}));
    patch.setBorder(0, bottom);
    patch.setBorder(2, top);
    return patch;
}

std::optional<Patch> fitThreeSidedPatch(const WorkingCurve& bottom, const WorkingCurve& top,
                                        const WorkingCurve& left) {
    // The copy keeps the order, knots and point count of `left`, so that the side that is a point
    // matches the side opposite.
    WorkingCurve point = left;
    std::ranges::fill(point.points, bottom.points.back());
    return fitCubicPatch({&bottom, &point, &top, &left}, true);
}

std::optional<Patch> fitFourSidedPatch(const WorkingCurve& bottom, const WorkingCurve& right,
                                       const WorkingCurve& top, const WorkingCurve& left) {
    return fitCubicPatch({&bottom, &right, &top, &left}, false);
}

} // namespace autoface
