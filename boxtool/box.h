// The box record, and the geometry that follows from its centre and two half-axes.
//
//        c3 ──── part 0 ───▶ c4          The perimeter parameter runs from 0 at c3 to 4.
//         ▲         B         │          The side lines run the other way round, from c1.
//         │         ▲         │
//       part 3      C ─▶ A  part 1
//         │                   ▼
//        c1 ◀─── part 2 ──── c2
#pragma once

#include "common/vec3.h"
#include "host/messages.h"
#include "host/shapes.h"

#include <algorithm>
#include <array>

namespace boxtool {

constexpr const char* kBoxClassName = "rectangl";

// A half-axis shorter than this has no direction.
constexpr double kZeroSize = 1e-10;

constexpr double kQuarterTurn = 0.25;

constexpr int kSideCount = 4;
constexpr double kPerimeterEnd = 4.0;
constexpr double kCentreParameter = -0.5; // names the centre where a perimeter parameter is asked for

enum BoxFlag : std::uint16_t {
    BOX_CENTRED = 0x0001, // the anchor is the centre, else it is c1
    BOX_FEEDBACK_DRAWN = 0x0002,
    BOX_MOVING = 0x0004,
    BOX_WHOLE = 0x0008, // else only the perimeter from rangeStart to rangeEnd is drawn
    // Only while the box lacks a length or a width that it had: the turn that it had is kept, in
    // BOX_WIDTH_CLOCKWISE and the angle (keepTurnOf tells what the angle then holds).
    BOX_TURN_KEPT = 0x0010,
    // Seen from above the world's XY plane while one half-axis is kept, from above the work plane while
    // neither.
    BOX_WIDTH_CLOCKWISE = 0x0020,
};

enum class Extent { Length, Width };

// The length of a vector, also of one whose squares overflow or vanish.
double lengthOf(const Vec3& vector);

struct Frame {
    Vec3 a; // half the length
    Vec3 b; // half the width
    Vec3 centre;

    Vec3 c1() const { return centre - a - b; }
    Vec3 c2() const { return centre + a - b; }
    Vec3 c3() const { return centre - a + b; }
    Vec3 c4() const { return centre + a + b; }

    std::array<Vec3, kSideCount> sideStarts() const { return {c1(), c2(), c4(), c3()}; }
    std::array<Vec3, kSideCount> perimeter() const { return {c3(), c4(), c2(), c1()}; }

    const Vec3& halfAxis(Extent extent) const { return extent == Extent::Length ? a : b; }
    const Vec3& otherHalfAxis(Extent extent) const { return extent == Extent::Length ? b : a; }
    double size(Extent extent) const { return 2 * lengthOf(halfAxis(extent)); }
};

BEGIN_RECORDS

// A handle move works from the box as it began, so that a side dragged through its opposite comes back true.
struct MoveRecord {
    Frame start;
    Vec3 moved;
    Vec3 lengthWay, widthWay; // the directions of the half-axes at the start, also of one of no size
    double unused[2];
};
ASSERT_RECORD_SIZE(MoveRecord, 160);

struct Box : ObjectHeader {
    double trans9[9]; // row by row, the matrix whose columns are A, B and C
    std::uint16_t boxFlags;
    double angle;             // the last one given, as a fraction of a turn, or the turn kept (keepTurnOf)
    std::uint16_t handleBits; // bit i is set while handle i is selected
    LineObject* sides[kSideCount];
    MoveRecord* moveState;
    double rangeStart;
    double rangeEnd;

    Frame frame() const;
    // A box that loses its length or width keeps its turn (keepTurnOf), so that the half-axis given a size
    // again comes back where it was.
    void setFrame(const Frame& frame);

    bool is(BoxFlag flag) const { return (boxFlags & flag) != 0; }
    void set(BoxFlag flag, bool on = true) {
        boxFlags = static_cast<std::uint16_t>(on ? boxFlags | flag : boxFlags & ~flag);
    }
};
ASSERT_RECORD_SIZE(Box, 184);
ASSERT_FIELD_OFFSET(Box, angle, 138);
ASSERT_FIELD_OFFSET(Box, sides, 148);
ASSERT_FIELD_OFFSET(Box, rangeStart, 168);

END_RECORDS

// The one test of a sound box: its corners, angle and the steps along its sides are finite, so that its box
// and its side lines are too, and a piece's range runs between two places on the perimeter, within [0, 4].
// The reader, the writer and every change ask it.
bool isSound(const Box& box);

// What a change of a box may touch, so that a refused change can be taken back whole.
struct BoxFields {
    explicit BoxFields(const Box& box);
    void restore(Box& box) const;

