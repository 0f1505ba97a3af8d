// The visible and the hidden curves of a B-rep, as a view's camera sees it.
#include "solidmodel/hidden_curves.h"

#include "common/guards.h"
#include "common/vec3.h"
#include "host/script.h"

namespace solidmodel {
namespace {

// Of the B-rep's diagonal: finer than a plotter's pen on any sheet that shows the whole.
constexpr double kDrawingTolerance = 1e-4;
constexpr double kMostModelTolerances = 10;

// Answers 1 to cancel. It stays installed, and is harmless when no dialog is up.
int hcrProgress(int percent) {
    hostExecFormattedScript("%d aGenericProgressUpdate", percent);
    return hostPollProgressCancel() ? 1 : 0;
}

// From the world to a view whose eye stands a diagonal away from the middle of the box.
FkAxis2Placement viewPlacementFor(ViewRecord* view, const FkExtent3d& box) {
    Vec3 eye, direction, up, target;
    hostUpdateCamera(view);
    hostGetCameraEye(view, eye);
    hostGetCameraDir(view, direction);
    hostGetCameraUp(view, up);
    hostGetCameraTarget(view, target);

    Vec3 towardsEye = -direction, fromTarget = eye - target;
    for (Vec3* vector : {&towardsEye, &up, &fromTarget}) fkgu_Normalize(*vector);
    FkAxis2Placement placement;
    placement.SetCanonical(box.Evaluate(0.5, 0.5, 0.5) + fromTarget * length(box.GetSize()), towardsEye, up);
    return placement.Invert();
}

void computeUnderDialog(FkHCR& removal) {
    fq_SetThermometerCallBack(hcrProgress);
    hostExecFormattedScript("aComputeHCRString true aGenericProgressDlgPost2");
    removal.ComputeGlobalVisibility();
    hostExecFormattedScript("aGenericProgressDlgUnpost");
}

void prepareArray(CurveArray** slot, FkContext& context) {
    if (*slot)
        qwDeleteOrClearCurveArray(slot, kClearArray);
    else
        *slot = new (context) CurveArray;
}

void copyCurves(const FkTA<const FkCurve*>& curves, FkContext& context, CurveArray& copies) {
    copies.reserve(curves.size());
    for (const FkCurve* curve : curves)
        if (isKindOf(curve, FK_TYPE_BSPLINE_CURVE))
            copies.push_back(new (context) FkBSplineCurve(*static_cast<const FkBSplineCurve*>(curve)));
}

void removeHiddenCurves(ViewRecord* view, const FkBrep& brep, CurveArray** visible, CurveArray** hidden) {
    FkContext& context = brep.GetContext();
    prepareArray(visible, context);
    prepareArray(hidden, context);

    const FkExtent3d box = extentOf(brep);
    FkHCR removal(context, brep, viewPlacementFor(view, box),
                  hiddenCurveTolerance(brep, box, kDrawingTolerance), kTracingAngle);
    computeUnderDialog(removal);

    FkTA<const FkCurve*> seen, unseen;
    removal.GetVisibleCurves(seen, unseen);
    copyCurves(seen, context, **visible);
    copyCurves(unseen, context, **hidden);
}

} // namespace

double hiddenCurveTolerance(const FkBrep& brep, const FkExtent3d& box, double shareOfDiagonal) {
    return std::min(length(box.GetSize()) * shareOfDiagonal, kMostModelTolerances * brep.GetTolerance());
}

} // namespace solidmodel

int qwHCRBrep(ViewRecord* view, FkBrep* brep, CurveArray** visible, CurveArray** hidden) {
    guarded([&] { solidmodel::removeHiddenCurves(view, *brep, visible, hidden); });
    return 1;
}
