// The class procedure of a box, and the messages that concern its record as a whole.
#include "boxtool/box_class.h"

#include "boxtool/attributes.h"
#include "boxtool/handles.h"
#include "common/matrix4.h"
#include "common/streams.h"
#include "host/curves.h"
#include "host/tracking.h"

#include <optional>

namespace boxtool {
namespace {

constexpr int kClassVersion = 2; // version 1 has no flags; the earlier releases read no later one
// A piece of the perimeter also holds its range. Only a piece is written so, and a whole box as before.
constexpr int kPieceVersion = 3;
// A box that lacks a half-axis, and keeps in its angle a turn that its flags do not tell, also holds its
// angle. Only such a box is written so.
constexpr int kTurnVersion = 4;

// Half-axes are square to each other while |A| |B| exceeds |A × B| by no more than rounding explains.
constexpr double kSquareTolerance = 1e-10;
constexpr double kRelativeSquareTolerance = 1e-14;

// A direction that a matrix shortens below this share of its largest entry is lost in the rounding of its
// image, which is some 1e-16 of that entry.
constexpr double kErasedWay = 1e-12;

// A range between parameters this close is the whole way round.
constexpr double kClosedRangeTolerance = 1e-10;

// While its sides are built for a stream, a box with the centre line's dashes shows the host wide dots.
constexpr int kWideDotDashes = 3;
constexpr int kCentreLineDashes = 4;

ClassId boxClassId = 0;

int createBox(Box** slot) {
    if (!createRecord(boxClassId, slot)) return -1;
    Box& box = **slot;
    box.clearFlag(OBJECT_OUT_OF_DATE);
    box.set(BOX_WHOLE);
    box.rangeEnd = kPerimeterEnd;
    return resizeBlock(box.moveState, 1) ? 0 : -1;
}

int destroyBox(Box* box) {
    hostUnregisterObject(box);
    releaseSides(*box);
    freeBlock(box->moveState);
    freeBlock(box);
    return 0;
}

int copyBox(Box& source, Box** slot) {
    if (!*slot && createBox(slot) != 0) return -1;
    if (sendToParent(boxClassId, CM_COPY, &source, slot) != 0) return -1;

    Box& copy = **slot;
    copy.setFrame(source.frame());
    copy.boxFlags = source.boxFlags;
    copy.angle = source.angle;
    copy.handleBits = source.handleBits;
    copy.rangeStart = source.rangeStart;
    copy.rangeEnd = source.rangeEnd;
    freeBlock(copy.moveState);
    // The sides are copies of the source's, so that a copy that stands for the box, as one kept for undo,
    // holds sides that stand for its sides.
    for (int i = 0; i < kSideCount; ++i) {
        if (copy.sides[i] || !source.sides[i]) continue;
        ObjectHeader* side = nullptr;
        if (hostDuplicateObject(source.sides[i], &side) != 0) return -1;
        copy.sides[i] = retain(static_cast<LineObject*>(side));
    }
    return buildSides(copy) ? 0 : -1;
}

// A range that would leave the piece unsound is refused, and a piece made for it goes again.
int splitRange(Box& box, double t0, double t1, Box** slot) {
    const bool isMadeHere = !*slot;
    if (isMadeHere && copyBox(box, slot) != 0) return -1;
    Box& piece = **slot;
    const bool kept = changeSoundly(piece, [&] {
        piece.set(BOX_WHOLE, std::abs(t0 - t1) <= kClosedRangeTolerance);
        piece.rangeStart = t0;
        piece.rangeEnd = t1;
        return true;
    });
    if (!kept) {
        if (isMadeHere) dispose(std::exchange(*slot, nullptr));
        return -1;
    }
    hostUpdateObject(&piece, 0);
    return 0;
}

bool buildStreamedSides(Box& box) {
    const ScopedValue keepPen(box.pen, box.pen);
    if (box.dashPattern() == kCentreLineDashes) box.setDashPattern(kWideDotDashes);
    return buildSides(box);
}

// The shortest version that holds the box, or for an earlier release's readers, the last that they read:
// there a piece is stored as its whole box, and a turn kept in the angle is lost.
int versionToWrite(const Box& box) {
    if (hostGetSaveFormat() != 0) return kClassVersion;
    if (keepsTurnInItsAngle(box)) return kTurnVersion;
    return box.is(BOX_WHOLE) ? kClassVersion : kPieceVersion;
}

int streamBox(Box& box, ObjectStream* stream, Box** slot) {
    const bool isWriting = !stream->isReading();
    if (isWriting && !isSound(box)) return -1;
    const int version =
        hostStreamClassVersion(stream, boxClassId, isWriting ? versionToWrite(box) : kClassVersion);
    // A record without a range loads as a whole box, and is written as the box that it loads as.
    std::uint16_t flags = box.boxFlags;
    if (isWriting && version < kPieceVersion) flags |= BOX_WHOLE;
    StreamTotal total;
    total += sendToParent(boxClassId, CM_STREAM, &box, stream, slot);
    total += hostStreamFields(stream, "9d", box.trans9);
    if (version > 1) total += hostStreamFields(stream, "s", &flags);
    if (version >= kPieceVersion) total += hostStreamFields(stream, "dd", &box.rangeStart, &box.rangeEnd);
    if (version >= kTurnVersion) total += hostStreamFields(stream, "d", &box.angle);

    if (stream->isReading()) {
        box.boxFlags = flags;
        if (version < kPieceVersion) box.set(BOX_WHOLE);
        if (!isSound(box)) return -1;
        freeBlock(box.moveState);
    }
    return buildStreamedSides(box) ? total.result() : -1;
}

// Divided by its largest coordinate, so that the squares of a length cannot overflow.
Vec3 scaledDown(const Vec3& vector) {
    const double largest = std::max({std::abs(vector.x), std::abs(vector.y), std::abs(vector.z)});
    return largest > 0 ? vector / largest : vector;
}

// A box too large for the squares of its sides is judged at a smaller size: how square it is does not change.
bool isRectangle(const Frame& frame) {
    const double product = length(frame.a) * length(frame.b), area = length(cross(frame.a, frame.b));
    if (!std::isfinite(product) || !std::isfinite(area))
        return isRectangle({scaledDown(frame.a), scaledDown(frame.b), frame.centre});
    const double tolerance = std::max(kSquareTolerance, kRelativeSquareTolerance * product);
    return std::abs(product - area) <= tolerance;
}

// A box whose side line was moved along itself is slanted (its frame follows its sides). A transform that
// keeps the angle between its half-axes and the ratio of their lengths, as a move, a turn, a mirror or an
// even scale does, leaves it the box it was; any other keeps a box only where it leaves a rectangle. The
// ratios are compared by their logarithms: a length some 1e300 times its width has a ratio beyond the range
// of doubles, and one far shorter a ratio too small to hold to rounding.
bool keepsTheBox(const Frame& before, const Frame& after) {
    if (isRectangle(after)) return true;
    const auto shapeOf = [](const Frame& frame) {
        const Vec3 a = scaledDown(frame.a), b = scaledDown(frame.b);
        const double lengthA = length(a), lengthB = length(b);
        return std::pair{dot(a, b) / (lengthA * lengthB),
                         std::log(lengthOf(frame.a)) - std::log(lengthOf(frame.b))};
    };
    const auto [cosineBefore, logRatioBefore] = shapeOf(before);
    const auto [cosineAfter, logRatioAfter] = shapeOf(after);
    return std::abs(cosineAfter - cosineBefore) <= kSquareTolerance &&
           std::abs(logRatioAfter - logRatioBefore) <= kSquareTolerance;
}

// One object made of the four side lines; null when there is no memory.
ObjectHeader* groupOfSides(Box& box) {
    GroupList open;
    for (LineObject* side : box.sides) hostAddToGroupList(side);
    const Owned<ObjectList> sides(open.release());

    ObjectList* grouped = nullptr;
    if (!sides || hostGroupObjectList(sides.get(), 0, &grouped) != 0) return nullptr;
    ObjectHeader* group = takeLastMember(grouped);
    hostCopyObjectAttrs(&box, group);
    return group;
}

// The way that the transform takes a direction to, of length 1 in its largest coordinate. It is found through
// the matrix divided by its largest entry: at the matrix's own scale, the image of a unit vector can overflow
// where the box's does not, or be too short to tell from none where the box keeps a size. None where the
// matrix erases the way, to within the rounding of its image.
Vec3 wayOfImage(const Matrix4& matrix, const Vec3& direction) {
    const double largest =
        std::max({maxNorm(columnOf(matrix, 0)), maxNorm(columnOf(matrix, 1)), maxNorm(columnOf(matrix, 2))});
    if (!(largest > 0)) return {};
    Vec3 image{};
    for (int axis = 0; axis < 3; ++axis) image += columnOf(matrix, axis) / largest * direction[axis];
    const double size = maxNorm(image);
    return size > kErasedWay ? image / size : Vec3{};
}

// A box that a transform shears is replaced by its lines. One that would lie beyond the range of doubles
// stays where it is. The host brings every object that it has transformed up to date, which moves the sides
// of a box that stays a box.
int transformBox(Box& box, const Matrix4& matrix, ObjectHeader** slot) {
    const Frame frame = box.frame();
    const Frame moved{transformDirection(matrix, frame.a), transformDirection(matrix, frame.b),
                      transformPoint(matrix, frame.centre)};
    // What the box lacks turns, and is mirrored, with the rest: a half-axis that keeps a size goes the way of
    // its image, and one of no size the way of its direction's.
    std::optional<Frame> ways;
    if (!hasSize(frame.a) || !hasSize(frame.b)) {
        const auto wayOf = [&](Extent extent) {
            const Vec3& image = moved.halfAxis(extent);
            return hasSize(image) ? image : wayOfImage(matrix, directionOf(box, extent));
        };
        ways = Frame{wayOf(Extent::Length), wayOf(Extent::Width), moved.centre};
    }
    if (!placeSoundly(box, moved)) return -1;
    if (ways) keepTurnOf(box, *ways);
    if (keepsTheBox(frame, moved)) {
        *slot = &box;
        return 0;
    }
    ObjectHeader* const group = rebuildSides(box) ? groupOfSides(box) : nullptr;
    if (!group) {
        box.setFrame(frame); // without memory for the lines, the box goes back as it was
        rebuildSides(box);
        return -1;
    }
    *slot = group;
    return 0;
}

int drawBox(Box& box) {
    sendToParent(boxClassId, CM_DRAW, &box);
    drawPerimeter(box);
    if (!box.hasFlag(OBJECT_SELECTED) && box.hasFlag(OBJECT_HANDLE_SELECTED)) drawSelectedHandles(box);
    return 0;
}

bool meetsSelectionRect(const Box& box) {
    const Frame frame = box.frame();
    return hostHitTestPolygon(kSideCount, frame.perimeter().data()) ||
           (box.hasFlag(OBJECT_HANDLES_SHOWN) && hostIsPointInSelectionRect(frame.centre));
}

int enumerateSides(Box& box, ObjectProc visit, void* context) {
    if (!rebuildMovedSides(box)) return -1;
    for (LineObject* side : box.sides) visit(side, context);
    return 0;
}

int evaluate(const Box& box, const EvaluateRequest& request) {
    return evaluatePerimeter(box, request.t, request.derivative, *request.out);
}

int measure(Box& box, const ArcLengthRequest& request) {
    return hostCalcCurveLength(&box, request.t0, request.t1, request.tolerance, request.length);
}

int boxProc(Box* box, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(boxClassId, message, box, a, b, c); };
    switch (message) {
    case CM_CREATE:      return createBox(a.as<Box*>());
    case CM_DESTROY:     return destroyBox(box);
    case CM_COPY:        return copyBox(*box, a.as<Box*>());
    case CM_STREAM:      return streamBox(*box, a.as<ObjectStream>(), b.as<Box*>());
    case CM_TRANSFORM:   return transformBox(*box, *a.as<Matrix4>(), b.as<ObjectHeader*>());
    case CM_SPLIT_RANGE: return splitRange(*box, *a.as<double>(), *b.as<double>(), c.as<Box*>());
    case CM_COPY_AT_T:   *b.as<ObjectHeader*>() = nullptr; return 0;

    case CM_REGENERATE:    box->sides[0] ? rebuildSides(*box) : buildSides(*box); return passOn();
    case CM_UPDATE_LINKED: syncFromSides(*box); return 0;
    case CM_ENUM_CHILDREN: return enumerateSides(*box, a.asProc<ObjectProc>(), b.as<void>());

    case CM_DRAW:           return drawBox(*box);
    case CM_BOUNDS:         boxBounds(*box, *a.as<Bounds>()); return passOn();
    case CM_RANGE_BOUNDS:   boxBounds(*box, *c.as<Bounds>()); return 0;
    case CM_EVALUATE:       return evaluate(*box, *a.as<EvaluateRequest>());
    case CM_ARC_LENGTH:
    case CM_ARC_LENGTH_401: return measure(*box, *a.as<ArcLengthRequest>());
    case CM_FLATTEN:        flattenBox(*box, *a.as<FlattenRequest>()); return 0;
    case CM_HIT_TEST:       hitDistance(*box, *a.as<HitTestRequest>()); return 0;
    case CM_RECT_HIT:       return meetsSelectionRect(*box);
    case CM_PROJECT_POINT:  projectPoint(*box, *a.as<ProjectPointRequest>()); return 1;

    case CM_ENUM_HANDLES:       return enumerateHandles(*box, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    case CM_ENUM_HANDLES_FROM0: return enumerateHandles(*box, a.asProc<HandleProc>(), b.as<void>(), 0);
    case CM_ENUM_SELECTED_HANDLES:
        return enumerateSelectedHandles(*box, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    case CM_SELECT_HANDLE:     selectHandle(*box, *a.as<Vec3>(), b.asInt(), c.asInt()); return 0;
    case CM_BEGIN_HANDLE_MOVE: passOn(); return beginHandleMove(*box) ? 0 : -1;
    case CM_MOVE_HANDLES:      moveHandles(*box, *a.as<Vec3>()); return 0;
    case CM_END_HANDLE_MOVE:   endHandleMove(*box); return passOn();

    case CM_GET_ATTR: return getAttribute(*box, *a.as<ScriptValue>(), *b.as<ScriptValue>()) ? 0 : passOn();
    case CM_SET_ATTR:
        if (const auto status = setAttribute(*box, *a.as<ScriptValue>(), *b.as<ScriptValue>()))
            return *status;
        return passOn();
    case CM_FILL_PROPERTIES:
        passOn();
        addProperties(*box);
        return 0;
    case CM_DESCRIBE: *a.as<const char*>() = kBoxClassName; return 1;

    case CM_IS_STRAIGHT:
    case CM_QUERY_326:
    case CM_QUERY_327:
    case CM_QUERY_705:   return 1;
    case CM_QUERY_344:   return sendToParent(boxClassId, message, box);
    default:             return passOn();
    }
}

} // namespace

void registerBoxClass() { boxClassId = registerClass<boxProc>(kBoxClassName, hostClassIdByName("contain")); }

Owned<Box> newBox() { return Owned<Box>(static_cast<Box*>(hostNewObject(boxClassId))); }

} // namespace boxtool
