// The geometry and the layout of an angular dimension.
#include "dimensions/angular.h"
#include "dimensions/dimension_arc.h"
#include "dimensions/geometry.h"
#include "dimensions/soundness.h"
#include "dimensions/value_text.h"

#include <array>
#include <optional>

namespace dimensions {
namespace {

// Lines whose plane's normal lies this near the stored one, by one less the cosine between them, have not
// left the plane: far looser than the rounding of a plane found again from the lines, far tighter than a turn
// that a user makes (1e-12 is a turn of 1.4e-6 radians).
constexpr double kSamePlane = 1e-12;

// The least distance of the arc from its vertex, as a share of the largest coordinate of the vertex and of
// the lines' points: points within a billionth of their coordinates are one point to the links that follow
// them, and at that share exactly, the arc's ends would be linked to the lines' points they lead from.
constexpr double kLeastReach = 2e-9;

Vec3 firstDirection(const AngularMeztorRec& dimension) {
    return directionOf(*dimension.endpt0 - *dimension.pt0);
}
Vec3 secondDirection(const AngularMeztorRec& dimension) {
    return directionOf(*dimension.endpt1 - *dimension.pt1);
}

// True on the line too.
bool isTextClockwiseOf(const AngularMeztorRec& dimension, const Vec3& direction, const Vec3& normal) {
    return dot(cross(normal, direction), *dimension.textpt - *dimension.ctrpt) <= 0;
}

TextPlace textPlaceOf(const AngularMeztorRec& dimension) {
    if (isTextClockwiseOf(dimension, secondDirection(dimension), -*dimension.normal))
        return TextPlace::AfterEnd;
    return isTextClockwiseOf(dimension, firstDirection(dimension), *dimension.normal) ? TextPlace::BeforeStart
                                                                                      : TextPlace::Between;
}

void followTextPoint(AngularMeztorRec& dimension) {
    const Vec3 first = firstDirection(dimension);
    const double whole = angleBetween(first, secondDirection(dimension));
    const double ratio = whole == 0 ? 0.5 : angleBetween(*dimension.textpt - *dimension.ctrpt, first) / whole;
    dimension.textRatio = narrowed(isTextClockwiseOf(dimension, first, *dimension.normal) ? -ratio : ratio);
}

void placeText(const AngularMeztorRec& dimension) {
    const Vec3 normal = unit(*dimension.normal);
    if (textModeOf(dimension) != TEXT_OVER)
        return placeLabel(dimension, *dimension.textpt, LABEL_CENTRE,
                          levelAxes(dimension, normal, *dimension.planeXDir));
    const TextAxes axes = tangentAxes(unit(*dimension.textpt - *dimension.ctrpt),
                                      dimension.rottext & kFacesAway ? -normal : normal);
    placeLabel(dimension, *dimension.textpt + axes.y * labelExtent(dimension, kLiftFromArc), LABEL_CENTRE,
               axes);
}

DimensionArc dimensionArcOf(const AngularMeztorRec& dimension) {
    const Vec3 centre = *dimension.ctrpt, first = firstDirection(dimension),
               second = secondDirection(dimension);
    const double radius = distance(centre, *dimension.textpt);
    const auto arcEnd = [&](const Vec3& point, const Vec3& direction) {
        return meetPlane(point, direction, planeThrough(centre + direction * radius, direction));
    };
    return {.centre = centre,
            .normal = *dimension.normal,
            .start = arcEnd(*dimension.pt0, first),
            .end = arcEnd(*dimension.pt1, second),
            .startDirection = first,
            .endDirection = second,
            .textPoint = *dimension.textpt,
            .textPlace = textPlaceOf(dimension),
            .box = labelBox(dimension)};
}

void addWitnessLines(AngularMeztorRec& dimension, const DimensionArc& arc) {
    const WitnessStyle style(dimension, dimension.witoffset, dimension.leadoffset);
    const auto add = [&](const Vec3& point, const Vec3& arcEnd, const Vec3& outwards) {
        return addWitnessLine(dimension, style, point, arcEnd,
                              arc.radius() > distance(arc.centre, point) ? outwards : -outwards);
    };
    const double first = add(*dimension.pt0, arc.start, arc.startDirection);
    const double second = add(*dimension.pt1, arc.end, arc.endDirection);
    dimension.offset = narrowed(std::min(first, second));
}

// Also between points near the end of the doubles, where their sum overflows.
Vec3 halfway(const Vec3& a, const Vec3& b) {
    const Vec3 sum = a + b;
    return isFinite(sum) ? sum * 0.5 : a * 0.5 + b * 0.5;
}

// A share of the largest coordinate in which the lines run, of their points and of the vertex: a step along
// them shorter than that would keep only some digits of its direction in their rounding.
double leastReach(const AngularMeztorRec& dimension, const Vec3& centre) {
    const Vec3 first = firstDirection(dimension), second = secondDirection(dimension);
    double largest = 0;
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(first[axis]) > kNegligible || std::abs(second[axis]) > kNegligible)
            for (const Vec3& point : {*dimension.pt0, *dimension.pt1, centre})
                largest = std::max(largest, std::abs(point[axis]));
    return kLeastReach * largest;
}

} // namespace

