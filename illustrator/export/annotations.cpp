// Annotations: their lines, arrowheads and texts.
#include "illustrator/export/annotations.h"

#include "common/checked_math.h"
#include "illustrator/export/arrowheads.h"
#include "illustrator/export/objects.h"
#include "illustrator/export/pens.h"
#include "illustrator/export/texts.h"

namespace kolvex {
namespace {

// Draws annotations out of strokes, arrowheads, nested figures and texts. A dimension walks its
// linked line items and sends each to the arc or the line writer, which both take the arrow style
// from the dimension, while balloons and labels carry a size and type of their own. A label hands
// its frame, if it has one, to the tolerance frame writer. Dimensions and balloons turn path
// collecting off while they write; labels and frames leave it as it is.
constexpr int kFilledDatum = 8, kOpenDatum = 9; // arrowhead types

// The text of an annotation goes with it, whether or not other texts are exported.
void writeOwnText(ExportContext& context, ObjectHeader* text) {
    // The cast is unchecked, so the header must belong to a text. Null means there is none.
    if (text) writeTextObject(context, *static_cast<TextObject*>(text));
}

// A datum shape is two sizes wide at its base, so its size is halved: an arrowprefdtsize of 4
// gives size 2 and a base 4 wide.
ArrowStyle arrowStyleOf(const MeztorRec& dimension) {
    const bool isDatum = dimension.arrowtype == kFilledDatum || dimension.arrowtype == kOpenDatum;
    return {isDatum ? dimension.arrowprefdtsize / 2.0 : dimension.arrowprefwidth, dimension.arrowtype};
}

ArcDescriptor arcOf(const LineItem& item) {
    const Vec3 xAxis = item.start - item.centre, toEnd = item.end - item.centre;
    const Vec3 yAxis = withLength(cross(item.normal, xAxis), length(xAxis));
    // A negative angle gains a turn, since the arc runs forwards: an end a quarter turn behind the
    // start sweeps three quarters.
    const double angle = std::atan2(dot(yAxis, toEnd), dot(xAxis, toEnd));
    return {xAxis, item.centre, yAxis, 0, angle < 0 ? angle + kRadiansPerTurn : angle};
}

void writeArcItem(ExportContext& context, const MeztorRec& dimension, const LineItem& item) {
    const ArcDescriptor arc = arcOf(item);
    writeArc(context, arc);
    endStroke(context);
    // Each arrowhead aims at the point one arrow width along the arc: width 2 on radius 10 with a
    // sweep of 2 radians is 2 / 20, so the aims are 0.1 and 0.9. Without a quotient the arc stays
    // bare.
    const std::optional<double> share = safeDivide(dimension.arrowprefwidth, length(arc.xAxis) * arc.sweep);
    if (!share) return;
    const ArrowStyle style = arrowStyleOf(dimension);
    if (item.hasStartArrow())
        writeArrowhead(context, item.start, arc.pointOfParameter(*share), style, item.normal);
    if (item.hasEndArrow())
        writeArrowhead(context, item.end, arc.pointOfParameter(1 - *share), style, item.normal);
}

void writeLineItem(ExportContext& context, const MeztorRec& dimension, const LineItem& item) {
    strokeLine(context, item.start, item.end);
    if (item.hasStartArrow()) writeArrowhead(context, item.start, item.end, arrowStyleOf(dimension));
    if (item.hasEndArrow()) writeArrowhead(context, item.end, item.start, arrowStyleOf(dimension));
}

void writeLeader(ExportContext& context, const Leader& leader, ArrowStyle style) {
    // Each case runs on into the next, so the first writes two arrowheads and then the line.
    switch (leader.kind) {
    case LEADER_BOTH_ARROWS:    writeArrowhead(context, leader.end, leader.start, style); [[fallthrough]];
    case LEADER_ARROW_AT_START: writeArrowhead(context, leader.start, leader.end, style); [[fallthrough]];
    case LEADER_PLAIN:          strokeLine(context, leader.start, leader.end); break;
    }
}

} // namespace

void writeDimension(ExportContext& context, MeztorRec& dimension) {
    // Collected paths would reach the file later, outside the group between u and U.
    const ScopedValue direct(context.isCollecting, false);
    context.writeText("\n% Meztor\nu\n");
    const PenOverride pen(context, penOf(dimension));
    for (const LineItem* item = dimension.lineItems; item; item = item->next)
        (item->isArc() ? writeArcItem : writeLineItem)(context, dimension, *item);
    writeOwnText(context, dimension.textObject);
    context.writeText("U\n");
}

void writeBalloon(ExportContext& context, BalloonObject& balloon) {
    const ScopedValue direct(context.isCollecting, false);
    setPen(context, penOf(balloon));
    moveTo(context, balloon.leaderEnd);
    lineTo(context, balloon.leaderKnee);
    lineTo(context, balloon.leaderTip);
    endStroke(context);
    writeArrowhead(context, balloon.leaderTip, balloon.leaderKnee, {balloon.arrowSize, balloon.arrowType});
    writeObjectList(context, balloon.figures);
    writeOwnText(context, balloon.text);
    if (balloon.showsSecondText()) writeOwnText(context, balloon.secondText);
}

void writeToleranceFrame(ExportContext& context, ToleranceFrameObject& frame) {
    const PenOverride pen(context, thinPenOf(frame));
    writeObjectList(context, frame.figures);
}

void writeLabel(ExportContext& context, LabelObject& label) {
    const PenOverride pen(context, thinPenOf(label));
    for (const Leader* leader = label.leaders; leader; leader = leader->next)
        writeLeader(context, *leader, {label.arrowSize, label.arrowType});
    if (label.frame) writeToleranceFrame(context, *label.frame);
}

} // namespace kolvex
