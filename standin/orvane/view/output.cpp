// Routes marks, and keeps the recorders and the device contexts that drawing is sent to.
#include "standin/orvane/view/output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <ranges>
#include <utility>

#include "common/guards.h"
#include "host/alerts.h"
#include "host/memory.h"
#include "host/script.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/device.h"
#include "standin/orvane/view/nested_states.h"
#include "standin/orvane/view/platform.h"
#include "standin/orvane/view/recorder.h"
#include "standin/orvane/view/screen.h"
#include "standin/orvane/view/views.h"

namespace standin {
namespace {

Recorder* newestRecorder = nullptr;

// One for each drawing to a device context (hostBeginDrawToDC) or of the document (hostBeginDocDraw) under
// way, the innermost last: the two kinds nest within each other, and a drawing ends only as the innermost.
// The view is null where none could be had for want of memory: then the document is not drawn in it, and
// nothing is painted while it is under way. A drawing of the document is known by a serial that no other
// drawing has had, so that a drawing that has ended is told from one that took its place.
struct DrawingUnderWay {
    enum class Kind { ToDC, OfDocument };
    Kind kind;
    const View* view;
    bool paintsNothing;         // it has no view, or it lies within a drawing that paints nothing
    void* outerDC = nullptr;    // to a device context: the one that it takes the place of
    std::uintptr_t serial = 0;  // of the document
    bool outerPrinting = false; // of the document: whether a page was being drawn before it
};

std::uintptr_t lastDrawingSerial = 0;

std::uintptr_t newDrawingSerial() {
    return ++lastDrawingSerial == 0 ? ++lastDrawingSerial : lastDrawingSerial;
}

// A drawing's handle is its serial times an odd number, which every serial has a handle of its own by, and
// its serial that handle times the inverse: a handle that a plug-in makes up, or one near a handle that it
// was given, is the handle of a serial far from those given lately.
constexpr std::uintptr_t kHandleFactor = static_cast<std::uintptr_t>(0x9E3779B97F4A7C15u);
constexpr std::uintptr_t kSerialFactor = [] {
    std::uintptr_t inverse = kHandleFactor; // right in the lowest 3 bits; each step doubles them
    for (int step = 0; step < 5; ++step) inverse *= 2 - kHandleFactor * inverse;
    return inverse;
}();
static_assert(kHandleFactor * kSerialFactor == 1);

void* handleOf(std::uintptr_t serial) { return reinterpret_cast<void*>(serial * kHandleFactor); }

std::uintptr_t serialOf(const void* handle) {
    return reinterpret_cast<std::uintptr_t>(handle) * kSerialFactor;
}

// So many unlisted drawings within each other are known exactly; beyond them a drawing stands in a shortage
// of memory inside dozens of others.
constexpr std::size_t kKeptUnlisted = 64;

struct Output {
    DrawHook screenPointHook = nullptr;
    DrawHook pixelHook = nullptr;
    std::vector<Mark>* capture = nullptr;
    bool measuring = false;
    bool unseen = false;
    void* chosenDC = nullptr;   // takes precedence over
    void* redirectDC = nullptr; // this, which stands in for the window
    bool printing = false;
    std::vector<DrawingUnderWay> drawings;
    // Drawings begun where the list had no room for them, of which the user has been told: the innermost
    // under way, since none is listed within one. Nothing is painted while one is under way.
    std::size_t unlisted = 0;
    // The first handle that a drawing of the document begun while they are under way can have.
    std::uintptr_t unlistedFrom = 0;
    // The outermost of them, as many as are kept without memory, innermost last: the serial of each of the
    // document, 0 for one to a device context. Where more are under way, those begun from `unkeptFrom` on
    // are known by their serials alone.
    std::array<std::uintptr_t, kKeptUnlisted> unlistedSerials{};
    std::uintptr_t unkeptFrom = 0;
    // The count of unlisted drawings with the outermost of them that is of a page, 0 for none, and whether a
    // page was being drawn before it began. From its begin to its end, a page is being drawn.
    std::size_t unlistedPageAt = 0;
    bool printingBeforeUnlistedPage = false;
    bool skipOutside = true;
    std::optional<PixelRect> clip;
} output;

void* otherDC() { return output.chosenDC ? output.chosenDC : output.redirectDC; }

bool isDiverted() { return isHooked() || output.capture || otherDC(); }

// While a drawing without a view of its own is under way, or pairs of drawing calls are adrift, what is drawn
// is kept or handed to a hook, but not painted: the picture would be partial or misplaced.
bool paintsNothing() {
    return output.unlisted > 0 || pairsAdrift > 0 ||
           (!output.drawings.empty() && output.drawings.back().paintsNothing);
}

// Whether there is room in the list for one more drawing, after which adding it wants no memory; where there
// is none, the user is told, and the drawing counts as unlisted. Within an unlisted drawing none is looked
// for.
bool listsOneMore() {
    if (output.unlisted == 0) {
        try {
            output.drawings.reserve(output.drawings.size() + 1);
            return true;
        } catch (const std::bad_alloc&) {
            hostOutOfMemory();
        }
    }
    if (output.unlisted++ == 0) output.unlistedFrom = lastDrawingSerial + 1;
    if (output.unlisted == kKeptUnlisted + 1) output.unkeptFrom = lastDrawingSerial + 1;
    return false;
}

// The drawing that listsOneMore found no room for is of the document, with that serial, or else 0.
void noteUnlisted(std::uintptr_t serial) {
    if (output.unlisted <= kKeptUnlisted) output.unlistedSerials[output.unlisted - 1] = serial;
}

// An unlisted drawing of the document for `window` has begun.
void beginUnlistedDocumentDrawing(std::intptr_t window) {
    if (window != kPrintWindow || output.unlistedPageAt != 0) return;
    output.unlistedPageAt = output.unlisted;
    output.printingBeforeUnlistedPage = std::exchange(output.printing, true);
}

// Ends the innermost unlisted drawing.
void endUnlisted() {
    if (output.unlisted-- == output.unlistedPageAt) {
        output.unlistedPageAt = 0;
        output.printing = output.printingBeforeUnlistedPage;
    }
}

// Whether the handle is one of an unlisted drawing of the document under way: one given before the first of
// them began is of a drawing that is listed or has ended, and so is one given since that is not kept, unless
// it was given where they are too many to be kept.
bool isUnlistedHandle(const void* handle) {
    const std::uintptr_t serial = serialOf(handle);
    const auto isGivenFrom = [&](std::uintptr_t first) {
        return serial - first < lastDrawingSerial + 1 - first;
    };
    if (output.unlisted == 0 || !isGivenFrom(output.unlistedFrom)) return false;
    const auto kept = output.unlistedSerials.begin() + std::min(output.unlisted, kKeptUnlisted);
    return std::find(output.unlistedSerials.begin(), kept, serial) != kept ||
           (output.unlisted > kKeptUnlisted && isGivenFrom(output.unkeptFrom));
}

const DrawingUnderWay* listedDocumentDrawing(const void* handle) {
    const std::uintptr_t serial = serialOf(handle);
    for (const DrawingUnderWay& drawing : output.drawings)
        if (drawing.kind == DrawingUnderWay::Kind::OfDocument && drawing.serial == serial) return &drawing;
    return nullptr;
}

// The innermost drawing of the kind under way, or null.
const DrawingUnderWay* innermost(DrawingUnderWay::Kind kind) {
    const auto found = std::ranges::find(output.drawings | std::views::reverse, kind, &DrawingUnderWay::kind);
    return found == output.drawings.rend() ? nullptr : &*found;
}

} // namespace

bool isHooked() { return output.screenPointHook || output.pixelHook; }

bool isWindowWatched() { return !isDiverted() && (newestRecorder || platform::existingWindowDC()); }

bool isOutputWanted() {
    if (output.unseen) return false;
    if (isHooked() || output.capture) return true;
    return !paintsNothing() && (otherDC() || newestRecorder || platform::existingWindowDC());
}

void emit(const Mark& mark) {
    if (output.unseen || isHooked()) return;
    if (output.capture) return output.capture->push_back(mark);
    if (paintsNothing()) return;
    if (void* dc = otherDC()) return platform::paintOnDC(dc, mark);
    if (newestRecorder) newestRecorder->add(mark);
    if (void* dc = platform::existingWindowDC()) platform::paintOnDC(dc, mark);
}

void callHook(int kind, const void* point) {
    if (output.unseen) return;
    if (const DrawHook hook = kind == kPixelHook ? output.pixelHook : output.screenPointHook)
        hook(nullptr, point);
}

Mark rectangleMark(MarkKind kind, const PixelRect& rect) {
    return {.kind = kind,
            .pen = currentPen(),
            .screen = {toScreenPoint({rect.left, rect.top}), toScreenPoint({rect.right, rect.bottom})}};
}

std::vector<Mark> captureMarks(const std::function<void()>& draw) {
    std::vector<Mark> marks;
    const ScopedValue capturing(output.capture, &marks);
    draw();
    return marks;
}

std::vector<Mark> measureMarks(const std::function<void()>& draw) {
    const ScopedValue measuring(output.measuring, true);
    return captureMarks(draw);
}

void drawUnseen(const std::function<void()>& draw) {
    const ScopedValue unseen(output.unseen, true);
    draw();
}

void setClip(const PixelRect* rect) {
    output.clip = rect ? std::optional(*rect) : std::nullopt;
    emit(rect ? rectangleMark(MarkKind::Clip, *rect) : Mark{.kind = MarkKind::Clip});
}

bool isBeingDrawn(const PixelRect& rect) {
    return !output.skipOutside || overlap(rect, output.clip.value_or(currentView().area()));
}

bool movePixels(const PixelRect& rect, int dx, int dy) {
    if (isDiverted() || output.printing) return false;
    Mark mark = rectangleMark(MarkKind::Move, rect);
    mark.screen.push_back(toScreenPoint({rect.left + dx, rect.top + dy}));
    emit(mark);
    return true;
}

void setPrinting(bool printing) { output.printing = printing; }

std::optional<const View*> documentDrawingView(const void* handle) {
    if (const DrawingUnderWay* drawing = listedDocumentDrawing(handle)) return drawing->view;
    if (isUnlistedHandle(handle)) return nullptr;
    return std::nullopt;
}

std::string unfinishedOutput() {
    std::string report;
    if (isHooked()) report += "A draw hook is still set.\n";
    if (otherDC() || innermost(DrawingUnderWay::Kind::ToDC))
        report += "Drawing still goes to another device context.\n";
    if (output.unlisted > 0) report += "A drawing begun without memory was not ended.\n";
    return report;
}

void resetOutput() { output = {}; }

Recorder::Recorder() : outer_(std::exchange(newestRecorder, this)) {}

Recorder::~Recorder() { newestRecorder = outer_; }

std::vector<Mark> Recorder::marks(MarkKind kind) const {
    std::vector<Mark> found;
    std::ranges::copy_if(marks_, std::back_inserter(found),
                         [&](const Mark& mark) { return mark.kind == kind; });
    return found;
}

double Recorder::worldLength() const {
    double total = 0;
    for (const Mark& mark : marks_) {
        if (mark.kind != MarkKind::Line && mark.kind != MarkKind::Curve) continue;
        for (std::size_t i = 1; i < mark.world.size(); ++i)
            total += distance(mark.world[i - 1], mark.world[i]);
    }
    return total;
}

Image Recorder::image() const { return paintImage(marks_, windowView().width(), windowView().height()); }

} // namespace standin

