// Finding objects on the screen: at a pixel, and in a rectangle.
#include <algorithm>
#include <map>
#include <optional>

#include "common/drawing.h"
#include "common/objects.h"
#include "standin/orvane/document.h"
#include "standin/orvane/shapes/sampling.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/output.h"
#include "standin/orvane/view/rect_index.h"
#include "standin/orvane/view/screen.h"
#include "standin/orvane/view/views.h"

namespace standin {
namespace {

constexpr int kPickTolerance = 4; // pixels

// Hit tests and outlines are worked out to this part of a pixel.
constexpr double kPixelAccuracy = 0.25;

PixelRect selectionRect{};

// Where the objects were on the screen, as long as neither the drawing nor the view changes. Building it asks
// every object for its box, which costs far more than the searches, so it outlives one tracking.
//
// Its boxes are taken only once every object is up to date: regenerating one may move another, such as a
// linked dependant, whose box would otherwise have been taken before. The stamp is read before the boxes, so
// that a box that changes anything still makes the index out of date.
struct ScreenIndex {
    std::vector<ObjectHeader*> objects = upToDateObjects();
    std::uint64_t drawingStamp = standin::drawingStamp();
    std::uint32_t viewStamp = hostGetViewStamp(hostGetCurrentView());
    RectIndex rects{screenRects()};

    static std::vector<ObjectHeader*> upToDateObjects() {
        for (ObjectHeader* object : drawingObjects())
            if (object->hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(object, 0);
        return drawingObjects();
    }
    std::vector<PixelRect> screenRects() const {
        std::vector<PixelRect> all;
        all.reserve(objects.size());
        for (ObjectHeader* object : objects) all.push_back(screenRectOf(boundsOf(object)));
        return all;
    }
    bool isCurrent() const {
        return drawingStamp == standin::drawingStamp() && viewStamp == hostGetViewStamp(hostGetCurrentView());
    }
    // A module that changes an object without regenerating it marks it out of date, and its box is then
    // unknown. Only a current index is asked, so each of its objects is still alive.
    bool holdsObjectOutOfDate() const {
        // The headers lie far apart: asking for a few ahead overlaps the waits for memory.
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (i + kAhead < objects.size()) __builtin_prefetch(objects[i + kAhead]);
            if (objects[i]->hasFlag(OBJECT_OUT_OF_DATE)) return true;
        }
        return false;
    }
};

struct Searches {
    int scopes = 0;
    std::optional<ScreenIndex> index;
    std::vector<std::size_t> found; // kept, so that a search allocates only its answer
} searches;

std::vector<ObjectHeader*> indexedObjectsMeeting(const PixelRect& rect) {
    if (!searches.index || !searches.index->isCurrent()) searches.index = ScreenIndex();
    searches.index->rects.meeting(rect, searches.found);
    std::vector<ObjectHeader*> objects;
    for (const std::size_t position : searches.found)
        if (ObjectHeader* object = searches.index->objects[position]; isInView(*object))
            objects.push_back(object);
    return objects;
}

std::vector<ObjectHeader*> objectsWhoseBoxMeets(const PixelRect& rect) {
    if (searches.scopes > 0) return indexedObjectsMeeting(rect);
    std::vector<ObjectHeader*> objects = drawingObjects();
    std::erase_if(objects, [&](ObjectHeader* object) {
        return !isInView(*object) || !overlap(screenRectOf(boundsOf(object)), rect);
    });
    return objects;
}

std::optional<double> squaredDistanceTo(ObjectHeader* object, const Vec3& screen) {
    double distance = HUGE_VAL;
    double parameter = 0;
    HitTestRequest request{screen.data(), kPixelAccuracy, &distance, &parameter, nullptr};
    return sendMessage(object, CM_HIT_TEST, &request) == 0 ? std::optional(distance) : std::nullopt;
}

std::vector<ObjectHeader*> objectsNear(const Vec3& screen, int tolerance) {
    std::multimap<double, ObjectHeader*> hits;
    for (ObjectHeader* object : objectsWhoseBoxMeets(grown(rectAt(nearestPixel(screen)), tolerance))) {
        const auto distance = squaredDistanceTo(object, screen);
        // Of equally near objects, the one on top comes first.
        if (distance && *distance <= tolerance * tolerance)
            hits.emplace_hint(hits.lower_bound(*distance), *distance, object);
    }
    std::vector<ObjectHeader*> objects;
    for (const auto& hit : hits) objects.push_back(hit.second);
    return objects;
}

bool segmentMeetsSelection(const Vec3& a, const Vec3& b) {
    return clipSegment(a, b, selectionRect).has_value();
}

// Nothing when the object's class gives no outline.
std::optional<bool> flattenedOutlineMeetsSelection(ObjectHeader* object) {
    struct Walk {
        Vec3 last{};
        std::optional<bool> meets;
    } walk;
    const PointProc first = [](const Vec3& point, void* context) {
        static_cast<Walk*>(context)->last = worldToScreen(point);
    };
    const PointProc next = [](const Vec3& point, void* context) {
        Walk& walk = *static_cast<Walk*>(context);
        const Vec3 from = std::exchange(walk.last, worldToScreen(point));
        walk.meets = walk.meets.value_or(false) || segmentMeetsSelection(from, walk.last);
    };
    // The outline is wanted to a part of a pixel. At a zoom whose pixel a class takes as it stands, a curve
    // too small for it lies within a pixel, and the class is asked directly; far in or far out, each curve is
    // sized by its own box.
    const double pixelsPerUnit = currentView().pixelsPerUnit();
    const FlattenRequest request{kPixelAccuracy / pixelsPerUnit, first, next, &walk};
    if (flattensAsItStands(1 / pixelsPerUnit))
        sendMessage(object, CM_FLATTEN, &request);
    else
        flattenAsAsked(object, request);
    return walk.meets;
}

bool imageMeetsSelection(ObjectHeader* object) {
    const DrawFlagsScope plain(kDrawForExport);
    return std::ranges::any_of(measureMarks([&] { hostDrawObject(object); }), [](const Mark& mark) {
        const bool isStroke = mark.kind == MarkKind::Line || mark.kind == MarkKind::Curve;
        return isStroke &&
               std::ranges::adjacent_find(mark.screen, segmentMeetsSelection) != mark.screen.end();
    });
}

} // namespace

RepeatedSearches::RepeatedSearches() {
    const bool first = searches.scopes++ == 0;
    if (first && searches.index && (!searches.index->isCurrent() || searches.index->holdsObjectOutOfDate()))
        searches.index.reset();
}

RepeatedSearches::~RepeatedSearches() { --searches.scopes; }

void forgetScreenIndex() { searches.index.reset(); }

bool outlineMeetsSelectionRect(ObjectHeader* object) {
    const std::optional<bool> meets = flattenedOutlineMeetsSelection(object);
    return meets ? *meets : imageMeetsSelection(object);
}

bool meetsRect(ObjectHeader* object, const PixelRect& rect) {
    const ScopedValue asking(selectionRect, rect);
    return sendMessage(object, CM_RECT_HIT) == 1;
}

std::vector<ObjectHeader*> objectsAt(const PixelPoint& pixel) {
    return objectsNear(toScreenPoint(pixel), kPickTolerance);
}

std::vector<ObjectHeader*> objectsInRect(const PixelRect& rect) {
    std::vector<ObjectHeader*> objects = objectsWhoseBoxMeets(rect);
    std::erase_if(objects, [&](ObjectHeader* object) { return !meetsRect(object, rect); });
    return objects;
}

} // namespace standin

