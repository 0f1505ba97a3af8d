// A drag adds a bump (bump.h) times a displacement to the curve, scaled so that the handle follows the mouse.
// It works on a copy in view coordinates, which is previewed while the mouse moves and changed once, at the
// end.
#include "spline/handle_move.h"

#include "common/drawing.h"
#include "common/guards.h"
#include "common/host_memory.h"
#include "common/matrix4.h"
#include "spline/compare.h"
#include "spline/drag_preview.h"
#include "spline/dump.h"
#include "spline/evaluate.h"
#include "spline/handles.h"
#include "spline/my_curve.h"
#include "spline/refine.h"
#include "spline/transform.h"

#include <algorithm>
#include <array>
#include <memory>

namespace spline {
namespace {

constexpr int kMoveSetUp = -1;
constexpr int kNotEdited = 1;

struct Drag {
    MoveRegion region;
    Matrix4 toView;
    SplinePtr viewCopy;
    SplinePtr bump;
    DragPreview preview;
    double scale;     // from the handle's displacement to that of the bump
    Vec3 handlePoint; // where the handle is now, in the world
    Vec3 startInView; // where it was at first
    Vec3 displacement{};
    bool drawn = false;
};

} // namespace

struct HandleMoveState {
    std::unique_ptr<Drag> drag; // null when there is nothing to move
};

namespace {

// Set while a message works on a move, so that drawing cannot begin another.
bool busy = false;

// A line of two points has the handles start, end, start, end.
void beginTwoPointMove(SplineRec& line) {
    line.flags |= SPLINE_TWO_POINT_MOVE;
    if (line.nControl != 4) return;
    // Unequal weights put the tangent handles elsewhere on the line.
    line.control[1].point = line.control[3].point;
    line.control[2].point = line.control[0].point;
}

// A step that would take a handle beyond the range of doubles is not taken, so that the line stays sound.
void moveTwoPoints(SplineRec& line, const Vec3& step) {
    SplineHandle* const handle = line.control;
    std::array<Vec3, 4> moved{handle[0].point, handle[1].point, handle[2].point, handle[3].point};
    for (const int end : {0, 1}) {
        if (!handle[end].isSelected() && !handle[end + 2].isSelected()) continue;
        moved[end] += step;
        moved[end + 2] += step;
    }
    if (!std::ranges::all_of(moved, [](const Vec3& point) { return isFinite(point); })) return;

    const DrawingSequence sequence(kDrawXor);
    drawLine(handle[0].point, handle[1].point);
    for (std::size_t i = 0; i < moved.size(); ++i) handle[i].point = moved[i];
    drawLine(handle[0].point, handle[1].point);
}

void endTwoPointMove(SplineRec& line) {
    SplineRec* slot = &line;
    if (line.nControl > 0)
        TwoPointSpline(&slot, line.control[0].point.data(), line.control[1].point.data(), false);
    line.flags &= ~SPLINE_TWO_POINT_MOVE;
    line.setFlag(OBJECT_OUT_OF_DATE);
}

bool isTwoPointMove(const SplineRec& curve) {
    return (curve.flags & SPLINE_TWO_POINT_MOVE) && curve.nPts == 2;
}

// How far the bump's displacement must go for the handle to go one unit. A tangent handle lies a third of the
// derivative from its end of the curve. Nothing when the bump does not move the handle.
std::optional<double> handleScale(const SplineRec& bump, const MoveRegion& region) {
    if (region.tangent) {
        const double degree = bump.order - 1;
        return safeDivide(region.isAtStart() ? degree : -degree, bumpValue(bump, region.th, 1)).value_or(0.0);
    }
    const double height = bumpValue(bump, region.th);
    if (FPCmp(height, 0) != 0) return 1 / height;
    hostDebugPrint("SplinePtMvInit %d: zero divided! ", 368);
    return std::nullopt;
}

std::unique_ptr<Drag> setUpDrag(SplineRec& curve, const Vec3& grip) {
    const auto region = FindMoveRegion(curve, *curve.sibling, grip);
    if (!region) return nullptr;
    SplinePtr viewCopy(static_cast<SplineRec*>(CurveViewCopy(&curve).release()));
    SplinePtr bump = viewCopy ? makeBump(*viewCopy->sibling, *region) : nullptr;
    const auto scale = bump ? handleScale(*bump, *region) : std::nullopt;
    if (!scale) return nullptr;

    const Matrix4 toView = *hostGetViewMatrix();
    const Vec3 handlePoint = curve.control[region->handle].point;
    DragPreview preview(*viewCopy, *bump, *region);
    return std::make_unique<Drag>(Drag{*region, toView, std::move(viewCopy), std::move(bump),
                                       std::move(preview),
                                       *scale * weightedPointAt(curve, region->th, kBefore).weight,
                                       handlePoint, transformPoint(toView, handlePoint)});
}

void drawTangentLine(const SplineRec& curve, const Drag& drag, const Vec3& handlePoint) {
    const DrawingSequence sequence(kDrawXor);
    hostSetLinePattern(kDottedLine);
    const Vec3 curveEnd = pointAt(curve, drag.region.th, kAfter);
    if (drag.drawn) drawLine(curveEnd, drag.handlePoint);
    drawLine(curveEnd, handlePoint);
}

// The curve with the drag's displacement applied, back in the world; null when it cannot be made.
SplinePtr applyDrag(Drag& drag) {
    Matrix4 toWorld;
    if (hostMatInvert(4, drag.toView.data(), toWorld.data(), true) != 0) return nullptr;
    SplinePtr nurb(unlinkSibling(*drag.viewCopy));
    if (!ApplyRegionBump(*nurb, *drag.bump, drag.displacement)) return nullptr;
    transformPair(*nurb, toWorld);
    return withBezierForm(std::move(nurb));
}

// Whether the dragged curve can take the place of the old one, with the handles that it will show.
bool isPlaceable(SplineRec& curve) {
    ensureHandles(curve); // a curve without handles has nothing more to check
    return isSound(curve);
}

} // namespace

int BeginHandleMove(SplineRec& curve, const Vec3& grip) {
    if (curve.hasFlag(OBJECT_SELECTED) || busy) return kNotEdited;
    if (curve.nPts == 2) {
        beginTwoPointMove(curve);
        return kMoveSetUp;
    }
    if (curve.order != kCubicOrder || !curve.isBezierForm() || !definingForm(curve)) return kNotEdited;

    const ScopedValue working(busy, true);
    curve.flags &= ~SPLINE_TWO_POINT_MOVE;
    freeMoveState(curve);
    void* block = nullptr;
    if (hostAllocMem(&block, nullptr, 1, sizeof(HandleMoveState)) != 0) return kNotEdited;
    curve.editblock = new (block) HandleMoveState;
    curve.editblock->drag = setUpDrag(curve, grip);
    return kMoveSetUp;
}

void MoveHandles(SplineRec& curve, const Vec3& step, int feedbackMode) {
    if (isTwoPointMove(curve) && curve.nControl > 0) return moveTwoPoints(curve, step);
    if (!curve.editblock) return hostDebugPrint("spline state error\n");
    if (!curve.editblock->drag) return;

    const ScopedValue working(busy, true);
    Drag& drag = *curve.editblock->drag;
    const Vec3 handlePoint = drag.handlePoint + step;
    const Vec3 displacement = (transformPoint(drag.toView, handlePoint) - drag.startInView) * drag.scale;
    if (!allFinite({displacement.data(), 3})) return; // a step beyond the range of doubles is not taken
    drag.displacement = displacement;
    if (drag.region.tangent) drawTangentLine(curve, drag, handlePoint);
    drag.preview.moveTo(drag.displacement, feedbackMode >= 0);
    drag.handlePoint = handlePoint;
    drag.drawn = true;
}

void EndHandleMove(SplineRec& curve, SplineRec** edited) {
    if (curve.hasFlag(OBJECT_SELECTED)) return;
    if (isTwoPointMove(curve)) return endTwoPointMove(curve);
    if (!curve.editblock) return;

    const std::unique_ptr<Drag> drag = std::move(curve.editblock->drag);
    freeMoveState(curve);
    SplinePtr result = drag ? applyDrag(*drag) : nullptr;
    if (!result || !isPlaceable(*result)) return;
    copyGenericData(curve, *result);
    checkPair(*result, *result->sibling);
    result->clearFlag(OBJECT_SELECTED);
    TransferHandleFlags(curve, *result);
    *edited = result.release();
}

void freeMoveState(SplineRec& curve) {
    if (!curve.editblock) return;
    std::destroy_at(curve.editblock);
    freeBlock(curve.editblock);
}

} // namespace spline
