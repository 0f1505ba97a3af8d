// Working with the mouse: tracking, picks, the selection rectangle, handles and drags.
#pragma once

#include "host/messages.h"
#include "host/records.h"
#include "host/space.h"
#include "host/view.h"

// A point that the user gave, and the object that lay under it, if any.
struct alignas(8) TrackPick {
    Vec3 point;
    ObjectHeader* object;
};
static_assert(sizeof(TrackPick) == 32);

constexpr int kMaxTrackPicks = 8;
constexpr int kMaxPickedObjects = 13;

BEGIN_RECORDS

// A search for the objects at a pixel: zero-fill it, call hostInitPick, set `pixel`, then call
// hostSetPickPoint, hostRunPick and, when the results have been read, hostEndPick.
struct PickRequest {
    PixelPoint pixel;
    int tolerance; // pixels
    unsigned char reserved1[12];
    Vec3 screenPoint;
    Vec3 worldPoint;
    unsigned char reserved2[40];
    int count;
    ObjectHeader* objects[kMaxPickedObjects]; // nearest first
    unsigned char reserved3[2];
};
ASSERT_FIELD_OFFSET(PickRequest, worldPoint, 48);
ASSERT_FIELD_OFFSET(PickRequest, count, 112);
ASSERT_FIELD_OFFSET(PickRequest, objects, 116);
ASSERT_RECORD_SIZE(PickRequest, 170);

END_RECORDS

// The kinds of handle marker.
constexpr int kHandleSelected = 1;
constexpr int kHandleTrackPoint = 2;
constexpr int kHandleHot = 4;
constexpr int kHandleEndPoint = 8;
constexpr int kHandleAnchor = 9;
constexpr int kHandlePlain = 10;

// The bits of hostGetEditFlags.
constexpr int kEditTextSelected = 0x04;
constexpr int kEditCanPaste = 0x40;

// Shows the mouse while pick number `event`, counted from 1, is being tracked; picks[event - 1] is where the
// mouse is. `previous` is where it was at the last call for this pick, or null at the first. `options` is 0.
// It is called in XOR mode.
using TrackProc = void (*)(TrackPick* picks, int event, const Vec3* previous, int options, void* context);

// Draws, in the given draw mode, the marks that tracking has left at its picks.
using TrackDrawProc = void (*)(int mode);

// Gets each position of the mouse with `moving` 1; `last` is nonzero at the final one.
using RubberBandProc = void (*)(const Vec3& point, int moving, int last);

// Gets each position of the mouse; answers 0 when it is over something of interest.
using TrackHook = int (*)(const PixelPoint& pixel, int* state);

extern "C" {

// Tracking

// Follows the mouse, which was pressed at `start`, until `pickCount` picks are made, the user stops with
// fewer, or cancels, which leaves none. `draw` may be null. Answers the number of picks.
int hostStartTracking(const PixelPoint& start, TrackProc track, void* context, int pickCount,
                      TrackDrawProc draw, int module);

// The number of picks of the last tracking. They lie in the host's array of kMaxTrackPicks, which may be
// written.
int hostGetTrackPicks(TrackPick** picks);

// The plane on which those picks were made.
const WorkPlane* hostGetTrackPlane();

// The tool has used its picks: their marks are erased and they are forgotten.
void hostFinishTracking();

// Follows the mouse from `start` until the button is released, and leaves the final point in `result`.
// `options` is 0.
void hostTrackRubberBand(const PixelPoint& start, RubberBandProc track, Vec3& result, int options);

// Follows the mouse until the next click. Answers the hook's last answer, or -1 when it was never called.
int hostTrackWithHook(TrackHook hook, int* state);

// Waits for the mouse to move and answers nonzero, or for the button to be released and answers 0; either way
// `position` gets its screen x and y. With a null position it only tells whether the button is still down.
int hostPollMouseDrag(float position[2]);

// Nonzero when a tool should draw its feedback for this position. `options` is 0.
int hostNeedsFeedbackDraw(int options);

// The read-outs of the tool in use; the angle is in turns.
void hostShowTrackPoint(const Vec3& point);
void hostShowTrackLength(double length);
void hostShowTrackAngle(double turns);

// Remembers a point as the last one that the user gave; with `show` it goes to the read-out too.
void hostNoteTrackPoint(const Vec3& point, int show);

// The object that the current tool is building, or null: the one marked last that has not left the drawing,
// so it follows undo and redo. The host takes no reference, and forgets an object when it is destroyed.
ObjectHeader* hostGetToolObject();
void hostMarkToolObject(ObjectHeader* object);

// Nonzero when the user works along one axis only.
int hostGetPickMode();

// Which of the edit commands apply.
int hostGetEditFlags();
void hostSetEditFlags(int flags);

// Picks

void hostInitPick(PickRequest* request);

// Works out the screen and world points of the request's pixel.
void hostSetPickPoint(PickRequest* request);

// Finds the objects within the tolerance, by CM_HIT_TEST, and answers their number.
int hostRunPick(PickRequest* request);

// Empties the request's list of objects.
void hostEndPick(PickRequest* request);

// Rectangles

// Visits, in drawing order, the objects whose box meets `rect` on the screen; with `exact`, only those that
// also answer CM_RECT_HIT. The two options are 0.
void hostForEachObjectInRect(DocumentRecord* document, ObjectProc visit, void* context, int exact,
                             const PixelRect& rect, int option1, int option2);

// The rectangle that CM_RECT_HIT asks about, sides included.
const PixelRect* hostGetSelectionRect();

// -1 when the image of the world point lies in that rectangle, else 0.
int hostIsPointInSelectionRect(const Vec3& world);

// 1 when the image of the closed outline through the world points meets that rectangle, else 0.
int hostHitTestPolygon(int count, const Vec3* corners);

// Handles

// Visits the selected handles (CM_ENUM_SELECTED_HANDLES), numbered from `first`. Answers the next number.
int hostForEachHandle(ObjectHeader* object, HandleProc visit, void* context, int first);

// Visits every handle (CM_ENUM_HANDLES), numbered from `first`. Answers the next number, or a negative one
// when the object could not visit them all, as a container without memory to list its members.
int hostForEachKeyPoint(ObjectHeader* object, HandleProc visit, void* context, int first);

// Gives the pen the look of handles, until the drawing sequence ends.
void hostBeginHandleDrawing();

// Draws a handle's marker in the mode in force, or in the given draw mode.
void hostDrawHandle(const Vec3& point, int kind);
void hostDrawHandleState(const Vec3& point, int kind, int mode);

// Drags the objects from a point until the button is released: the selected handles of those that have some
// and are not selected as a whole, and the others bodily. The two options are 0.
void hostStartDragObjects(const Vec3& world, const PixelPoint& pixel, int option1, int option2,
                          ObjectList* objects);
}
