// Drawing a spline: its handles, and each segment by the best means that the host has for it.
#include "spline/draw.h"

#include "common/drawing.h"
#include "common/objects.h"
#include "spline/handles.h"
#include "spline/polyline.h"
#include "spline/tool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spline {
namespace {

// The bits of ObjectHeader::displayFlags by which the host asks for markers on the ends of a curve.
enum EndDisplay : std::uint8_t {
    HIDE_START = 0x02,
    HIDE_END = 0x04,
    SHOW_ENDS = 0x08,
    SWAP_ENDS = 0x10,
};

// The host's cubic primitive knows only the patterns below this one.
constexpr int kFirstDocumentPattern = 4;

void drawTangentLines(const SplineRec& curve) {
    const std::span<const SplineHandle> all = handles(curve);
    {
        const DrawingSequence sequence;
        hostSetLinePattern(kDottedLine);
        drawLine(all[0].point, all[1].point);
        drawLine(all[all.size() - 1].point, all[all.size() - 2].point);
    }
    hostSetLinePattern(curve.dashPattern());
}

void DrawSplineHandles(SplineRec& curve) {
    if (!ensureHandles(curve)) return;
    const bool showsAll = curve.hasFlag(OBJECT_HANDLES_SHOWN);
    for (const SplineHandle& handle : handles(curve)) {
        if (handle.isHot())
            hostDrawHandle(handle.point, kHandleHot);
        else if (handle.isSelected())
            hostDrawHandle(handle.point, kHandleSelected);
        else if (showsAll)
            hostDrawHandle(handle.point, kHandlePlain);
    }
    if (showsAll) drawTangentLines(curve);
}

void drawEndMarkers(const SplineRec& curve) {
    Vec3 start = handles(curve).front().point, end = handles(curve).back().point;
    if (curve.displayFlags & SWAP_ENDS) std::swap(start, end);
    if (!(curve.displayFlags & HIDE_START)) hostDrawHandle(start, kHandleEndPoint);
    if (!(curve.displayFlags & HIDE_END)) hostDrawHandle(end, kHandleEndPoint);
}

// False when the ends should be marked and the record has none, so that there is nothing more to draw.
bool drawEditingAids(SplineRec& curve) {
    if (curve.hasFlag(OBJECT_HANDLES_SHOWN | OBJECT_HANDLE_SELECTED) || (curve.flags & SPLINE_HAS_HOT_HANDLE))
        DrawSplineHandles(curve);
    if (curve.displayFlags & SHOW_ENDS) {
        if (!ensureHandles(curve)) return false;
        drawEndMarkers(curve);
    }
    if (curve.flags & SPLINE_SHOWS_POLYGON) SplineToolDrawPolygon(curve);
    return true;
}

void drawAsCubic(const BezierSegment& segment) {
    const auto onScreen = [&](int i) { return worldToScreen(segment.point(i)); };
    hostBeginCurvePath(0, onScreen(0));
    hostDrawBezierTo(onScreen(1), onScreen(2), onScreen(3));
}

void drawAsLines(const BezierSegment& segment) {
    forEachCorner(segment, [](int index, const Vec3& point) {
        if (index == 0)
            hostMovePenTo(point);
        else
            hostDrawLineTo(point);
    });
}

// The power of two that brings the segment's largest weight into [1, 2). Scaling every homogeneous point by
// it leaves the curve as it is and each product exact, and keeps a weight near the largest double from
// overflowing when the view moves it. Where that would carry a weighted coordinate beyond a quarter of the
// doubles' reach (a small weight of a point near the largest double), the scale is the power of two that
// brings the largest weighted coordinate there instead. The largest weight is then at least an eighth, since
// a sound point divided by its weight is a double.
double weightScale(const BezierSegment& segment) {
    constexpr int kQuarterOfReach = std::numeric_limits<double>::max_exponent - 3;
    double largestWeight = 0, largestCoordinate = 0;
    for (int i = 0; i < segment.order(); ++i) {
        const auto [weighted, weight] = segment.weightedPoint(i);
        largestWeight = std::max(largestWeight, std::abs(weight));
        largestCoordinate =
            std::max({largestCoordinate, std::abs(weighted.x), std::abs(weighted.y), std::abs(weighted.z)});
    }
    if (!(largestWeight > 0 && std::isfinite(largestWeight))) return 1.0;
    const double scale = std::ldexp(1.0, -std::ilogb(largestWeight));
    if (!(largestCoordinate > 0 && std::isfinite(largestCoordinate))) return scale;
    return std::min(scale, std::ldexp(1.0, kQuarterOfReach - std::ilogb(largestCoordinate)));
}

void drawAsRational(const BezierSegment& segment) {
    const double scale = weightScale(segment);
    std::array<Vec3, kMaxSplineOrder> onScreen{}; // x, y and weight
    for (int i = 0; i < segment.order(); ++i) {
        const auto [weighted, weight] = segment.weightedPoint(i);
        const double world[] = {weighted.x * scale, weighted.y * scale, weighted.z * scale, weight * scale};
        double view[4];
        hostMapHomogeneousToView(world, view);
        onScreen[i] = {view[0], view[1], view[3]};
    }
    hostBeginCurvePath(0, WeightedPoint({onScreen[0].x, onScreen[0].y, 0}, onScreen[0].z).projected());
    hostDrawRationalBezier(segment.order(), onScreen.data());
}

void DrawSplineSegment(const BezierSegment& segment, int pattern) {
    if (segment.order() == kCubicOrder && !segment.isRational() && pattern < kFirstDocumentPattern)
        drawAsCubic(segment);
    else if (hostGetCurveDrawMode() >= 1)
        drawAsLines(segment);
    else
        drawAsRational(segment);
}

} // namespace

void DrawXPolyLine(const XPolyLine& polyline) {
    if (polyline.nPts <= 0) return;
    hostMovePenTo(polyline.pts[0]);
    for (const Vec3& point : points(polyline).subspan(1)) hostDrawLineTo(point);
}

} // namespace spline

using namespace spline;

void DrawSpline(ObjectHeader* object) {
    const int drawFlags = hostSetDrawFlags(kQueryDrawFlags);
    if (!object) return;
    auto& curve = static_cast<SplineRec&>(*object);
    sendToParent(splineClassId, CM_DRAW, object);
    if (!(drawFlags & kDrawNoHandles) && !drawEditingAids(curve)) return;
    for (int i = 0; i < segmentCount(curve); ++i) DrawSplineSegment({curve, i}, curve.dashPattern());
}
