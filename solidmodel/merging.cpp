// One B-rep from several, with edges where they cut through each other.
#include "common/guards.h"
#include "host/script.h"
#include "solidmodel/kernel.h"

#include <algorithm>
#include <span>

namespace solidmodel {
namespace {

// Joins the faces of several B-reps into one and uses the inputs up. When asked, merge first sews
// each input and cuts it against the others, so that their faces already have edges along the cuts
// when they are moved into the new B-rep. A last sewing of the result is a separate choice. The
// export deletes the inputs whatever merge came to.
void sew(FkBrep& brep) {
    FkSewCallBack allowAll;
    FkSew(brep.GetTolerance(), allowAll).DoSewing(brep);
}

void intersect(FkBrep& first, FkBrep& second) {
    const double tolerance = std::max(first.GetTolerance(), second.GetTolerance());
    FkTopologyIntersector(currentContext(), first, second, tolerance, kTracingAngle).IntersectInsertRelate();
}

// The kernel rejects most pairs by their boxes, at once.
void intersectAllPairs(std::span<FkBrep* const> breps, Progress* progress) {
    const auto count = static_cast<double>(breps.size());
    // Each pair counts once: four B-reps make 4 * 3 / 2 = 6 pairs, so a step is 100 / 6, about
    // 16.7. Fewer than two would divide by zero, which merge rules out.
    hostSetProgressStep(progress, 100 / (count * (count - 1) / 2));
    hostStartProgress(progress, 1);
    const ScopeExit endProgress([&] { hostEndProgress(progress); });
    hostExecFormattedScript("aIntersectNurbsString aGenericProgressDlgPost");
    for (std::size_t j = 1; j < breps.size(); ++j) {
        for (FkBrep* earlier : breps.first(j)) {
            intersect(*earlier, *breps[j]);
            hostStepProgress(progress, 1);
        }
    }
}

BrepOwner merge(std::span<FkBrep* const> breps, Progress* progress, int flags) {
    if ((flags & kSewAndIntersectInputs) && breps.size() > 1) {
        for (FkBrep* brep : breps) sew(*brep);
        intersectAllPairs(breps, progress);
    }
    BrepOwner merged = newBrep();
    for (FkBrep* brep : breps) merged->MergeBrep(*brep, FK_MERGE_MOVE);
    if (flags & kSewResult) sew(*merged);
    return merged;
}

} // namespace
} // namespace solidmodel

FkBrep* qwMakeOneBrepFromSeveral(Progress* progress, BrepVector* breps, int flags) {
    if (!breps->first || breps->first == breps->end) return nullptr;
    const std::span inputs(breps->first, breps->end);
    FkBrep* merged = guarded(nullptr, [&] { return solidmodel::merge(inputs, progress, flags).release(); });
    // Stands outside the guard, so the inputs go even when merging threw. The span refers to the
    // vector's own slots, which are thus cleared and leave its holder nothing to delete twice.
    for (FkBrep*& input : inputs) delete std::exchange(input, nullptr);
    return merged;
}
