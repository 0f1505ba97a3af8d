// Splines as text in the debug log.
#pragma once

#include "spline/record.h"

namespace spline {

// The knots and the x coordinates of one record.
void PrintSpline(const SplineRec& record);

// Prints both records when they are not a Bezier form and a NURB form.
void checkPair(const SplineRec& bezier, const SplineRec& nurb);

// Which form the record is, and then the data of its sibling.
void printSibling(const SplineRec& record);

} // namespace spline
