// Drawing objects and the document, and keeping the document window up to date.
#include <algorithm>
#include <climits>
#include <new>
#include <optional>

#include "common/drawing.h"
#include "common/objects.h"
#include "host/alerts.h"
#include "host/memory.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/device.h"
#include "standin/orvane/view/output.h"
#include "standin/orvane/view/platform.h"
#include "standin/orvane/view/screen.h"
#include "standin/orvane/view/views.h"

namespace standin {
namespace {

// Markers and wide pens reach this many pixels beyond an object's box.
constexpr int kImageMargin = 8;

std::vector<RedrawHook> redrawHooks;
std::vector<PaintWatcher> paintWatchers;
std::optional<PixelRect> invalidArea;

// The pixels that the object's image may cover, with any handles that lie outside its box.
PixelRect imageRectOf(ObjectHeader* object) {
    Bounds box = boundsOf(object);
    if (object->hasFlag(OBJECT_HANDLES_SHOWN | OBJECT_HANDLE_SELECTED)) {
        const auto addHandle = [](const Vec3& handle, void* all, int) {
            extend(*static_cast<Bounds*>(all), handle);
        };
        hostForEachKeyPoint(object, addHandle, &box, 0);
    }
    return grown(screenRectOf(box), kImageMargin);
}

bool shouldRepaint() { return isWindowWatched() && queryNestingDepth() == 0; }

void drawIfSeen(ObjectHeader* object) {
    if (isInView(*object) && (!hostGetDrawFlag() || isBeingDrawn(imageRectOf(object))))
        hostDrawObject(object);
}

// What the host draws in the window of its own accord starts from a plain pen, whatever is being drawn just
// then.
class FreshDrawing {
public:
    explicit FreshDrawing(int mode) {
        hostSetDefaultDrawStyle();
        hostSetDrawMode(mode);
        hostResetTransform();
    }

private:
    DrawingSequence sequence_;
    TransformScope transform_;
};

// A picture of the view painted elsewhere leaves the window's pixels as they are.
enum class Painting { Window, Picture };

void paintWindow(const PixelRect& rect, Painting painting = Painting::Window) {
    const FreshDrawing drawing(kDrawPaint);
    setClip(&rect);
    hostDrawDeviceShape(kShapeBackground, rect);
    if (painting == Painting::Window)
        for (const PaintWatcher watcher : paintWatchers) watcher(rect);
    for (ObjectHeader* object : drawingObjects()) drawIfSeen(object);
    for (std::size_t i = 0; i < redrawHooks.size(); ++i) redrawHooks[i]();
    setClip(nullptr);
}

} // namespace

bool isInView(const ObjectHeader& object) {
    return isShown(object) && (object.viewId == 0 || object.viewId == hostGetDrawViewId());
}

void invalidateRect(const PixelRect& rect) {
    if (!isWindowWatched()) return;
    invalidArea = united(invalidArea.value_or(rect), rect);
    emit(rectangleMark(MarkKind::Refresh, rect));
}

void updateWindow() {
    if (const auto area = std::exchange(invalidArea, std::nullopt);
        area && overlap(*area, windowView().area()))
        paintWindow(intersection(*area, windowView().area()));
}

void redrawWindow() {
    invalidArea = windowView().area();
    updateWindow();
}

void watchPaints(PaintWatcher watcher) {
    if (std::ranges::find(paintWatchers, watcher) == paintWatchers.end()) paintWatchers.push_back(watcher);
}

Image renderView() {
    const View& view = windowView();
    const auto paint = [&] { paintWindow(view.area(), Painting::Picture); };
    auto image = platform::renderOnDC(view.width(), view.height(), [&](void* dc) {
        const DrawDCScope target(dc);
        paint();
    });
    return image ? *std::move(image) : paintImage(captureMarks(paint), view.width(), view.height());
}

std::optional<StandardView> standardViewNamed(std::string_view name) {
    if (name == "top") return StandardView::Top;
    if (name == "front") return StandardView::Front;
    if (name == "right") return StandardView::Right;
    if (name == "iso") return StandardView::Iso;
    return std::nullopt;
}

void setStandardView(StandardView view) {
    switch (view) {
    case StandardView::Top:   setViewDirection({0, 0, 1}, {0, 1, 0}); break;
    case StandardView::Front: setViewDirection({0, -1, 0}, {0, 0, 1}); break;
    case StandardView::Right: setViewDirection({1, 0, 0}, {0, 0, 1}); break;
    case StandardView::Iso:   setViewDirection({1, -1, 1}, {0, 0, 1}); break;
    }
    const View::Axes plane = view == StandardView::Iso ? View::Axes{} : windowView().axes();
    setWorkPlane({}, plane.right, plane.up);
}

bool setViewSize(int width, int height) {
    if (std::min(width, height) < 0 || std::max(width, height) > kMaxViewSize) return false;
    View& view = windowView();
    if (!view.coverAround({0, 0, width, height}, view.worldCentre(), view.pixelsPerUnit())) return false;
    platform::dropWindowDC();
    hostRefreshDocView(nullptr);
    return true;
}

bool setViewCentre(const Vec3& centre, double pixelsPerUnit) {
    if (!isFinite(centre) || !std::isnormal(pixelsPerUnit) || pixelsPerUnit < 0) return false;
    View& view = windowView();
    if (!view.place(view.axes(), pixelsPerUnit, centre, view.screenCentre())) return false;
    hostRefreshDocView(nullptr);
    return true;
}

bool fitView() {
    const auto box = drawingBounds();
    if (box && !windowView().fit(*box)) return false;
    hostRefreshDocView(nullptr);
    return true;
}

std::string unfinishedDrawing() { return unfinishedSequences() + unfinishedOutput() + unfinishedViews(); }

void resetView() {
    resetOutput();
    resetPen();
    resetViews();
    resetMouse();
    forgetScreenIndex();
    invalidArea.reset();
    platform::dropWindowDC();
}

} // namespace standin

