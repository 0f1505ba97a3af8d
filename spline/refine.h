// Refinement, which adds control points and keeps the curve: knot insertion and the Bezier form.
#pragma once

#include "spline/record.h"

namespace spline {

// Inserts t, which lies in the domain, once into a NURB form. False, with nothing changed, when there is no
// room for another point.
bool insertKnot(SplineRec& nurb, double t);

// Splits the segment of a Bezier form that holds t, unless t is at its start. False, with nothing changed,
// when there is no room for another segment.
bool InsertBezierBreak(SplineRec& bezier, double t);

// Turns a record whose inner knots all have the multiplicity order - 1 into a Bezier form.
void markAsBezierForm(SplineRec& record);

// The number of points of a NURB form's Bezier form: its order - 1 for each span that is not empty, and one.
int bezierPointCount(const SplineRec& nurb);

// The Bezier form of a NURB form, which it takes as its sibling. Null when either cannot be had, or the pair
// would not be sound.
SplinePtr withBezierForm(SplinePtr nurb);

// The Bezier form of a copy of a NURB form alone, which answers for it: the two share their parameters.
// Throws where memory ran out for it, once the user has been told, and tells the user and throws where it
// would hold more than kMaxSplinePoints points or numbers that a record cannot.
SplinePtr bezierFormOfCopy(const SplineRec& nurb);

} // namespace spline