void fitToLines(AngularMeztorRec& dimension) {
    const Vec3 point0 = *dimension.pt0, point1 = *dimension.pt1;
    const Vec3 first = firstDirection(dimension), second = secondDirection(dimension);
    Vec3 nearest0 = point0, nearest1 = point1;
    double toVertex0 = 0, toVertex1 = 0;
    hostNearestLinePoints(point0, first, point1, second, &toVertex0, &toVertex1, &nearest0, &nearest1);

    // The arc lies `offset` beyond the vertex, or beyond the point that is farther out; far from the origin,
    // at least as far as its ends must lie from the lines' points to still tell their directions.
    const Vec3 centre = halfway(nearest0, nearest1);
    const double reach =
        std::max(dimension.offset - std::min({toVertex0, toVertex1, 0.0}), leastReach(dimension, centre));
    const Vec3 start = point0 + first * (toVertex0 + reach), end = point1 + second * (toVertex1 + reach);
    hostSetPoint(dimension.textpt,
                 settings.isPlatformOne()
                     ? centre + withLength(*dimension.textpt - centre, distance(start, centre))
                     : pointOnArc(start, centre, end, *dimension.normal, dimension.textRatio));
    hostSetPoint(dimension.ctrpt, centre);
    // The ends are the arc's, unless the arc runs through a line's point, or so near it that the leg would
    // keep only some digits of its direction, as an arc held at the least reach beyond a vertex from which
    // both lines start: such an end stays where it was on its line, and the leg tells the direction that it
    // told. Twice the least reach takes in the rounding of such an arc's ends.
    const double least = 2 * leastReach(dimension, centre);
    const auto placeEnd = [least](PointHandle end, const Vec3& point, const Vec3& arcEnd) {
        if (distance(arcEnd, point) > least) hostSetPoint(end, arcEnd);
    };
    placeEnd(dimension.endpt0, point0, start);
    placeEnd(dimension.endpt1, point1, end);
}

LineRuns lineRuns(const AngularMeztorRec& dimension) {
    return {*dimension.endpt0 - *dimension.pt0, *dimension.endpt1 - *dimension.pt1};
}

void turnPlaneWithLines(AngularMeztorRec& dimension, const LineRuns& before) {
    const LineRuns now = lineRuns(dimension);
    if (*dimension.normal == Vec3{} || now.first == Vec3{} || now.second == Vec3{}) return;
    const Vec3 normal = unit(*dimension.normal);
    const Vec3 spanned = cross(unit(now.first), unit(now.second));
    if (length(spanned) < kNegligible) return; // parallel lines: no plane of their own
    Vec3 turned = unit(spanned);
    if (1 - std::abs(dot(turned, normal)) <= kSamePlane) return;

    // The angle runs the same way about the new normal as it ran about the old one; where the lines were
    // parallel, the new normal is the one nearer the old.
    const bool hadLines = before.first != Vec3{} && before.second != Vec3{};
    const double side = hadLines ? dot(cross(unit(before.first), unit(before.second)), normal) : 0;
    if (side < 0 || (side == 0 && dot(turned, normal) < 0)) turned = -turned;
    const auto from = frameOf(before.first, normal), to = frameOf(now.first, turned);
    if (!from || !to) return;
    hostSetPoint(dimension.normal, turned);
    hostSetPoint(dimension.planeXDir, unit(carried(*dimension.planeXDir, *from, *to)));
}

void fitNewDimension(AngularMeztorRec& dimension) {
    dimension.textRatio = 0.5;
    fitToLines(dimension);
    if (dimension.isOuter()) hostSetPoint(dimension.textpt, *dimension.ctrpt * 2 - *dimension.textpt);
}

Vec3 normalOfAngle(const Vec3& first, const Vec3& second) {
    const Vec3 normal = unit(cross(first, second));
    return normal == Vec3{} ? kZAxis : normal;
}

bool facesOtherSide(const AngularMeztorRec& dimension) {
    return (dot(*dimension.normal, viewDirection()) < 0) != bool(dimension.rottext & kFacesAway);
}

void noteViewingSide(AngularMeztorRec& dimension) {
    if (facesOtherSide(dimension)) dimension.rottext ^= kFacesAway;
}

void layOut(AngularMeztorRec& dimension) {
    resetLabel(dimension);
    dimDeleteLines(&dimension);
    const double inner = angleBetween(firstDirection(dimension), secondDirection(dimension));
    dimension.value = dimension.isOuter() ? 1 - inner : inner;
    buildValueText(dimension, hostFormatAngleText);

    if (*dimension.normal != Vec3{}) {
        placeText(dimension);
        const DimensionArc arc = dimensionArcOf(dimension);
        addWitnessLines(dimension, arc);
        (dimension.isOuter() ? addOuterArcs : addInnerArcs)(dimension, arc);
        addFrameLines(dimension, arc.box);
        followTextPoint(dimension);
    } else {
        moveLabel(dimension, *dimension.textpt); // with no plane to lay out in, the text stands at its point
    }
    sendToParent(classIds.ameztor, CM_REGENERATE, &dimension);
}

} // namespace dimensions
