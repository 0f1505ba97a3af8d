// Spline objects and the kernel's B-spline curves: the same data in two forms.
#pragma once

#include "solidmodel/kernel.h"
#include "spline/spline.h"

#include <span>

namespace solidmodel {

using CurveOwner = std::unique_ptr<FkBSplineCurve>;

// Control points as the kernel reads them: `dimension` coordinates each, then the weight if there are any.
// Both sides keep the coordinates multiplied by the weights.
struct PackedPoints {
    PackedPoints(int dimension, int count, const double* xyz, const double* weights);

    FkPointForm form;
    int stride;
    std::vector<double> values;
};

// The spline's NURB form, without its z or with it. FK_FAILURE and no curve when it has none.
FkStatus splineToKernel2D(const SplineRec& spline, CurveOwner& curve);
FkStatus splineToKernel3D(const SplineRec& spline, CurveOwner& curve);

// Makes a spline, the caller's. FK_NOTHING_MADE for a curve that is too much for a spline.
FkStatus kernelToSpline(const FkBSplineCurve& curve, SplineRec*& spline);

} // namespace solidmodel
