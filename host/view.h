// The view onto the drawing: its mappings, its work plane, its camera and the windows that show it.
//
// World points map to screen points by an affine matrix. Screen x and y are in pixels from the top left
// corner of the document window, y downwards; screen z is in the same unit and grows towards the viewer. A
// pixel is a screen point in whole numbers. Win32 handles are opaque here.
#pragma once

#include <cstdint>

#include "host/space.h"

struct DocumentRecord;

struct PixelPoint {
    int x, y;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelRect {
    int left, top, right, bottom;
    bool operator==(const PixelRect&) const = default;
};

// The bits of ViewRecord::flags.
constexpr std::uint16_t kViewSizedToContent = 0x02; // its rectangle may be set to fit what it shows
constexpr std::uint16_t kViewForExport = 0x08;      // it is drawn for another program, not for the window

// The part of a view that a plug-in may read and write. Only the host makes views: a function given a record
// takes only one of a view that hostGetCurrentView gave and that has not ended, or, where it only reads the
// view, null for the current one. Any other record, a copy of one among them, is refused: it is left as it
// is, and so is everything that the function would give (hostGetViewStamp answers 0). A record may be read
// and written only until its view ends; after that it may still be handed back, and is refused.
struct ViewRecord {
    std::uint16_t flags;
    PixelPoint origin; // where the view begins on its device
    PixelRect rect;    // the area that it covers
};

// The plane on which picks land. Plane coordinates are x and y along it and z out of it, in world units.
struct WorkPlane {
    Matrix4 toPlane;
    Matrix4 toWorld;
};

// The directions of hostConvertPlanePoint.
constexpr int kPlaneToWorld = 0;
constexpr int kWorldToPlane = 2;

// The bits of hostGetViewFlags.
constexpr int kViewSkipsDetail = 0x1; // texts and metafiles are left out
constexpr int kViewShowsKeyPoints =
    0x2; // with kViewSkipsDetail: containers offer the key points of their parts
constexpr int kViewGreysMetafiles = 0x4; // a metafile is drawn as a grey area

// The kinds of hostGetViewRefPoint.
constexpr int kViewTopLeft = 0;
constexpr int kViewCentre = 1;

// The windows of hostGetWindowHandle.
constexpr int kFrameWindow = 0;
constexpr int kDocumentWindow = 1;

extern "C" {

// Views

// The view that is being drawn or, outside drawing, the one in the document window.
ViewRecord* hostGetCurrentView();

// A number that changes whenever hostGetViewMatrix does, as on a zoom or pan, and is never 0.
std::uint32_t hostGetViewStamp(const ViewRecord* view);

// The current view's number. An object whose header names another view (not 0) is not shown in this one.
int hostGetDrawViewId();

// How much detail the current view shows.
int hostGetViewFlags();
void hostSetViewFlags(int flags);

// Length on the screen over length in the world, across and down. A null view is the current one.
void hostGetViewScale(const ViewRecord* view, double scale[2]);

// A reference pixel of the current view, and the view's size. Any output may be null.
void hostGetViewRefPoint(int kind, int* x, int* y, int* width, int* height);

// The pixels per inch of the device that is drawn on.
double hostGetDeviceResolution();

// Keeps the document's view, to be put back by hostRestoreDocView. The pairs nest.
void hostSaveDocView(DocumentRecord* document);
void hostRestoreDocView(DocumentRecord* document);

// Shows the world point `corner` at `pixel`, at the given scale. `orientation` turns world axes into right,
// up and towards the viewer; null looks from the top. The view becomes sized to its content. `options` is 0.
// A scale that is not a positive normal number, an orientation whose first two rows are not two directions,
// or a view that would map a pixel of the window beyond the doubles leaves the view as it was, and not sized
// to its content.
void hostSetDocView(DocumentRecord* document, double scale, const Matrix4* orientation,
                    const PixelPoint& pixel, const Vec3& corner, int options);

// Asks for the whole document window to be painted again.
void hostRefreshDocView(DocumentRecord* document);

// Makes the view cover the rectangle that was stored in its record, and answers 0. Its mapping stays as it
// is. A rectangle that the view cannot cover (of a negative size, wider or higher than an int, or with a
// pixel that would map beyond the doubles) is put back to the one it covers, and the answer is ERR_RANGE. A
// record that is not a view the host gave (by hostGetCurrentView) and has not ended is left as it is, and
// the answer is ERR_FAILED.
int hostRectToViewState(ViewRecord* view);

// The rectangle that the view covers.
void hostViewStateToRect(const ViewRecord* view, PixelRect& rect);

// Mappings. All of them include the drawing transform of host/drawing.h, and an output may be the input.

// The invertible world-to-screen matrix, valid until the view or the drawing transform changes.
const Matrix4* hostGetViewMatrix();

void hostMapWorldToScreen(const Vec3& world, Vec3& screen);

// The exact inverse of hostMapWorldToScreen: screen z counts.
void hostMapScreenToWorld(const Vec3& screen, Vec3& world);

// A weighted point (wx, wy, wz, w) to the screen, still weighted.
void hostMapHomogeneousToView(const double world[4], double screen[4]);

// The pixel nearest to the point's image.
void hostMapWorldToPixel(const Vec3& world, PixelPoint& pixel);

// The point of the work plane that is seen at the pixel. Where the plane is seen edge on, the point is taken
// at the depth of the plane's origin.
void hostMapPixelToWorld(const PixelPoint& pixel, Vec3& world);

// The unit world vector that points out of the screen.
void hostGetViewDirection(Vec3& direction);

// The work plane. While a file is being imported it is XY for the three calls below, so that what the file
// holds is placed as it was drawn.

// The work plane's two matrices.
void hostGetViewMatrixPair(Matrix4& worldToPlane, Matrix4& planeToWorld);

// Unit axis 0, 1 or 2 of the work plane, in the world; axis 2 is its normal.
const Vec3* hostGetAxisVector(int axis);

// Converts a point in one of the two directions. A null plane is the work plane; `out` may be `point`.
void hostConvertPlanePoint(int direction, const Vec3& point, const WorkPlane* plane, Vec3& out);

// The camera

// Brings the view's camera up to date with its mapping; call it before reading the camera.
void hostUpdateCamera(ViewRecord* view);

// The camera stands at the eye and looks at the target, which is seen in the middle of the view.
void hostGetCameraEye(const ViewRecord* view, Vec3& eye);
void hostGetCameraTarget(const ViewRecord* view, Vec3& target);

// Unit vectors: from the eye towards the target, and upwards on the screen.
void hostGetCameraDir(const ViewRecord* view, Vec3& direction);
void hostGetCameraUp(const ViewRecord* view, Vec3& up);

// Shaded display

// Nonzero when lines are to be smoothed.
int hostIsAntialiasOn();

// The limits for the facets of a display: the angle in degrees, the aspect ratio, a spare value, the edge
// length, the chord height, and the tolerance of hidden curves. 0 is no limit.
void hostGetTessParams(double* angle, double* aspect, double* spare, double* edge, double* chord,
                       double* hiddenCurves);

// Windows. Every handle stays the host's, and is null where there is no Win32.

// The application's outermost window (HWND); the two names give the same one.
void* hostGetMainWindow();
void* hostGetFrameWindow();

// The frame window, or the document window, whose class is "ulqdoc" (HWND).
void* hostGetWindowHandle(int which);

// What a graphics filter is given as its caller's instance (HINSTANCE).
void* hostGetFilterWindowRef();

// The module that holds the host's resources (HINSTANCE).
void* hostGetAppInstance();

// The document's colours, for any device context and for one of the document window (HPALETTE).
void* hostGetPalette();
void* hostGetViewPalette();

// The brush that the background is painted with (HBRUSH).
void* hostGetBackgroundBrush();

// Rectangles

void hostSetRect(PixelRect& rect, int left, int top, int right, int bottom);

// Moves every side inwards; negative amounts grow the rectangle.
void hostInsetRect(PixelRect& rect, int dx, int dy);
}
