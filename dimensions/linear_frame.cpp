// The directions of a linear dimension, and the place of its text among them.
#include "dimensions/geometry.h"
#include "dimensions/linear.h"
#include "dimensions/soundness.h"

namespace dimensions {
namespace {

// A unit vector whose square is no more than this has collapsed.
constexpr double kCollapsed = 0.25;

// In the plan, a text axis of unit length whose x is within a third of this of 0 is vertical, and reads
// upwards.
constexpr double kVerticalInPlan = 1e-6;

constexpr double kShortestSpan = 1e-30;
constexpr float kOutsideRatio = 1.5;

Vec3 obliqueNormal(const LinearMeztorRec& dimension) {
    if (lengthSquared(dimension.dimvect) >= kCollapsed) return dimension.dimvect;
    static bool alerted = false;
    if (!std::exchange(alerted, true)) hostPostAlert(0, "TOblique dimension out of date", nullptr);
    return kZAxis;
}

LinearFrame obliqueFrame(const LinearMeztorRec& dimension) {
    LinearFrame frame{.along = unit(*dimension.pt1 - *dimension.pt0)};
    for (const Vec3& normal : {obliqueNormal(dimension), kXAxis, kYAxis, kZAxis}) {
        frame.normal = normal;
        frame.across = unit(cross(normal, frame.along));
        if (lengthSquared(frame.across) > kCollapsed) break;
    }
    return frame;
}

LinearFrame frameFrom(const Vec3& along, const Vec3& across) {
    return {along, across, unit(cross(along, across))};
}

// Vertical and horizontal are those of the plan, as an import places them, whatever the work plane: the
// work plane is not stored, and the ratio and offset that the text point gives in this frame are, so a
// dimension is laid out alike in whichever view or work plane it is changed or read. (A maker aligns a new
// one with the work plane instead, and keeps the axes.)
LinearFrame measuringFrame(const LinearMeztorRec& dimension) {
    switch (dimension.dimtype) {
    case LINEAR_VERTICAL:       return frameFrom(-kYAxis, kXAxis);
    case LINEAR_HORIZONTAL:     return frameFrom(kXAxis, kYAxis);
    case LINEAR_POINT_TO_POINT: return obliqueFrame(dimension);
    case LINEAR_PERPENDICULAR:  {
        const LinearFrame slanted = frameFrom(*dimension.pt1 - *dimension.pt0, unit(dimension.dimvect));
        return {cross(slanted.across, slanted.normal), slanted.across, slanted.normal};
    }
    default: return frameFrom(*dimension.ordinateAxis, unit(dimension.dimvect));
    }
}

// A world direction as the plan view shows it, where screen y grows downwards. The view that the drawing
// happens to be seen in is not stored, so what the layout stores is worked out in the plan, and a dimension
// is stored alike whichever view it was laid out or loaded in.
Vec3 inPlan(const Vec3& direction) { return {direction.x, -direction.y, direction.z}; }

// In the plan the text runs to the right or upwards, and is not seen from behind.
TextAxes readable(TextAxes axes) {
    const Vec3 up = inPlan(axes.y);
    Vec3 right = inPlan(axes.x);
    const double rightwards = 3 * right.x;
    if (rightwards < -kVerticalInPlan || (right.y > 0 && rightwards < kVerticalInPlan)) {
        axes.x = -axes.x;
        right = -right;
    }
    if (cross(up, right).z < 0) axes.y = -axes.y;
    return axes;
}

TextAxes textAxes(const LinearMeztorRec& dimension, const LinearFrame& frame) {
    if (textModeOf(dimension) == TEXT_HORIZONTAL) return {*dimension.workplaneX, *dimension.workplaneY};
    const bool alongLeader = dimension.dimtype == LINEAR_ORDINATE;
    return readable(alongLeader ? TextAxes{frame.across, -frame.along} : TextAxes{frame.along, frame.across});
}

void turnDirections(std::initializer_list<Vec3*> directions, double turns) {
    if (turns == 0) return;
    for (Vec3* direction : directions) *direction = turnInPlan(*direction, {}, turns);
}

// The measuring direction, turned so that it leads from the first point to the second.
Vec3 forwards(const LinearMeztorRec& dimension, const LinearFrame& frame) {
    return dot(frame.along, *dimension.pt0) <= dot(frame.along, *dimension.pt1) ? frame.along : -frame.along;
}

void placeTextOverLine(const LinearMeztorRec& dimension) {
    const bool above = dimension.dimtextpos & TEXT_ABOVE, below = dimension.dimtextpos & TEXT_BELOW;
    if (!above && !below) return;
    const LinearFrame frame = frameOf(dimension);
    const double lift =
        dimension.textbaseoffset < 0 ? labelExtent(dimension, kLiftFromLine) : dimension.textbaseoffset;
    const double upwards = dot(frame.across, frame.text.y);
    const bool againstOffset = (below && upwards > 0) || (above && upwards < 0);
    placeLabel(dimension, *dimension.textpt + frame.across * (againstOffset ? -lift : lift),
               above ? LABEL_BOTTOM : LABEL_TOP, frame.text);
}

} // namespace

LinearFrame frameOf(const LinearMeztorRec& dimension) {
    LinearFrame frame = measuringFrame(dimension);
    frame.text = textAxes(dimension, frame);
    turnDirections({&frame.along, &frame.across, &frame.text.x, &frame.text.y}, dimension.dimlineangle);
    turnDirections({&frame.text.x, &frame.text.y}, dimension.dimtextangle);
    return frame;
}

Vec3 turnInPlan(const Vec3& point, const Vec3& centre, double turns) {
    return centre + transformPoint(rotationMatrix(kZAxis, turns), point - centre);
}

std::array<Vec3, 2> dimensionLineEnds(const LinearMeztorRec& dimension) {
    const LinearFrame frame = frameOf(dimension);
    return {meetLine(*dimension.textpt, frame.along, *dimension.pt0, frame.across),
            meetLine(*dimension.textpt, frame.along, *dimension.pt1, frame.across)};
}

namespace {

// An offset that vanishes in a float, which a set refuses, becomes a float's least normal value with its
// sign: the text stands no visible distance from where it was led, the sign still tells from which point it
// is placed, and a set of the offset takes it as it is.
float followedOffset(double offset) {
    return vanishesInFloat(offset) ? static_cast<float>(std::copysign(kLeastNormalFloat, offset))
                                   : narrowed(offset);
}

} // namespace

void followTextPoint(LinearMeztorRec& dimension) {
    const LinearFrame frame = frameOf(dimension);
    const double level = dot(frame.across, *dimension.textpt);
    const auto [low, high] =
        std::minmax({dot(frame.across, *dimension.pt0), dot(frame.across, *dimension.pt1)});
    // Level with the higher point, the text is as far from the line as the rebuild from that point puts it,
    // which is also all there is between points that stand level with each other.
    if (level >= high || level < low)
        dimension.dimoffset = followedOffset(level - (level >= high ? high : low));

    // A measuring direction that has collapsed, as that of an ordinate made without an axis, cannot place
    // the text along it: the ratio, which still tells from which point the text is placed, stays.
    const Vec3 along = forwards(dimension, frame);
    if (along == Vec3{}) return;
    const double start = dot(along, *dimension.pt0), end = dot(along, *dimension.pt1),
                 text = dot(along, *dimension.textpt);
    dimension.textRatio = narrowed(text < start                  ? text - start
                                   : text > end                  ? text - end + 1
                                   : end - start < kShortestSpan ? 0.5
                                                                 : (text - start) / (end - start));
}

void rebuildTextPoint(LinearMeztorRec& dimension) {
    const LinearFrame frame = frameOf(dimension);
    const Vec3 first = *dimension.pt0, second = *dimension.pt1, along = forwards(dimension, frame);
    const double ratio = dimension.textRatio;
    const bool secondIsHigher = dot(frame.across, second) > dot(frame.across, first);
    const Vec3& reference = secondIsHigher == (dimension.dimoffset >= 0) ? second : first;
    const Vec3 foot = meetLine(reference, along, ratio >= 1 ? second : first, frame.across);
    const double advance = ratio >= 1 ? ratio - 1 : ratio >= 0 ? ratio * dot(along, second - first) : ratio;
    hostSetPoint(dimension.textpt, foot + along * advance + frame.across * dimension.dimoffset);
    placeText(dimension);
}

void placeText(const LinearMeztorRec& dimension) {
    if (textModeOf(dimension) == TEXT_OVER)
        placeTextOverLine(dimension);
    else
        moveLabel(dimension, *dimension.textpt);
}

bool moveTextOutsideIfShort(LinearMeztorRec& dimension) {
    if (!(distance(*dimension.pt0, *dimension.pt1) < linearTool.autooutside)) return false;
    dimension.textRatio = kOutsideRatio;
    rebuildTextPoint(dimension);
    return true;
}

} // namespace dimensions
