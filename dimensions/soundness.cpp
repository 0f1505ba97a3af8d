// The checks that keep numbers that cannot be stored or drawn out of a dimension.
#include "dimensions/soundness.h"

#include "dimensions/label.h"
#include "host/alerts.h"
#include "host/script.h"

namespace dimensions {
namespace {

bool isFinite(const Bounds& box) { return allFinite(std::span(box.data(), 6)); }

bool isFinite(const LineItem& item) {
    return isFinite(item.start) && isFinite(item.end) && isFinite(item.centre) && isFinite(item.normal);
}

bool liesNearOrigin(const LineItem& item) {
    return isNearOrigin(item.start) && isNearOrigin(item.end) && isNearOrigin(item.centre) &&
           isNearOrigin(item.normal);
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

// The box is made of the text's box, the items' and the key points. When all but the text are near the
// origin, it is finite when the text's box is, and is left to be measured where it is asked for.
// Elsewhere it is measured, and holds the text's box unless the text has no extent.
bool hasFiniteLayout(MeztorRec& dimension, bool pointsNearOrigin) {
    bool near = pointsNearOrigin;
    for (const LineItem* item = dimension.lineItems; item; item = item->next) {
        if (!isFinite(*item)) return false;
        near = near && liesNearOrigin(*item);
    }
    const auto textIsFinite = [&] {
        return !dimension.textObject || isFinite(boundsOf(dimension.textObject));
    };
    if (near && hasKeyPointsNearOrigin(dimension)) return textIsFinite();
    if (!isFinite(currentBox(dimension))) return false;
    return !dimension.textObject || !hostTestBox(dimension.textObject->box) || textIsFinite();
}

Snapshot::Snapshot(MeztorRec& dimension) : dimension(dimension) {
    ObjectHeader* made = nullptr;
    if (hostDuplicateObject(&dimension, &made) != 0) throw std::bad_alloc();
    copy.reset(made);
}

void Snapshot::restore() {
    MeztorRec* slot = &dimension;
    if (sendMessage(copy.get(), CM_COPY, &slot) != 0) throw std::bad_alloc();
    sendMessage(&dimension, CM_REGENERATE);
}

int refuseTooLarge() {
    hostPostAlert(0, "TA dimension this large cannot be stored", nullptr);
    return ERR_RANGE;
}

} // namespace dimensions
