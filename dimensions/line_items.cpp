// The lines and arcs of a dimension, and their arrowheads.
#include "dimensions/line_items.h"

#include "common/attributes.h"
#include "common/drawing.h"
#include "dimensions/geometry.h"
#include "dimensions/linear.h"
#include "dimensions/soundness.h"
#include "host/arrowheads.h"
#include "host/curves.h"
#include "host/shapes.h"

namespace dimensions {
namespace {

// Keeps a dimension's lines and arcs as a singly linked list and serves drawing, bounding box, hit
// test and explode from it. Layouts add items at the head through addLineItem, so a walk meets
// them in reverse order of adding. Arrowheads are not stored: each walk derives tip, tail and side
// from the item through forEachArrowhead or arrowheadOf, and callWith passes them to the host. The
// box and explode first bring the dimension up to date, since both read the list that its layout
// leaves. Explode also needs its group list open before a part is made.
constexpr double kLargestCoordinate = 1e10; // beyond it, a layout has gone wrong
constexpr double kSmallestSweep = 1e-8;     // an arc of fewer turns is a full circle
constexpr int kHollowDot = 7;               // the arrowhead at the base point of a running dimension

struct Arrowhead {
    Vec3 tip, tail;
    std::optional<Vec3> side;
};

// The arrowhead lies along the chord that is as long as it is.
Arrowhead arcArrowhead(const MeztorRec& dimension, const LineItem& arc, bool atStart) {
    // The first radius and its quarter turn are the axes in which the arc's points are expressed.
    // The normal must be a unit vector square to the radius, as then both axes have the same
    // length.
    const Vec3 first = arc.start - arc.centre, quarter = cross(arc.normal, first),
               last = arc.end - arc.centre;
    const double arrowLength = hostArrowSize(dimension).length;
    const double span = hostCalcArcAngle(arrowLength, length(first));
    if (atStart) {
        // With no length the tail would fall on the tip and give no direction, so the tangent at
        // the start stands in for the chord.
        if (arrowLength == 0) return {arc.start, arc.start + quarter, std::nullopt};
        const Vec3 tail = arc.centre + turnedFrom(first, quarter, span);
        return {arc.start, tail, cross(tail - arc.start, arc.normal)};
    }
    // Both products carry the same factor, the squared radius, so the angle is unaffected by it.
    // With first (2,0) and last (0,2), quarter is (0,2) and the pair is (0,4), a quarter turn.
    const double end[] = {dot(last, first), dot(last, quarter)};
    const double sweep = hostVectorAngle(end);
    // The tail lies one span back from the end. With a span of 0.02 turns, a sweep of 0.25 puts it
    // at 0.23; a sweep of 0 counts as a full circle and puts it at 0.98, not at -0.02.
    const Vec3 radius = turnedFrom(first, quarter, (sweep < kSmallestSweep ? 1 : sweep) - span);
    return {arc.end, arc.centre + radius, radius};
}

// For a line, `centre` holds no centre but the side direction that addLineItem put there, and the
// tail is simply the other end of the line.
Arrowhead arrowheadOf(const MeztorRec& dimension, const LineItem& item, bool atStart) {
    if (item.isArc()) return arcArrowhead(dimension, item, atStart);
    return atStart ? Arrowhead{item.start, item.end, -item.centre}
                   : Arrowhead{item.end, item.start, -item.centre};
}

// Calls one of the host's arrowhead functions, which all begin with the same arguments.
template <class Function, class... Outputs>
void callWith(Function function, const MeztorRec& dimension, int style, const Arrowhead& arrow,
              Outputs&&... outputs) {
    // A missing side goes to the host as null. The outputs are passed on as lvalues, so a function
    // that takes one by reference fills the caller's own variable.
    function(style, arrow.tip, arrow.tail, dimension.arrowprefwidth, dimension.arrowprefsize,
             dimension.arrowprefptsize, dimension.arrowprefdtsize, arrow.side ? &*arrow.side : nullptr,
             outputs...);
}

template <class Visit>
void forEachArrowhead(const MeztorRec& dimension, const LineItem& item, Visit visit) {
    if (item.hasStartArrow()) visit(arrowheadOf(dimension, item, true));
    if (item.hasEndArrow()) visit(arrowheadOf(dimension, item, false));
}

// Relies on the line kinds being numbered in one unbroken range from ITEM_LINE to
// ITEM_LINE_BOTH_ARROWS.
bool isLine(const LineItem& item) { return item.kind >= ITEM_LINE && item.kind <= ITEM_LINE_BOTH_ARROWS; }

Owned<> arcObjectOf(const LineItem& arc) {
    return Owned<>(hostMakeArcObject(arc.start, arc.centre, arc.end, arc.normal));
}

// Only the arcs that layouts measure with count as curves; of any other item the chord counts.
Owned<> curveOf(const LineItem& item) {
    // Null sends the callers to the straight line between start and end.
    return item.kind == ITEM_ARC_ARROW_AT_START ? arcObjectOf(item) : nullptr;
}

// Adding

Vec3 arcNormal(const Vec3& first, const Vec3& last, const Vec3& given) {
    // Unit vectors make the test below independent of the radius. The given normal only chooses
    // the side: radii along x and y with a given normal of -z yield +z, which is turned to -z.
    const Vec3 normal = cross(unit(first), unit(last));
    // Radii that point the same or opposite ways, as in a full or half circle, fix no plane, so
    // the given normal is used as it is. Written as a negation, the test also catches a length
    // that is not a number.
    if (!(length(normal) > kNegligible)) return given;
    return unit(dot(normal, given) < 0 ? -normal : normal);
}

// Only reports, once for each axis that is too far out; the point is kept and the layout goes on.
void alertFarPoint(const Vec3& point) {
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(point[axis]) > kLargestCoordinate) hostPostAlert(0, "TBad vect", nullptr);
}

// Drawing

// The first item that a linear dimension adds, and so the last of the list, is at its measured end.
int startArrowStyle(const MeztorRec& dimension, const LineItem& line) {
    // The class must be checked before the cast, as only a linear dimension has a chain mode.
    const bool running =
        dimension.classId == classIds.lmeztor && static_cast<const LinearMeztorRec&>(dimension).isRunning();
    // An item with a successor is not the first one added. In a running dimension its start
    // arrowhead is the dot; the last item in the list keeps the dimension's own style.
    return running && line.next ? kHollowDot : dimension.arrowtype;
}

// An item that is neither arc nor line draws nothing. Only the start arrowhead of a line can
// differ from the dimension's arrow type.
void drawItem(const MeztorRec& dimension, const LineItem& item) {
    const auto drawArrow = [&](int style, const Arrowhead& arrow) {
        callWith(hostDrawArrowhead, dimension, style, arrow);
    };
    if (item.isArc()) {
        hostDrawArc(item.start, item.centre, item.end, item.normal);
        forEachArrowhead(dimension, item,
                         [&](const Arrowhead& arrow) { drawArrow(dimension.arrowtype, arrow); });
    } else if (isLine(item)) {
        if (item.hasEndArrow()) drawArrow(dimension.arrowtype, arrowheadOf(dimension, item, false));
        if (item.hasStartArrow())
            drawArrow(startArrowStyle(dimension, item), arrowheadOf(dimension, item, true));
        drawLine(item.start, item.end);
    }
}

// Box

std::optional<Bounds> labelBounds(const MeztorRec& dimension) {
    // Without a text, or when hostTestBox gives a nonzero answer, there is no box at all rather
    // than an empty one, so that dimensionBounds can start from the first line item instead.
    if (!dimension.textObject) return std::nullopt;
    const Bounds box = boundsOf(dimension.textObject);
    hostCombineBoxCorners(box, dimension.textObject->box);
    return hostTestBox(dimension.textObject->box) ? std::nullopt : std::optional(box);
}

Bounds itemBounds(const MeztorRec& dimension, const LineItem& item) {
    Bounds box = boundsOf(item.start);
    if (const Owned<> curve = curveOf(item))
        box = boundsOf(curve.get());
    else
        extend(box, item.end);
    // The arrowheads are added by their outlines, because they can reach beyond the line or curve
    // that carries them.
    forEachArrowhead(dimension, item, [&](const Arrowhead& arrow) {
        ArrowOutline outline;
        callWith(hostGetArrowOutline, dimension, dimension.arrowtype, arrow, outline);
        hostExtendBoxByOutline(box, outline);
    });
    return box;
}

// Hit test

struct Hit {
    double squaredDistance, parameter;
};

std::optional<Hit> hitObject(ObjectHeader* object, const HitTestRequest& request) {
    Hit hit{};
    const Vec3 point{request.point[0], request.point[1], 0};
    if (hostGetNearestPoint(object, point, request.tolerance, &hit.squaredDistance, &hit.parameter,
                            request.extra) != 0)
        return std::nullopt;
    return hit;
}

// No tolerance is passed for a segment, so a line gives a hit however far away it is; the distance
// has to be judged by whoever asked. The distance is measured between screen points, as the
// request's point is one.
std::optional<Hit> hitItem(const LineItem& item, const HitTestRequest& request) {
    if (const Owned<> curve = curveOf(item)) return hitObject(curve.get(), request);
    if (!isLine(item) && !item.isArc()) return std::nullopt;
    Hit hit{};
    hostGetSegmentDistance(2, worldToScreen(item.start).data(), worldToScreen(item.end).data(), request.point,
                           nullptr, &hit.parameter, &hit.squaredDistance, nullptr);
    return hit;
}

// Explode: all or nothing, so that a part that cannot be made (memory ran out) fails the whole. A part that
// the group list cannot take leaves it closing as null, which fails the whole too.

// In the dimension's colour and the pen given; false when there is no part.
bool addPart(const MeztorRec& dimension, ObjectHeader* part, int pen) {
    if (!part) return false;
    part->color = dimension.color;
    part->pen = static_cast<std::uint8_t>(pen);
    hostAddToGroupList(part);
    return true;
}

bool explodeItem(const MeztorRec& dimension, const LineItem& item) {
    if (item.isArc()) {
        if (!addPart(dimension, arcObjectOf(item).release(), 0)) return false;
    } else if (isLine(item)) {
        ObjectHeader* line = hostMakeLineObject(item.start, item.end);
        // The line keeps the pen that it was made with, less the dash bits. The pen is read only
        // if there is a line; addPart then turns a null into failure.
        if (!addPart(dimension, line, line ? line->pen & ~kPenDashMask : 0)) return false;
    }
    bool whole = true;
    forEachArrowhead(dimension, item, [&](const Arrowhead& arrow) {
        ObjectList* parts = nullptr;
        // After a failure no further arrowhead is made, but the visit still runs for it, with a
        // null list.
        if (whole) callWith(hostMakeArrowObjects, dimension, dimension.arrowtype, arrow, &parts);
        whole = whole && parts;
        // addPart stands first so that it runs for every member even after one has failed. The
        // other way round, the remaining parts would never reach the group list.
        for (ObjectHeader* part : membersOf(parts)) whole = addPart(dimension, part, 0) && whole;
        hostDestroyObject(parts);
    });
    return whole;
}

// The copy is anchored at the origin, so that the set takes it there; from there it is moved back.
bool explodeLabel(const MeztorRec& dimension) {
    ObjectHeader* copy = nullptr;
    if (hostDuplicateObject(dimension.textObject, &copy) != 0) return false;
    Owned<> label(copy);
    auto* text = static_cast<TextObject*>(copy);

    // Read before the anchor is changed, since it tells where the text stands now. If it takes the
    // origin to (10,5,0), the copy is later moved by just that much.
    Matrix4 placement;
    textGetAttr(text, TEXT_ATTR_TRANSFORM, &placement, TEXT_ATTR_END);
    const Vec3 origin{};
    if (textSetAttr(text, TEXT_ATTR_ANCHOR_POINT, &origin, TEXT_ATTR_ANCHOR_CODE, 0U, TEXT_ATTR_FRAME, 1,
                    TEXT_ATTR_END) == ERR_FAILED)
        return false;
    const int moved =
        hostTransformObject(text, translationMatrix(transformPoint(placement, {})), &copy, kNoFeedback);
    // `copy` held the label's own pointer before the call, so a difference means a replacement.
    // Ownership passes to the new object before the result is checked, so that a failure frees the
    // right one, and `text` must follow for the calls below.
    if (copy != label.get()) { // the transform put another object in its place
        (void)label.release();
        label = Owned<>(copy);
        text = static_cast<TextObject*>(copy);
    }
    if (moved != 0) return false;
    if (!settings.flattenToSimpleText && textSetAttr(text, TEXT_ATTR_ONE_RUN, 0, TEXT_ATTR_END) == ERR_FAILED)
        return false;
    // A width that cannot be worked out is left off without harm; only a failure to store one
    // fails the explode.
    if (double width; txCalcWidth(text, &width) == 0 && setAttribute(text, "width", width) != 0) return false;
    // `text` is a plain pointer to the same object, so its pen can be read whether or not the
    // label has already let go of it.
    return addPart(dimension, label.release(), text->pen);
}

} // namespace

