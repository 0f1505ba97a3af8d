// Marks: the few kinds of thing that all drawing comes down to, whatever the device.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/drawing.h"
#include "standin/orvane/api.h"
#include "standin/orvane/view/image.h"

namespace standin {

struct Pen {
    int mode = kDrawPaint;
    int color = 0; // palette index
    int pattern = kSolidLine;
    int width = 1; // pixels
};

enum class MarkKind {
    Line,       // one straight piece
    Curve,      // an arc or a Bezier curve, as a fine polyline
    Marker,     // `code` is the kind of hostDrawMarker; the one point is its centre
    Handle,     // `code` is the kind of hostDrawHandle; the one point is its centre
    Frame,      // the outline of a device rectangle
    Area,       // filled loops
    Text,       // only a note of what the strokes around it spell
    Background, // the points of this and the kinds below are a rectangle's top left and bottom right pixels
    Refresh,    // a request to paint again
    Clip,       // later marks stay inside the rectangle; without points, nowhere in particular
    Move,       // the rectangle's pixels go to where a third point puts its top left corner
};

struct Mark {
    MarkKind kind = MarkKind::Line;
    Pen pen{};
    std::vector<Vec3> screen{};
    std::vector<Vec3> world{};    // the same points, where they were given in the world
    std::vector<int> loopSizes{}; // of an area
    double dashPhase = 0;         // the pixels that the pen had gone since it was put down
    int code = 0;
    std::string text{};
};

// Drawing that the host's own classes and companion modules need beyond host/drawing.h.

// False when a mark would go nowhere, so that it need not be made.
STANDIN_API bool isOutputWanted();

// Fills closed loops of world points by the even-odd rule, in the pen's colour and mode.
STANDIN_API void fillLoops(std::span<const std::vector<Vec3>> loops);

// Moves the window's pixels; those left behind stay as they are. False when the output is not the window.
STANDIN_API bool movePixels(const PixelRect& rect, int dx, int dy);

// Tells a recorder which characters are drawn from a world point; it changes no pixel.
STANDIN_API void noteText(std::string_view text, const Vec3& start);

// Colour, pattern and width from the object's header.
STANDIN_API void usePenOf(const ObjectHeader& object);

// False when a screen rectangle lies wholly outside what is being drawn.
STANDIN_API bool isBeingDrawn(const PixelRect& rect);

// Told of each area of the window that is painted again, once its background is painted and before anything
// is drawn on it: what lay on those pixels is gone.
using PaintWatcher = void (*)(const PixelRect& area);
STANDIN_API void watchPaints(PaintWatcher watcher);

} // namespace standin
