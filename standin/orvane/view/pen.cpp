// The pen, and the lines, curves, markers and areas that it draws.
#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <utility>

#include "common/drawing.h"
#include "host/alerts.h"
#include "host/memory.h"
#include "standin/orvane/document.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/nested_states.h"
#include "standin/orvane/view/output.h"
#include "standin/orvane/view/screen.h"
#include "standin/orvane/view/views.h"

// Keeps one shared pen state and turns the host's drawing calls into marks for emit, or into
// points for a draw hook. The setters change only the style in force; the move calls place the
// pen, and each line or curve starts where the pen stands and leaves it at its end. The pen's
// place is kept in screen coordinates and, where known, in world coordinates, and it advances even
// when no output is wanted. hostBeginDrawing and hostEndDrawing nest the style alone: place, flags
// and curve mode are not put back.
std::int16_t hostSelectionDrawMode = kDrawPaint;

namespace standin {
namespace {

constexpr int kWidestPen = 64;

// How far, in pixels, a chord may stray from its curve; and the longest step that a draw hook gets.
constexpr double kChordError = 0.1;
constexpr double kHookStep = 4;
// Applied before the conversion to int, so that a huge or infinite estimate cannot overflow it.
constexpr double kMostCurveSteps = 1 << 16;

// Ends nearer than this, in radians, make a full circle: the turn below which an arc's own ends coincide.
constexpr double kClosedArcAngle = 1e-11 * kRadiansPerTurn;

// What a drawing sequence puts back.
struct Style {
    Pen pen;
    // Hides the pen's own colour without erasing it: a colour set meanwhile shows once this is
    // lifted, by the default style or by the end of the sequence.
    std::optional<int> forcedColor;
    bool hairline = false;
};

struct PenState {
    Style style;
    NestedStates<Style> outer;
    int flags = 0;
    int curveDrawMode = 0;
    bool skipTexts = false;
    Vec3 screen{};
    std::optional<Vec3> world; // unless the pen was put there in screen coordinates
    // The screen length drawn since the pen was last placed. It lets dashes run on across the
    // joints of a polyline.
    double travelled = 0;
    // What hostGetDrawContext points its callers to; each call overwrites it.
    DrawContext context{};
} state;

// A drawing call lets no lack of memory out to whoever made it: the user is told, and what it would have
// drawn is not.
template <class Draw>
void drawUnlessShort(const Draw& draw) {
    try {
        draw();
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
    }
}

void putPenAt(const Vec3& screen, const std::optional<Vec3>& world) {
    state.screen = screen;
    state.world = world;
    state.travelled = 0;
}

// Draws from the pen through the points; `world` is empty or matches `screen`.
void drawThrough(MarkKind kind, std::span<const Vec3> screen, std::span<const Vec3> world) {
    if (isOutputWanted())
        drawUnlessShort([&] {
            Mark mark{
                .kind = kind, .pen = currentPen(), .screen = {state.screen}, .dashPhase = state.travelled};
            mark.screen.insert(mark.screen.end(), screen.begin(), screen.end());
            // World points are kept only when both ends have them, so a line that starts at a
            // device position carries screen points alone.
            if (state.world && !world.empty()) {
                mark.world = {*state.world};
                mark.world.insert(mark.world.end(), world.begin(), world.end());
            }
            for (std::size_t i = 1; i < mark.screen.size(); ++i)
                state.travelled += screenDistance(mark.screen[i - 1], mark.screen[i]);
            emit(mark);
        });
    // Outside the guarded part, so that the next line starts at the right place even when this one
    // was not wanted or ran out of memory. It needs at least one point in `screen`.
    state.screen = screen.back();
    state.world = world.empty() ? std::nullopt : std::optional(world.back());
}

void drawCurveThrough(std::span<const Vec3> screen, std::span<const Vec3> world) {
    // The curve's start is not among these points; whoever placed the pen has already reported it
    // to the hook.
    for (const Vec3& point : screen) callHook(kScreenPointHook, &point);
    drawThrough(MarkKind::Curve, screen, world);
}

// The steps for a curve whose speed and acceleration on the screen, over a parameter from 0 to 1, stay below
// these.
int curveSteps(double speed, double acceleration) {
    // A hook gets steps by length. Otherwise a chord over 1/n of the parameter strays at most
    // acceleration / (8n²), solved here for n: an acceleration of 72 gives the root of 90, about
    // 9.5, hence 10 steps.
    const double steps = isHooked() ? speed / kHookStep : std::sqrt(acceleration / (8 * kChordError));
    return steps > 1 ? static_cast<int>(std::min(std::ceil(steps), kMostCurveSteps)) : 1;
}

// Takes the weight out again: (20, 40, 2) becomes (10, 20, 0).
Vec3 projected(const Vec3& weighted) { return {weighted.x / weighted.z, weighted.y / weighted.z, 0}; }

// De Casteljau's construction.
Vec3 bezierPoint(std::span<const Vec3> controls, double t, std::vector<Vec3>& work) {
    // `work` belongs to the caller so that its memory serves every step of the curve. The weights
    // are interpolated along with the points and divided out only afterwards, which is what makes
    // the curve rational.
    work.assign(controls.begin(), controls.end());
    for (std::size_t count = work.size() - 1; count > 0; --count)
        for (std::size_t i = 0; i < count; ++i) work[i] = lerp(work[i], work[i + 1], t);
    return work.front();
}

// Bounds the derivatives by the longest leg of the control polygon; uneven weights raise them.
int bezierSteps(std::span<const Vec3> controls) {
    double longestLeg = 0;
    for (std::size_t i = 1; i < controls.size(); ++i)
        longestLeg = std::max(longestLeg, screenDistance(projected(controls[i - 1]), projected(controls[i])));
    const auto [lightest, heaviest] = std::ranges::minmax(controls, {}, &Vec3::z);
    const double degree = static_cast<double>(controls.size() - 1);
    // With equal weights the ratio is 1. A cubic whose longest leg is 10 then has speed 30 and
    // acceleration 120, which makes 13 steps; two controls have acceleration 0 and make a single
    // one.
    const double speed = degree * longestLeg * std::abs(heaviest.z / lightest.z);
    return curveSteps(speed, 2 * (degree - 1) * speed);
}

// The controls are weighted screen points (wx, wy, w).
void drawBezier(std::span<const Vec3> controls) {
    drawUnlessShort([&] {
        // Even unwanted output takes one step, since the pen must still reach the end.
        const int steps = isOutputWanted() ? bezierSteps(controls) : 1;
        std::vector<Vec3> points;
        std::vector<Vec3> work;
        for (int step = 1; step < steps; ++step)
            points.push_back(projected(bezierPoint(controls, static_cast<double>(step) / steps, work)));
        // The last point comes from the control itself, so that no rounding keeps the curve from
        // its end.
        points.push_back(projected(controls.back()));
        drawCurveThrough(points, {});
    });
}

void drawFigure(MarkKind kind, const Vec3& point, int code) {
    if (!isOutputWanted()) return;
    drawUnlessShort([&] {
        emit({.kind = kind,
              .pen = currentPen(),
              .screen = {worldToScreen(point)},
              .world = {applyDrawingTransform(point)},
              .code = code});
    });
}

void usePatternAndWidthOf(const ObjectHeader& object) {
    hostSetLinePattern(object.dashPattern());
    // A width that rounds to 0 pixels still draws, as hostSetPenWidth raises it to 1.
    hostSetPenWidth(nearestPixel(paperPixels(lineWidthOf(object))));
}

} // namespace

Pen currentPen() {
    Pen pen = state.style.pen;
    pen.color = state.style.forcedColor.value_or(pen.color);
    if (state.style.hairline) pen.width = 1;
    return pen;
}

void usePenOf(const ObjectHeader& object) {
    hostSetPenColor(object.color);
    usePatternAndWidthOf(object);
}

void fillLoops(std::span<const std::vector<Vec3>> loops) {
    if (!isOutputWanted()) return;
    drawUnlessShort([&] {
        Mark mark{.kind = MarkKind::Area, .pen = currentPen()};
        // The loops are laid end to end, and their sizes tell them apart: loops of 4 and 3 points
        // give sizes 4, 3 and seven points.
        for (const std::vector<Vec3>& loop : loops) {
            mark.loopSizes.push_back(static_cast<int>(loop.size()));
            for (const Vec3& point : loop) {
                mark.screen.push_back(worldToScreen(point));
                mark.world.push_back(applyDrawingTransform(point));
            }
        }
        emit(mark);
    });
}

void noteText(std::string_view text, const Vec3& start) {
    if (!isOutputWanted()) return;
    drawUnlessShort([&] {
        emit({.kind = MarkKind::Text,
              .pen = currentPen(),
              .screen = {worldToScreen(start)},
              .world = {applyDrawingTransform(start)},
              .text = std::string(text)});
    });
}

void setCurveDrawMode(int mode) { state.curveDrawMode = mode; }

void setTextsSkipped(bool skipped) { state.skipTexts = skipped; }

std::string unfinishedSequences() { return state.outer.empty() ? "" : "A drawing sequence was not ended.\n"; }

void resetPen() {
    // Must come before the assignment, which would drop the note that these pairs are adrift
    // without taking them off the shared pairsAdrift, and painting would stay off.
    state.outer.clear();
    state = {};
    hostSelectionDrawMode = kDrawPaint;
}

} // namespace standin

