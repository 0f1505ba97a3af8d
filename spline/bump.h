// The modification function of a handle move: a scalar cubic B-spline that is zero outside a region of the
// curve. Adding it, times a displacement, to the curve changes nothing outside that region and keeps the
// curve smooth.
#pragma once

#include "spline/record.h"

#include <optional>

namespace spline {

// The stretch of the curve between the nearest hot handles on either side of the dragged one.
struct MoveRegion {
    int handle;
    double t0, t1;
    double th;    // the dragged handle's parameter
    bool tangent; // it is one of the two tangent handles

    bool isAtStart() const;
    bool isAtEnd() const;
};

// The region of the selected handle nearest to `grip`. Nothing when there is no such handle, it is hot, or a
// hot neighbour at the same parameter pins it.
std::optional<MoveRegion> FindMoveRegion(const SplineRec& curve, const SplineRec& nurb, const Vec3& grip);

// A NURB form of dimension 1 over the region, whose outer knots are those of `nurb`; null for lack of memory.
SplinePtr makeBump(const SplineRec& nurb, const MoveRegion& region);

double bumpValue(const SplineRec& bump, double t, int derivative = 0);

// Refines both to the same knots and adds the bump times `displacement` to the control points of `nurb`.
// False when there is no room for the new points.
[[nodiscard]] bool ApplyRegionBump(SplineRec& nurb, SplineRec& bump, const Vec3& displacement);

} // namespace spline
