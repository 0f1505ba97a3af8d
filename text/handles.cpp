// The four corner handles of a text's box, which resize it or move it.
#include "common/matrix4.h"
#include "host/drawing.h"
#include "text/frame.h"
#include "text/line_table.h"
#include "text/soundness.h"
#include "text/text_class.h"

#include <cmath>
#include <optional>

namespace texts {

namespace {

constexpr int kHandleCount = 4;

// What a displacement, measured along the box's axes, does to it.
enum HandleEffect : std::uint8_t {
    SHIFT_X = 0x01,
    SHIFT_Y = 0x02,
    RESIZE_X = 0x04,
    RESIZE_Y = 0x08,
    AGAINST_X = 0x10, // the width shrinks as x grows
    AGAINST_Y = 0x20,

    LEFT = SHIFT_X | RESIZE_X | AGAINST_X,
    RIGHT = RESIZE_X,
    TOP = SHIFT_Y | RESIZE_Y,
    BOTTOM = RESIZE_Y | AGAINST_Y,
    WHOLE = SHIFT_X | SHIFT_Y,
};

// By the mask of selected handles: one moves a corner, two neighbours a side, and any others the whole box.
constexpr std::uint8_t kEffects[] = {0,      TOP | LEFT, TOP | RIGHT,    TOP,   BOTTOM | LEFT, LEFT,
                                     WHOLE,  WHOLE,      BOTTOM | RIGHT, WHOLE, RIGHT,         WHOLE,
                                     BOTTOM, WHOLE,      WHOLE,          WHOLE};

std::array<Vec3, kHandleCount> handlePoints(const TextObject& text) {
    std::array<Vec3, kHandleCount> points = boxCorners(text);
    std::swap(points[2], points[3]);
    return points;
}

void drawMarkers(const TextObject& text, unsigned mask, int kind, int mode) {
    const std::array<Vec3, kHandleCount> points = handlePoints(text);
    for (int index = 0; index < kHandleCount; ++index)
        if (mask & (1u << index)) hostDrawHandleState(points[index], kind, mode);
}

void eraseFrameAndMarkers(TextObject& text) {
    DrawFrame(text, kDrawErase);
    drawSelectedMarkers(text, kDrawErase);
    drawBoxMarkers(text, kDrawErase);
}

// How many times the axis the displacement goes along it. An axis whose square overflows is made a unit
// first.
double stepsAlong(const Vec3& axis, double axisLength, const Vec3& displacement) {
    double steps = 0;
    if (std::isfinite(lengthSquared(axis)))
        hostSafeDivide(dot(displacement, axis), lengthSquared(axis), &steps);
    else
        hostSafeDivide(dot(displacement, axis / axisLength), axisLength, &steps);
    return steps;
}

// None for a displacement that is not finite.
std::optional<BoxPlacement> resizedBox(const TextObject& text, const Vec3& displacement) {
    const unsigned effect = kEffects[text.textFlags & TEXT_HANDLE_MASK];
    const Vec3 xAxis = columnOf(text.transform, 0), yAxis = columnOf(text.transform, 1);
    const double dx = stepsAlong(xAxis, axisLength(text.transform, 0), displacement);
    const double dy = stepsAlong(yAxis, axisLength(text.transform, 1), displacement);
    BoxPlacement resized = placementOf(text);
    Vec3 origin = columnOf(text.transform, 3);
    if (effect & SHIFT_X) origin += xAxis * dx;
    if (effect & SHIFT_Y) origin += yAxis * dy;
    moveOriginTo(resized.transform, origin);
    if (effect & RESIZE_X) resized.width = std::max(text.boxWidth + (effect & AGAINST_X ? -dx : dx), 0.0);
    if (effect & RESIZE_Y) resized.height = std::max(text.boxHeight + (effect & AGAINST_Y ? -dy : dy), 0.0);
    if (!isFinite(displacement)) return std::nullopt;
    return resized;
}

} // namespace

void drawSelectedMarkers(const TextObject& text, int mode) {
    drawMarkers(text, text.textFlags, kHandleSelected, mode);
}

void drawBoxMarkers(const TextObject& text, int mode) {
    if (text.hasFlag(OBJECT_HANDLES_SHOWN)) drawMarkers(text, TEXT_HANDLE_MASK, kHandlePlain, mode);
}

int enumerateHandles(const TextObject& text, unsigned mask, HandleProc visit, void* context, int first) {
    const std::array<Vec3, kHandleCount> points = handlePoints(text);
    for (int index = 0; index < kHandleCount; ++index)
        if (mask & (1u << index)) visit(points[index], context, first + index);
    return first + kHandleCount;
}

int selectHandle(TextObject& text, const Vec3* point, int how, int index) {
    if (index < 0 || index >= kHandleCount) return 0;
    const std::uint32_t bit = 1u << index;
    const bool selected = how == HANDLE_TOGGLE ? !text.has(bit) : how == HANDLE_SELECT;
    text.set(bit, selected);
    text.setFlag(OBJECT_HANDLE_SELECTED, text.has(TEXT_HANDLE_MASK));
    if (point) hostDrawHandleState(*point, kHandleSelected, selected ? kDrawPaint : kDrawErase);
    return 0;
}

int beginHandleMove(TextObject& text, MessageArg a, MessageArg b, MessageArg c) {
    text.savedTransform = text.transform;
    passToParent(text, CM_BEGIN_HANDLE_MOVE, a, b, c);
    text.set(TEXT_MOVING_HANDLES);
    return -1;
}

// A step that would leave the text unsound leaves it as it was, and answers -1.
int moveHandles(TextObject& text, const Vec3& displacement, int feedback) {
    const std::optional<BoxPlacement> resized = resizedBox(text, displacement);
    const BoxPlacement before = placementOf(text);
    if (!resized || !placeSoundly(text, *resized)) return -1;
    setPlacement(text, before);
    if (feedback > 0) DrawFrame(text, kDrawXor);
    if (feedback == 0) eraseFrameAndMarkers(text);
    setPlacement(text, *resized);
    text.set(TEXT_UNFITTED);
    invalidateLines(text);
    if (feedback >= 0) DrawFrame(text, kDrawXor);
    return 0;
}

int endHandleMove(TextObject& text, MessageArg a, MessageArg b, MessageArg c) {
    // The characters are still drawn where the move began.
    const Matrix4 moved = std::exchange(text.transform, Matrix4{text.savedTransform});
    hostEraseObject(&text);
    text.transform = moved;
    text.clear(TEXT_MOVING_HANDLES);
    eraseFrameAndMarkers(text);
    hostDrawObjectDeferred(&text);
    passToParent(text, CM_END_HANDLE_MOVE, a, b, c);
    return 0;
}

} // namespace texts
