// Placing, drawing and storing again each object of the drawing, in a small view centred on it.
#include "tests/system/object_checks.h"

#include "common/checked_math.h"
#include "common/files.h"
#include "common/vec3.h"
#include "host/drawing.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <ranges>
#include <utility>

namespace {

using standin::formatText;

// Small, so that drawing costs little.
constexpr int kViewWidth = 160, kViewHeight = 120;
constexpr double kStartingZoom = 96; // pixels to the unit, as the window starts
constexpr double kShownPart = 0.8;   // of the view, that a box fills
constexpr int kCloserSteps = 64;     // halvings of the shown part, for a box that spans the doubles

bool isFinite(const Bounds& box) { return allFinite({&box.min.x, 6}); }

std::string boxText(const Bounds& box) {
    return formatText("[[%g %g %g] [%g %g %g]]", box.min.x, box.min.y, box.min.z, box.max.x, box.max.y,
                      box.max.z);
}

// Centres the view on the box and zooms so that the box fills most of it, as far as the view's mapping (a
// matrix) can zoom in on a box so far out. Halves keep a box that spans the range of doubles finite.
bool showBox(const Bounds& box) {
    const Vec3 centre = box.min * 0.5 + box.max * 0.5, halfSize = box.max * 0.5 - box.min * 0.5;
    double pixelsPerUnit = kStartingZoom;
    if (halfSize.x > 0 || halfSize.y > 0)
        pixelsPerUnit = kShownPart / 2 *
                        std::min(halfSize.x > 0 ? kViewWidth / halfSize.x : HUGE_VAL,
                                 halfSize.y > 0 ? kViewHeight / halfSize.y : HUGE_VAL);
    const std::array<double, 6> corners{box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    const double reach =
        std::abs(std::ranges::max(corners, {}, [](double value) { return std::abs(value); }));
    // A box too small to fill the view is shown at the closest zoom whose mapping stays finite.
    pixelsPerUnit = std::min(pixelsPerUnit, std::numeric_limits<double>::max() / 4 / std::max(reach, 1.0));
    // A view whose corners would lie beyond the range of doubles is refused: then it shows the box's middle.
    for (int step = 0; step < kCloserSteps; ++step, pixelsPerUnit *= 2)
        if (standin::setViewCentre(centre, pixelsPerUnit)) return true;
    return false;
}

// The first point of a mark that is not finite: in the world, or on the screen across it.
std::optional<std::string> unplacedPoint(const standin::Mark& mark) {
    for (const Vec3& point : mark.world)
        if (!allFinite({&point.x, 3}))
            return formatText("[%g %g %g] in the world", point.x, point.y, point.z);
    for (const Vec3& point : mark.screen) // depth is not drawn
        if (!allFinite({&point.x, 2})) return formatText("[%g %g] on the screen", point.x, point.y);
    return std::nullopt;
}

// Where two stored drawings part, and the class of the last number stored before that byte.
std::string mismatchText(const Bytes& first, const Bytes& second, const standin::StoredNumbers& numbers) {
    const auto offset = static_cast<std::size_t>(std::ranges::mismatch(first, second).in1 - first.begin());
    const auto before = std::ranges::find_if(
        numbers | std::views::reverse, [&](const standin::StoredNumber& n) { return n.offset <= offset; });
    const char* where = before == numbers.rend() ? "the document" : standin::className(before->classId);
    return formatText("from byte %zu, in a \"%s\"", offset, where);
}

} // namespace

std::string faultOfObject(ObjectHeader* object) {
    Bounds box{};
    hostGetObjectBox(object, box);
    if (!isFinite(box)) return "its box is " + boxText(box);
    if (!standin::isKindOf(object->classId, hostClassIdByName("gobject"))) return {}; // nothing to draw
    // From the view at first, since resizing a view keeps its centre, which one so far out may not.
    standin::setViewCentre({}, kStartingZoom);
    if (!standin::setViewSize(kViewWidth, kViewHeight) || !showBox(box))
        return "its box " + boxText(box) + " cannot be shown";

    const standin::Recorder recorder;
    hostDrawObject(object);
    if (recorder.marks().empty()) return "it draws nothing, in its box " + boxText(box);
    for (const standin::Mark& mark : recorder.marks())
        if (const auto point = unplacedPoint(mark))
            return "it draws " + *point + ", in its box " + boxText(box);
    recorder.image(); // painted, for the sanitizers to watch
    return {};
}

std::string faultOfDocument() {
    for (ObjectHeader* object : standin::drawingObjects())
        if (const std::string fault = faultOfObject(object); !fault.empty())
            return formatText("the \"%s\": %s", standin::className(object->classId), fault.c_str());
    if (const std::vector<std::string> errors = std::exchange(standin::reports().internalErrors, {});
        !errors.empty())
        return "an internal error: " + errors.front();
    return faultOfStoring();
}

std::string faultOfStoring() {
    standin::StoredNumbers numbers;
    const Bytes saved = standin::storeDrawing({}, kCurrentFileFormat, &numbers).value_or(Bytes());
    if (saved.empty()) return "the drawing cannot be stored";
    standin::reset();
    if (const standin::Failure failure = standin::restoreDrawing(saved))
        return "once stored, the drawing is refused: " + *failure;
    if (const Bytes again = standin::storeDrawing({}).value_or(Bytes()); again != saved)
        return "once stored, the drawing loads as other bytes, " + mismatchText(saved, again, numbers);
    return {};
}
