// Where marks go: to hooks, to a device context, or to the window and its recorder.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "standin/orvane/view/marks.h"

namespace standin {

class View;

// The pen as it would draw now.
Pen currentPen();

void emit(const Mark& mark);

// A mark for a rectangle, with the pen in force.
Mark rectangleMark(MarkKind kind, const PixelRect& rect);

// True while draw hooks take the place of painting.
bool isHooked();
void callHook(int kind, const void* point);

// True when a recorder or a real window shows the document window, and the output is not diverted from it.
bool isWindowWatched();

// What `draw` draws; nothing of it reaches the window or its recorder.
std::vector<Mark> captureMarks(const std::function<void()>& draw);

// The same, for finding where an object lies: hostQueryDrawSkip tells objects to leave out their decoration.
std::vector<Mark> measureMarks(const std::function<void()>& draw);

// Runs `draw` with nothing painted, kept or handed to a hook: only what drawing leaves in the objects stays.
void drawUnseen(const std::function<void()>& draw);

// Limits the drawing to a rectangle; null lifts the limit.
void setClip(const PixelRect* rect);

// Adds a rectangle to what the window's next update paints.
void invalidateRect(const PixelRect& rect);

// False for an object that is hidden or belongs to another view.
bool isInView(const ObjectHeader& object);

// For the handle of a drawing of the document that hostBeginDocDraw began and hostEndDocDraw has not ended,
// its view, null where there was no memory for one; nothing for any other handle. Where a drawing was begun
// without memory to list it, and is still under way, any handle given since is taken for one: null.
std::optional<const View*> documentDrawingView(const void* handle);

// The generic object's answer to CM_RECT_HIT.
bool outlineMeetsSelectionRect(ObjectHeader* object);

} // namespace standin
