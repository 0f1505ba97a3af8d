// Hidden-curve removal as the interface shows it.
#include "standin/fennick/interface/guard.h"
#include "standin/fennick/topology/sewing.h"
#include "standin/fennick/viewing/graphics.h"
#include "standin/fennick/viewing/hidden_curves.h"

using namespace fennick;

namespace {

// Takes the curves by value, so that they can be changed and moved on. Whatever range a curve came
// with, it leaves with 0 to 1.
std::vector<FkBSplineCurve> moved(std::vector<Curve> curves, const Motion& motion) {
    std::vector<FkBSplineCurve> result;
    result.reserve(curves.size());
    for (Curve& curve : curves) {
        curve.transform(motion);
        curve.reparameterize({0, 1});
        result.emplace_back(std::move(curve));
    }
    return result;
}

// The pointers lead into the object's own curves, so they hold only until ComputeGlobalVisibility
// runs again or the object goes.
void listAll(const std::vector<FkBSplineCurve>& curves, FkTA<const FkCurve*>& result) {
    result.clear();
    for (const FkCurve& curve : curves) result.push_back(&curve);
}

} // namespace

// Keeps a pointer to `solid`, which must outlive this object. A tolerance of zero or less gives
// way to the solid's own.
FkHCR::FkHCR(FkContext&, const FkBrep& solid, const FkAxis2Placement& worldToView, double curveTolerance,
             double angleInRadians)
    : brep(&solid), view(worldToView), tolerance(curveTolerance > 0 ? curveTolerance : solid.GetTolerance()),
      angle(angleInRadians), color(colorOf(&solid).value_or(Vec3{})) {}

FkHCR::~FkHCR() = default;

FkStatus FkHCR::ComputeGlobalVisibility() {
    visibleCurves.clear();
    hiddenCurves.clear();
    // The point (1, 1, 1) draws on the origin and on the three axes, so a number that is not
    // finite in any of them shows here.
    if (!isFinite(view.TransformPoint({1, 1, 1}))) return FK_FAILURE;
    return guarded([&] {
        Body body(bodyOf(*brep));
        sew(body);
        // computeVisibility is given no view, so the body has to be in view coordinates by then.
        // The inverse brings the curves back.
        body.transform({view});
        auto result = computeVisibility(body, tolerance, angle, reportProgress);
        if (!result) return FK_FAILURE;
        // Held aside until the hidden curves are done, so that an exception in either conversion
        // leaves both lists empty, as cleared above.
        auto visible = moved(std::move(result->visible), {view.Invert()});
        hiddenCurves = moved(std::move(result->hidden), {view.Invert()});
        visibleCurves = std::move(visible);
        return FK_SUCCESS;
    });
}

void FkHCR::GetVisibleCurves(FkTA<const FkCurve*>& visible, FkTA<const FkCurve*>& hidden) const {
    listAll(visibleCurves, visible);
    listAll(hiddenCurves, hidden);
}

FkStatus FkHCR::DrawVisibleCurves(int mode, double chord, double angleInDegrees, FkDisplayList& list) const {
    list = fkgfx_OutputOpenList(0);
    fkgfx_OutputColor(color.x, color.y, color.z);
    // An exception ends the drawing, but the guard still lets the display list be closed.
    const FkStatus status = guarded([&] {
        for (const FkCurve& curve : visibleCurves) drawCurve(curve.data(), mode, chord, angleInDegrees);
        return FK_SUCCESS;
    });
    fkgfx_OutputCloseList();
    return status;
}
