// The mouse and the keys, replayed from a queue, and what the tools show in return.
//
// Whatever follows the mouse takes events from the queue. A click is a pick, or the release that ends a drag;
// an empty queue ends any tracking where it is. hostStartTracking takes all its picks from the queue, and
// only when that is empty from the outset is the press that started it the one pick.
#pragma once

#include <optional>
#include <vector>

#include "common/guards.h"
#include "host/tracking.h"
#include "standin/orvane/api.h"

namespace standin {

// A pixel stands for the point of the work plane that is seen there. A world point is taken exactly, as if
// snapped.
STANDIN_API void queueMouseMove(const Vec3& world);
STANDIN_API void queueMouseMove(const PixelPoint& pixel);

// A move to the place, then the button.
STANDIN_API void queueMouseClick(const Vec3& world);
STANDIN_API void queueMouseClick(const PixelPoint& pixel);

// The escape key.
STANDIN_API void queueCancel();

STANDIN_API bool isMouseQueueEmpty();

// The modifier keys, as bits.
constexpr int kShiftKey = 1;
constexpr int kControlKey = 2;
STANDIN_API void setKeysDown(int keys);
STANDIN_API int keysDown();

// The answers of hostGetPickMode (at first 0) and hostNeedsFeedbackDraw (at first true).
STANDIN_API void setPickMode(int mode);
STANDIN_API void setFeedbackWanted(bool wanted);

// The last value of each read-out.
struct ReadOuts {
    std::optional<Vec3> point;
    std::optional<double> length;
    std::optional<double> angle;
    std::optional<Vec3> notedPoint;
};
STANDIN_API const ReadOuts& readOuts();

// The objects within a few pixels of the pixel, nearest first.
STANDIN_API std::vector<ObjectHeader*> objectsAt(const PixelPoint& pixel);

// The objects that meet the rectangle, in drawing order.
STANDIN_API std::vector<ObjectHeader*> objectsInRect(const PixelRect& rect);

// While one exists, searches go through an index of the objects' boxes. The index outlives it for as long as
// the drawing and the view stay as they were: a module that changes an object either regenerates it or marks
// it out of date, and the next one to begin rebuilds the index if an object in it is out of date.
struct RepeatedSearches : Pinned {
    RepeatedSearches();
    ~RepeatedSearches();
};

// Whether one object, in a drawing or not, meets the rectangle (CM_RECT_HIT).
STANDIN_API bool meetsRect(ObjectHeader* object, const PixelRect& rect);

// The points of the object's handles, by number. None where the object cannot list them all: the operation
// under way then fails, for the reason the object gave, or for want of memory once the host has been told.
STANDIN_API std::vector<Vec3> handlesOf(ObjectHeader* object);

// Selects the handle with that number, so that the object is no longer selected as a whole. False when it has
// none.
STANDIN_API bool selectHandle(ObjectHeader* object, int index);

// Drags an object of the drawing, or its selected handles, from one world point to another in a few steps.
// Answers the object, or the one that has taken its place.
STANDIN_API ObjectHeader* dragObject(ObjectHeader* object, const Vec3& from, const Vec3& to);

// Picks and the tool hold no references, so they must hear of each object's end.
void forgetPickedObject(ObjectHeader* object);

} // namespace standin
