// Lines, arcs and ellipses, with their arrowheads.
#include "illustrator/export/curves.h"

#include "common/attributes.h"
#include "common/checked_math.h"
#include "host/vectors.h"
#include "illustrator/export/arrowheads.h"
#include "illustrator/export/pens.h"

namespace kolvex {
namespace {

// Writes lines, circular arcs and ellipses as strokes in the object's own pen. Lines and arcs add
// an arrowhead for each flag that is set, with size and type read from the object's attributes. On
// an arc, the length of the arrowhead is first turned into a share of the sweep, which tells
// writeArcArrowhead where its chord ends.
ArrowStyle arrowStyleOf(const ObjectHeader& curve) {
    return {realAttribute(&curve, "arrowsize").value_or(0), intAttribute(&curve, "arrowtype").value_or(0)};
}

// The part of the arc that the arrowhead covers; 0 when it is longer than the arc.
double shareOfArc(const ArcObject& arc, ArrowStyle style) {
    const double turns = hostCalcArcAngle(arrowLength(style), arc.radius);
    // Both are in turns: an arrowhead over 0.05 of a 0.25 turn arc has a share of 0.2, so the
    // chords run from 0 to 0.2 and from 1 to 0.8. A share of 0 selects the tangent.
    return arc.sweep < turns ? 0 : safeDivide(turns, arc.sweep).value_or(0);
}

} // namespace

void writeLine(ExportContext& context, LineObject& line) {
    setPen(context, penOf(line));
    if (line.arrowFlags & kArrowAtStart) writeArrowhead(context, *line.start, *line.end, arrowStyleOf(line));
    if (line.arrowFlags & kArrowAtEnd) writeArrowhead(context, *line.end, *line.start, arrowStyleOf(line));
    strokeLine(context, *line.start, *line.end);
}

void writeCircularArc(ExportContext& context, ArcObject& arc) {
    const ArcDescriptor path{*arc.start - *arc.centre, *arc.centre, *arc.quarter, 0,
                             kRadiansPerTurn * arc.sweep};
    setPen(context, penOf(arc));
    writeArc(context, path);
    endStroke(context);
    if (!(arc.arrowFlags & (kArrowAtStart | kArrowAtEnd))) return;

    const ArrowStyle style = arrowStyleOf(arc);
    const double share = shareOfArc(arc, style);
    if (arc.arrowFlags & kArrowAtStart) writeArcArrowhead(context, path, style, 0, share);
    if (arc.arrowFlags & kArrowAtEnd) writeArcArrowhead(context, path, style, 1, 1 - share);
}

void writeEllipse(ExportContext& context, EllipseObject& ellipse) {
    setPen(context, penOf(ellipse));
    // The last value is a sweep, not an end angle: from 1 to 3 it is 2.
    writeArc(context, {ellipse.xAxis(), ellipse.centre(), ellipse.yAxis(), ellipse.startAngle,
                       ellipse.endAngle - ellipse.startAngle});
    endStroke(context);
}

} // namespace kolvex