using namespace standin;

void hostSetDrawHook(int kind, DrawHook hook) {
    (kind == kPixelHook ? output.pixelHook : output.screenPointHook) = hook;
}

int hostGetDrawFlag() { return output.skipOutside; }

void hostSetDrawFlag(int skipOutside) { output.skipOutside = skipOutside != 0; }

int hostCheckDrawReady() { return currentView().width() <= 0 || currentView().height() <= 0; }

int hostCheckBeforeDraw() { return hostCheckDrawReady(); }

int hostQueryDrawSkip() { return output.measuring || isHooked(); }

int hostIsPrinterOutput() { return output.printing; }

void hostGetDrawTarget(void** window, void** dc) {
    if (window)
        *window =
            output.printing ? reinterpret_cast<void*>(kPrintWindow) : hostGetWindowHandle(kDocumentWindow);
    if (!dc) return;
    if (isHooked() || output.capture || paintsNothing())
        *dc = platform::scratchDC();
    else
        *dc = otherDC() ? otherDC() : platform::windowDC();
}

void* hostSetDrawDC(void* dc) { return std::exchange(output.chosenDC, dc); }

void hostRedirectDrawing(void* dc) { output.redirectDC = dc; }

void hostBeginDrawToDC(void* dc, const double*, const PixelRect& rect) {
    if (!listsOneMore()) return noteUnlisted(0);
    View* const view = beginTemporaryView(currentView());
    if (view) view->cover(rect); // or else it covers what the current view does
    output.drawings.push_back({.kind = DrawingUnderWay::Kind::ToDC,
                               .view = view,
                               .paintsNothing = !view || paintsNothing(),
                               .outerDC = hostSetDrawDC(dc)});
}

