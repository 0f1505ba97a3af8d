// The writers of the objects that are one stroked path.
#pragma once

#include "host/ellipse.h"
#include "host/shapes.h"
#include "illustrator/export/context.h"
#include "spline/spline.h"

namespace kolvex {

void writeLine(ExportContext& context, LineObject& line);
void writeCircularArc(ExportContext& context, ArcObject& arc);
void writeEllipse(ExportContext& context, EllipseObject& ellipse);
void writeSpline(ExportContext& context, SplineRec& spline);

} // namespace kolvex
