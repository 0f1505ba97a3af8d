// The word that turns surfaces and solids into a line drawing with hidden curves told apart.
#include "common/objects.h"
#include "standin/orvane/document.h"
#include "standin/orvane/script/words.h"
#include "standin/orvane/solids/interface.h"

#include <algorithm>

namespace standin {
namespace {

constexpr int kSolidLine = 0;
constexpr int kDashedLine = 2;

struct CurveSlot : Pinned {
    ~CurveSlot() { quorlin::qwDeleteOrClearCurveArray(&array, kDeleteArray); }

    // Splines in the current colour and weight.
    Value toSplines(int dash) const {
        const CurrentStyle& style = currentStyle();
        ObjectList* splines =
            quorlin::qwCurveArrayToGlist(array, style.color, dash, style.pen >> kPenWeightShift);
        if (!splines) fail(ERR_FAILED, "no memory for the curves");
        return splines;
    }

    CurveArray* array = nullptr;
};

// The parts are used up by merging, so the objects' cached B-reps will not do.
OwnedBrep mergedBrepOf(ObjectList* objects, bool intersect) {
    std::vector<OwnedBrep> parts;
    for (ObjectHeader* object : membersOf(objects))
        if (OwnedBrep part = isShown(*object) ? makeBrepOf(object) : nullptr)
            parts.push_back(std::move(part));
    if (parts.empty()) fail(OP_NOTHING, "there is no surface");

    std::vector<FkBrep*> given(parts.size());
    std::ranges::transform(parts, given.begin(), [](OwnedBrep& part) { return part.release(); });
    BrepVector vector{nullptr, given.data(), given.data() + given.size()};
    Progress progress{};
    OwnedBrep merged(quorlin::qwMakeOneBrepFromSeveral(
        &progress, &vector, kSewResult | (intersect ? kSewAndIntersectInputs : 0)));
    if (!merged) fail(ERR_FAILED, "the surfaces cannot be merged");
    return merged;
}

std::tuple<Value, Value> hiddenCurves(ObjectList* objects, bool intersect) {
    const OwnedBrep brep = mergedBrepOf(objects, intersect);
    CurveSlot visible, hidden;
    quorlin::qwHCRBrep(hostGetCurrentView(), brep.get(), &visible.array, &hidden.array);
    if (hostPollProgressCancel()) fail(ERR_USER_BREAK);
    // Whatever has a face shows an outline.
    if (!visible.array || visible.array->empty()) fail(ERR_FAILED, "no curves were found");
    return {visible.toSplines(kSolidLine), hidden.toSplines(kDashedLine)};
}

const WordSet kHiddenLineWords([] { defineWord("aHiddenCurves", hiddenCurves); });

} // namespace
} // namespace standin