// An arc needs all four points. A line may leave out p2, never uses p3, and uses p2 only if it has
// an arrowhead at its start.
void addLineItem(MeztorRec& dimension, int kind, const Vec3* p0, const Vec3* p1, const Vec3* p2,
                 const Vec3* p3, int value) {
    LineItem* item = allocateBlock<LineItem>();
    // Thrown before anything is linked or counted, so the list stays as it was.
    if (!item) throw std::bad_alloc();
    blockCounters.dimline.add();
    *item = {.kind = kind, .next = dimension.lineItems, .start = *p0, .end = *p1, .itemValue = value};
    dimension.lineItems = item;

    if (item->isArc()) {
        item->centre = *p2;
        item->normal = arcNormal(*p0 - *p2, *p1 - *p2, *p3);
        return;
    }
    // A trial layout raises no alerts; alertFarPoints can make the same check on the finished
    // list. Arcs have returned above and are not checked.
    if (!Trial::isUnderWay(dimension)) {
        alertFarPoint(*p0);
        alertFarPoint(*p1);
    }
    // By default the side is horizontal and square to the line: from (0,0,0) to (5,0,0) it is
    // (0,-5,0).
    if (item->hasStartArrow()) item->centre = p2 ? *p2 : cross(*p1 - *p0, kZAxis);
}

