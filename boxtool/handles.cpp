// Selecting and dragging the handles of a box.
#include "boxtool/handles.h"

#include "common/drawing.h"
#include "common/host_memory.h"

#include <bit>
#include <optional>

namespace boxtool {
namespace {

// Where a handle lies, in multiples of A and B from the centre.
struct Place {
    int alongA, alongB;
};

constexpr int kHandleCount = 9;
constexpr int kOutlineHandleCount = 8;
constexpr std::array<Place, kHandleCount> kHandlePlaces{{
    {0, -1},
    {1, 0},
    {0, 1},
    {-1, 0}, // the middles of the sides
    {-1, -1},
    {1, -1},
    {-1, 1},
    {1, 1}, // c1 to c4
    {0, 0},
}};

// The bits of the three handles on each side, in the order of the sides' middles.
constexpr std::array<unsigned, kSideCount> kHandlesOfSide{0b0011'0001, 0b1010'0010, 0b1100'0100, 0b0101'1000};

Vec3 handlePoint(const Box& box, int index) {
    const Frame frame = box.frame();
    return frame.centre + frame.a * kHandlePlaces[index].alongA + frame.b * kHandlePlaces[index].alongB;
}

bool isSelected(const Box& box, int index) { return (box.handleBits >> index & 1) != 0; }

void drawMarker(const Vec3& point, bool selected) {
    hostDrawHandleState(point, kHandleSelected, selected ? kDrawPaint : kDrawErase);
}

// The corner or side that the selected handles take hold of: one handle, or several of one side. None when
// they take the whole box.
std::optional<Place> grip(unsigned selected) {
    if (std::has_single_bit(selected) && std::countr_zero(selected) < kOutlineHandleCount)
        return kHandlePlaces[std::countr_zero(selected)];
    for (int side = 0; side < kSideCount; ++side)
        if ((selected & ~kHandlesOfSide[side]) == 0) return kHandlePlaces[side];
    return std::nullopt;
}

// The gripped side or corner follows the move, and the one opposite stays; in a centred box it moves the
// other way. A move out of the box's plane tilts the box.
Frame stretched(const MoveRecord& record, Place place, bool centred) {
    const Frame& start = record.start;
    const Vec3 &u = record.lengthWay, &v = record.widthWay;
    const Vec3 w = unit(cross(u, v));
    const Vec3 share = centred ? record.moved : record.moved / 2;

    const Vec3 lift = w * dot(w, share);
    const bool gripsLength = place.alongA != 0, gripsWidth = place.alongB != 0;
    const Vec3 shiftA = gripsLength ? u * dot(u, share) + lift : Vec3{};
    const Vec3 shiftB = gripsWidth ? v * dot(v, share) + (gripsLength ? Vec3{} : lift) : Vec3{};
    return {start.a + shiftA * place.alongA, start.b + shiftB * place.alongB,
            centred ? start.centre : start.centre + shiftA + shiftB};
}

} // namespace

int enumerateHandles(const Box& box, HandleProc visit, void* context, int firstIndex) {
    if (hostGetViewFlags() == (kViewSkipsDetail | kViewShowsKeyPoints)) {
        constexpr int kSidesOffered = 2;
        for (int i = 0; i < kSidesOffered; ++i)
            if (box.sides[i]) hostForEachKeyPoint(box.sides[i], visit, context, firstIndex + i);
        return firstIndex + kSidesOffered;
    }
    if (!visit) return firstIndex;
    for (int i = 0; i < kHandleCount; ++i) visit(handlePoint(box, i), context, firstIndex + i);
    return firstIndex + kHandleCount;
}

int enumerateSelectedHandles(const Box& box, HandleProc visit, void* context, int firstIndex) {
    for (int i = 0; i < kHandleCount; ++i)
        if (visit && isSelected(box, i)) visit(handlePoint(box, i), context, firstIndex + i);
    return firstIndex + kHandleCount;
}

void selectHandle(Box& box, const Vec3& point, int selection, int index) {
    const auto bit = static_cast<std::uint16_t>(1u << (index & 31));
    const bool selected = selection == HANDLE_TOGGLE ? !(box.handleBits & bit) : selection == HANDLE_SELECT;
    box.handleBits = static_cast<std::uint16_t>(selected ? box.handleBits | bit : box.handleBits & ~bit);
    box.setFlag(OBJECT_HANDLE_SELECTED, box.handleBits != 0);
    drawMarker(point, selected);
}

void drawSelectedHandles(Box& box) {
    hostBeginHandleDrawing();
    hostForEachHandle(&box, drawHandleAs<kHandleSelected>, nullptr, 0);
}

namespace {

// What rounding has left of a zero would otherwise pass for a direction: a coordinate below kZeroSize is
// taken for none, but in a half-axis that it would leave without a size, which is all that it is made of.
// None where no coordinate is left to clear.
std::optional<Frame> withoutRoundingLeft(const Frame& frame) {
    bool cleared = false;
    const auto clear = [&](Vec3 vector) {
        for (int axis = 0; axis < 3; ++axis)
            if (vector[axis] != 0 && std::abs(vector[axis]) < kZeroSize) {
                vector[axis] = 0;
                cleared = true;
            }
        return vector;
    };
    const auto halfAxis = [&](const Vec3& vector) {
        const bool before = cleared;
        const Vec3 cleaned = clear(vector);
        if (!hasSize(vector) || hasSize(cleaned)) return cleaned;
        cleared = before;
        return vector;
    };
    const Frame cleaned{halfAxis(frame.a), halfAxis(frame.b), clear(frame.centre)};
    return cleared ? std::optional(cleaned) : std::nullopt;
}

} // namespace

bool beginHandleMove(Box& box) {
    if (const auto cleaned = withoutRoundingLeft(box.frame())) box.setFrame(*cleaned);
    freeBlock(box.moveState);
    box.moveState = allocateBlock<MoveRecord>();
    if (!box.moveState) return false;
    box.moveState->start = box.frame();
    box.moveState->lengthWay = directionOf(box, Extent::Length);
    box.moveState->widthWay = directionOf(box, Extent::Width);
    box.set(BOX_MOVING);
    box.set(BOX_FEEDBACK_DRAWN);
    return true;
}

void moveHandles(Box& box, const Vec3& displacement) {
    if (box.handleBits == 0 || !box.is(BOX_MOVING) || !box.moveState) return;
    const MoveRecord& record = *box.moveState;
    const Frame& start = record.start;
    box.moveState->moved += displacement;

    // A step that would leave the box unsound leaves it where the last one did.
    const std::optional<Place> place = grip(box.handleBits);
    if (placeSoundly(box, place ? stretched(record, *place, box.is(BOX_CENTRED))
                                : Frame{start.a, start.b, start.centre + record.moved}))
        rebuildSides(box);
}

void endHandleMove(Box& box) {
    if (box.handleBits != 0)
        for (int i = 0; i < kOutlineHandleCount; ++i) drawMarker(handlePoint(box, i), isSelected(box, i));
    freeBlock(box.moveState);
    box.set(BOX_MOVING, false);
    box.set(BOX_FEEDBACK_DRAWN, false);
}

} // namespace boxtool
