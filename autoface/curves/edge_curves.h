// What the stages ask of a curve record of any kind: line, arc, ellipse arc or spline.
#pragma once

#include "autoface/curves/conics.h"

namespace autoface {

struct EndPoints {
    Vec3 start;
    Vec3 end;
};

inline const GcLine& asLine(const GcRecord& record) { return static_cast<const GcLine&>(record); }
inline const GcNurbsCurve& asSpline(const GcRecord& record) {
    return static_cast<const GcNurbsCurve&>(record);
}

inline Vec3 controlPoint(const GcNurbsCurve& spline, int i) {
    return {spline.x[i], spline.y[i], spline.z[i]};
}

GcLine* newLineRecord(const Vec3& start, const Vec3& end);

// Fails with 1 for a record that is no curve.
EndPoints curveEndPoints(const GcRecord& curve);

// The unit tangent that points from one end into the curve.
Vec3 inwardTangent(const GcRecord& curve, bool atEnd);

// Half the integral of (P - origin) x dP along the curve. Summed round a flat loop, this is the loop's area
// times the normal about which it runs counter-clockwise.
Vec3 sweptArea(const GcRecord& curve, const Vec3& origin);

// Nothing for a straight spline or one that leaves its plane.
std::optional<FacePlane> nurbsPlane(const GcNurbsCurve& spline, const Tolerances& tolerances);

// Nothing for a line either.
std::optional<FacePlane> curvePlane(const GcRecord& curve, const Tolerances& tolerances);

} // namespace autoface
