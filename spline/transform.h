// Transforming a spline.
#pragma once

#include "spline/record.h"

namespace spline {

// Transforms both forms and their handles in place.
void transformPair(SplineRec& curve, const Matrix4& matrix);

// In place when the slot holds `curve`; otherwise the slot gets a transformed copy. Answers 0; or -1 and null
// without memory; or -1, with nothing changed, when a control point or handle would not be finite.
int SplineTransform(SplineRec& curve, const Matrix4& matrix, SplineRec** slot);

} // namespace spline
