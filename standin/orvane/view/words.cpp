// Script words that set the view, feed the mouse and keys, pick and drag.
#include "standin/orvane/script/words.h"

#include "common/drawing.h"
#include "standin/orvane/document.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/screen.h"

namespace standin {
namespace {

// Turns a setter's refusal into a script error. Code after a call to fail may rely on not being
// reached.
void requireInRange(bool accepted) {
    if (!accepted) fail(ERR_RANGE);
}

// The corners may come in either order, since the union covers the pixels of both.
PixelRect rectBetween(const Vec3& a, const Vec3& b) {
    return united(rectAt(nearestPixel(a)), rectAt(nearestPixel(b)));
}

void defineViewWords() {
    defineWord("aSetView", [](std::string name) {
        const auto view = standardViewNamed(name);
        if (!view) fail(ERR_RANGE, "the views are top, front, right and iso");
        // This also moves the work plane to the world origin: along the view's own right and up
        // axes for top, front and right, but along world x and y for iso.
        setStandardView(*view);
    });
    // The world point at the centre and the scale are kept. A zero width or height is not refused
    // by the range check, but a negative one is.
    defineWord("aViewSize", [](int width, int height) { requireInRange(setViewSize(width, height)); });
    // The second argument is pixels per world unit; zero, negative, subnormal or infinite values
    // are refused before the view changes.
    defineWord("aZoom", [](Vec3 centre, double pixels) { requireInRange(setViewCentre(centre, pixels)); });
    // An empty drawing is no error: the view stays where it is and is merely refreshed.
    defineWord("aFitView", [] { requireInRange(fitView()); });
    defineWord("aWorkPlane", [](Vec3 origin, Vec3 x, Vec3 y) { requireInRange(setWorkPlane(origin, x, y)); });
    defineWord("aToPixel", [](Vec3 world) {
        const PixelPoint pixel = nearestPixel(worldToScreen(world));
        return std::vector<Value>{pixel.x, pixel.y};
    });
    // The pixel is rounded first, so points that round to the same pixel give the same world
    // point, and aToPixel followed by aToWorld need not return the exact start.
    defineWord("aToWorld", [](Vec3 pixel) {
        Vec3 world;
        hostMapPixelToWorld(nearestPixel(pixel), world);
        return world;
    });
    // The view is painted anew for the picture, without calling the paint watchers.
    defineWord("aSnapshot", [](std::string path) {
        if (!writePng(renderView(), path)) fail(ERR_FAILED, "cannot write " + path);
    });
}

void defineMouseWords() {
    defineWord("aMouseMove", [](Vec3 world) { queueMouseMove(world); });
    defineWord("aMouseClick", [](Vec3 world) { queueMouseClick(world); });
    // nearestPixel also picks the overload: a bare Vec3 would still compile, but be queued as a
    // world point.
    defineWord("aPixelMove", [](Vec3 pixel) { queueMouseMove(nearestPixel(pixel)); });
    defineWord("aPixelClick", [](Vec3 pixel) { queueMouseClick(nearestPixel(pixel)); });
    defineWord("aMouseCancel", [] { queueCancel(); });

    defineValue("aShiftKey", kShiftKey);
    defineValue("aControlKey", kControlKey);
    // Adds to the keys already held, so shift and then control leaves both down; aReleaseKey
    // clears just the bits it is given.
    defineWord("aPressKey", [](int key) { setKeysDown(keysDown() | key); });
    defineWord("aReleaseKey", [](int key) { setKeysDown(keysDown() & ~key); });
    // One shared bit is enough: a mask of shift and control together answers true while either is
    // down.
    defineWord("aTestKey", [](int key) { return (keysDown() & key) != 0; });
}

void definePickWords() {
    defineWord("aPick", [](Vec3 pixel) { return Value::listOf(objectsAt(nearestPixel(pixel))); });
    defineWord("aPickRect", [](Vec3 a, Vec3 b) { return Value::listOf(objectsInRect(rectBetween(a, b))); });
    defineWord("aHandles", [](ObjectHeader* object) {
        const std::vector<Vec3> handles = handlesOf(object);
        return std::vector<Value>(handles.begin(), handles.end());
    });
    defineWord("aSelectHandle", [](ObjectHeader* object, int index) {
        // One whose handles could not be listed has failed the word for its own reason.
        if (!selectHandle(object, index) && !isOperationRefused()) fail(ERR_RANGE);
    });
    defineWord("aDrag", [](ObjectHeader* object, Vec3 from, Vec3 to) {
        // Checked before the drag, so that a refusal here leaves nothing to undo.
        if (!isInDrawing(object)) fail(ERR_FAILED, "the object is not in the drawing");
        ObjectHeader* const dragged = dragObject(object, from, to);
        // Its answer comes after the drag: where there is no memory for it, the drag is undone whole.
        try {
            return Value::listOf(dragged);
        } catch (const ScriptError&) {
            failOperation("there is not enough memory");
            throw;
        }
    });
}

// Constructing these objects hands over the functions that define the words; nothing else here
// calls them.
const WordSet kViewWords(defineViewWords);
const WordSet kMouseWords(defineMouseWords);
const WordSet kPickWords(definePickWords);

} // namespace
} // namespace standin