    Frame frame;
    std::uint16_t boxFlags;
    double angle, rangeStart, rangeEnd;
};

// Makes the change, which answers whether it could, and keeps it only when the box stays sound; otherwise the
// box is left as it was, and the answer is false.
template <class Change>
bool changeSoundly(Box& box, Change&& change) {
    const BoxFields before(box);
    if (change() && isSound(box)) return true;
    before.restore(box);
    return false;
}

// Gives the box the frame when it stays sound; otherwise false, and the box is left as it was.
bool placeSoundly(Box& box, const Frame& frame);

// Whether a half-axis is long enough to have a direction. The squares overflow to infinity for a long vector,
// and vanish for one far below kZeroSize.
inline bool hasSize(const Vec3& halfAxis) { return dot(halfAxis, halfAxis) >= kZeroSize * kZeroSize; }
// Keeps, for a box that lacks a length or a width, the turn of a frame with both: which side of the length
// the width lies on, and in the angle, how far the half-axis that it lacks turns about the one that it has
// out of the world's XY plane (its heading in that plane where the one that it has stands along the world's Z
// axis), or, with neither, the heading of the length in the work plane. A box with both tells its turn
// itself.
void keepTurnOf(Box& box, const Frame& whole);
// Whether the box's angle holds a turn that its flags do not: one out of the world's XY plane, or the heading
// of a box with neither half-axis. Such a box is stored with its angle.
bool keepsTurnInItsAngle(const Box& box);
// The unit direction of a half-axis. One of no size lies as the box has kept it: square to the other, on the
// side kept and turned about the other by the angle kept; with neither, the length at the heading kept and
// the width a quarter turn from it in the work plane, on the side kept. A box that never had both takes its
// length anticlockwise from its width, and its width clockwise from its length; with neither, its length at
// its angle and its width a quarter turn anticlockwise.
Vec3 directionOf(const Box& box, Extent extent);
// Whether the width lies a quarter turn clockwise from the length, seen from above the work plane.
bool widthTurnsClockwise(const Box& box);
// The heading of a direction in the work plane, as a fraction of a turn.
double headingInPlane(const Vec3& direction);
// Whether resize would take the size, without changing the box.
bool canResize(const Box& box, Extent extent, double size);
// Gives the box a size that canResize has taken, without judging it again.
void applyResize(Box& box, Extent extent, double size);
// Gives the box a full length or width, about its centre. False, and no change, when that would take a corner
// beyond the range of doubles.
bool resize(Box& box, Extent extent, double size);
// Whether the box keeps some length or width with the size; where it would keep neither, the user is told,
// and the box keeps its own.
bool keepsSomeSize(const Box& box, Extent extent, double size);
// The same as resize, as a user sets it: a size that leaves no size is refused with the alert, and the box
// keeps its own. That refusal answers true: the alert tells the user, and a maker given the attributes goes
// on with the rest of them, so that a box made from its length set to 0 first and then its width is made.
// False only where a corner would go beyond the range of doubles.
bool setSize(Box& box, Extent extent, double size);
// A vector of the given length in the work plane, turned from its x axis by a fraction of a turn.
Vec3 axisVector(double size, double turns);
// What is left of a turn once whole turns are taken off, so that a quarter turn added to it is one: from 2^51
// turns on, the sum with the angle itself could round back to the angle.
double withoutWholeTurns(double turns);
// The direction of a vector in x and y, as a fraction of a turn.
double headingOf(const Vec3& vector);
// Tells the user that a box needs some size.
void postZeroSizeAlert();

// Makes the side lines that are missing and moves the others into place. A side that something else holds
// as well, as the drawing may, is kept for undo before it moves. False when there is no memory.
bool buildSides(Box& box);
// The same, and the lines take the box's pen and colour.
bool rebuildSides(Box& box);
// The same, where a side is not where the box puts it or lacks the box's style; sides that all are only have
// their flags cleared, as rebuildSides clears them. The walks that list a box's sides, as undo's do, ask for
// them to be placed each time.
bool rebuildMovedSides(Box& box);
void releaseSides(Box& box);
// Takes the frame from the side lines, after one of them was edited, unless that puts a corner beyond the
// range of doubles.
void syncFromSides(Box& box);

// Answers 1 for a parameter out of range, and for any derivative.
int evaluatePerimeter(const Box& box, double t, int derivative, Vec3& point);
void hitDistance(const Box& box, const HitTestRequest& request);
// Works in world x and y.
void projectPoint(const Box& box, const ProjectPointRequest& request);
void boxBounds(const Box& box, Bounds& bounds);
void flattenBox(const Box& box, const FlattenRequest& request);
void drawPerimeter(const Box& box);

} // namespace boxtool
