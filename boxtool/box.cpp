// The frame of a box and its four side lines.
#include "boxtool/box.h"

#include "common/drawing.h"
#include "common/objects.h"
#include "host/curves.h"
#include "host/drawing.h"
#include "host/vectors.h"
#include "host/view.h"

#include <cmath>
#include <optional>

namespace boxtool {
namespace {

// A vector within this of zero in both x and y points nowhere that a user meant.
constexpr double kHeadingTolerance = 1e-6;

// How far hostSyncObject follows links: to the line, and to what its end points are tied to.
constexpr int kSideLinkDepth = 2;

Vec3 startOfSide(const Box& box, int index) {
    Vec3 start{};
    hostEvalCurvePoint(box.sides[index], 0.0, start);
    return start;
}

// Each side runs from one of these corners to the next, and a line holds only a step that is a number.
bool sidesAreSound(const Frame& frame) {
    const auto starts = frame.sideStarts();
    for (int i = 0; i < kSideCount; ++i)
        if (!isFinite(starts[i]) || !isFinite(starts[(i + 1) % kSideCount] - starts[i])) return false;
    return true;
}

// A piece draws the perimeter from one place on it to another. A whole box draws all of it, whatever its
// range says, and does not store the range.
bool isDrawableRange(const Box& box) {
    if (box.is(BOX_WHOLE)) return std::isfinite(box.rangeStart) && std::isfinite(box.rangeEnd);
    const auto isOnPerimeter = [](double t) { return t >= 0 && t <= kPerimeterEnd; };
    return isOnPerimeter(box.rangeStart) && isOnPerimeter(box.rangeEnd);
}

// The direction of a vector, also of one whose squares overflow; none for one shorter than kZeroSize.
std::optional<Vec3> unitOrNone(const Vec3& vector) {
    if (!hasSize(vector)) return std::nullopt;
    const double size = lengthOf(vector);
    return std::isfinite(length(vector)) ? unit(vector) : vector / size;
}

enum class SideStyle { AsItIs, TheBoxs };

// A side that something besides the box holds, as the drawing does once the user has put the box's members
// into it, is a change of that holder too: it is kept for undo before it moves or takes the box's style, so
// that undo puts it back with the box, and it is painted again afterwards. A side that only the box holds
// goes with the box, which is kept already.
bool isSharedChange(const Box& box, const LineObject& side, const Vec3& start, const Vec3& end,
                    SideStyle style) {
    if (side.refCount < 2) return false;
    const bool moves = *side.start != start || *side.end != end;
    return moves || (style == SideStyle::TheBoxs && (side.pen != box.pen || side.color != box.color));
}

// Makes the side lines that are missing and moves the others into place.
bool placeSides(Box& box, SideStyle style) {
    const auto starts = box.frame().sideStarts();
    for (int i = 0; i < kSideCount; ++i) {
        LineObject* side = box.sides[i];
        const Vec3& start = starts[i];
        const Vec3& end = starts[(i + 1) % kSideCount];
        const bool shared = side && isSharedChange(box, *side, start, end, style);
        if (shared) hostBeginObjectChange(side, 1);
        if (hostSetLineObject(&side, start, end, &box) != 0) return false;
        if (!box.sides[i]) box.sides[i] = retain(side);
        if (style == SideStyle::TheBoxs) {
            side->pen = box.pen;
            side->color = box.color;
        }
        if (shared) hostDrawObjectDeferred(side);
    }
    return true;
}

} // namespace

Frame Box::frame() const {
    const auto column = [&](int i) { return Vec3{trans9[i], trans9[3 + i], trans9[6 + i]}; };
    return {column(0), column(1), column(2)};
}

namespace {

// A box with a length and a width tells its turn itself, and keeps none.
inline void forgetTurn(Box& box) {
    box.boxFlags &= static_cast<std::uint16_t>(~(BOX_TURN_KEPT | BOX_WIDTH_CLOCKWISE));
}

inline void writeFrame(double (&trans9)[9], const Frame& frame) {
    for (int row = 0; row < 3; ++row) {
        trans9[3 * row] = frame.a[row];
        trans9[3 * row + 1] = frame.b[row];
        trans9[3 * row + 2] = frame.centre[row];
    }
}

} // namespace

void Box::setFrame(const Frame& frame) {
    if (hasSize(frame.a) && hasSize(frame.b)) {
        writeFrame(trans9, frame);
        forgetTurn(*this);
        return;
    }
    const Frame before = this->frame();
    // The ways of the half-axes as they were: a box that had both, or one that keeps its turn, keeps it.
    std::optional<Frame> ways;
    if (hasSize(before.a) && hasSize(before.b))
        ways = before;
    else if (is(BOX_TURN_KEPT))
        ways = Frame{directionOf(*this, Extent::Length), directionOf(*this, Extent::Width), before.centre};
    writeFrame(trans9, frame);
    if (ways) keepTurnOf(*this, *ways);
}

bool isSound(const Box& box) {
    return sidesAreSound(box.frame()) && std::isfinite(box.angle) && isDrawableRange(box);
}

BoxFields::BoxFields(const Box& box)
    : frame(box.frame()), boxFlags(box.boxFlags), angle(box.angle), rangeStart(box.rangeStart),
      rangeEnd(box.rangeEnd) {}

void BoxFields::restore(Box& box) const {
    box.setFrame(frame);
    box.boxFlags = boxFlags;
    box.angle = angle;
    box.rangeStart = rangeStart;
    box.rangeEnd = rangeEnd;
}

// A frame changes no more than the frame and the turn that the box keeps for a half-axis of no size, whose
// heading is a number: a sound box stays sound where the frame's sides are.
bool placeSoundly(Box& box, const Frame& frame) {
    if (!sidesAreSound(frame)) return false;
    box.setFrame(frame);
    return true;
}

namespace {

// Below this length, the squares of a vector's coordinates lose their digits among the numbers too small for
// doubles to hold in full, or vanish.
constexpr double kShortestPlainLength = 1e-150;

} // namespace

double lengthOf(const Vec3& vector) {
    const double plain = length(vector);
    if ((std::isfinite(plain) && plain >= kShortestPlainLength) || !isFinite(vector)) return plain;
    const double largest = maxNorm(vector);
    return largest > 0 ? largest * length(vector / largest) : 0.0;
}

namespace {

// Below this, a turn of a lost half-axis out of the world's XY plane is none: a box in that plane keeps a
// turn of 0.
constexpr double kNoTurn = 1e-12;

// The turn of a lost half-axis is told about the world's Z axis, which no work plane or view that the user
// takes between the loss and the size given again can move.
constexpr Vec3 kWorldUp{0, 0, 1};

// Where a half-axis that the box lost lies at a turn of 0 about the half-axis that it kept (a unit vector):
// parallel to the world's XY plane, square to the kept one, a width anticlockwise from its length and a
// length clockwise from its width, or the other way round in a box that keeps its width clockwise. None where
// the kept half-axis stands along the world's Z axis.
std::optional<Vec3> untiltedWay(const Box& box, Extent lost, const Vec3& kept) {
    const auto way = unitOrNone(lost == Extent::Width ? cross(kWorldUp, kept) : cross(kept, kWorldUp));
    if (!way) return std::nullopt;
    return box.is(BOX_WIDTH_CLOCKWISE) ? -*way : *way;
}

// The turn about the kept half-axis that brings the lost one from its untilted way to the direction given, or
// the direction's heading in the world's XY plane where the kept half-axis stands along the world's Z axis.
double turnOfLost(const Box& box, Extent lost, const Vec3& kept, const Vec3& direction) {
    const auto way = untiltedWay(box, lost, kept);
    if (!way) return headingOf(direction);
    const double turn = hostCalcArcAngle(dot(direction, cross(kept, *way)), dot(direction, *way));
    return std::abs(turn) < kNoTurn ? 0.0 : turn;
}

// The unit vector in the world's XY plane at the heading, a fraction of a turn.
Vec3 worldHeading(double turns) {
    double cosine, sine;
    hostSinCos(turns, &cosine, &sine);
    return {cosine, sine, 0};
}

} // namespace

void keepTurnOf(Box& box, const Frame& whole) {
    const Frame frame = box.frame();
    if (hasSize(frame.a) && hasSize(frame.b)) return forgetTurn(box);
    const auto length = unitOrNone(whole.a), width = unitOrNone(whole.b);
    if (!length || !width) return;
    box.set(BOX_TURN_KEPT);
    // The side is told from the axis that the turn is told about, so that a box in the world's XY plane keeps
    // a turn of 0 whatever the view; with neither half-axis, from the work plane that its heading is told in.
    const bool keepsOne = hasSize(frame.a) || hasSize(frame.b);
    box.set(BOX_WIDTH_CLOCKWISE,
            dot(cross(*length, *width), keepsOne ? kWorldUp : *hostGetAxisVector(2)) < 0);
    // The turn is taken about the half-axis that is kept as it lay in the whole frame, so that a transform
    // that erases a half-axis leaves it turned about the other as it was, whatever the transform did to that
    // one.
    if (hasSize(frame.a))
        box.angle = turnOfLost(box, Extent::Width, *length, *width);
    else if (hasSize(frame.b))
        box.angle = turnOfLost(box, Extent::Length, *width, *length);
    else
        box.angle = headingInPlane(*length);
}

bool keepsTurnInItsAngle(const Box& box) {
    if (box.angle == 0) return false;
    const Frame frame = box.frame();
    const int halfAxes = int{hasSize(frame.a)} + int{hasSize(frame.b)};
    return halfAxes == 0 || (halfAxes == 1 && box.is(BOX_TURN_KEPT));
}

Vec3 directionOf(const Box& box, Extent extent) {
    const Frame frame = box.frame();
    if (const auto direction = unitOrNone(frame.halfAxis(extent))) return *direction;
    const Vec3& up = *hostGetAxisVector(2);
    if (!box.is(BOX_TURN_KEPT)) {
        const Vec3& other = frame.otherHalfAxis(extent);
        const Vec3& planeAxis = *hostGetAxisVector(extent == Extent::Length ? 0 : 1);
        if (hasSize(other)) return unitOrNone(cross(other, up)).value_or(planeAxis);
        // A box given neither size yet lies at the angle given it: its length at that heading, and its width
        // a quarter turn anticlockwise; at no angle, along the plane's axes.
        if (box.angle == 0) return planeAxis;
        return axisVector(1, extent == Extent::Length ? box.angle : box.angle + kQuarterTurn);
    }
    if (const auto kept = unitOrNone(frame.otherHalfAxis(extent))) {
        const auto way = untiltedWay(box, extent, *kept);
        if (!way) return worldHeading(box.angle);
        double cosine, sine;
        hostSinCos(box.angle, &cosine, &sine);
        return *way * cosine + cross(*kept, *way) * sine;
    }
    // With neither, the length lies at the heading kept and the width in the plane on the side kept.
    if (extent == Extent::Length) return axisVector(1, box.angle);
    const double side = box.is(BOX_WIDTH_CLOCKWISE) ? -1 : 1;
    return unitOrNone(cross(up, axisVector(1, box.angle))).value_or(*hostGetAxisVector(1)) * side;
}

bool widthTurnsClockwise(const Box& box) {
    const Vec3 normal = cross(directionOf(box, Extent::Length), directionOf(box, Extent::Width));
    return dot(normal, *hostGetAxisVector(2)) < 0;
}

double headingInPlane(const Vec3& direction) { return headingOf(worldToPlane(direction) - worldToPlane({})); }

namespace {

Frame resized(const Box& box, Extent extent, double size) {
    Frame changed = box.frame();
    (extent == Extent::Length ? changed.a : changed.b) = directionOf(box, extent) * (size / 2);
    return changed;
}

bool leavesNoSize(const Box& box, Extent extent, double size) {
    return std::abs(size / 2) < kZeroSize && !hasSize(box.frame().otherHalfAxis(extent));
}

} // namespace

bool canResize(const Box& box, Extent extent, double size) {
    return sidesAreSound(resized(box, extent, size));
}

// Only the frame changes, and canResize has judged the sides that it gives: the rest of the box is as sound
// as it was.
void applyResize(Box& box, Extent extent, double size) { box.setFrame(resized(box, extent, size)); }

bool resize(Box& box, Extent extent, double size) { return placeSoundly(box, resized(box, extent, size)); }

bool keepsSomeSize(const Box& box, Extent extent, double size) {
    if (!leavesNoSize(box, extent, size)) return true;
    postZeroSizeAlert();
    return false;
}

bool setSize(Box& box, Extent extent, double size) {
    return !keepsSomeSize(box, extent, size) || resize(box, extent, size);
}

Vec3 axisVector(double size, double turns) {
    double cosine, sine;
    hostSinCos(turns, &cosine, &sine);
    return (*hostGetAxisVector(0) * cosine + *hostGetAxisVector(1) * sine) * size;
}

double withoutWholeTurns(double turns) { return std::fmod(turns, 1.0); }

double headingOf(const Vec3& vector) {
    const bool isZero = std::abs(vector.x) <= kHeadingTolerance && std::abs(vector.y) <= kHeadingTolerance;
    return isZero ? 0.0 : hostCalcArcAngle(vector.y, vector.x);
}

void postZeroSizeAlert() {
    hostPostAlert(0, hostTranslateText("WRectangle with width and length having zero is invalid"), nullptr);
}

bool buildSides(Box& box) { return placeSides(box, SideStyle::AsItIs); }

namespace {

// A rebuilt side is no longer marked, nor shows its handles. One that the drawing took out stays out, and
// the host is still told so: it keeps that side as it was for undo before the box moves it.
void clearSideFlags(Box& box) {
    for (LineObject* side : box.sides) side->clearFlag(OBJECT_MARKED | OBJECT_HANDLES_SHOWN);
}

} // namespace

bool rebuildSides(Box& box) {
    if (!placeSides(box, SideStyle::TheBoxs)) return false;
    clearSideFlags(box);
    return true;
}

bool rebuildMovedSides(Box& box) {
    const auto starts = box.frame().sideStarts();
    for (int i = 0; i < kSideCount; ++i) {
        const LineObject* side = box.sides[i];
        const bool inPlace = side && side->owner == &box && *side->start == starts[i] &&
                             *side->end == starts[(i + 1) % kSideCount] && side->pen == box.pen &&
                             side->color == box.color;
        if (!inPlace) return rebuildSides(box);
    }
    clearSideFlags(box);
    return true;
}

void releaseSides(Box& box) {
    for (LineObject*& side : box.sides) {
        if (side) side->owner = nullptr; // something else may still hold the line
        release(side);
    }
}

void syncFromSides(Box& box) {
    if (std::ranges::count(box.sides, nullptr) > 0) return;
    for (LineObject* side : box.sides) hostSyncObject(side, kSideLinkDepth);

    const Vec3 corner = startOfSide(box, 0);
    const Vec3 a = (startOfSide(box, 1) - corner) / 2;
    const Vec3 b = (startOfSide(box, 3) - corner) / 2;
    placeSoundly(box, {a, b, corner + a + b});
}

} // namespace boxtool