void hostEndDrawToDC() {
    if (output.unlisted > 0) return endUnlisted();
    if (!innermost(DrawingUnderWay::Kind::ToDC))
        return hostReportInternalError("%s", "hostEndDrawToDC without hostBeginDrawToDC");
    const DrawingUnderWay& drawing = output.drawings.back();
    if (drawing.kind != DrawingUnderWay::Kind::ToDC)
        return hostReportInternalError("%s",
                                       "hostEndDrawToDC before the drawing of the document begun in it");
    if (drawing.view) endTemporaryView(*drawing.view);
    hostSetDrawDC(drawing.outerDC);
    output.drawings.pop_back();
}

void hostMapViewToDC(void*, ViewRecord& view) {
    view = {
        .flags = kViewForExport, .origin = {}, .rect = {0, 0, currentView().width(), currentView().height()}};
}

void* hostBeginDocDraw(std::intptr_t window, const ViewRecord& view) {
    const bool listed = listsOneMore();
    const std::uintptr_t serial = newDrawingSerial();
    if (!listed) {
        noteUnlisted(serial);
        beginUnlistedDocumentDrawing(window);
        return handleOf(serial);
    }
    View* const drawn = beginTemporaryView(windowView());
    if (drawn) {
        drawn->flags = view.flags;
        drawn->origin = view.origin;
        drawn->cover(view.rect); // or else it covers what the window does
    }
    output.drawings.push_back({.kind = DrawingUnderWay::Kind::OfDocument,
                               .view = drawn,
                               .paintsNothing = !drawn || paintsNothing(),
                               .serial = serial,
                               .outerPrinting = std::exchange(output.printing, window == kPrintWindow)});
    return handleOf(serial);
}

// An unlisted drawing is ended by the next end of either kind: the handle of any unlisted drawing of the
// document under way ends the innermost.
int hostEndDocDraw(void* handle) {
    const DrawingUnderWay* given = listedDocumentDrawing(handle);
    if (!given && isUnlistedHandle(handle)) {
        endUnlisted();
        return 0;
    }
    if (!given || output.unlisted > 0 || given != innermost(DrawingUnderWay::Kind::OfDocument)) {
        hostReportInternalError("hostEndDocDraw is given %s", given
                                                                  ? "a drawing begun before the one under way"
                                                                  : "a handle of no drawing under way");
        return ERR_FAILED;
    }
    if (given != &output.drawings.back()) {
        hostReportInternalError("%s", "hostEndDocDraw before hostEndDrawToDC");
        return ERR_FAILED;
    }
    if (given->view) endTemporaryView(*given->view);
    output.printing = given->outerPrinting;
    output.drawings.pop_back();
    return 0;
}
