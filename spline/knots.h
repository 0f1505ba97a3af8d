// Knot vectors: finding spans, counting, normalising, and spacing them by chord length.
#pragma once

#include "spline/record.h"

#include <span>

namespace spline {

// The index of the knot that begins the span holding t, which is clamped to [0, 1]. At a knot, a positive
// `side` takes the span that begins there and any other the span that ends there. O(log n).
int FindKnotSpan(double t, std::span<const double> knots, int side, int order);

// The segment of a Bezier form that holds t, by the same rule.
inline int FindBreakSpan(double t, std::span<const double> breakpoints, int side) {
    return FindKnotSpan(t, breakpoints, side, 1);
}

// How many knots equal t exactly, after t is clamped to [0, 1].
int KnotMultiplicity(std::span<const double> knots, double t);

// Scales the knots, without shifting them, so that the last is exactly 1. Answers 0, or nonzero when there
// are none or the last cannot be divided by.
int NormalizeKnots(std::span<double> knots);

// Finite and never decreasing.
bool isKnotSequence(std::span<const double> knots);

// A knot sequence that starts with exactly `order` zeros and ends with exactly `order` ones.
bool isClampedUnitVector(std::span<const double> knots, int order);

// The n + 2 order - 2 knots of the curve that passes through the n points at its knots.
void InterpolationKnots(std::span<const Vec3> points, int order, double* knots, bool uniform);

// The n + order knots of the curve that has the n points as control points.
void ControlPointKnots(std::span<const Vec3> points, int order, double* knots, bool uniform);

// Clamps a NURB form at both ends of its domain and drops the end knots beyond the order with their unused
// points; the curve stays the same. False, with nothing changed, when the knots define no curve.
bool ClampKnotEnds(SplineRec& nurb);

// Gives a NURB form with any knots the clamped knots from 0 to 1 that the rest of the module relies on. False
// when the knots define no curve.
bool conformKnots(SplineRec& nurb);

} // namespace spline
