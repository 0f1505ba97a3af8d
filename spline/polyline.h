// Point lists, and the points that define a spline.
#pragma once

#include "spline/record.h"

namespace spline {

struct PolyLineDeleter {
    void operator()(XPolyLine* polyline) const { FreeXPolyLine(polyline); }
};

using PolyLinePtr = std::unique_ptr<XPolyLine, PolyLineDeleter>;

inline std::span<Vec3> points(const XPolyLine& polyline) {
    return {polyline.pts, polyline.pts + polyline.nPts};
}

// Keeps as many points as fit. False, with nothing changed, for lack of memory.
bool ResizeXPolyLine(XPolyLine& polyline, int capacity, int secondaryCapacity);

// Appends the points from which the tool would rebuild the curve: those at the knots of an interpolating
// curve, and the control points of any other.
void appendDefiningPoints(const SplineRec& curve, XPolyLine& polyline);

// The same in a new list; null for lack of memory.
PolyLinePtr SplineDefiningPoints(const SplineRec& curve);

} // namespace spline
