// What the screen cache and the tool share with the drawing of a spline.
#pragma once

#include "spline/bezier.h"

namespace spline {

// Calls visit(index, point) for the corners of the polyline that stands for the segment where the host does
// not draw the curve itself.
template <class Visit>
void forEachCorner(const BezierSegment& segment, Visit visit) {
    constexpr int kChordsPerCurve = 24;
    const int chords = segment.order() > 2 ? kChordsPerCurve : 1;
    for (int j = 0; j <= chords; ++j) visit(j, segment.at(double(j) / chords).projected());
}

void DrawXPolyLine(const XPolyLine& polyline);

} // namespace spline
