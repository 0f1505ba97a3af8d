// Making records from control points that are already gathered.
#pragma once

#include "spline/record.h"

#include <span>
#include <vector>

namespace spline {

// The data of a NURB form as plain values, in which new curves are put together.
struct NurbData {
    int order = 0;
    bool rational = false;
    std::vector<WeightedPoint> points;
    std::vector<double> knots; // order + points.size() of them
};

NurbData readNurb(const SplineRec& nurb);

// A NURB form that holds the data as it is. Null for an order or a point count that no record can have.
SplinePtr newNurbForm(const NurbData& data);

// The same with its knots made to run from 0 to 1; null also when they define no curve.
SplinePtr makeNurbForm(const NurbData& data);

// The Bezier form of `nurb`, selected as every new curve is. Null when either cannot be had.
SplinePtr makeObject(SplinePtr nurb);

// The curve of one to three control points: a line of length 0, a line or a parabola. Null for any other
// count.
SplinePtr makeShortSpline(std::span<const WeightedPoint> points, bool rational);

// The cubic with the list's points as control points and knots spaced by the legs between them.
SplinePtr PolyLineToSpline(const XPolyLine& polyline);

} // namespace spline
