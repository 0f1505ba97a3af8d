// The creation tool, which builds a spline point by point. There is one construction at a time.
#pragma once

#include "host/view.h"
#include "spline/record.h"

namespace spline {

enum class CreationType { Interpolating = 1, ControlPoints = 2 };

inline CreationType splineCreationType = CreationType::Interpolating;

// Starts the tool as an interpolating one, with an empty point list.
void initTool();

// The curve that the tool makes of the points, or null. Points that cannot be interpolated leave the list.
SplinePtr buildFromPoints(XPolyLine& polyline, CreationType type);

// One step of the construction: with the point where a drag from `press` ends, or with a point of the work
// plane.
void addTrackedPoint(const PixelPoint& press);
void addTypedPoint(const Vec3& onPlane);

// Closes the construction. A spline of a single point leaves the drawing.
void endConstruction();

// Moves the last point of the construction.
void SplineToolReplaceLast(const Vec3& point);

// Stores a point in a free place of the tool's list; the points given so far do not change.
void SplineToolSetPoint(int index, const Vec3& point);

// Draws the given points as a dotted polygon, and leaves the pen with the pattern of `curve`.
void SplineToolDrawPolygon(const SplineRec& curve);

// The record is about to be freed.
void forgetToolSpline(const SplineRec* record);

} // namespace spline
