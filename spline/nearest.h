// The point of a curve nearest to a given one: on the screen for a pick, and in the world for a projection.
#pragma once

#include "host/messages.h"

#include <optional>

namespace spline {

struct NearestPoint {
    double t;
    double distanceSquared;
};

// In view x and y; nothing when the curve is out of reach. The search stops at steps of `tolerance` pixels.
std::optional<NearestPoint> hitCurve(ObjectHeader* curve, const Vec3& viewPoint, double tolerance);

// Answers 0 for a hit, else 1.
int CurveHitTest(ObjectHeader* curve, const HitTestRequest& request);

// Answers 1 when the foot was found, else 0 with nothing written.
int CurveProjectPoint(ObjectHeader* curve, const ProjectPointRequest& request);

} // namespace spline