using namespace standin;

void hostBeginDrawing() { state.outer.begin(state.style); }

void hostEndDrawing() {
    // Without a pair under way the style stays as it is and only the error is reported.
    if (!state.outer.end(state.style))
        hostReportInternalError("%s", "hostEndDrawing without hostBeginDrawing");
}

void hostSetDefaultDrawStyle() { state.style = {}; }

void hostSetDrawMode(int mode) { state.style.pen.mode = mode; }

void hostSetLinePattern(int pattern) { state.style.pen.pattern = pattern; }

void hostSetPenWidth(int pixels) { state.style.pen.width = std::clamp(pixels, 1, kWidestPen); }

void hostSetPenColor(int color) { state.style.pen.color = color; }

void hostSetDrawColor(int color) { state.style.forcedColor = color; }

// Takes the pattern and width of a pen number, cut to 8 bits, and leaves the colour alone.
void hostSetDrawAttr(int pen) {
    ObjectHeader sample{};
    sample.pen = static_cast<std::uint8_t>(pen);
    usePatternAndWidthOf(sample);
}

void hostSetDrawAttrFlag(int hairline) { state.style.hairline = hairline != 0; }

void hostSetTextDrawOption(int hairline) { hostSetDrawAttrFlag(hairline); }

int hostSetDrawFlags(int flags) {
    // A query changes nothing; a change answers the old flags, so that the caller can put them
    // back.
    return flags & kQueryDrawFlags ? state.flags : std::exchange(state.flags, flags);
}

