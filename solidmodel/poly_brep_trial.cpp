// A developer's trial: can a volume become a B-rep of flat polygons, and are its loops straight?
#include "common/objects.h"
#include "solidmodel/faces.h"
#include "solidmodel/splines.h"

namespace solidmodel {
namespace {

// Tries a volume in two steps whose findings never reach the caller. First the loops of its
// surfaces are checked, up to the first surface where that fails; then its faces are gathered in a
// B-rep, which is converted to polygons and dropped. Only the gathering of faces, or an exception
// on the way, decides the answer.
constexpr TessLimits kTrialLimits{.angle = 30, .aspect = 10};

FkStatus testStraightness(const SplineRec& spline, bool& straight) {
    CurveOwner curve;
    if (const FkStatus status = splineToKernel2D(spline, curve); status != FK_SUCCESS) return status;
    FkCurve* made = nullptr;
    const FkStatus status = curve->CreateAnalyticCurve(currentContext(), curve->GetNaturalInterval(), made);
    // Takes ownership before the status is returned, so that a curve made by a failing call is
    // freed too. If none was made, the answer is not straight.
    const std::unique_ptr<FkCurve> analytic(made);
    straight = isKindOf(made, FK_TYPE_LINE);
    return status;
}

// Looks no further than the first curve that is not a straight spline.
FkStatus checkLoops(const SkeldaObject& surface) {
    const SkeldaLoop* outer = nullptr;
    if (const FkStatus status = findOuterLoop(surface, outer); status != FK_SUCCESS || !outer) return status;
    // The return above for an untrimmed surface must stay ahead of this, since subspan(1) needs at
    // least one loop.
    for (const SkeldaLoop& loop : surface.trimLoops().subspan(1)) {
        for (ObjectHeader* curve = loop.firstCurve(); curve; curve = curve->next) {
            const auto* spline = objectAs<SplineRec>(curve, "spline");
            if (!spline) return FK_SUCCESS;
            bool straight = false;
            if (const FkStatus status = testStraightness(*spline, straight); status != FK_SUCCESS)
                return status;
            if (!straight) {
                hostDebugPrint("BSpline is not a line!!\n");
                return FK_SUCCESS;
            }
        }
    }
    return FK_SUCCESS;
}

// Null when the conversion fails.
std::unique_ptr<zkCachedPolyBrep> toPolyBrep(const FkBrep& brep) {
    FkPolyBrep* made = nullptr;
    Brep_to_PolyBrep_Conversion(currentContext(), brep, kTrialLimits.chord, kTrialLimits.angle,
                                kTrialLimits.aspect, kTrialLimits.edge, false, false, made);
    const std::unique_ptr<FkPolyBrep> converted(made);
    // The cached kind is built as a copy of the kernel's result, which is freed on return.
    return std::unique_ptr<zkCachedPolyBrep>(made ? new (currentContext()) zkCachedPolyBrep(*made) : nullptr);
}

} // namespace
} // namespace solidmodel

int qwTestPBrep(VolumeObject* volume) {
    using namespace solidmodel;
    return guarded(kNotDone, [&] {
        // Must come first, since newBrep and the curve checks use currentContext, which throws
        // while there is no context.
        ensureContext();
        for (const SkeldaObject* surface : surfacesOf(*volume))
            if (checkLoops(*surface) != FK_SUCCESS) break;

        const BrepOwner brep = newBrep();
        const FkStatus status = volumeFaces(*volume, *brep);
        // The result is destroyed at once, and a null one does not change the answer.
        if (status == FK_SUCCESS) toPolyBrep(*brep);
        return resultOf(status);
    });
}
