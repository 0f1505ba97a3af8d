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

// The dimension's box holds the text's box, unless the text has no extent: only then is the text measured
// on its own.
bool hasFiniteLayout(MeztorRec& dimension) {
    for (const LineItem* item = dimension.lineItems; item; item = item->next)
        if (!isFinite(*item)) return false;
    if (!isFinite(currentBox(dimension))) return false;
    return !dimension.textObject || !hostTestBox(dimension.textObject->box) ||
           isFinite(boundsOf(dimension.textObject));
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