void addPlainLine(MeztorRec& dimension, const Vec3& start, const Vec3& end, int value) {
    addLineItem(dimension, ITEM_LINE, &start, &end, nullptr, nullptr, value);
}

void addLeader(MeztorRec& dimension, bool arrow, const Vec3& start, const Vec3& end, const Vec3& side,
               int value) {
    addLineItem(dimension, arrow ? ITEM_LINE_ARROW_AT_START : ITEM_LINE, &start, &end, &side, nullptr, value);
}

void alertFarPoints(const MeztorRec& dimension) {
    for (const LineItem* item = dimension.lineItems; item; item = item->next) {
        if (!isLine(*item)) continue;
        alertFarPoint(item->start);
        alertFarPoint(item->end);
    }
}

// With datum arrows of size 0.5 the setback is 0.25; other arrowheads touch what they point at.
double tipSetback(const MeztorRec& dimension) {
    return hasDatumArrows(dimension) ? dimension.arrowprefdtsize / 2.0 : 0;
}

// Depends on the arrow type and text size alone; the dimension's preferred arrow sizes, which
// callWith passes, play no part.
ArrowSize hostArrowSize(const MeztorRec& dimension) {
    double size[2];
    hostGetArrowLength(dimension.arrowtype, dimension.textSize, size);
    return {size[0], size[1]};
}

