// The test of a sound dimension, and the trials in which changes of dimensions are decided.
#include "dimensions/soundness.h"

#include "dimensions/angular.h"
#include "dimensions/arc_length.h"
#include "dimensions/label.h"
#include "dimensions/line_items.h"
#include "dimensions/linear.h"
#include "dimensions/radial.h"
#include "host/alerts.h"
#include "host/script.h"

namespace dimensions {
namespace {

// What is under way for the dimensions that are being changed or laid out, innermost last: a change that is
// being decided, with what takes it back elsewhere and what keeps the parts that it would take back, or a
// layout.
struct UnderWay {
    const MeztorRec* dimension;
    bool isLayout = false;
    std::vector<std::function<void()>> undo;
    bool decidesEachSet = false;
    KeptParts* keeper = nullptr;
};
std::vector<UnderWay> underWay;

// The innermost change, or layout, of the dimension below `below`.
UnderWay* innermost(const MeztorRec& dimension, bool isLayout, std::size_t below = underWay.size()) {
    for (std::size_t i = std::min(below, underWay.size()); i-- > 0;)
        if (underWay[i].dimension == &dimension && underWay[i].isLayout == isLayout) return &underWay[i];
    return nullptr;
}

UnderWay* trialOf(const MeztorRec& dimension, std::size_t below = underWay.size()) {
    return innermost(dimension, false, below);
}

// Of the innermost change of the dimension that keeps its parts.
KeptParts* keeperOf(const MeztorRec& dimension) {
    for (std::size_t i = underWay.size(); i-- > 0;)
        if (underWay[i].dimension == &dimension && underWay[i].keeper) return underWay[i].keeper;
    return nullptr;
}

// Calls `test` with the record of the dimension's own class.
template <class Test>
bool testAsItsClass(MeztorRec& dimension, Test test) {
    const ClassId id = dimension.classId;
    if (id == classIds.lmeztor) return test(static_cast<LinearMeztorRec&>(dimension));
    if (id == classIds.rmeztorex) return test(static_cast<JoggedMeztorRec&>(dimension));
    if (id == classIds.rmeztor || id == classIds.radmeztor || id == classIds.diameztor)
        return test(static_cast<RadialMeztorRec&>(dimension));
    if (id == classIds.ameztor) return test(static_cast<AngularMeztorRec&>(dimension));
    if (id == classIds.arclenmeztor) return test(static_cast<ArcLengthMeztorRec&>(dimension));
    return hasFiniteBase(dimension);
}

bool isFinite(const Bounds& box) { return allFinite(std::span(box.data(), 6)); }

bool isFinite(const LineItem& item) {
    return isFinite(item.start) && isFinite(item.end) && isFinite(item.centre) && isFinite(item.normal);
}

// The host draws and measures an arc from its radius and the square of it, as it does its own arcs: beyond
// a radius whose square overflows (about 1.3e154) it would draw points that are no numbers, or another curve.
bool isDrawable(const LineItem& item) {
    if (!isFinite(item)) return false;
    return !item.isArc() || (std::isfinite(distanceSquared(item.start, item.centre)) &&
                             std::isfinite(distanceSquared(item.end, item.centre)));
}

bool liesNearOrigin(const LineItem& item) {
    return isNearOrigin(item.start) && isNearOrigin(item.end) && isNearOrigin(item.centre) &&
           isNearOrigin(item.normal);
}

// A text that refused the size that its dimension gave it, as when it would be too large, keeps another. A
// size below 0 is none, and neither is a zero with its sign set, as a tiny negative size becomes once
// divided by a large drawing scale: stored and read back, it would come back as 0.
bool labelHasItsSize(const MeztorRec& dimension) {
    return !dimension.textObject ||
           (labelHasSize(dimension, dimension.textSize) && !std::signbit(labelSize(dimension)));
}

bool hasKeyPointsNearOrigin(MeztorRec& dimension) {
    bool near = true;
    const HandleProc check = [](const Vec3& point, void* all, int) {
        *static_cast<bool*>(all) = *static_cast<bool*>(all) && isNearOrigin(point);
    };
    hostForEachKeyPoint(&dimension, check, &near, 0);
    return near;
}

// The box of what the dimension shows now, without the update that CM_BOUNDS makes of a record out of date.
Bounds currentBox(MeztorRec& dimension) {
    const bool outOfDate = dimension.hasFlag(OBJECT_OUT_OF_DATE);
    dimension.clearFlag(OBJECT_OUT_OF_DATE);
    Bounds box{};
    sendMessage(&dimension, CM_BOUNDS, &box);
    dimension.setFlag(OBJECT_OUT_OF_DATE, outOfDate);
    return box;
}

} // namespace

bool hasFiniteBase(const MeztorRec& d) {
    const double numbers[] = {d.value,         d.tolUpperValue,  d.tolLowerValue,   d.textSize,
                              d.arrowprefsize, d.arrowprefwidth, d.arrowprefptsize, d.arrowprefdtsize};
    return allFinite(numbers);
}

// The text must have the size that the record gives it. The box is made of the text's box, the items' and the
// key points. When all but the text are near the origin, it is finite when the text's box is, and is left to
// be measured where it is asked for. Elsewhere it is measured, and holds the text's box unless the text has
// no extent.
bool hasFiniteLayout(MeztorRec& dimension, bool pointsNearOrigin) {
    if (!labelHasItsSize(dimension)) return false;
    bool near = pointsNearOrigin;
    for (const LineItem* item = dimension.lineItems; item; item = item->next) {
        if (!isDrawable(*item)) return false;
        near = near && liesNearOrigin(*item);
    }
    const auto textIsFinite = [&] {
        return !dimension.textObject || isFinite(boundsOf(dimension.textObject));
    };
    if (near && hasKeyPointsNearOrigin(dimension)) return textIsFinite();
    if (!isFinite(currentBox(dimension))) return false;
    return !dimension.textObject || !hostTestBox(dimension.textObject->box) || textIsFinite();
}

bool isSound(MeztorRec& dimension) {
    return testAsItsClass(dimension, [](auto& record) { return isSound(record); });
}

bool laysOutSoundly(MeztorRec& dimension) {
    return testAsItsClass(dimension, [](auto& record) { return laysOutSoundly(record); });
}

bool hasFiniteFields(MeztorRec& dimension) {
    return testAsItsClass(dimension, [](auto& record) { return hasFiniteFields(record); });
}

// A layout within a layout of the same dimension belongs to it.
WholeLayout::WholeLayout(MeztorRec& dimension)
    : dimension(dimension), depth(underWay.size()), isOwn(!innermost(dimension, true)) {
    if (!isOwn) return;
    underWay.push_back({&dimension, true});
    before = std::exchange(dimension.lineItems, nullptr);
    if (dimension.textObject)
        textGetAttr(dimension.textObject, TEXT_ATTR_TRANSFORM, &textTransform, TEXT_ATTR_ANCHOR_POINT,
                    &textAnchor, TEXT_ATTR_ANCHOR_CODE, &textAnchorCode, TEXT_ATTR_END);
}

// The items that the layout replaced go to whoever keeps the parts of a change of the dimension under way,
// which may take them back; else they are freed.
void WholeLayout::done() {
    if (!std::exchange(isOwn, false)) return;
    underWay.resize(depth);
    if (KeptParts* keeper = keeperOf(dimension))
        keeper->takeReplaced(before);
    else
        freeLineItems(before);
}

// The text takes back the place that it had, which needs no memory.
WholeLayout::~WholeLayout() {
    if (!isOwn) return;
    underWay.resize(depth);
    dimDeleteLines(&dimension);
    dimension.lineItems = before;
    if (dimension.textObject)
        textSetAttr(dimension.textObject, TEXT_ATTR_TRANSFORM, &textTransform, TEXT_ATTR_ANCHOR_POINT,
                    &textAnchor, TEXT_ATTR_ANCHOR_CODE, textAnchorCode, TEXT_ATTR_END);
}

Trial::Trial(const MeztorRec& dimension) : depth(underWay.size()) { underWay.push_back({&dimension}); }

// The latest is taken back first.
Trial::~Trial() {
    const std::vector<std::function<void()>> undo = std::move(underWay[depth].undo);
    underWay.resize(depth);
    for (auto action = undo.rbegin(); action != undo.rend(); ++action) (*action)();
}

bool Trial::isUnderWay(const MeztorRec& dimension) { return trialOf(dimension) != nullptr; }

bool Trial::decidesEachSet(const MeztorRec& dimension) {
    const UnderWay* trial = trialOf(dimension);
    return trial && trial->decidesEachSet;
}

void Trial::unlessKept(const MeztorRec& dimension, std::function<void()> undo) {
    if (UnderWay* trial = trialOf(dimension)) trial->undo.push_back(std::move(undo));
}

// What a change kept within a larger change of the same dimension leaves elsewhere is still that change's to
// take back.
void Trial::keep(bool tell) {
    std::vector<std::function<void()>>& undo = underWay[depth].undo;
    UnderWay* outer = trialOf(*underWay[depth].dimension, depth);
    if (outer) std::ranges::move(undo, std::back_inserter(outer->undo));
    undo.clear();
    if (!outer && tell) alertFarPoints(*underWay[depth].dimension);
}

void Trial::decideEachSet(bool each) { underWay[depth].decidesEachSet = each; }

namespace {

// Few: those of the sets of one list.
std::vector<std::pair<const MeztorRec*, std::function<void()>>> toolSettings;

} // namespace

void ToolSettings::note(const MeztorRec& dimension, std::function<void()> undo) {
    toolSettings.emplace_back(&dimension, std::move(undo));
}

// The latest is taken back first.
void ToolSettings::takeBack(const MeztorRec& dimension) {
    for (auto setting = toolSettings.rbegin(); setting != toolSettings.rend(); ++setting)
        if (setting->first == &dimension) setting->second();
    forget(dimension);
}

void ToolSettings::forget(const MeztorRec& dimension) {
    if (!toolSettings.empty())
        std::erase_if(toolSettings, [&](const auto& setting) { return setting.first == &dimension; });
}

namespace {

struct LaidOutForHost {
    const MeztorRec* dimension = nullptr;
};
LaidOutForHost laidOutForHost;

} // namespace

void noteLaidOutForHost(const MeztorRec& dimension) { laidOutForHost.dimension = &dimension; }

bool sparesLayout(const MeztorRec& dimension, int message) {
    return std::exchange(laidOutForHost.dimension, nullptr) == &dimension && message == CM_REGENERATE;
}

bool isSetMessage(int message) {
    return message == CM_SET_ATTR || message == CM_SET_TEXT_STYLE_ATTR || message == CM_SET_PARA_STYLE_ATTR ||
           message == CM_SET_CHAR_STYLE_ATTR;
}

// The parts are kept for the innermost change of the dimension under way, whose layouts then hand on to the
// keeper the line items that they replace.
KeptParts::KeptParts(MeztorRec& dimension)
    : dimension(dimension), items(dimension.lineItems),
      text(dimension.textObject ? copyOfLabel(dimension.textObject, LabelCopy::inItsPlace) : nullptr),
      strings(dimension) {
    if (UnderWay* change = items ? trialOf(dimension) : nullptr) {
        change->keeper = this;
        depth = static_cast<std::size_t>(change - underWay.data());
    }
}

KeptParts::~KeptParts() {
    if (depth < underWay.size() && underWay[depth].keeper == this) underWay[depth].keeper = nullptr;
    if (items != dimension.lineItems) freeLineItems(items);
}

void KeptParts::giveBack() {
    if (dimension.lineItems != items) {
        dimDeleteLines(&dimension);
        dimension.lineItems = items;
    }
    setLabel(dimension, text.release());
    strings.swapWith(dimension);
}

void KeptParts::takeReplaced(LineItem* replaced) {
    if (replaced != items) freeLineItems(replaced);
}

ObjectHeader restoredHeader(const ObjectHeader& now, const ObjectHeader& before) {
    constexpr unsigned kOwnFlags =
        OBJECT_HANDLE_SELECTED | OBJECT_OUT_OF_DATE | OBJECT_LOCKED | OBJECT_HIDDEN;
    ObjectHeader header = now;
    header.classId = before.classId;
    header.displayFlags = before.displayFlags;
    header.flags = static_cast<std::uint16_t>((now.flags & ~kOwnFlags) | (before.flags & kOwnFlags));
    header.pen = before.pen;
    header.color = before.color;
    header.viewId = before.viewId;
    header.layer = before.layer;
    header.lineWidth = before.lineWidth;
    return header;
}

void tellOfRefusedAttributes() {
    hostPostAlert(0, "TA dimension is made without the attributes of its list that it cannot take", nullptr);
}

int refuseTooLarge() {
    hostPostAlert(0, "TA dimension this large cannot be stored", nullptr);
    return ERR_RANGE;
}

} // namespace dimensions
