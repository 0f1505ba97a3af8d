// Making a text box by tracking two corners or from a script's attributes, and hit-testing boxes by pixel.
#include "text/text_tool.h"

#include "common/drawing.h"
#include "common/guards.h"
#include "common/matrix4.h"
#include "common/module.h"
#include "common/script_values.h"
#include "host/alerts.h"
#include "host/document.h"
#include "host/text_editing.h"
#include "text/attributes.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/restyling.h"
#include "text/styles.h"
#include "text/text_class.h"
#include "text/tokens.h"

#include <cmath>
#include <string>

namespace texts {

namespace {

constexpr int kFirstCorner = 1;
constexpr int kSecondCorner = 2;

// A diagonal with less extent than this along the plane's x axis spans no box with that axis.
constexpr double kNoExtent = 1e-8;

// Calls visit(id, converted, key, value) for each pair of the array. Where memory runs out to convert a
// value, the host has been told, and what was asked for cannot be had: ToldShortage.
template <class Visit>
void forEachAttribute(const ScriptValue& array, Visit visit) {
    for (int index = 0; index < hostGetArrayLength(array); index += 2) {
        const ScriptValue key = elementOf(array, index), value = elementOf(array, index + 1);
        AttrValue converted;
        const int id = lookUpForSet(key, value, converted);
        if (id == ERR_FAILED) throw ToldShortage();
        visit(id, converted, key, value);
    }
}

// The alerts of a box that cannot be made.
constexpr const char* kBadOrigin = "TA text box needs an origin whose coordinates are finite.";
constexpr const char* kBadWidth = "TA text box needs a finite width of at most 1e15.";
constexpr const char* kBadHeight = "TA text box needs a finite height.";
constexpr const char* kBoxBeyondRange = "TA text box so placed would reach beyond the range of numbers.";
constexpr const char* kSizeBeyondRange =
    "TA text box cannot be made at this drawing scale: its character size would be beyond the range.";

int refuseBox(const char* problem) {
    hostPostAlert(0, problem, nullptr);
    return OP_FAILED;
}

struct BoxRequest {
    Vec3 origin{};
    std::optional<double> width;
    double height = 1.0;

    // Without a width the box is, at first, as wide as a box can be.
    double widthOrWidest() const { return width.value_or(kMaxBoxWidth); }

