// The attributes and the property list of a spline.
#pragma once

#include "host/script.h"
#include "spline/record.h"

namespace spline {

void registerSplineAttributes();

int SplineGetAttr(SplineRec& curve, const ScriptValue& key, ScriptValue& result);

// Besides "lastPt" this takes "pt<n>.x", ".y" and ".z", which move a defining point and rebuild the curve.
int SplineSetAttr(SplineRec& curve, const ScriptValue& key, const ScriptValue& value);

// Answers 0, or 1 for a Bezier form without its NURB form.
int SplineFillProperties(SplineRec& curve);

} // namespace spline
