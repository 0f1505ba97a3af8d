// What the host may do with the arrays of curves that hidden-curve removal gives it.
#include "common/objects.h"
#include "solidmodel/splines.h"

#include <ranges>

namespace solidmodel {
namespace {

// A curve is drawn to within this share of its length, in steps that turn by at most so many degrees.
constexpr double kChordPerLength = 0.005;
constexpr double kDrawingAngle = 5;
constexpr int kLengthSamples = 5;

// A lazy view that copies nothing, so the array must outlive it and stay unchanged while it is
// walked.
auto bSplinesIn(const CurveArray& curves) {
    return curves |
           std::views::filter([](const FkCurve* curve) { return isKindOf(curve, FK_TYPE_BSPLINE_CURVE); });
}

void drawCurve(const FkCurve& curve) {
    const FkExtent1d whole = curve.GetNaturalInterval();
    // A curve of length 200 is drawn with a chord tolerance of 1.
    const double chord = kChordPerLength * curve.ApproximateLength(whole, kLengthSamples);
    curve.OutputGraphics(whole, FK_CURVE_PLAIN, nullptr, chord, kDrawingAngle);
}

} // namespace
} // namespace solidmodel

using namespace solidmodel;

int qwGetSizeOfCurveArray(const CurveArray* curves) { return curves ? static_cast<int>(curves->size()) : 0; }

void qwSetDrawPolyLineCallBack(void (*procedure)(double* points, long count)) {
    fkgfx_SetDrawPolyLineCallBack(procedure);
}

int qwDrawCurveArray(const CurveArray* curves) {
    if (!curves) return 0;
    // Guarded one by one, so that a curve that throws does not keep the rest from being drawn.
    for (const FkCurve* curve : bSplinesIn(*curves)) guarded([&] { drawCurve(*curve); });
    // The size of the whole array, including curves that were passed over or failed.
    return qwGetSizeOfCurveArray(curves);
}

void qwDeleteOrClearCurveArray(CurveArray** curves, int flags) {
    // `curves` itself must not be null; only the array it points to may be.
    if (!*curves) return;
    for (FkCurve* curve : **curves) delete curve;
    (*curves)->clear();
    // The caller's pointer is nulled as the array goes. Without the flag the array stays, empty
    // and ready for use.
    if (flags & kDeleteArray) delete std::exchange(*curves, nullptr);
}

ObjectList* qwCurveArrayToGlist(const CurveArray* curves, int color, int dash, int weight) {
    if (!curves) return nullptr;
    return guarded(nullptr, [&] {
        // Has to exist before the loop, since hostAddToGroupList names no list and adds to the
        // open one.
        GroupList made;
        for (const FkCurve* curve : bSplinesIn(*curves)) {
            SplineRec* spline = nullptr;
            // The cast relies on the filter in bSplinesIn. A curve that cannot be converted is
            // left out of the result.
            if (kernelToSpline(*static_cast<const FkBSplineCurve*>(curve), spline) != FK_SUCCESS) continue;
            spline->color = static_cast<std::uint8_t>(color);
            spline->setDashPattern(dash);
            spline->setPenWeight(weight);
            hostAddToGroupList(spline);
        }
        return made.release();
    });
}
