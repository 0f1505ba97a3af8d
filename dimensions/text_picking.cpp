// Finding a dimension by its text.
#include "dimensions/text_picking.h"

#include "common/checked_math.h"
#include "common/objects.h"
#include "dimensions/label.h"
#include "host/drawing.h"
#include "host/script.h"
#include "host/tracking.h"

namespace dimensions {
namespace {

constexpr int kMoved = 1; // a reason for hostRefreshObject

int trackState = 0; // whether the mouse was last over a text

bool offersItsText(const ObjectHeader& object) {
    return object.hasFlag(OBJECT_SELECTED) && !object.hasFlag(OBJECT_REMOVED | OBJECT_HIDDEN) &&
           (object.viewId == 0 || object.viewId == hostGetDrawViewId());
}

// Inside, the pixel lies on the same side of every edge. The products need doubles at a close zoom.
bool showsAt(const TextBox& box, const PixelPoint& pixel) {
    std::size_t edgesToTheLeft = 0;
    PixelPoint from, to;
    hostMapWorldToPixel(box.back(), from);
    for (const Vec3& corner : box) {
        hostMapWorldToPixel(corner, to);
        const double x = from.x, y = from.y;
        edgesToTheLeft += (to.y - y) * (pixel.x - x) - (pixel.y - y) * (to.x - x) > 0;
        from = to;
    }
    return edgesToTheLeft == 0 || edgesToTheLeft == box.size();
}

// Of several, the one on top.
MeztorRec* dimensionAt(const PixelPoint& pixel) {
    const auto beside = [](int coordinate, double step) { return truncateTo(coordinate + step); };
    const PixelRect around{beside(pixel.x, -1), beside(pixel.y, -1), beside(pixel.x, 1), beside(pixel.y, 1)};
    TextHit hit{pixel, nullptr};
    hostForEachObjectInRect(hostGetCurrentDocument(), dimChkText, &hit, 0, around, 0, 0);
    return static_cast<MeztorRec*>(hit.found);
}

} // namespace

void aOverMeztorText(const PixelPoint& pixel, int& isOver) { isOver = dimensionAt(pixel) != nullptr; }

void aMeztorTrack() {
    trackState = 0;
    hostTrackWithHook(meztorDoTrack, &trackState);
}

// Without memory for the list that the drag takes, there is no drag.
void aMeztorDragText(const PixelPoint& pixel) {
    MeztorRec* dimension = dimensionAt(pixel);
    if (!dimension) return;
    const Held<ObjectList> list(hostMakeObjectList(dimension));
    if (!list) throw std::bad_alloc();

    dimension->selectedHandles = kTextHandle;
    dimension->clearFlag(OBJECT_SELECTED);
    dimension->setFlag(OBJECT_HANDLE_SELECTED);
    Vec3 world;
    hostMapPixelToWorld(pixel, world);
    hostStartDragObjects(world, pixel, 0, 0, list.get());
    hostRefreshObject(dimension, kMoved);
}

} // namespace dimensions

using namespace dimensions;

void dimChkText(ObjectHeader* object, void* context) {
    TextHit& hit = *static_cast<TextHit*>(context);
    const MeztorRec* dimension =
        offersItsText(*object) ? objectAs<MeztorRec>(object, kDimensionClassName) : nullptr;
    if (dimension && dimension->textObject && showsAt(labelBox(*dimension), hit.pixel)) hit.found = object;
}

int meztorDoTrack(const PixelPoint& pixel, int* state) {
    const int found = dimensionAt(pixel) != nullptr;
    if (found != *state) hostExecFormattedScript("%d aMeztorTrackHook", found);
    *state = found;
    return found ? 0 : -1;
}
