// The box of a text: its corners, its frame and handles, and picking it.
#pragma once

#include "host/messages.h"
#include "text/text.h"

#include <array>
#include <optional>

namespace texts {

// A box wider than this has no practical limit; the stored form keeps it as this wide.
constexpr double kMaxBoxWidth = 1e15;

// What places a text's box in the world.
struct BoxPlacement {
    Matrix4 transform;
    double width, height;
    Vec3 anchorPoint;
    // How far beyond the box, in the text's own space, what it draws may reach: 0 for the box alone.
    double reach = 0;

    // Every number finite, the width within what is stored, axes whose lengths a double holds, and the
    // corners of the box, grown by the reach, finite in the world. The corners are also the handles. This is
    // the part of isSound (text/soundness.h) that is about the box.
    bool isPlaceable() const;

    // Whether every number is so far within the range of doubles that isPlaceable holds without working out
    // the corners.
    bool isSurelyPlaceable() const;
};

BoxPlacement placementOf(const TextObject& text);
void setPlacement(TextObject& text, const BoxPlacement& placement);

// The length of an axis of the transform (0 x, 1 y, 2 z). It is finite for any axis whose length a double can
// hold: where the squares overflow, it is found without them.
double axisLength(const Matrix4& transform, int axis);

// In the world, clockwise from the top left.
std::array<Vec3, 4> boxCorners(const Matrix4& transform, double width, double height);
std::array<Vec3, 4> boxCorners(const TextObject& text);

void moveOriginTo(Matrix4& transform, const Vec3& origin);
void moveOriginTo(TextObject& text, const Vec3& origin);

// The point of the text's plane that is seen at a view point, in object space; none when the plane is seen
// edge on.
std::optional<Vec3> ViewToObject(const Matrix4& transform, double viewX, double viewY);

// A frame is drawn around a text that is selected or edited, if it has one.
bool showsFrame(const TextObject& text);
void DrawFrame(TextObject& text, int mode);

// The markers of the selected handles, and those of all four while the handles are shown.
void drawSelectedMarkers(const TextObject& text, int mode);
void drawBoxMarkers(const TextObject& text, int mode);

// The answers to the messages about the box.
int eraseBox(TextObject& text);
int redisplayBox(TextObject& text, MessageArg a, MessageArg b, MessageArg c);
int boxBounds(const TextObject& text, Bounds& bounds);
int evaluateBox(const TextObject& text, const EvaluateRequest& request);
int hitTestBox(const TextObject& text, const HitTestRequest& request);
int flattenBox(const TextObject& text, const FlattenRequest& request);
int transformBox(TextObject& text, const Matrix4& matrix, TextObject** result, int feedback);

// The answers to the messages about handles. `mask` has a bit for each handle to visit.
int enumerateHandles(const TextObject& text, unsigned mask, HandleProc visit, void* context, int first);
int selectHandle(TextObject& text, const Vec3* point, int how, int index);
int beginHandleMove(TextObject& text, MessageArg a, MessageArg b, MessageArg c);
int moveHandles(TextObject& text, const Vec3& displacement, int feedback);
int endHandleMove(TextObject& text, MessageArg a, MessageArg b, MessageArg c);

} // namespace texts
