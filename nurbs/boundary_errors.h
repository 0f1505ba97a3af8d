// How the boundary-curve builder reports: an error class as the result, and the number of the place that
// failed.
#pragma once

#include "nurbs/nurbs.h"

namespace nurbs {

// The places. Each caller that passes a failure on notes its own, so the outermost one remains.
enum class Site {
    CurvesArguments = 117,
    CurvesSurface = 126,
    CurvesEdge = 136,
    CurvesSpline = 149,
    FitMemory = 224,
    FitMarkedSample = 238,
    FitLastSample = 248,
    FitInterpolation = 264,
    CheckSample = 327,
    CheckNearestPoint = 331,
    EdgeArguments = 404,
    EdgeStartDerivative = 436,
    EdgeStartVector = 439,
    EdgeEndDerivative = 442,
    EdgeEndVector = 445,
    EdgeSampling = 455,
    SurfaceWeight = 520,
    SurfaceRecord = 539,
    SurfaceNoLoop = 548,
    SurfaceUVLoop = 559,
    SurfaceModelCurves = 564,
    SurfaceBoundaryLoop = 578,
    SplineCoordinates = 622,
    SplineWeights = 628,
    ModelNoNurb = 698,
    ModelMemory = 711,
    ModelWeight = 716,
    ModelRecord = 734,
    LoopArguments = 777,
    LoopNoCurve = 785,
    LoopMemory = 788,
    LoopEdge = 801,
    UVArguments = 838,
    UVMemory = 854,
    UVWeight = 861,
    UVRecord = 879,
    BoundaryArguments = 922,
    BoundaryMemory = 938,
    BoundaryEdgeCurve = 951,
    BoundaryUVEdge = 956,
};

constexpr const char* kBuilderName = "variz";

// The place of the last failure, for a debugger.
extern int gqErrorLine;

// Called at every failure, and does nothing: the place for a breakpoint.
void gqErrorHook(const char* module, Site site, int errorClass);

// Notes the place, calls the hook and gives the class back.
int failAt(Site site, int errorClass);

} // namespace nurbs
