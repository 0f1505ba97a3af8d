// Curves through given points. The curves have the parameter range [0, 1] and weights of 1 up to rounding;
// the caller owns them. An interpolation of n points takes O(n) time and memory, a closed one O(n²).
#pragma once

#include "nurbs/records.h"

#include <span>

namespace nurbs {

enum EndCondition {
    ENDS_NATURAL = 0,    // no second derivative at either end
    ENDS_CLOSED = 1,     // the same first and second derivatives at both ends
    ENDS_ON_CIRCLES = 2, // along the circles through the first three and the last three points
    ENDS_GIVEN = 3,      // along the two given vectors
};

// Gives each point its share of the polygon's length, from 0 to exactly 1: the parameters at which the curves
// of order 3 and up pass through their points. False when the polygon has no length, or none that is finite.
bool chordParameters(std::span<const Vec3> points, double* parameters);

// Creates the polyline through the points: order 2, evenly spaced knots. `*out` must be null on entry.
int nwCrtPyl(const NurbsTolerance& tol, int npts, const Vec3* points, NurbsCurve** out);
// The curve of order `mm` through the points, with one control point for each. `*out` must be null on entry.
int nwNbPspN(const NurbsTolerance& tol, int mm, int npts, const Vec3* points, NurbsCurve** out);
// The curve through the points under the EndCondition `type`, with two control points more than points.
// `vectors` holds the start and the end direction of ENDS_GIVEN. Orders below 4 go to nwNbPspN.
int nwNbPspt(const NurbsTolerance& tol, int type, int order, int count, const Vec3* points,
             const Vec3* vectors, NurbsCurve** out);

// The circle through three points. Seen from the tip of `normal` they follow each other clockwise.
int nwCir3pt(const NurbsTolerance& tol, const Vec3& p1, const Vec3& p2, const Vec3& p3, Vec3* centre,
             Vec3* normal);

} // namespace nurbs
