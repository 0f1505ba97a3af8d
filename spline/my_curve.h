// The class `myCurve`, the parent of `spline`: queries that need only what every curve object answers.
#pragma once

#include "common/objects.h"
#include "spline/evaluate.h"

namespace spline {

// Registers the class under the host's `curve` and answers its id.
ClassId myCurveInit();

// The point (derivative 0) or a derivative at t.
Vec3 CurveEval(ObjectHeader* curve, double t, int derivative, int side);

Bounds CurveRangeBounds(ObjectHeader* curve, double t0, double t1);

// A copy under the matrix; null where the curve cannot be held there, or for lack of memory.
Owned<> CurveTransform(ObjectHeader* curve, const Matrix4& matrix);

// The current view's matrix, to view coordinates, whose x and y are pixels. Without a current view, the
// host is told of an internal error and its matrix is taken all the same.
const Matrix4& CurveViewMatrix();

// A copy in view coordinates; null for lack of memory.
Owned<> CurveViewCopy(ObjectHeader* curve);

// Makes the dead zone of FPSignTol relative to the curve's largest coordinate.
void CurveToleranceFromBounds(ObjectHeader* curve);

inline double largestExtent(const Bounds& box) { return maxNorm(box.max - box.min); }

// For the outputs of a request, which are null when the sender does not want them.
template <class T>
void giveResult(T* output, const T& value) {
    if (output) *output = value;
}

} // namespace spline
