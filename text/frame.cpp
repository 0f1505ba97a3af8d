// A text's box as an object: its corners, drawing its frame, bounds, snap points, picking, flattening and
// transforming.
#include "text/frame.h"

#include "common/checked_math.h"
#include "common/drawing.h"
#include "common/matrix4.h"
#include "host/geometry.h"
#include "host/view.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/marks.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/text_class.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace texts {

namespace {

constexpr int kForegroundColor = 0;
constexpr int kBackgroundColor = 7;

// The snap points of CM_EVALUATE: each edge spans three units of t and has one in its middle.
constexpr double kParameterPerEdge = 3;
constexpr double kCentreParameter = -0.5;
constexpr double kParameterTolerance = 1e-6;
constexpr int kNoDerivative = 1;
constexpr int kParameterOutOfRange = 999;

// A box whose transform, size and reach stay within this, number by number, has axes and grown corners far
// inside the range of doubles: their squares and products are below 1e301.
constexpr double kSurelyPlaced = 1e150;

// Without a branch per number: most boxes pass, and NaN fails every comparison.
bool isSurelyPlaced(const BoxPlacement& placement) {
    const auto within = [](double value) { return std::abs(value) <= kSurelyPlaced; };
    bool held = within(placement.width) && within(placement.height) && within(placement.reach);
    for (const double element : placement.transform.elements) held &= within(element);
    return held;
}

} // namespace

double axisLength(const Matrix4& transform, int axis) {
    const double squared = lengthSquared(columnOf(transform, axis));
    if (std::isfinite(squared)) return std::sqrt(squared);
    return std::hypot(transform(0, axis), transform(1, axis), transform(2, axis));
}

bool BoxPlacement::isSurelyPlaceable() const {
    return isFinite(anchorPoint) && width <= kMaxBoxWidth && isSurelyPlaced(*this);
}

bool BoxPlacement::isPlaceable() const {
    if (!isFinite(anchorPoint) || width > kMaxBoxWidth) return false;
    if (isSurelyPlaced(*this)) return true;
    if (!allFinite(transform.elements) || !std::isfinite(width) || !std::isfinite(height)) return false;
    // The size of the characters on paper is measured along the y axis, and handles move along both.
    if (!std::isfinite(axisLength(transform, 0)) || !std::isfinite(axisLength(transform, 1))) return false;
    if (!std::isfinite(reach)) return false;
    for (const double x : {-reach, width + reach})
        for (const double y : {reach, -height - reach})
            if (!isFinite(transformPoint(transform, {x, y, 0}))) return false;
    return true;
}

BoxPlacement placementOf(const TextObject& text) {
    return {text.transform, text.boxWidth, text.boxHeight, text.anchorPoint};
}

void setPlacement(TextObject& text, const BoxPlacement& placement) {
    text.transform = placement.transform;
    text.boxWidth = placement.width;
    text.boxHeight = placement.height;
    text.anchorPoint = placement.anchorPoint;
}

std::array<Vec3, 4> boxCorners(const Matrix4& transform, double width, double height) {
    std::array<Vec3, 4> corners{{{0, 0, 0}, {width, 0, 0}, {width, -height, 0}, {0, -height, 0}}};
    for (Vec3& corner : corners) corner = transformPoint(transform, corner);
    return corners;
}

std::array<Vec3, 4> boxCorners(const TextObject& text) {
    return boxCorners(text.transform, text.boxWidth, text.boxHeight);
}

void moveOriginTo(Matrix4& transform, const Vec3& origin) {
    for (int axis = 0; axis < 3; ++axis) transform(axis, 3) = origin[axis];
}

void moveOriginTo(TextObject& text, const Vec3& origin) { moveOriginTo(text.transform, origin); }

std::optional<Vec3> ViewToObject(const Matrix4& transform, double viewX, double viewY) {
    const Matrix4 m = concatenate(transform, *hostGetViewMatrix());
    const double toView[9] = {m[0], m[1], m[3], m[4], m[5], m[7], m[12], m[13], m[15]};
    double toObject[9];
    if (hostMatInvert(3, toView, toObject, 0) != 0) return std::nullopt;
    const auto row = [&](int index) { return dot(toVec3(&toObject[3 * index]), {viewX, viewY, 1}); };
    const double weight = row(2);
    if (!(weight > 0)) return std::nullopt;
    return Vec3{row(0) / weight, row(1) / weight, 0};
}

namespace {

// Whether the point maps to a finite point of the screen: a frame far out, beyond, lies nowhere on it.
bool isOnTheScreen(const Vec3& point) {
    Vec3 screen;
    hostMapWorldToScreen(point, screen);
    return std::isfinite(screen.x) && std::isfinite(screen.y);
}

} // namespace

bool showsFrame(const TextObject& text) {
    return text.hasFlag(OBJECT_SELECTED | OBJECT_HANDLES_SHOWN) || text.has(TEXT_EDITED);
}

