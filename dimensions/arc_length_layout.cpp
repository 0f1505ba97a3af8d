// The layout of an arc-length dimension.
#include "dimensions/arc_length.h"
#include "dimensions/dimension_arc.h"
#include "dimensions/geometry.h"
#include "dimensions/line_items.h"
#include "dimensions/soundness.h"
#include "dimensions/value_text.h"

namespace dimensions {
namespace {

// An arc this near to a half turn, in radians, has no parallel witness lines: they would touch it.
constexpr double kNearlyHalfTurn = 0.001;

// The centre of an arc that has become straight, beyond the first, is brought back to the second from the
// middle of its ends, or to the third times its chord when that is farther: the arc then still runs through
// both ends and is as long as the chord to the rounding of doubles. The arc is straight when its ends, seen
// from the centre, lie fewer turns apart than the fourth, where its sagitta is lost in that rounding.
constexpr double kLostCentre = 1e20;
constexpr double kFarCentre = 100000;
constexpr double kFarPerChord = 1e6;
constexpr double kStraightSweep = 1e-9;

// How far in from the corners of the text's box the arc symbol ends.
constexpr double kSymbolInsetOver = 0.1;
constexpr double kSymbolInset = 0.15;

TextPlace textPlaceOn(const Vec3& start, const Vec3& end, const Vec3& text, const Vec3& normal) {
    const double sweep = directedAngle(start, end, normal), angle = directedAngle(start, text, normal);
    if (angle <= sweep) return TextPlace::Between;
    return angle - sweep < 1 - angle ? TextPlace::AfterEnd : TextPlace::BeforeStart;
}

// An arc that runs almost a whole turn, the long way round between ends as close, is not straight.
bool hasBecomeStraight(const ArcLengthMeztorRec& dimension) {
    return std::abs(dimension.ctrpt->x) > kLostCentre && sweepOf(dimension) < kStraightSweep;
}

// On the side of the chord where it was.
void bringBackCentre(ArcLengthMeztorRec& dimension) {
    const Vec3 chord = *dimension.pt1 - *dimension.pt0, middle = midpoint(*dimension.pt0, *dimension.pt1);
    const Vec3 across = unit(cross(*dimension.normal, chord));
    if (across == Vec3{}) return;
    const double reach = std::max(kFarCentre, kFarPerChord * length(chord));
    hostSetPoint(dimension.ctrpt,
                 middle + across * (dot(across, *dimension.ctrpt - middle) < 0 ? -reach : reach));
}

void followTextPoint(ArcLengthMeztorRec& dimension) {
    const Vec3 centre = *dimension.ctrpt, start = *dimension.pt0 - centre, text = *dimension.textpt - centre;
    const bool before =
        textPlaceOn(start, *dimension.pt1 - centre, text, *dimension.normal) == TextPlace::BeforeStart;
    const double angle = directedAngle(start, text, *dimension.normal) - (before ? 1 : 0),
                 sweep = sweepOf(dimension);
    dimension.textRatio = narrowed(sweep == 0 ? 0.5 : angle / sweep);
}

TextBox placeText(const ArcLengthMeztorRec& dimension) {
    const Vec3 normal = unit(*dimension.normal), point = *dimension.textpt;
    if (textModeOf(dimension) != TEXT_OVER) {
        placeLabel(dimension, point, LABEL_CENTRE, levelAxes(dimension, normal, *dimension.planeXDir));
        return labelBox(dimension);
    }
    const Vec3 outwards = unit(point - *dimension.ctrpt);
    const Vec3 upwards = dot(outwards, cross(normal, *dimension.planeXDir)) < 0 ? -outwards : outwards;
    placeLabel(dimension, point + upwards * labelExtent(dimension, kLiftFromArc), LABEL_CENTRE,
               tangentAxes(outwards, normal));
    return labelBox(dimension, 0, 0);
}

// Outside an arc of less than a half turn the witness lines are parallel; otherwise they are radial.
DimensionArc dimensionArcOf(const ArcLengthMeztorRec& dimension, const TextBox& box) {
    DimensionArc arc{
        .centre = *dimension.ctrpt, .normal = *dimension.normal, .textPoint = *dimension.textpt, .box = box};
    const Vec3 toStart = *dimension.pt0 - arc.centre;
    arc.startDirection = unit(toStart);
    arc.endDirection = unit(*dimension.pt1 - arc.centre);

    double reach = arc.radius() - length(toStart);
    if (reach > 0 && sweepOf(dimension) * kRadiansPerTurn < std::numbers::pi - kNearlyHalfTurn) {
        arc.startDirection = arc.endDirection = unit(arc.startDirection + arc.endDirection);
        const double ahead = dot(toStart, arc.startDirection);
        reach = std::sqrt(ahead * ahead + reach * (arc.radius() + length(toStart))) - ahead;
    }
    arc.start = *dimension.pt0 + arc.startDirection * reach;
    arc.end = *dimension.pt1 + arc.endDirection * reach;
    arc.textPlace =
        textPlaceOn(arc.start - arc.centre, arc.end - arc.centre, arc.textPoint - arc.centre, arc.normal);
    return arc;
}

void addWitnessLines(ArcLengthMeztorRec& dimension, const DimensionArc& arc) {
    const WitnessStyle style(dimension, dimension.witoffset, dimension.leadoffset);
    const double sign = arc.radius() > distance(arc.centre, *dimension.pt0) ? 1 : -1;
    addWitnessLine(dimension, style, *dimension.pt0, arc.start, arc.startDirection * sign);
    addWitnessLine(dimension, style, *dimension.pt1, arc.end, arc.endDirection * sign);
}

void addArcSymbol(ArcLengthMeztorRec& dimension, const TextBox& box) {
    const Vec3 centre = midpoint(box[0], box[1]) + withLength(box[3] - box[0], distance(box[0], box[1]));
    const bool over = textModeOf(dimension) == TEXT_OVER;
    const Vec3 start = over ? lerp(box[1], box[0], kSymbolInsetOver) : lerp(box[1], box[3], kSymbolInset);
    const Vec3 end = over ? lerp(box[0], box[1], kSymbolInsetOver) : lerp(box[0], box[2], kSymbolInset);
    addLineItem(dimension, ITEM_ARC_SYMBOL, &start, &end, &centre, dimension.normal, 0);
}

} // namespace

double sweepOf(const ArcLengthMeztorRec& dimension) {
    return directedAngle(*dimension.pt0 - *dimension.ctrpt, *dimension.pt1 - *dimension.ctrpt,
                         *dimension.normal);
}

void rebuildTextPoint(ArcLengthMeztorRec& dimension) {
    const Vec3 centre = *dimension.ctrpt;
    const auto beyond = [&](const Vec3& point) { return point + unit(point - centre) * dimension.offset; };
    hostSetPoint(dimension.textpt, pointOnArc(beyond(*dimension.pt0), centre, beyond(*dimension.pt1),
                                              *dimension.normal, dimension.textRatio));
}

// The text is placed afresh from an untransformed state, so that where it stood before leaves no trace in
// how it is placed now.
void layOut(ArcLengthMeztorRec& dimension) {
    resetLabel(dimension);
    dimDeleteLines(&dimension);
    if (hasBecomeStraight(dimension)) bringBackCentre(dimension);
    dimension.value = sweepOf(dimension) * kRadiansPerTurn * distance(*dimension.ctrpt, *dimension.pt0);
    buildValueText(dimension, hostFormatArcLengthText);

    if (*dimension.normal != Vec3{}) {
        const DimensionArc arc = dimensionArcOf(dimension, placeText(dimension));
        addWitnessLines(dimension, arc);
        addInnerArcs(dimension, arc);
        addFrameLines(dimension, arc.box);
        addArcSymbol(dimension, arc.box);
        followTextPoint(dimension);
    }
    sendToParent(classIds.arclenmeztor, CM_REGENERATE, &dimension);
}

} // namespace dimensions
