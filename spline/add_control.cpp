// From a pick to a new knot in both forms of the picked splines.
#include "spline/add_control.h"

#include "common/drawing.h"
#include "common/objects.h"
#include "spline/compare.h"
#include "spline/evaluate.h"
#include "spline/handles.h"
#include "spline/knots.h"
#include "spline/nearest.h"
#include "spline/refine.h"

#include <cstdlib>
#include <vector>

namespace spline {
namespace {

// Turns a pick on the screen into a knot in each spline found there. addControlAt gathers the
// splines, maps the picked point back to pixels and looks for the nearest parameter on each curve.
// SnapToBreakpoint may move that parameter to a break that is close on the screen, and addKnot
// inserts it into the Bezier form and its NURB sibling, which have to stay in step.
constexpr std::size_t kMaxPickedSplines = 4;
constexpr int kSnapPixels = 4;

// Ends the search for the picked parameter after one halving of a piece a few pixels long.
constexpr double kCoarsePick = 1e30;

struct PickedSplines {
    std::vector<SplineRec*> splines;
    Vec3 point;
};

PickedSplines SplinePickAt(const PixelPoint& pixel) {
    PickRequest request{};
    hostInitPick(&request);
    // Ends the pick on every way out, an exception from the vector included.
    const ScopeExit ending([&] { hostEndPick(&request); });
    request.pixel = pixel;
    hostSetPickPoint(&request);
    hostRunPick(&request);

    PickedSplines picked{{}, request.worldPoint};
    // The limit counts splines, so other objects at the pixel are passed over without using it up.
    for (int i = 0; i < request.count && picked.splines.size() < kMaxPickedSplines; ++i)
        if (auto* const curve = objectAs<SplineRec>(request.objects[i], kSplineClassName))
            picked.splines.push_back(curve);
    return picked;
}

PixelPoint pixelOf(const Vec3& world) {
    PixelPoint pixel;
    hostMapWorldToPixel(world, pixel);
    return pixel;
}

bool areNeighbours(const PixelPoint& a, const PixelPoint& b) {
    // Widened before subtracting, since the difference of two far coordinates may not fit an int.
    const long long dx = std::llabs(0LL + a.x - b.x), dy = std::llabs(0LL + a.y - b.y);
    // Estimates the distance without a root, as the longer offset plus half the shorter. Offsets
    // of 3 and 1 give 3 and count as near; 3 and 2 give 4 and do not.
    return std::max(dx, dy) + std::min(dx, dy) / 2 < kSnapPixels;
}

double SnapToBreakpoint(const SplineRec& bezier, double t) {
    const std::span<const double> ends =
        breakpoints(bezier).subspan(FindBreakSpan(t, breakpoints(bezier), kBefore), 2);
    // Answers the stored break instead of a value that merely compares equal to it.
    if (FPCmp(t, ends[1]) == 0) return ends[1];
    // Closeness is measured in pixels, so the range of parameters that snap shrinks as the view is
    // enlarged.
    const PixelPoint picked = pixelOf(pointAt(bezier, t, kBefore));
    for (const double breakpoint : ends)
        if (areNeighbours(picked, pixelOf(pointAt(bezier, breakpoint, kAfter)))) return breakpoint;
    return t;
}

void addKnot(SplineRec& bezier, double t) {
    SplineRec& nurb = *bezier.sibling;
    // A cubic, of order 4, takes a knot at most three times at one parameter. A pick on a full one
    // changes nothing.
    if (KnotMultiplicity(knotVector(nurb), t) >= bezier.order - 1) return;
    // With room in the NURB form first, either both forms get the knot or neither does.
    if (!SplineResize(nurb, nurb.nPts + 1)) return;
    // Has to come before the insertion, while the curve still has the shape that is on the screen.
    hostDrawWithProc(nullptr, kDrawErase, DrawSpline, &bezier);
    // The NURB form is touched only after the Bezier form has taken the break, and the handles are
    // dropped only when both have changed.
    if (InsertBezierBreak(bezier, t) && insertKnot(nurb, t)) DropSplineHandles(bezier);
    hostDrawWithProc(nullptr, kDrawPaint, DrawSpline, &bezier);
}

} // namespace

bool addControlAt(const PixelPoint& pixel) {
    const PickedSplines picked = SplinePickAt(pixel);
    if (picked.splines.empty()) return false;
    const PixelPoint at = pixelOf(picked.point);
    for (SplineRec* const curve : picked.splines) {
        const auto hit = hitCurve(curve, {double(at.x), double(at.y), 0}, kCoarsePick);
        if (hit && definingForm(*curve)) addKnot(*curve, SnapToBreakpoint(*curve, hit->t));
    }
    return true;
}

} // namespace spline
