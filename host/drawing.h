// Drawing into the current view: the pen, lines, curves and markers, whole objects, and other device
// contexts.
//
// Points are world points, taken through the drawing transform and the view, unless they are called screen
// points or pixels (host/view.h). Guards for the pairs of calls are in common/drawing_guards.h.
//
// No call here fails for want of memory: the user is told, and what it would have drawn is not drawn.
#pragma once

#include <cstdint>

#include "host/space.h"
#include "host/view.h"

struct ObjectHeader;
struct ObjectList;

// Draw modes.
constexpr int kDrawPaint = 0;
constexpr int kDrawErase = 1;   // paints the background
constexpr int kDrawXor = 2;     // drawing the same thing again, or over its painted image, removes it
constexpr int kDrawRepaint = 3; // paints an object that has just changed

// Line patterns; the document defines further ones.
constexpr int kSolidLine = 0;
constexpr int kDottedLine = 1;

// The bits of hostSetDrawFlags: what objects leave out.
constexpr int kDrawNoSelection = 0x1; // frames and other signs of being selected
constexpr int kDrawNoMarkers = 0x2;   // point markers
constexpr int kDrawNoHandles = 0x4;
constexpr int kDrawNoEditing = 0x8; // carets and highlights
constexpr int kDrawForExport = 0xF;
constexpr int kQueryDrawFlags = 0x8000; // changes nothing

// The kinds of hostDrawMarker.
constexpr int kMarkerSquare = 4; // the look of a selected handle
constexpr int kMarkerCross = 6;

// The kinds of hostDrawDeviceShape.
constexpr int kShapeFrame = 3;      // the rectangle's outline, with the pen
constexpr int kShapeRefresh = 5;    // asks for the rectangle to be painted again
constexpr int kShapeBackground = 6; // fills the rectangle with the background

// The kinds of hostSetDrawHook, and what their `point` is.
constexpr int kScreenPointHook =
    1;                        // a Vec3: each point of a line or curve given in world or screen coordinates
constexpr int kPixelHook = 2; // a PixelPoint: each point of a line given in pixels

// The ways of hostApplyTransform.
constexpr int kReplaceMapping = 0;   // the matrix maps straight to the screen
constexpr int kPrependTransform = 1; // the matrix is applied before the transform in force

// A flag of hostDrawDocument.
constexpr int kDrawSelectionOnly = 16;

// The window of hostGetDrawTarget and hostBeginDocDraw when the output is a page, not the screen.
constexpr std::intptr_t kPrintWindow = -1;

// A value of DrawContext::textMode.
constexpr std::int16_t kSkipTexts = 2;

// What objects may read of the drawing in progress.
struct DrawContext {
    std::int16_t mode;
    std::int16_t color; // palette index
    std::int16_t pattern;
    std::int16_t width; // pixels
    std::int16_t flags; // those of hostSetDrawFlags
    std::int16_t textMode;
};

using ObjectDrawProc = void (*)(ObjectHeader* object);
using DrawHook = void (*)(void* context, const void* point);
using RedrawHook = void (*)();

