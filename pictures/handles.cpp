// Selecting and dragging corners.
#include "pictures/handles.h"

#include "common/drawing.h"
#include "common/host_memory.h"
#include "pictures/frame_class.h"
#include "pictures/frame_drawing.h"

namespace pictures {
namespace {

// How a corner follows a drag.
enum Follow { STAYS, ALONG_X, ALONG_Y, FULLY };

// One corner takes its neighbours along their edges, two adjacent ones move their edge across, and any other
// choice moves the whole frame.
std::array<Follow, kCornerCount> followersOf(int selectedCorners) {
    switch (selectedCorners & kAllHandles) {
    case 0b0000: return {STAYS, STAYS, STAYS, STAYS};
    case 0b0001: return {FULLY, ALONG_Y, STAYS, ALONG_X};
    case 0b0010: return {ALONG_Y, FULLY, ALONG_X, STAYS};
    case 0b0100: return {STAYS, ALONG_X, FULLY, ALONG_Y};
    case 0b1000: return {ALONG_X, STAYS, ALONG_Y, FULLY};
    case 0b0011: return {ALONG_Y, ALONG_Y, STAYS, STAYS};
    case 0b0110: return {STAYS, ALONG_X, ALONG_X, STAYS};
    case 0b1100: return {STAYS, STAYS, ALONG_Y, ALONG_Y};
    case 0b1001: return {ALONG_X, STAYS, STAYS, ALONG_X};
    default:     return {FULLY, FULLY, FULLY, FULLY};
    }
}

// An edge that has shrunk to nothing lies along the axis of the frame, so that it can be drawn out again.
Vec3 edgeDirection(const Vec3& edge, const Vec3& axis) {
    constexpr double kRounding = 1e-12;
    return length(edge) > kRounding ? unit(edge) : axis;
}

// The step within the frame that looks the same on the screen; none for a frame that is seen edge on.
std::optional<Vec3> stepInFrame(const HandleEditRecord& edit, const Vec3& displacement) {
    const auto inFrame = [&](const Vec3& v) {
        const Matrix4& axes = edit.frameMatrix;
        return Vec3{dot(v, columnOf(axes, 0)), dot(v, columnOf(axes, 1)), dot(v, columnOf(axes, 2))};
    };
    constexpr Plane kFramePlane{{0, 0, 1}, 0};
    Vec3 step;
    if (hostIntersectLinePlane(inFrame(displacement), inFrame(edit.viewDirection), kFramePlane, nullptr,
                               &step) != 0)
        return std::nullopt;
    return Vec3{step.x, step.y, 0};
}

void moveCorners(PictureFrame& frame, const Vec3& step) {
    const HandleEditRecord& edit = *frame.handleEdit;
    const Vec3 moves[] = {{}, edit.xAxis * dot(step, edit.xAxis), edit.yAxis * dot(step, edit.yAxis), step};
    const auto followers = followersOf(frame.selectedHandles);
    for (int i = 0; i < kCornerCount; ++i) frame.corners[i] += moves[followers[i]];
}

} // namespace

int enumerateHandles(const PictureFrame& frame, int mask, HandleProc visit, void* context, int first) {
    for (int i = 0; i < kCornerCount; ++i)
        if (mask & 1 << i) visit(frame.corners[i], context, first + i);
    return first + kCornerCount;
}

void selectHandle(PictureFrame& frame, const Vec3& handle, int selection, int index) {
    if (index < 0 || index >= kCornerCount) return;
    const int bit = 1 << index;
    switch (selection) {
    case HANDLE_DESELECT: frame.selectedHandles &= ~bit; break;
    case HANDLE_SELECT:   frame.selectedHandles |= bit; break;
    case HANDLE_TOGGLE:   frame.selectedHandles ^= bit; break;
    }
    frame.setFlag(OBJECT_HANDLE_SELECTED, frame.selectedHandles != 0);
    hostDrawHandleState(handle, kHandleSelected, frame.selectedHandles & bit ? kDrawPaint : kDrawErase);
}

void beginHandleMove(PictureFrame& frame) {
    if (frame.handleEdit || !resizeBlock(frame.handleEdit, 1)) return;
    HandleEditRecord& edit = *frame.handleEdit;
    edit.savedCorners = cornersOf(frame);
    if (!frame.hasFlag(OBJECT_HANDLE_SELECTED) || frame.hasFlag(OBJECT_SELECTED)) return;

    const Placement placement(frame);
    hostGetViewDirection(edit.viewDirection);
    edit.frameMatrix = placement.toWorld;
    edit.frameViewMatrix = concatenate(placement.toWorld, *hostGetViewMatrix());
    setCorners(frame, transformed(edit.savedCorners, placement.toFrame));
    edit.xAxis = edgeDirection(frame.corners[1] - frame.corners[0], {1, 0, 0});
    edit.yAxis = edgeDirection(frame.corners[3] - frame.corners[0], {0, 1, 0});
}

void moveHandles(PictureFrame& frame, const Vec3& displacement, int feedbackMode) {
    if (!frame.handleEdit || !frame.handleEdit->isMovingHandles()) return;
    const std::optional<Vec3> step = stepInFrame(*frame.handleEdit, displacement);
    if (!step) return;

    const TransformScope transform;
    hostApplyTransform(frame.handleEdit->frameViewMatrix, kReplaceMapping);
    if (feedbackMode >= 0) drawFeedback(frame, modeBeforeStep(feedbackMode));
    moveCorners(frame, *step);
    if (feedbackMode >= 0) drawFeedback(frame, kDrawXor);
}

void endHandleMove(PictureFrame& frame) {
    if (!frame.handleEdit) return;
    const HandleEditRecord& edit = *frame.handleEdit;
    const Corners moved = cornersOf(frame);
    setCorners(frame, edit.savedCorners);
    hostEraseObject(&frame);
    const Corners placed = edit.isMovingHandles() ? transformed(moved, edit.frameMatrix) : moved;
    // A drag that would leave the frame unsound leaves it as it was.
    moveFrame(frame, placed);

    drawFrameOutline(frame, kDrawErase);
    freeBlock(frame.handleEdit);
    hostRedrawObject(&frame);
}

} // namespace pictures
