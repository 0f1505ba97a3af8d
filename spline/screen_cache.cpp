// The screen cache holds the points that the host itself would draw the curve through, caught by its drawing
// hooks.
#include "spline/screen_cache.h"

#include "common/drawing.h"
#include "common/guards.h"
#include "common/host_memory.h"
#include "spline/draw.h"
#include "spline/handles.h"
#include "spline/transform.h"

#include <algorithm>

namespace spline {

// A polyline of pixels, in drawing order.
struct PointRun {
    int count;
    int capacity;
    PixelPoint* points;
};

struct ScreenCache {
    const ViewRecord* view;
    std::uint32_t stamp;
    PointRun run;
};

namespace {

// The host draws curves whose control points lie within this many pixels of the origin.
constexpr double kDrawableRange = 500000;

// No window is larger.
constexpr double kLargestWindow = 16000;

constexpr int kExpectedDepth = 5;

// The run that the drawing hooks fill; they have no context of their own.
PointRun* currentRun = nullptr;

// Without memory the point is left out, which only makes the polyline coarser.
void AppendRunPoint(PointRun& run, const PixelPoint& point) {
    constexpr int kFirstCapacity = 32;
    if (run.count == run.capacity) {
        const auto capacity = checkedProduct(std::max(run.capacity, kFirstCapacity), 2);
        if (!capacity || !resizeBlock(run.points, *capacity)) return;
        run.capacity = *capacity;
    }
    run.points[run.count++] = point;
}

PixelPoint truncated(const Vec3& point) { return {truncateTo(point.x), truncateTo(point.y)}; }

void CaptureViewPoint(void*, const void* point) {
    AppendRunPoint(*currentRun, truncated(*static_cast<const Vec3*>(point)));
}

void CaptureDevicePoint(void*, const void* point) {
    AppendRunPoint(*currentRun, *static_cast<const PixelPoint*>(point));
}

// Draws the pieces of the segment that the host can take; of a larger piece only what may reach the window.
void ClipBezier2D(const PlaneCubic& cubic, int depth) {
    for (int i = 0; i < PlaneCubic::kPoints; ++i)
        if (!isFinite(cubic.point(i))) return;
    if (depth > kExpectedDepth) hostPostAlert(0, "TDeep recursion in ClipBezier2D", nullptr);

    const Bounds box = cubic.controlBox();
    if (maxNorm(box.min) <= kDrawableRange && maxNorm(box.max) <= kDrawableRange) {
        hostBeginCurvePath(0, cubic.point(0));
        hostDrawBezierTo(cubic.point(1), cubic.point(2), cubic.point(3));
    } else if (box.max.x > 0 && box.min.x < kLargestWindow && box.max.y > 0 && box.min.y < kLargestWindow) {
        const auto [left, right] = cubic.halves();
        ClipBezier2D(left, depth + 1);
        ClipBezier2D(right, depth + 1);
    }
}

void captureCubic(const SplineRec& inView, PointRun& run) {
    const ScopedValue capturing(currentRun, &run);
    const DrawHookScope viewPoints(kScreenPointHook, CaptureViewPoint);
    const DrawHookScope pixels(kPixelHook, CaptureDevicePoint);
    for (int i = 0; i < inView.nSegs; ++i) ClipBezier2D(PlaneCubic::fromSegment(inView, i), 0);
}

void sampleRational(const SplineRec& inView, PointRun& run) {
    for (int i = 0; i < inView.nSegs; ++i)
        forEachCorner({inView, i}, [&](int, const Vec3& point) { AppendRunPoint(run, truncated(point)); });
}

void BuildScreenCache(SplineRec& curve) {
    FreeScreenCache(curve);
    const SplinePtr inView = segmentCount(curve) > 0 ? copyOneForm(curve) : nullptr;
    ScreenCache* const cache = inView ? allocateBlock<ScreenCache>() : nullptr;
    if (!cache) return;

    curve.screenCache = cache;
    cache->view = hostGetCurrentView();
    cache->stamp = hostGetViewStamp(cache->view);
    transformPair(*inView, *hostGetViewMatrix());
    if (inView->isRational())
        sampleRational(*inView, cache->run);
    else
        captureCubic(*inView, cache->run);
}

bool isCurrent(const ScreenCache* cache) {
    return cache && cache->view == hostGetCurrentView() && cache->stamp == hostGetViewStamp(cache->view);
}

// The points lie a few pixels apart, so the box of two neighbours stands for the curve between them.
bool runMeets(const PointRun& run, const PixelRect& rect) {
    const std::span<const PixelPoint> pixels(run.points, run.count);
    return std::ranges::adjacent_find(pixels, [&](const PixelPoint& a, const PixelPoint& b) {
               return std::max(a.x, b.x) >= rect.left && std::min(a.x, b.x) <= rect.right &&
                      std::max(a.y, b.y) >= rect.top && std::min(a.y, b.y) <= rect.bottom;
           }) != pixels.end();
}

bool tangentHandleInRect(SplineRec& curve) {
    return curve.hasFlag(OBJECT_HANDLES_SHOWN) && ensureHandles(curve) &&
           (hostIsPointInSelectionRect(curve.control[1].point) == -1 ||
            hostIsPointInSelectionRect(curve.control[curve.nControl - 2].point) == -1);
}

} // namespace

bool SplineRectHit(SplineRec& curve) {
    if (curve.order != kCubicOrder) return true;
    if (!isCurrent(curve.screenCache)) BuildScreenCache(curve);
    if (curve.screenCache && runMeets(curve.screenCache->run, *hostGetSelectionRect())) return true;
    return tangentHandleInRect(curve);
}

void FreeScreenCache(SplineRec& curve) {
    if (!curve.screenCache) return;
    freeBlock(curve.screenCache->run.points);
    freeBlock(curve.screenCache);
}

} // namespace spline
