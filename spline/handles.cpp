// Handles are built when they are first needed, and dropped again when none is selected or hot.
#include "spline/handles.h"

#include "host/drawing.h"
#include "host/tracking.h"
#include "spline/blocks.h"
#include "spline/compare.h"
#include "spline/dump.h"
#include "spline/evaluate.h"

#include <algorithm>

namespace spline {
namespace {

// Handles 0 and count - 1 lie on the ends of the curve, 1 and count - 2 are their tangent handles,
// and those between lie on the curve at knots. With 6 handles the inner ones are 2 and 3.
constexpr int kFirstInnerHandle = 2;

// Overwrites the old pointer without freeing it, so the curve must own no handles here. A failed
// allocation leaves a count of 0, which makes every loop over the handles do nothing.
bool allocateHandles(SplineRec& curve, int count) {
    curve.control = static_cast<SplineHandle*>(AllocDataBlock(sizeof(SplineHandle) * count));
    curve.nControl = curve.control ? count : 0;
    return curve.control != nullptr;
}

void BuildSplineHandles(SplineRec& curve, const SplineRec& nurb) {
    const int count = handleCount(nurb);
    if (!allocateHandles(curve, count)) return;
    curve.control[0].point = pointAt(nurb, 0, kAfter);
    for (int i = kFirstInnerHandle; i < count - 2; ++i) {
        const double t = handleKnot(nurb, i);
        // The first handle at a knot takes the point before it and a repeat the point after, so a
        // curve that jumps there gets a handle on both sides. Handle knots 0.3, 0.5, 0.5 at inner
        // indices 3 to 5 end in before, then after.
        curve.control[i].point = pointAt(nurb, t, FPCmp(t, handleKnot(nurb, i - 1)) != 0 ? kBefore : kAfter);
    }
    curve.control[count - 1].point = pointAt(nurb, 1, kBefore);
    SplineTanControl(&curve, curve.control[1].point, curve.control[count - 2].point);
}

// The count is read anew at each step, because a visit may deselect a handle and so drop them all.
int enumerate(SplineRec& curve, HandleProc visit, void* context, int first, bool selectedOnly) {
    ensureHandles(curve);
    // Taken before the visits, which may bring the count to 0. Handles that are skipped as not
    // selected keep their numbers too: from 10, six handles answer 16.
    const int next = first + curve.nControl;
    for (int i = 0; i < curve.nControl; ++i)
        if (!selectedOnly || curve.control[i].isSelected()) visit(curve.control[i].point, context, first + i);
    return next;
}

SplineHandle* handleAt(const SplineRec& curve, int index) {
    return index >= 0 && index < curve.nControl ? &curve.control[index] : nullptr;
}

bool anySelected(const SplineRec& curve) {
    return std::ranges::any_of(handles(curve), &SplineHandle::isSelected);
}

bool anyHot(const SplineRec& curve) { return std::ranges::any_of(handles(curve), &SplineHandle::isHot); }

void selectHandle(SplineRec& curve, SplineHandle& handle) {
    handle.flags |= SPLINE_HANDLE_SELECTED;
    curve.setFlag(OBJECT_HANDLE_SELECTED);
    hostDrawMarker(handle.point, kMarkerSquare);
}

void deselectHandle(SplineRec& curve, SplineHandle& handle) {
    handle.flags &= ~SPLINE_HANDLE_SELECTED;
    hostDrawHandleState(handle.point, kHandleSelected, kDrawErase);
    if (anySelected(curve)) return;
    curve.clearFlag(OBJECT_HANDLE_SELECTED);
    // Must stay the last step: it frees the block that `handle` refers to.
    if (!anyHot(curve)) DropSplineHandles(curve);
}

// Merges two lists of ascending knots, stepping past the smaller one, or both when equal, so
// repeated knots pair off one to one. Old knots 0.25, 0.5 against new 0.25, 0.4, 0.5 pass on both
// flags and leave the handle at 0.4 as it was built.
void transferInnerFlags(const SplineRec& old, SplineRec& edited) {
    const SplineRec& oldNurb = *SplineGetNurb(&old);
    const SplineRec& newNurb = *SplineGetNurb(&edited);
    for (int from = kFirstInnerHandle, to = from; from < old.nControl - 2 && to < edited.nControl - 2;) {
        const int order = FPCmp(handleKnot(oldNurb, from), handleKnot(newNurb, to));
        if (order == 0) edited.control[to].flags = old.control[from].flags;
        if (order <= 0) ++from;
        if (order >= 0) ++to;
    }
}

} // namespace

bool ensureHandles(SplineRec& curve) {
    MakeSplineControl(&curve);
    return curve.nControl > 0;
}

// The null pointer is what lets MakeSplineControl build the handles anew later.
void DropSplineHandles(SplineRec& curve) {
    FreeDataBlock(curve.control);
    curve.control = nullptr;
    curve.nControl = 0;
}

bool CopySplineHandles(const SplineRec& source, SplineRec& copy) {
    if (source.nControl == 0) return true;
    if (!allocateHandles(copy, source.nControl)) return false;
    std::ranges::copy(handles(source), copy.control);
    return true;
}

int EnumSplineHandles(SplineRec& curve, HandleProc visit, void* context, int first) {
    return enumerate(curve, visit, context, first, false);
}

int EnumSelectedHandles(SplineRec& curve, HandleProc visit, void* context, int first) {
    return enumerate(curve, visit, context, first, true);
}

void SelectSplineHandle(SplineRec& curve, int mode, int index) {
    if (mode == HANDLE_SELECT) ensureHandles(curve);
    SplineHandle* const handle = handleAt(curve, index);
    if (!handle) return;
    // Settled into one of the other modes before either is tested, so a toggle cannot select and
    // then deselect.
    if (mode == HANDLE_TOGGLE) mode = handle->isSelected() ? HANDLE_DESELECT : HANDLE_SELECT;
    if (mode == HANDLE_SELECT) selectHandle(curve, *handle);
    if (mode == HANDLE_DESELECT) deselectHandle(curve, *handle);
}

void SetSplineHandleHot(SplineRec& curve, bool on, int index) {
    if (on) ensureHandles(curve);
    SplineHandle* const handle = handleAt(curve, index);
    if (!handle) return;
    if (on && !handle->isHot()) {
        handle->flags |= SPLINE_HANDLE_HOT;
        curve.flags |= SPLINE_HAS_HOT_HANDLE;
    } else {
        handle->flags &= ~SPLINE_HANDLE_HOT;
        // The curve's flag stays as long as another handle is hot.
        if (!anyHot(curve)) curve.flags &= ~SPLINE_HAS_HOT_HANDLE;
    }
    hostDrawHandleState(handle->point, kHandleHot, handle->isHot() ? kDrawPaint : kDrawErase);
}

void TransferHandleFlags(const SplineRec& old, SplineRec& edited) {
    if (old.hasFlag(OBJECT_HANDLES_SHOWN)) edited.setFlag(OBJECT_HANDLES_SHOWN);
    if (old.nControl == 0 || !ensureHandles(edited)) return;
    const std::span<const SplineHandle> from = handles(old);
    const std::span<SplineHandle> to = handles(edited);
    // Ends and tangent handles are matched by position, counted from the nearer end, because an
    // edit may change the number of inner handles: of 6 and 8 handles, old 4 goes to new 6.
    to.front().flags = from.front().flags & ~SPLINE_HANDLE_HOT;
    to[1].flags = from[1].flags;
    transferInnerFlags(old, edited);
    to[to.size() - 2].flags = from[from.size() - 2].flags;
    to.back().flags = from.back().flags & ~SPLINE_HANDLE_HOT;

    if (anySelected(edited)) edited.setFlag(OBJECT_HANDLE_SELECTED);
    if (anyHot(edited)) edited.flags |= SPLINE_HAS_HOT_HANDLE;
}

} // namespace spline

using namespace spline;

void MakeSplineControl(SplineRec* curve) {
    // Handles that exist are kept, with their flags; without a defining form none are made.
    const SplineRec* const nurb = curve->control ? nullptr : definingForm(*curve);
    if (!nurb) return;
    if (nurb != curve) checkPair(*curve, *nurb);
    BuildSplineHandles(*curve, *nurb);
    // A tangent handle may lie beyond the range of doubles while the curve does not: such a curve shows no
    // handles, and stays sound.
    if (!handlesAreSound(*curve)) DropSplineHandles(*curve);
}

void SplineTanControl(const SplineRec* curve, Vec3& atStart, Vec3& atEnd) {
    const double degree = curve->order - 1;
    // For a cubic that starts at the origin with derivative (3, 0, 0), the handle lies at (1, 0,
    // 0). At the end the same share is subtracted, since the derivative points out of the curve
    // there.
    atStart = pointAt(*curve, 0, kAfter) + derivativeAt(*curve, 0, 1, kAfter) / degree;
    atEnd = pointAt(*curve, 1, kBefore) - derivativeAt(*curve, 1, 1, kBefore) / degree;
}
