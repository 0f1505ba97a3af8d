// The open curve ends of the last run, and the marker with which a script shows them one at a time.
#pragma once

#include "autoface/core/model.h"

namespace autoface {

// Answers 0, or 999 without memory.
int makeWarningPoints(const Model& model);

// Moves the marker to a point; an index of no point only removes it.
void aDrawWarnPt(int index);
void aNumWarnPt(int* count);
void aFreeWarnPtInfo();

// The redraw hook: a redraw paints over the marker.
void redrawWarningMarker();

} // namespace autoface
