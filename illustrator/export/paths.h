// Drawing with the current pen. Points are in drawing units, and their z is dropped.
#pragma once

#include "common/vec3.h"
#include "illustrator/export/context.h"

namespace kolvex {

// The points centre + xAxis cos a + yAxis sin a. Angles are in radians, and the sweep has a sign.
struct ArcDescriptor {
    Vec3 xAxis, centre, yAxis;
    double startAngle, sweep;

    Vec3 pointAt(double angle) const { return centre + xAxis * std::cos(angle) + yAxis * std::sin(angle); }
    Vec3 tangentAt(double angle) const { return yAxis * std::cos(angle) - xAxis * std::sin(angle); }
    // The parameter runs from 0 at the start to 1 at the end.
    Vec3 pointOfParameter(double t) const { return pointAt(startAngle + t * sweep); }
};

// Writes the element, or adds it to the collected path of the current pen.
void writeElement(ExportContext& context, const ExportElement& element);

void moveTo(ExportContext& context, const Vec3& point);
void lineTo(ExportContext& context, const Vec3& point);
void curveTo(ExportContext& context, const Vec3& firstControl, const Vec3& secondControl, const Vec3& end);
// Starts a path with the arc, as cubics of at most 45 degrees.
void writeArc(ExportContext& context, const ArcDescriptor& arc);
void endStroke(ExportContext& context);

// A path of one line, stroked.
void strokeLine(ExportContext& context, const Vec3& start, const Vec3& end);

// Strokes the collected paths, pen by pen, and forgets them.
void flushCollected(ExportContext& context);

} // namespace kolvex
