// The writers of dimensions, balloons, tolerance frames and labels.
#pragma once

#include "dimensions/meztor.h"
#include "host/annotations.h"
#include "illustrator/export/context.h"

namespace kolvex {

void writeDimension(ExportContext& context, MeztorRec& dimension);
void writeBalloon(ExportContext& context, BalloonObject& balloon);
void writeToleranceFrame(ExportContext& context, ToleranceFrameObject& frame);
void writeLabel(ExportContext& context, LabelObject& label);

} // namespace kolvex
