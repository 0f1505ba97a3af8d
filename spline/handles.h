// The control handles of a spline: start, start tangent, one on the curve at each inner knot, end tangent,
// end.
#pragma once

#include "spline/record.h"

namespace spline {

inline std::span<SplineHandle> handles(const SplineRec& curve) {
    return {curve.control, curve.control + curve.nControl};
}

inline int handleCount(const SplineRec& nurb) { return nurb.nPts - nurb.order + 4; }

// The parameter that a handle belongs to; that of the two handles at either end is 0 or 1.
inline double handleKnot(const SplineRec& nurb, int handle) { return nurb.knots[nurb.order + handle - 2]; }

// Builds the handles when they are missing, and tells whether there are any.
bool ensureHandles(SplineRec& curve);

void DropSplineHandles(SplineRec& curve);

// Gives a record without handles copies of those of `source`. False for lack of memory.
[[nodiscard]] bool CopySplineHandles(const SplineRec& source, SplineRec& copy);

// Both number the handles from `first` and answer the number after the last handle.
int EnumSplineHandles(SplineRec& curve, HandleProc visit, void* context, int first);
int EnumSelectedHandles(SplineRec& curve, HandleProc visit, void* context, int first);

// `mode` is a HandleSelection.
void SelectSplineHandle(SplineRec& curve, int mode, int index);

// Switching on a handle that is hot already switches it off.
void SetSplineHandleHot(SplineRec& curve, bool on, int index);

// Carries the state of each handle over to the handle at the same knot of an edited curve.
void TransferHandleFlags(const SplineRec& old, SplineRec& edited);

} // namespace spline