    // The alert for a number that no box can have, if one is wrong.
    const char* wrongNumber() const {
        if (!isFinite(origin)) return kBadOrigin;
        if (width && !(std::isfinite(*width) && *width <= kMaxBoxWidth)) return kBadWidth;
        if (!std::isfinite(height)) return kBadHeight;
        return nullptr;
    }
};

// A new box in a list of its own, or null once the user has been told why there is none: the number that is
// wrong, a character size that the drawing's scale takes out of range, or a box beyond the range. Memory that
// runs out is thrown, for the operator's guard to tell.
Owned<ObjectList> newBox(const BoxRequest& box) {
    const char* const wrong = box.wrongNumber();
    try {
        Owned<ObjectList> made = makeTextBox({}, box.widthOrWidest(), box.height, box.origin);
        if (!made) refuseBox(wrong ? wrong : kBoxBeyondRange);
        return made;
    } catch (const CurrentCharStyleBeyondRange&) {
        refuseBox(wrong ? wrong : kSizeBeyondRange);
        return nullptr;
    }
}

BoxRequest requestedBox(const ScriptValue& attributes) {
    BoxRequest box;
    forEachAttribute(attributes, [&](int id, const AttrValue& value, const ScriptValue&, const ScriptValue&) {
        if (id == ATTR_ORIGIN) box.origin = value.point();
        if (id == ATTR_WIDTH) box.width = std::abs(value.real);
        if (id == ATTR_HEIGHT) box.height = std::abs(value.real);
    });
    return box;
}

void drawRubberBox(const Vec3& a, const Vec3& b) {
    Vec3 axis = *hostGetAxisVector(0);
    if (std::abs(dot(b - a, axis)) <= kNoExtent) axis = *hostGetAxisVector(2);
    const Vec3 side = axis * dot(b - a, axis);
    const Vec3 corners[] = {a + side, b, b - side, a};
    drawOutline(corners);
}

void showFirstCorner(const Vec3& corner, const Vec3* previous) {
    if (previous) hostDrawHandleState(*previous, kHandleAnchor, kDrawErase);
    hostDrawHandleState(corner, kHandleAnchor, kDrawPaint);
    hostShowTrackPoint(corner);
}

void showSecondCorner(const Vec3& first, const Vec3& second, const Vec3* previous) {
    if (previous) drawRubberBox(first, *previous);
    hostPollMouseDrag(nullptr);
    drawRubberBox(first, second);
    const Vec3 diagonal = worldToPlane(second) - worldToPlane(first);
    hostShowTrackPoint(planeToWorld({std::abs(diagonal.x), std::abs(diagonal.y), 0}));
}

// From the first pick to the opposite corner, in the plane of the picks; none when they give no box.
std::optional<Vec3> trackedDiagonal(std::span<const TrackPick> picks, const std::optional<Vec3>& onClick) {
    if (picks.size() == 1) return onClick;
    if (picks.size() != 2) return std::nullopt;
    Vec3 first, second;
    hostConvertPlanePoint(kWorldToPlane, picks[0].point, hostGetTrackPlane(), first);
    hostConvertPlanePoint(kWorldToPlane, picks[1].point, hostGetTrackPlane(), second);
    return second - first;
}

NewTextBox newCentredBox(const BoxRequest& box) {
    NewTextBox made{newBox(box)};
    if (!made.list) return {nullptr, OP_FAILED};
    if (const int refusal = CentreOneLine(made.text(), box.height)) return {nullptr, refusal};
    return made;
}

bool insertTrackedBox(const Vec3& corner, const Vec3& diagonal) {
    NewTextBox made = newCentredBox({corner, std::abs(diagonal.x), std::abs(diagonal.y)});
    if (!made.list) return false;
    TextObject* text = &made.text();
    const Vec3 toTopLeft{std::min(diagonal.x, 0.0), std::max(diagonal.y, 0.0), 0};
    moveOriginTo(*text, transformPoint(text->transform, toTopLeft));
    hostInsertObjectList(made.list.release());
    hostFinishTracking();
    hostRegisterUndo([](MessageArg, MessageArg, MessageArg) { txTextClrSel(); }, text, 0, 0);
    return true;
}

bool canBePicked(const ObjectHeader& object) {
    return !object.hasFlag(OBJECT_REMOVED | OBJECT_HIDDEN | OBJECT_LOCKED) &&
           (object.viewId == 0 || object.viewId == hostGetDrawViewId());
}

// A pixel is inside when it lies on the same side of all four edges.
bool boxCovers(const TextObject& text, const PixelPoint& pixel) {
    std::array<Vec3, 4> corners = boxCorners(text);
    for (Vec3& corner : corners) {
        PixelPoint mapped;
        hostMapWorldToPixel(corner, mapped);
        corner = {static_cast<double>(mapped.x), static_cast<double>(mapped.y), 0};
    }
    const Vec3 point{static_cast<double>(pixel.x), static_cast<double>(pixel.y), 0};
    int onOneSide = 0;
    for (int edge = 0; edge < 4; ++edge)
        onOneSide += cross(point - corners[edge], corners[(edge + 1) % 4] - corners[edge]).z > 0;
    return onOneSide == 0 || onOneSide == 4;
}

struct BoxSearch {
    PixelPoint pixel;
    bool found = false;
};

void testObject(ObjectHeader* object, void* context) {
    BoxSearch& search = *static_cast<BoxSearch*>(context);
    const TextObject* text = objectAs<TextObject>(object, kTextClassName);
    if (text && canBePicked(*text) && boxCovers(*text, search.pixel)) search.found = true;
}

} // namespace

int aText(const ScriptValue& attributes, ObjectList*& list) {
    list = nullptr;
    if (!attributes.isArray()) return ERR_TYPE;
    const int count = hostGetArrayLength(attributes);
    if (count == 0 || count % 2 != 0) return ERR_ARRAY_LENGTH;

    const BoxRequest box = requestedBox(attributes);
    NewTextBox made = newCentredBox(box);
    if (!made.list) return made.status;
    TextObject* text = &made.text();
    // A value that the text refuses, or memory that runs out, fails the maker; a value that it does not know
    // is passed over.
    int refusal = OP_OK;
    forEachAttribute(attributes, [&](int id, const AttrValue& converted, const ScriptValue& key,
                                     const ScriptValue& value) {
        if (refusal != OP_OK) return;
        const int answer = id == ATTR_STRING ? hostInsertText(text, converted.chars, converted.length)
                                             : hostSetObjectAttrValue(text, key, value);
        if (answer == ERR_RANGE || answer == ERR_FAILED) refusal = answer;
    });
    if (refusal != OP_OK) return refusal;
    if (!box.width) fitNaturalWidth(*text);
    list = made.list.release();
    return OP_OK;
}

NewTextBox newTextBox(const Vec3& origin, double width, double height) {
    return newCentredBox({origin, width, height});
}

void aTextTrack(const PixelPoint& start, double width, double height, int sizeOnClick, const char* prompt,
                int promptLength, int& made) {
    std::string procedure(viewOf(prompt, promptLength));
    hostStartTracking(start, txFuncTextTrack, procedure.data(), kSecondCorner, txFuncTextDraw,
                      operatorContext);
    const std::span<const TrackPick> picks = trackPicks();
    const std::optional<Vec3> onClick =
        sizeOnClick ? std::optional(Vec3{std::abs(width), -std::abs(height), 0}) : std::nullopt;
    const std::optional<Vec3> diagonal = trackedDiagonal(picks, onClick);
    made = diagonal && insertTrackedBox(picks.front().point, *diagonal);
}

void aTextTest(const PixelPoint& pixel, int& found) {
    PixelRect rect;
    hostSetRect(rect, pixel.x, pixel.y, pixel.x, pixel.y);
    BoxSearch search{pixel};
    hostForEachObjectInRect(hostGetCurrentDocument(), testObject, &search, 0, rect, 0, 0);
    found = search.found;
}

} // namespace texts

void txFuncTextTrack(TrackPick* picks, int phase, const Vec3* previous, int, void* prompt) {
    if (phase == texts::kFirstCorner) texts::showFirstCorner(picks[0].point, previous);
    if (phase == texts::kSecondCorner) texts::showSecondCorner(picks[0].point, picks[1].point, previous);
    hostExecFormattedScript("%d %s", phase, static_cast<const char*>(prompt));
}

void txFuncTextDraw(int phase) {
    const std::span<const TrackPick> picks = trackPicks();
    if (phase == kDrawErase && !picks.empty())
        hostDrawHandleState(picks.front().point, kHandleAnchor, kDrawErase);
}