using namespace standin;

// Where memory runs out in the host's part of the drawing, the user is told, once however often it runs out
// in the object's drawing calls, and no more of the object is drawn.
void hostDrawObject(ObjectHeader* object) {
    if (!object) return;
    hostSyncObject(object, 0);
    const ShortagesToldOnce telling;
    const DrawingSequence sequence;
    try {
        usePenOf(*object);
        sendMessage(object, CM_DRAW);
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
    }
}

void hostDrawObjectProc(ObjectHeader* object) { hostDrawObject(object); }

void hostDrawObjectList(ObjectList* objects) {
    for (ObjectHeader* object : membersOf(objects)) drawIfSeen(object);
}

void hostDrawWithProc(ViewRecord*, int mode, ObjectDrawProc draw, ObjectHeader* object) {
    const DrawingSequence sequence(mode);
    draw(object);
}

void hostEraseObject(ObjectHeader* object) {
    if (!object || !shouldRepaint() || !isInView(*object)) return;
    const FreshDrawing drawing(kDrawErase);
    usePenOf(*object);
    sendMessage(object, CM_ERASE);
    invalidateRect(imageRectOf(object));
}

void hostRedrawObject(ObjectHeader* object) {
    if (!object || !shouldRepaint()) return;
    const FreshDrawing drawing(kDrawPaint);
    drawIfSeen(object);
}

void hostDrawObjectDeferred(ObjectHeader* object) { hostInvalidateObject(object, 0); }

void hostRefreshObject(ObjectHeader* object, int reason) {
    if (object) sendMessage(object, CM_REDISPLAY, reason);
}

void hostInvalidateObject(ObjectHeader* object, int erase) {
    if (erase) return hostEraseObject(object);
    if (object && shouldRepaint()) invalidateRect(imageRectOf(object));
}

void hostInvalidateBox(const Bounds& box) { invalidateRect(grown(screenRectOf(box), kImageMargin)); }

void hostRefreshDocView(DocumentRecord*) { invalidateRect(windowView().area()); }

void hostAddRedrawHook(RedrawHook hook, int) {
    if (hook && std::ranges::find(redrawHooks, hook) == redrawHooks.end()) redrawHooks.push_back(hook);
}

void hostDrawDocument(void* handle, DocumentRecord*, const ViewRecord& record, int width, int height,
                      int flags) {
    const std::optional<const View*> drawingView = documentDrawingView(handle);
    if (!drawingView)
        return hostReportInternalError("%s", "hostDrawDocument is given a handle of no drawing under way");
    if (!*drawingView) return; // begun without memory for its view, of which the user has been told
    const View& window = windowView();
    const double zoom = std::min(1.0 * width / window.width(), 1.0 * height / window.height());
    if (!std::isnormal(zoom) || zoom < 0) return;

    // An area that would reach beyond the ints is none that a view covers.
    const PixelPoint origin = record.origin;
    if (origin.x > INT_MAX - width || origin.y > INT_MAX - height) return;
    const TemporaryView begun(window);
    if (!begun) return;
    View& view = *begun;
    if (!view.coverAround({origin.x, origin.y, origin.x + width, origin.y + height}, window.worldCentre(),
                          window.pixelsPerUnit() * zoom))
        return;

    // Where memory runs out for the pen, the transform or the list of objects, the user is told and nothing
    // more is drawn; the view ends all the same.
    try {
        const FreshDrawing drawing(kDrawPaint);
        const DrawFlagsScope plain(kDrawForExport);
        for (ObjectHeader* object : flags& kDrawSelectionOnly ? selectedObjects() : drawingObjects())
            drawIfSeen(object);
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
    }
}
