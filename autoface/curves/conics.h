// Arcs and ellipse arcs as one kind of value, and their exact rational quadratic forms.
#pragma once

#include "autoface/curves/working_curve.h"

namespace autoface {

// Angles are degrees. An arc has one radius twice.
struct Conic {
    Vec3 centre;
    Vec3 firstAxis;
    Vec3 secondAxis;
    double radius;
    double secondRadius;
    double startAngle;
    double endAngle;

    Vec3 normal() const { return cross(firstAxis, secondAxis); }
    double sweep() const { return endAngle - startAngle; }
    double startRadians() const { return startAngle * kRadiansPerDegree; }
    double endRadians() const { return endAngle * kRadiansPerDegree; }
    Vec3 start() const { return pointAt(startRadians()); }
    Vec3 end() const { return pointAt(endRadians()); }

    Vec3 pointAt(double radians) const;
    Vec3 tangentAt(double radians) const;
    bool isSquareTo(const Vec3& axis, const Tolerances& tolerances) const;
};

inline bool isConic(GcKind kind) { return kind == GC_ARC || kind == GC_ELLIPSE_ARC; }

Conic conicOf(const GcRecord& record);
GcRecord* newConicRecord(GcKind kind, const Conic& conic);

// How a conic is cut into Bezier spans of at most a third of a turn.
struct Spans {
    int count;
    double radians;
};

int spanCountOfSweep(double sweep, bool closed, const Tolerances& tolerances);
Spans evenSpans(const Conic& conic, int count);

// Like `evenSpans`, but a sweep that is a multiple of 120 degrees within the tolerance becomes exactly that.
Spans automaticSpans(const Conic& conic, bool closed, const Tolerances& tolerances);

// The form begins and ends at the two points given, so that it meets its neighbours exactly.
WorkingCurve arcToNurbs(const Conic& arc, Spans spans, const Vec3& start, const Vec3& end);
WorkingCurve arcRecordToNurbs(Conic arc, const Tolerances& tolerances);

// Fails with 2 when a span is too degenerate to have a shoulder point.
WorkingCurve ellipseToNurbs(const Conic& ellipse, Spans spans);

} // namespace autoface
