// Coarse integer polygons of curves and faces in a frame of their plane, for extents and containment.
#pragma once

#include "autoface/core/model.h"

#include <cstdint>

namespace autoface {

constexpr double kStepsPerUnit = 1000;

// Right-handed: x cross y is the plane's normal.
struct PlaneFrame {
    Vec3 origin;
    Vec3 x;
    Vec3 y;
};

// Fails with 1 when the normal gives no frame.
PlaneFrame planeFrame(const FacePlane& plane, const Tolerances& tolerances);

using PolygonPoint = std::array<int64_t, 2>; // x and y in thousandths, truncated toward zero
using Polygon = std::vector<PolygonPoint>;

struct PolygonBox {
    PolygonPoint min;
    PolygonPoint max;

    void include(const PolygonPoint& point);
};

PolygonBox boxOf(const Polygon& polygon);

// These two run out of memory when a coordinate or the point count is beyond counting.
Polygon curvePolygonInPlane(const GcRecord& curve, const PlaneFrame& frame);
Polygon facePolygonInPlane(const Model& model, const FaceRecord& face, const PlaneFrame& frame);

// The area of a flat face times the normal about which its loop runs counter-clockwise.
Vec3 areaVector(const Model& model, const FaceRecord& face);

} // namespace autoface