using namespace standin;

void hostInitPick(PickRequest* request) { request->tolerance = kPickTolerance; }

void hostSetPickPoint(PickRequest* request) {
    const PixelPoint pixel{request->pixel.x, request->pixel.y};
    hostMapPixelToWorld(pixel, request->worldPoint);
    request->screenPoint = toScreenPoint(pixel);
}

int hostRunPick(PickRequest* request) {
    hostEndPick(request);
    for (ObjectHeader* object : objectsNear(request->screenPoint, request->tolerance))
        if (request->count < kMaxPickedObjects) request->objects[request->count++] = object;
    return request->count;
}

void hostEndPick(PickRequest* request) { request->count = 0; }

void hostForEachObjectInRect(DocumentRecord* document, ObjectProc visit, void* context, int exact,
                             const PixelRect& rect, int, int) {
    if (!document) return;
    for (ObjectHeader* object : exact ? objectsInRect(rect) : objectsWhoseBoxMeets(rect))
        visit(object, context);
}

const PixelRect* hostGetSelectionRect() { return &selectionRect; }

int hostIsPointInSelectionRect(const Vec3& world) {
    return contains(selectionRect, nearestPixel(worldToScreen(world))) ? -1 : 0;
}

int hostHitTestPolygon(int count, const Vec3* corners) {
    for (int i = 0; i < count; ++i)
        if (segmentMeetsSelection(worldToScreen(corners[i]), worldToScreen(corners[(i + 1) % count])))
            return 1;
    return 0;
}