extern "C" {

// The pen

// A drawing sequence starts with the mode and pen in force and puts them back at its end. Sequences nest. The
// pen's position, the draw flags and the drawing transform are not part of them. Where there is no memory to
// keep what a sequence begins with, the user is told; the end of the outermost sequence that could not keep
// it still puts it back, but those of sequences begun within it put back nothing, and from such an end until
// the outermost one ends nothing is painted. hostPushTransform and hostPopTransform do the same for the
// drawing transform.
void hostBeginDrawing();
void hostEndDrawing();

// Paint mode and a solid black pen one pixel wide.
void hostSetDefaultDrawStyle();

void hostSetDrawMode(int mode);
void hostSetLinePattern(int pattern);
void hostSetPenWidth(int pixels);

// The pen's palette colour. CM_DRAW at the generic object sets colour, pattern and width from the object's
// header.
void hostSetPenColor(int color);

// A palette colour that holds until the end of the drawing sequence, whatever colours objects ask for.
void hostSetDrawColor(int color);

// Pattern and width from a pen byte as in an object's header; 0 is thin and solid.
void hostSetDrawAttr(int pen);

// Nonzero makes every line a hairline whatever its width: for construction lines, and for the frame of a
// text.
void hostSetDrawAttrFlag(int hairline);
void hostSetTextDrawOption(int hairline);

// Sets what objects leave out and answers the flags that were in force.
int hostSetDrawFlags(int flags);

// While this is nonzero, as it is at first, objects that lie outside the view are not drawn.
int hostGetDrawFlag();
void hostSetDrawFlag(int skipOutside);

// The state of the drawing, valid until the next drawing call.
const DrawContext* hostGetDrawContext();

// The mode in which an object shows that it is selected.
extern std::int16_t hostSelectionDrawMode;

// 0 when the host can draw a curve with the pen in force; 1 or more when the caller should draw it as lines.
int hostGetCurveDrawMode();

// Nonzero when the view has no area to draw on, so that an object need not work out its picture.
int hostCheckDrawReady();
int hostCheckBeforeDraw();

// Nonzero while drawing is only being measured, so that frames and other decoration should be left out.
int hostQueryDrawSkip();

// Nonzero when the output is a page.
int hostIsPrinterOutput();

// Lines, curves and markers

void hostMovePenTo(const Vec3& point);
void hostDrawLineTo(const Vec3& point);

void hostMoveToDevice(int x, int y);
void hostLineToDevice(int x, int y);

// The arc from `start`, anticlockwise about `normal`, to the ray through `end`; a full turn when they
// coincide.
void hostDrawArc(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal);

// Moves the pen to a screen point; its z is not read. `options` is 0.
void hostBeginCurvePath(int options, const Vec3& start);

// A cubic Bezier curve from the pen through screen points.
void hostDrawBezierTo(const Vec3& control1, const Vec3& control2, const Vec3& end);

// A rational Bezier curve of `order` weighted screen points (wx, wy, w); the pen stands at the first.
void hostDrawRationalBezier(int order, const Vec3* points);

// A small figure of fixed size on the screen, drawn with the pen.
void hostDrawMarker(const Vec3& point, int kind);

// Draws or refreshes a rectangle, sides included.
void hostDrawDeviceShape(int kind, const PixelRect& rect);

// While a hook is set nothing is painted: it gets the points, those of curves a few pixels apart, with a null
// context. A null hook removes it.
void hostSetDrawHook(int kind, DrawHook hook);

// The drawing transform, which comes before the view in every mapping

void hostPushTransform();
void hostPopTransform();

// No transform: points are world points again.
void hostResetTransform();

// The matrix that takes points to the world.
void hostSetTransform(const Matrix4& toWorld);

// Replaces the whole mapping to the screen, or puts a matrix before it.
void hostApplyTransform(const Matrix4& matrix, int how);

// Objects

// Sends CM_DRAW, in the mode in force and in a drawing sequence of its own. The second name is the one to
// give to hostDrawWithProc.
void hostDrawObject(ObjectHeader* object);
void hostDrawObjectProc(ObjectHeader* object);

// Draws those objects of the list that the view shows.
void hostDrawObjectList(ObjectList* objects);

// Calls `draw` in a drawing sequence with the given mode, for a view or (null) for every view.
void hostDrawWithProc(ViewRecord* view, int mode, ObjectDrawProc draw, ObjectHeader* object);

// Removes the object's image from the window now (CM_ERASE), and asks for what lay beneath to be painted
// again.
void hostEraseObject(ObjectHeader* object);

// Paints the object in the window now.
void hostRedrawObject(ObjectHeader* object);

// Asks for the object to be painted with the window's next update.
void hostDrawObjectDeferred(ObjectHeader* object);

// Tells the object that its look has changed: CM_REDISPLAY with `reason`.
void hostRefreshObject(ObjectHeader* object, int reason);

// Asks for the object's present area to be painted again; with `erase` its image is also removed now.
void hostInvalidateObject(ObjectHeader* object, int erase);

// Asks for the image of a world box to be painted again.
void hostInvalidateBox(const Bounds& box);

// Adds a procedure that draws over the objects whenever the window is painted. `options` is 0.
void hostAddRedrawHook(RedrawHook hook, int options);

// Other device contexts. The host never changes their mapping mode, origins or extents: it gives screen
// coordinates as logical ones.

// The window (HWND, or kPrintWindow) and the device context (HDC) that are drawn on. Either output may be
// null. The context is null where there is no memory to make it, of which the user is told.
void hostGetDrawTarget(void** window, void** dc);

// Draws on `dc` from now on and answers the context to give back afterwards.
void* hostSetDrawDC(void* dc);

// Sends everything meant for the window to `dc`, until it is called with null.
void hostRedirectDrawing(void* dc);

// Draws on `dc`, which shows `rect` of the view, until hostEndDrawToDC. `pageOrigin` (x, y upwards) places
// the picture on a sheet of paper and has no effect on any other device. A rectangle that the view cannot
// cover (as for hostRectToViewState) leaves it covering what it did. The pairs nest, also with those of
// hostBeginDocDraw: an end while a drawing of the document begun after it is under way ends nothing.
//
// Where there is no memory to note a drawing of either kind begun, the user is told; it draws nothing, and
// neither does any drawing begun within it, which is not noted either. While one is under way, each end of
// either kind ends the innermost drawing begun since the first of them, whichever kind that is, so that
// every begin is matched by one end: hostEndDocDraw takes the handle of any such drawing of the document
// under way for that drawing, and refuses the others, also the handle of one that has ended. From the begin
// to the end of such a drawing of a page, hostIsPrinterOutput and hostGetDrawTarget answer a page.
void hostBeginDrawToDC(void* dc, const double pageOrigin[2], const PixelRect& rect);
void hostEndDrawToDC();

// Describes the current view for drawing it on `dc`: origin (0, 0), and its size as right and bottom.
void hostMapViewToDC(void* dc, ViewRecord& view);

// Starts a drawing of the document for `window` or kPrintWindow, in a view of its own, which covers the
// view's rectangle as hostBeginDrawToDC does. Answers its handle, which no other drawing has.
void* hostBeginDocDraw(std::intptr_t window, const ViewRecord& view);

// Ends the drawing of the document that `drawing` is the handle of, and answers 0. The drawings nest: one
// that began before another still under way, one with a hostBeginDrawToDC of its own under way, a drawing
// that has ended and a handle that hostBeginDocDraw never gave are refused, with ERR_FAILED, and nothing
// changes.
int hostEndDocDraw(void* drawing);

// Draws what the document window shows, scaled alike in x and y to fit width by height pixels from the view's
// origin, for a drawing of the document under way. Nothing is drawn where no sound view covers those pixels,
// nor for a handle of no drawing under way.
void hostDrawDocument(void* drawing, DocumentRecord* document, const ViewRecord& view, int width, int height,
                      int flags);
}
