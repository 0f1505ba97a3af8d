// The companion module `ellipse`: the class "ellipse", a curve, for whole ellipses and their arcs.
// Attributes: "ctrpt", "xaxis", "yaxis", "quartdir", "startangle" and "endangle", besides those of every
// curve.
#pragma once

#include <cstdint>

#include "host/objects.h"
#include "host/records.h"
#include "host/space.h"

BEGIN_RECORDS

// The points centre + xAxis cos a + yAxis sin a, for a from `startAngle` up to `endAngle`, in radians, at
// most one turn further. The two axes need not be perpendicular.
struct EllipseObject : ObjectHeader {
    double frame[3][3]; // rows x, y and z; the columns are the X semi-axis, the Y semi-axis and the centre
    std::uint16_t selectedHandles;
    unsigned char reserved[54];
    double startAngle;
    double endAngle;

    Vec3 xAxis() const { return {frame[0][0], frame[1][0], frame[2][0]}; }
    Vec3 yAxis() const { return {frame[0][1], frame[1][1], frame[2][1]}; }
    Vec3 centre() const { return {frame[0][2], frame[1][2], frame[2][2]}; }
};
ASSERT_FIELD_OFFSET(EllipseObject, startAngle, 192);
ASSERT_RECORD_SIZE(EllipseObject, 208);

END_RECORDS

// The only form of ellipseMake: a centre and two semi-axis vectors.
constexpr int kEllipseByAxes = 1;

extern "C" {

// A new ellipse, the caller's. Either axis may be the longer; a sweep beyond a full turn is a full turn. Null
// when a value is not finite or the end angle is not above the start angle.
ObjectHeader* ellipseMake(int form, const Vec3& centre, const Vec3& xAxis, const Vec3& yAxis,
                          double startAngle, double endAngle);
}