void DrawFrame(TextObject& text, int mode) {
    if (!text.has(TEXT_FRAME_SHOWN) || hostCheckDrawReady() || hostQueryDrawSkip()) return;
    if (hostSetDrawFlags(kQueryDrawFlags) & (kDrawNoSelection | kDrawNoHandles)) return;
    const std::array<Vec3, 4> corners = boxCorners(text);
    if (!std::ranges::all_of(corners, isOnTheScreen)) return;
    const DrawingSequence sequence(mode);
    passToParent(text, CM_DRAW);
    hostSetTextDrawOption(1);
    hostSetLinePattern(kSolidLine);

    // The frame of an edited text is dotted, on a line of background so that it shows over anything.
    const bool dotted = text.has(TEXT_EDITED) && !text.hasFlag(OBJECT_SELECTED | OBJECT_HANDLE_SELECTED);
    if (mode == kDrawErase || dotted) {
        hostSetDrawMode(kDrawPaint);
        hostSetPenColor(kBackgroundColor);
        drawOutline(corners);
    }
    if (mode == kDrawErase) return;
    if (dotted) {
        hostSetDrawMode(mode);
        hostSetLinePattern(kDottedLine);
        hostSetPenColor(kForegroundColor);
    }
    drawOutline(corners);
}

int eraseBox(TextObject& text) {
    DrawFrame(text, kDrawErase);
    forgetMarks(text);
    glentEraseRect(&text, 0, 0, text.boxWidth, text.boxHeight);
    invalidateLines(text);
    return 0;
}

int redisplayBox(TextObject& text, MessageArg a, MessageArg b, MessageArg c) {
    DrawFrame(text, kDrawErase);
    passToParent(text, CM_REDISPLAY, a, b, c);
    if (!text.has(TEXT_FRAME_SHOWN)) return 0;
    text.set(TEXT_REDISPLAYED);
    if (text.hasFlag(OBJECT_SELECTED | OBJECT_HANDLES_SHOWN)) DrawFrame(text, kDrawPaint);
    return 0;
}

int boxBounds(const TextObject& text, Bounds& bounds) {
    const std::array<Vec3, 4> corners = boxCorners(text);
    bounds = boundsOf(corners[0]);
    for (const Vec3& corner : corners) extend(bounds, corner);
    return 0;
}

int evaluateBox(const TextObject& text, const EvaluateRequest& request) {
    const bool isCentre = request.t == kCentreParameter;
    if (!isCentre && !(request.t >= 0 && request.t <= 4 * kParameterPerEdge)) return kParameterOutOfRange;
    if (request.derivative != 0) {
        *request.out = {};
        return kNoDerivative;
    }
    const std::array<Vec3, 4> corners = boxCorners(text);
    if (isCentre) *request.out = midpoint(corners[0], corners[2]);
    for (int edge = 0; edge < 4; ++edge)
        if (std::abs(request.t - (edge + 0.5) * kParameterPerEdge) <= kParameterTolerance)
            *request.out = midpoint(corners[edge], corners[(edge + 1) % 4]);
    return 0;
}

int hitTestBox(const TextObject& text, const HitTestRequest& request) {
    if (request.parameter) *request.parameter = 0;
    const std::optional<Vec3> point = ViewToObject(text.transform, request.point[0], request.point[1]);
    if (!point) return -1;
    *request.distance = 0;
    if (point->x >= 0 && point->x < text.boxWidth && point->y > -text.boxHeight && point->y <= 0) return 0;

    double corners[4][2];
    glentGetTextExtent(&text, corners[0], corners[1], corners[2], corners[3]);
    *request.distance = std::numeric_limits<double>::max();
    for (int edge = 0; edge < 4; ++edge) {
        double parameter = 0, squared = 0;
        hostGetSegmentDistance(2, corners[edge], corners[(edge + 1) % 4], request.point, nullptr, &parameter,
                               &squared, nullptr);
        if (!(squared < *request.distance)) continue;
        *request.distance = squared;
        if (request.parameter) *request.parameter = parameter;
    }
    return 0;
}

int flattenBox(const TextObject& text, const FlattenRequest& request) {
    const std::array<Vec3, 4> corners = boxCorners(text);
    for (int edge = 0; edge < 4; ++edge) {
        request.firstPoint(corners[edge], request.context);
        request.nextPoint(corners[(edge + 1) % 4], request.context);
    }
    return 0;
}

// A text that would not stay sound stays where it is.
int transformBox(TextObject& text, const Matrix4& matrix, TextObject** result, int feedback) {
    if (!result) return -1;
    const BoxPlacement before = placementOf(text);
    BoxPlacement moved = before;
    moved.transform = concatenate(text.transform, matrix);
    moved.anchorPoint = transformPoint(matrix, text.anchorPoint);
    if (!placeSoundly(text, moved)) return -1;
    *result = &text;
    const bool dragged = text.has(TEXT_MOVING_HANDLES) && feedback >= 0;
    if (dragged) {
        setPlacement(text, before);
        DrawFrame(text, feedback > 0 ? kDrawXor : kDrawErase);
        setPlacement(text, moved);
    }
    invalidateLines(text);
    if (dragged) DrawFrame(text, kDrawXor);
    // How much room the range leaves below the lines depends on the axes: a box held short of its lines may
    // now have room for them. A box whose handles are being moved is fitted when the move ends.
    if (text.has(TEXT_MOVING_HANDLES))
        text.set(TEXT_UNFITTED);
    else
        settleHeight(text);
    return 0;
}

} // namespace texts
