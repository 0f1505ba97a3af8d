// Arrowheads, in the current pen. They are written at once, never collected.
#pragma once

#include "illustrator/export/paths.h"

namespace kolvex {

struct ArrowStyle {
    double size; // in drawing units
    int type;    // 0 to 9; any other is drawn as 9
};

// How much of its line the arrowhead covers.
double arrowLength(ArrowStyle style);

// The arrowhead lies from its tip towards `toward`, in the plane of the normal.
void writeArrowhead(ExportContext& context, const Vec3& tip, const Vec3& toward, ArrowStyle style,
                    const Vec3& normal = {0, 0, 1});

// On a circular arc: the tip is at the parameter u0, which is 0 or 1, and the arrowhead lies along the chord
// to u1, or along the tangent when the two are equal.
void writeArcArrowhead(ExportContext& context, const ArcDescriptor& arc, ArrowStyle style, double u0,
                       double u1);

} // namespace kolvex
