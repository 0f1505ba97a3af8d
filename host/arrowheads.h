// Arrowheads, in the styles 0 to 10: a filled dart, open barbs, a hollow dart, a filled triangle, a slash, a
// backslash, a filled and a hollow dot, none, and a filled and a hollow datum triangle. A datum triangle has
// its base half its size behind the tip.
//
// An arrowhead has its point at `tip` and lies towards `tail`, in the plane that holds `side`; with a null
// side, in the work plane. `length` and `height` size the arrow shapes, along the line and across it,
// `dotSize` the dots and `datumSize` the datum marks.
#pragma once

#include "host/space.h"

struct ObjectList;

constexpr int kMaxArrowOutlinePoints = 32;

// A polygon that holds an arrowhead; it has no points for a style that draws nothing.
struct ArrowOutline {
    int count;
    Vec3 points[kMaxArrowOutlinePoints];
};

extern "C" {

// The length and the height of a style's arrowhead as multiples of the text size.
void hostGetStyleFactors(int style, double factors[2]);

// The length and the height of the arrowhead that goes with a text size.
void hostGetArrowLength(int style, double textSize, double size[2]);

// The four sizes that go with a text size.
void hostGetArrowDefaults(double textSize, int style, double* length, double* height, double* dotSize,
                          double* datumSize);

// Draws the arrowhead with the pen in force.
void hostDrawArrowhead(int style, const Vec3& tip, const Vec3& tail, double length, double height,
                       double dotSize, double datumSize, const Vec3* side);

void hostGetArrowOutline(int style, const Vec3& tip, const Vec3& tail, double length, double height,
                         double dotSize, double datumSize, const Vec3* side, ArrowOutline& outline);

// Grows the box to hold the outline.
void hostExtendBoxByOutline(Bounds& box, const ArrowOutline& outline);

// The arrowhead as new objects in a new list, which is the caller's to destroy; null when memory ran out.
void hostMakeArrowObjects(int style, const Vec3& tip, const Vec3& tail, double length, double height,
                          double dotSize, double datumSize, const Vec3* side, ObjectList** objects);
}
