// Erasing, moving and marking parts of a text's area. A rectangle covers the pixels from its rounded left and
// top edges up to, but without, its rounded right and bottom ones, so neighbours neither overlap nor leave a
// gap.
#include "common/attributes.h"
#include "standin/glent/page.h"
#include "standin/orvane/view/marks.h"
#include "standin/orvane/view/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace glent {
namespace {

constexpr int kBlack = 0;

// Moving by a fraction of a pixel would leave characters where no redraw puts them, and further off each
// time.
constexpr double kWholePixelTolerance = 0.01;

// The sine of the largest angle by which an axis may be turned and still count as level or upright.
constexpr double kTurnTolerance = 1e-9;

// The caret as it was drawn: its end pixels, in the view and mapping it was drawn in. Only there, and until
// the window is painted again over it, does drawing it again take it away; once the view has changed, the
// window has been painted again without it.
struct ShownCaret {
    const ViewRecord* view;
    std::uint32_t stamp;
    PixelPoint top, bottom;
};
std::optional<ShownCaret> shownCaret;

bool isOnScreen(const Vec3& screen) { return std::isfinite(screen.x) && std::isfinite(screen.y); }

// A rectangle that does not map to finite screen points lies nowhere on the screen, and is not filled.
void fill(const PlacedText& text, int mode, double x, double y, double width, double height) {
    if (!standin::isOutputWanted()) return;
    const std::vector<Vec3> loop = Page(text).rectangle(x, y, width, height);
    if (!std::ranges::all_of(loop, [](const Vec3& corner) { return isOnScreen(worldToScreen(corner)); }))
        return;
    const DrawingSequence sequence(mode);
    hostSetPenColor(kBlack);
    standin::fillLoops({&loop, 1});
}

void toggleCaret(const ShownCaret& caret) {
    const DrawingSequence sequence;
    hostSetDefaultDrawStyle();
    hostSetDrawMode(kDrawXor);
    hostMoveToDevice(caret.top.x, caret.top.y);
    hostLineToDevice(caret.bottom.x, caret.bottom.y);
}

bool isInViewOf(const ShownCaret& caret) {
    return caret.view == hostGetCurrentView() && caret.stamp == hostGetViewStamp(nullptr);
}

// A paint of the window over the caret's pixels has taken it away, and drawing it again would show it.
void forgetCaretPaintedOver(const PixelRect& area) {
    if (shownCaret && standin::contains(area, shownCaret->top) && standin::contains(area, shownCaret->bottom))
        shownCaret.reset();
}

bool isUnturned(const Page& page) {
    return std::abs(page.right.y) < kTurnTolerance * page.right.x &&
           std::abs(page.down.x) < kTurnTolerance * page.down.y;
}

PixelRect pixelsOf(const Page& page, double x, double y, double width, double height) {
    const PixelPoint first = standin::nearestPixel(page.toScreen(x, y));
    const PixelPoint end = standin::nearestPixel(page.toScreen(x + width, y + height));
    return {first.x, first.y, end.x - 1, end.y - 1};
}

PixelRect viewRect() {
    PixelRect rect;
    hostViewStateToRect(hostGetCurrentView(), rect);
    return rect;
}

PixelRect shifted(const PixelRect& rect, int dx, int dy) {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// A caret at the box's right edge, as before the blanks that pass it, is drawn on the box's last column of
// pixels in an upright view: on the edge it would lie on the frame, outside what an erasure of the box takes
// away.
ShownCaret caretInBox(const PlacedText& object, const Page& page, PixelPoint top, PixelPoint bottom) {
    if (isUnturned(page)) {
        const PixelRect box = pixelsOf(page, 0, 0, realAttribute(&object, "width").value_or(0), 0);
        top.x = bottom.x = std::max(std::min(top.x, box.right), box.left);
    }
    return {hostGetCurrentView(), hostGetViewStamp(nullptr), top, bottom};
}

} // namespace
} // namespace glent

using namespace glent;

void glentGetTextExtent(const PlacedText* object, double p0[2], double p1[2], double p2[2], double p3[2]) {
    const std::vector<Vec3> corners = Page(*object).rectangle(
        0, 0, realAttribute(object, "width").value_or(0), realAttribute(object, "height").value_or(0));
    double* const outputs[] = {p0, p1, p2, p3};
    for (std::size_t i = 0; i < corners.size(); ++i)
        std::copy_n(worldToScreen(corners[i]).data(), 2, outputs[i]);
}

int glentIsSpanHidden(const PlacedText* object, double top, double bottom) {
    if (!hostGetDrawFlag()) return 0;
    const Page page(*object);
    const PixelRect view = standin::grown(viewRect(), 1);
    int above = 0, below = 0;
    for (const int x : {view.left, view.right}) {
        for (const int y : {view.top, view.bottom}) {
            const Vec3 corner = standin::toScreenPoint({x, y}) - page.origin;
            const double layoutY = cross(page.right, corner).z / cross(page.right, page.down).z;
            above += layoutY < top;
            below += layoutY > bottom;
        }
    }
    return above == 4 || below == 4;
}

void glentEraseRect(const PlacedText* object, double x, double y, double width, double height) {
    fill(*object, kDrawErase, x, y, width, height);
}

int glentMoveRect(const PlacedText* object, double x, double y, double width, double height, double dx,
                  double dy) {
    const Page page(*object);
    const Vec3 shift = page.right * dx + page.down * dy;
    const PixelPoint step = standin::nearestPixel(shift);
    if (!isUnturned(page) || !(distance(shift, standin::toScreenPoint(step)) < kWholePixelTolerance))
        return 0;

    // Only what arrives in the view matters, and that must come from within the view.
    const PixelRect view = viewRect(), inside{view.left, view.top, view.right - 1, view.bottom - 1};
    const PixelRect source =
        standin::intersection(pixelsOf(page, x, y, width, height), shifted(inside, -step.x, -step.y));
    if (source.left > source.right || source.top > source.bottom) return 1;
    return standin::intersection(source, inside) == source && standin::movePixels(source, step.x, step.y);
}

void glentRefreshRect(const PlacedText* object, double x, double y, double width, double height) {
    const std::vector<Vec3> corners = Page(*object).rectangle(x, y, width, height);
    Bounds box = boundsOf(corners.front());
    for (const Vec3& corner : corners) extend(box, corner);
    hostInvalidateBox(box);
}

void glentMarkSelectionAlt(const PlacedText* object, double x, double y, double width, double height) {
    fill(*object, kDrawXor, x, y, width, height);
}

void glentMarkSelection(const PlacedText* object, double x, double y, double width, double height) {
    fill(*object, kDrawXor, x, y, width, height);
}

void glentDrawCaret(const PlacedText* object, double x, double bottom, int, double height) {
    [[maybe_unused]] static const bool isWatchingPaints =
        (standin::watchPaints(forgetCaretPaintedOver), true);
    const Page page(*object);
    const Vec3 top = page.toScreen(x, bottom - height), end = page.toScreen(x, bottom);
    shownCaret.reset();
    if (!isOnScreen(top) || !isOnScreen(end)) return;
    shownCaret = caretInBox(*object, page, standin::nearestPixel(top), standin::nearestPixel(end));
    toggleCaret(*shownCaret);
}

void glentHideCaret(const PlacedText*) {
    if (shownCaret && isInViewOf(*shownCaret)) toggleCaret(*shownCaret);
    shownCaret.reset();
}