const DrawContext* hostGetDrawContext() {
    const Pen pen = currentPen();
    const auto word = [](int value) { return static_cast<std::int16_t>(value); };
    state.context = {word(pen.mode),  word(pen.color),   word(pen.pattern),
                     word(pen.width), word(state.flags), word(state.skipTexts ? kSkipTexts : 0)};
    return &state.context;
}

int hostGetCurveDrawMode() { return state.curveDrawMode; }

void hostMovePenTo(const Vec3& point) {
    putPenAt(worldToScreen(point), applyDrawingTransform(point));
    callHook(kScreenPointHook, &state.screen);
}

void hostDrawLineTo(const Vec3& point) {
    // The hook comes second because drawThrough has by then moved the pen, so it is given the
    // line's end.
    drawThrough(MarkKind::Line, std::array{worldToScreen(point)}, std::array{applyDrawingTransform(point)});
    callHook(kScreenPointHook, &state.screen);
}

void hostMoveToDevice(int x, int y) {
    const PixelPoint pixel{x, y};
    putPenAt(toScreenPoint(pixel), std::nullopt);
    callHook(kPixelHook, &pixel);
}

void hostLineToDevice(int x, int y) {
    const PixelPoint pixel{x, y};
    drawThrough(MarkKind::Line, std::array{toScreenPoint(pixel)}, {});
    callHook(kPixelHook, &pixel);
}

