// The class "fill". Its children are the curves of its boundary.
#include "standin/orvane/shapes/fill.h"

#include "common/drawing.h"
#include "common/streams.h"
#include "host/fill.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/sampling.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/marks.h"

#include <limits>

namespace standin {
namespace {

constexpr double kDefaultHatchSpacing = 0.5;
constexpr double kChordPixels = 0.2;

// As fractions of the fill's size: the finest outline that is worked out, however far the view is zoomed in,
// and the gap between two curves that still continue each other.
constexpr double kLeastChordHeight = 1e-6;
constexpr double kJoinGap = 1e-4;

// Far out, rounding moves the ends of curves that continue each other apart by a unit or two in the last
// place of the fill's coordinates; the gap is at least this share of them, with room for transforms one
// after another, and no more, lest it join curves that lie apart.
constexpr double kEndRounding = 64 * std::numeric_limits<double>::epsilon();

// Continues the loop with a piece that touches one of its ends, in whichever direction either runs. Distances
// are measured, since their squares leave the doubles at the ends of the range.
bool join(Polyline& loop, Polyline& piece, double gap) {
    const auto touchesPiece = [&](const Vec3& point) {
        return measuredDistance(point, piece.front()) <= gap || measuredDistance(point, piece.back()) <= gap;
    };
    if (!touchesPiece(loop.back())) {
        if (!touchesPiece(loop.front())) return false;
        std::ranges::reverse(loop);
    }
    if (measuredDistance(loop.back(), piece.back()) < measuredDistance(loop.back(), piece.front()))
        std::ranges::reverse(piece);
    loop.insert(loop.end(), piece.begin() + 1, piece.end());
    return true;
}

// The boundary as polygons. A curve that does not continue the one before it starts another.
std::vector<Polyline> loopsOf(FillObject& fill) {
    const Bounds box = boundsOf(&fill);
    const double gap =
        std::max(shareOfDiagonal(box, kJoinGap), kEndRounding * std::max(maxNorm(box.min), maxNorm(box.max)));
    std::vector<Polyline> loops;
    for (Polyline& piece :
         flatten(&fill, std::max(pixelsToWorld(kChordPixels), shareOfDiagonal(box, kLeastChordHeight)))) {
        const bool isOpen =
            !loops.empty() && measuredDistance(loops.back().front(), loops.back().back()) > gap;
        if (!isOpen || !join(loops.back(), piece, gap)) loops.push_back(std::move(piece));
    }
    return loops;
}

// By the even-odd rule, on the screen.
bool covers(FillObject& fill, double x, double y) {
    bool inside = false;
    for (const Polyline& loop : loopsOf(fill)) {
        Vec3 from = worldToScreen(loop.back());
        for (const Vec3& corner : loop) {
            const Vec3 to = worldToScreen(corner);
            if ((from.y > y) != (to.y > y) && x < std::lerp(from.x, to.x, (y - from.y) / (to.y - from.y)))
                inside = !inside;
            from = to;
        }
    }
    return inside;
}

// The fill owns the curves of its boundary, as a clump its members: a change of one is a change of the fill.
// Something else may still hold a curve that the fill lets go.
void ownBoundary(FillObject& fill, ObjectHeader* owner) {
    for (ObjectHeader* curve : membersOf(fill.boundary)) curve->owner = owner;
}

// A plug-in may set the boundary of a new fill itself, as the record allows, leaving its curves unowned: the
// fill takes them as its own before it answers anything, so that a change of one is a change of the fill
// there too. The first curve tells, at the cost of one test.
void ownSetBoundary(FillObject& fill) {
    const ObjectHeader* first = membersOf(fill.boundary).front();
    if (first && first->owner != &fill) ownBoundary(fill, &fill);
}

void releaseBoundary(FillObject& fill) {
    ownBoundary(fill, nullptr);
    release(fill.boundary);
}

// Takes a new list as the boundary; false for null.
bool setBoundary(FillObject& fill, ObjectList* boundary) {
    if (!boundary) return false;
    releaseBoundary(fill);
    fill.boundary = retain(boundary);
    ownBoundary(fill, &fill);
    return true;
}

int createFill(FillObject** slot) {
    if (!createRecord(shapeClasses.fill, slot)) return 1;
    (*slot)->hatchSpacing = kDefaultHatchSpacing;
    return 0;
}

int copyFill(FillObject& source, ObjectHeader** slot) {
    FillObject* copy = beginCopy(shapeClasses.fill, source, slot);
    if (!copy) return 1;
    copy->hatchSpacing = source.hatchSpacing;
    if (source.boundary) return setBoundary(*copy, hostDuplicateObjectList(source.boundary, 1)) ? 0 : 1;
    releaseBoundary(*copy);
    return 0;
}

int streamFill(FillObject& fill, ObjectStream* stream, MessageArg slot) {
    StreamTotal total;
    total += sendToParent(shapeClasses.fill, CM_STREAM, &fill, stream, slot);
    total += hostStreamFields(stream, "d", &fill.hatchSpacing);
    if (stream->isReading() && !std::isfinite(fill.hatchSpacing))
        return failStream(stream, "a fill has no valid hatch spacing");
    if (!stream->isReading()) {
        total += hostWriteObject(stream, fill.boundary);
        return total.result();
    }
    ObjectHeader* read = nullptr;
    total += hostReadObject(stream, &read);
    const Held<> holder(read);
    ObjectList* boundary = objectAs<ObjectList>(read, "group");
    if (boundary != read || !std::ranges::all_of(membersOf(boundary), isDrawable))
        return failStream(stream, "a fill has no valid boundary");
    setBoundary(fill, boundary);
    return total.result();
}

int visitBoundary(const FillObject& fill, ObjectProc visit, void* context) {
    for (ObjectHeader* curve : membersOf(fill.boundary)) visit(curve, context);
    return 0;
}

// All of the boundary or none.
int transformFill(FillObject& fill, const Matrix4& matrix) {
    return transformAllOrNone(fill.boundary, matrix) ? 0 : 1;
}

int drawFill(FillObject& fill) {
    sendToParent(shapeClasses.fill, CM_DRAW, &fill);
    fillLoops(loopsOf(fill));
    return 0;
}

int hitTest(FillObject& fill, HitTestRequest& request) {
    if (!covers(fill, request.point[0], request.point[1]))
        return answerFromMembers(shapeClasses.fill, &fill, CM_HIT_TEST, &request, {}, {});
    store(request.distance, 0.0);
    store(request.parameter, 0.0);
    return 0;
}

int meetsSelectionRect(FillObject& fill) {
    const PixelRect& rect = *hostGetSelectionRect();
    return covers(fill, rect.left, rect.top) ||
           answerFromMembers(shapeClasses.fill, &fill, CM_RECT_HIT, {}, {}, {});
}

int fillProc(FillObject* fill, int message, MessageArg a, MessageArg b, MessageArg c) {
    if (message != CM_CREATE && message != CM_DESTROY) ownSetBoundary(*fill);
    switch (message) {
    case CM_CREATE:        return createFill(a.as<FillObject*>());
    case CM_COPY:          return copyFill(*fill, a.as<ObjectHeader*>());
    case CM_STREAM:        return streamFill(*fill, a.as<ObjectStream>(), b);
    case CM_ENUM_CHILDREN: return visitBoundary(*fill, a.asProc<ObjectProc>(), b.as<void>());
    case CM_TRANSFORM:     return transformFill(*fill, *a.as<const Matrix4>());
    case CM_DRAW:          return drawFill(*fill);
    case CM_HIT_TEST:      return hitTest(*fill, *a.as<HitTestRequest>());
    case CM_RECT_HIT:      return meetsSelectionRect(*fill);
    case CM_DESTROY:       releaseBoundary(*fill); return sendToParent(shapeClasses.fill, message, fill);
    default:               return answerFromMembers(shapeClasses.fill, fill, message, a, b, c);
    }
}

} // namespace

ObjectHeader* makeFill(const ObjectList* boundary) {
    Owned<FillObject> fill(membersOf(boundary).empty() ? nullptr : newShape<FillObject>(shapeClasses.fill));
    return fill && setBoundary(*fill, hostDuplicateObjectList(boundary, 1)) ? fill.release() : nullptr;
}

void registerFillClass() { shapeClasses.fill = registerClass<fillProc>("fill", shapeClasses.generic); }

} // namespace standin