void dimensionBounds(MeztorRec& dimension, Bounds& box) {
    // The update must come before the walk, or the box would be that of an outdated layout.
    if (dimension.hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(&dimension, 0);
    dimension.clearFlag(OBJECT_OUT_OF_DATE);

    // A dimension that shows nothing, as one gathered at a point, is the box of its key points alone.
    std::optional<Bounds> content = labelBounds(dimension);
    for (const LineItem* item = dimension.lineItems; item; item = item->next) {
        const Bounds part = itemBounds(dimension, *item);
        if (!content) content = part;
        extend(*content, part);
    }
    // The callback is a plain function pointer and cannot capture, so the box travels through the
    // untyped argument. The cast must match the type of `content` exactly.
    const HandleProc include = [](const Vec3& point, void* all, int) {
        std::optional<Bounds>& box = *static_cast<std::optional<Bounds>*>(all);
        if (!box) box = Bounds{point, point};
        extend(*box, point);
    };
    hostForEachKeyPoint(&dimension, include, &content, 0);
    box = content.value_or(Bounds{});
}

int hitDimension(const MeztorRec& dimension, const HitTestRequest& request) {
    // The infinite distance means that nothing has been hit yet. The comparison is strict and the
    // text goes first, so at equal distances the text wins, then the earlier item in the list.
    Hit best{HUGE_VAL, 0};
    const auto consider = [&](const std::optional<Hit>& hit) {
        if (hit && hit->squaredDistance < best.squaredDistance) best = *hit;
    };
    if (dimension.textObject) consider(hitObject(dimension.textObject, request));
    for (const LineItem* item = dimension.lineItems; item; item = item->next)
        consider(hitItem(*item, request));
    if (best.squaredDistance == HUGE_VAL) return -1;
    // This is the squared distance: an item 3 away gives 9.
    if (request.distance) *request.distance = best.squaredDistance;
    if (request.parameter) *request.parameter = best.parameter;
    return 0;
}

void freeLineItems(LineItem* items) {
    while (LineItem* item = items) {
        // The successor is read before the block is freed, as the item cannot be touched
        // afterwards.
        items = item->next;
        freeBlock(item);
    }
}

namespace {

void drawText(const MeztorRec& dimension, const Matrix4* image) {
    if (!image) return textDraw(dimension.textObject);
    // Lives until the function returns, so the text is drawn while the image transform is in
    // force.
    const TransformScope imaged;
    hostApplyTransform(*image, kPrependTransform);
    textDraw(dimension.textObject);
}

} // namespace

void drawDimension(MeztorRec& dimension, const Matrix4* textImage) {
    // A dimension of the base class itself draws nothing; only those of its subclasses do.
    if (dimension.classId == classIds.meztor || hostCheckBeforeDraw()) return;
    sendToParent(classIds.meztor, CM_DRAW, &dimension);
    for (const LineItem* item = dimension.lineItems; item; item = item->next) drawItem(dimension, *item);
    if (dimension.textObject && hostGetDrawContext()->textMode != kSkipTexts) drawText(dimension, textImage);
    if (dimension.hasFlag(OBJECT_HANDLE_SELECTED)) {
        const DrawingSequence handles;
        hostBeginHandleDrawing();
        hostForEachHandle(&dimension, drawHandleAs<kHandleSelected>, nullptr, 0);
    }
}

int explodeDimension(MeztorRec& dimension, ObjectList** result) {
    hostSyncObject(&dimension, 0);
    // Opened before any part is made, because addPart names no list when it hands a part over.
    GroupList parts;
    bool whole = true;
    for (const LineItem* item = dimension.lineItems; item && whole; item = item->next)
        whole = explodeItem(dimension, *item);
    if (whole && dimension.textObject) whole = explodeLabel(dimension);
    *result = whole ? parts.release() : nullptr;
    // Judged by the list itself and not by `whole`, since closing can still yield null after every
    // part was made.
    return *result ? 0 : -1;
}

} // namespace dimensions

using namespace dimensions;

void dimAddLine(MeztorRec* dimension, int kind, const Vec3* p0, const Vec3* p1, const Vec3* p2,
                const Vec3* p3, int value) {
    // addLineItem throws when memory runs out, so outside callers enter through the guard.
    guarded([&] { addLineItem(*dimension, kind, p0, p1, p2, p3, value); });
}

// The chain is detached before it is freed, so the dimension never points at freed items, and a
// second call finds an empty list.
void dimDeleteLines(MeztorRec* dimension) { freeLineItems(std::exchange(dimension->lineItems, nullptr)); }

void dimDraw(MeztorRec* dimension) { drawDimension(*dimension, nullptr); }