void hostDrawArc(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal) {
    drawUnlessShort([&] {
        const Vec3 radius = start - centre;
        // The radius turned a quarter about the normal; the arc runs from the one towards the
        // other.
        const Vec3 quarter = cross(unit(normal), radius);
        // Only the direction of `end` counts; the arc keeps the radius of `start`.
        double sweep = std::atan2(dot(end - centre, quarter), dot(end - centre, radius));
        // An end at -90 degrees becomes a sweep of 270, and coinciding ends a full turn; the
        // minimum keeps a tiny positive sweep from exceeding one.
        if (sweep < kClosedArcAngle) sweep = std::min(sweep + kRadiansPerTurn, kRadiansPerTurn);

        const Matrix4& toScreen = *hostGetViewMatrix();
        // A tilted view may shorten either radius, so the longer one sets the steps: 100 pixels
        // over half a turn make 36.
        const double pixels = std::max(length(transformDirection(toScreen, radius)),
                                       length(transformDirection(toScreen, quarter)));
        const int steps = isOutputWanted() ? curveSteps(pixels * sweep, pixels * sweep * sweep) : 1;
        std::vector<Vec3> screen;
        std::vector<Vec3> world;
        for (int step = 1; step <= steps; ++step) {
            const double angle = sweep * step / steps;
            const Vec3 point = centre + radius * std::cos(angle) + quarter * std::sin(angle);
            screen.push_back(worldToScreen(point));
            world.push_back(applyDrawingTransform(point));
        }
        // Only after the points are built, so that a lack of memory for them leaves the pen where
        // it was.
        hostMovePenTo(start);
        drawCurveThrough(screen, world);
    });
}

void hostBeginCurvePath(int, const Vec3& start) {
    // The start is already in screen coordinates, and its depth is dropped.
    putPenAt({start.x, start.y, 0}, std::nullopt);
    callHook(kScreenPointHook, &state.screen);
}

void hostDrawBezierTo(const Vec3& control1, const Vec3& control2, const Vec3& end) {
    const auto weighted = [](const Vec3& point) { return Vec3{point.x, point.y, 1}; };
    drawBezier(std::array{weighted(state.screen), weighted(control1), weighted(control2), weighted(end)});
}

void hostDrawRationalBezier(int order, const Vec3* points) {
    // The order is the number of controls, 4 for a cubic. The mark begins at the pen, not at the
    // first control, so the pen must be put there beforehand.
    if (order >= 2) drawBezier({points, static_cast<std::size_t>(order)});
}

void hostDrawMarker(const Vec3& point, int kind) {
    if (!(state.flags & kDrawNoMarkers)) drawFigure(MarkKind::Marker, point, kind);
}

void hostDrawDeviceShape(int kind, const PixelRect& rect) {
    switch (kind) {
    case kShapeFrame:      return drawUnlessShort([&] { emit(rectangleMark(MarkKind::Frame, rect)); });
    case kShapeBackground: return drawUnlessShort([&] { emit(rectangleMark(MarkKind::Background, rect)); });
    case kShapeRefresh:    return invalidateRect(rect);
    default:               return hostReportInternalError("Unknown device shape %d", kind);
    }
}

// Sets colour, pattern and width but not the draw mode; a forced colour or hairline still
// prevails.
void hostBeginHandleDrawing() {
    hostSetPenColor(0);
    hostSetDrawAttr(0);
}

void hostDrawHandle(const Vec3& point, int kind) {
    if (state.flags & kDrawNoHandles) return;
    // Keeps the handle's pen from leaking into what the caller draws next.
    const DrawingSequence sequence;
    hostBeginHandleDrawing();
    drawFigure(MarkKind::Handle, point, kind);
}

void hostDrawHandleState(const Vec3& point, int kind, int mode) {
    const DrawingSequence sequence(mode);
    hostDrawHandle(point, kind);
}
