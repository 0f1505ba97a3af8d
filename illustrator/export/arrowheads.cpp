// The shapes of arrowheads.
#include "illustrator/export/arrowheads.h"

#include "illustrator/export/pens.h"

#include <span>

namespace kolvex {
namespace {

// Shapes are given in hundredths of the arrow's size.
constexpr double kShapeUnit = 0.01;

// Positive along runs towards the other end of the line. Positive across lies to the right of that
// direction when the normal points at the viewer.
struct Corner {
    int along, across; // from the tip
};

// The last corner repeats the first to close the outline; {75, 0} is the notch.
constexpr Corner kBarbed[] = {{100, 25}, {0, 0}, {100, -25}, {75, 0}, {100, 25}};
constexpr Corner kOpen[] = {{100, 25}, {0, 0}, {100, -25}};
constexpr Corner kTriangle[] = {{100, 25}, {0, 0}, {100, -25}, {100, 25}};
constexpr Corner kSlash[] = {{25, 25}, {-25, -25}};
constexpr Corner kBackslash[] = {{-25, 25}, {25, -25}};
constexpr Corner kDot[] = {{10, 25},  {-10, 25}, {-25, 10}, {-25, -10}, {-10, -25},
                           {10, -25}, {25, -10}, {25, 10},  {10, 25}};
constexpr Corner kDatum[] = {{0, 0}, {-100, 100}, {-100, -100}, {0, 0}};

enum Paint { Outline, Filled };

struct Shape {
    // The part of the line that is covered, in hundredths. A barbed arrowhead counts up to its
    // notch at 75, not to its barbs at 100.
    int length;
    // Must not be empty, as the path starts at the front corner.
    std::span<const Corner> corners;
    Paint paint;
};

// By type.
constexpr Shape kShapes[] = {
    {75, kBarbed, Filled}, {100, kOpen, Outline},     {75, kBarbed, Outline}, {100, kTriangle, Filled},
    {25, kSlash, Outline}, {25, kBackslash, Outline}, {25, kDot, Filled},     {25, kDot, Outline},
    {100, kDatum, Filled}, {100, kDatum, Outline},
};

const Shape& shapeOf(int type) {
    // A negative type becomes a huge unsigned number, so -1 ends up at 9 just as 12 does.
    return kShapes[std::min(static_cast<std::size_t>(type), std::size(kShapes) - 1)];
}

} // namespace

double arrowLength(ArrowStyle style) { return style.size * shapeOf(style.type).length * kShapeUnit; }

void writeArrowhead(ExportContext& context, const Vec3& tip, const Vec3& toward, ArrowStyle style,
                    const Vec3& normal) {
    const Shape& shape = shapeOf(style.type);
    const ScopedValue direct(context.isCollecting, false);
    setPen(context, context.pen);
    if (shape.paint == Filled) writeFillColor(context, context.pen.color);

    // Only the direction of `toward` counts. Size 5 from (0, 0) towards (10, 0) makes along (0.05,
    // 0) and across (0, -0.05), so the corner {100, 25} lands at (5, -1.25).
    const Vec3 along = withLength(toward - tip, style.size * kShapeUnit);
    const Vec3 across = cross(along, unit(normal));
    const auto place = [&](Corner corner) { return tip + corner.along * along + corner.across * across; };
    moveTo(context, place(shape.corners.front()));
    for (const Corner corner : shape.corners.subspan(1)) lineTo(context, place(corner));
    context.writeText(shape.paint == Filled ? "B\n" : "S\n");
}

// A chord is square to the radius through the middle of its arc.
void writeArcArrowhead(ExportContext& context, const ArcDescriptor& arc, ArrowStyle style, double u0,
                       double u1) {
    const Vec3 tip = arc.pointOfParameter(u0);
    // With equal parameters this is the tip itself, which yields the tangent.
    const Vec3 middle = arc.pointOfParameter((u0 + u1) / 2);
    const bool isAtEnd = u0 > 0;
    // The swapped axes turn the normal round, so that the arrowhead at the end points back along
    // the arc.
    const Vec3 normal = isAtEnd ? cross(arc.yAxis, arc.xAxis) : cross(arc.xAxis, arc.yAxis);
    writeArrowhead(context, tip, tip + cross(arc.centre - middle, unit(normal)), style, normal);
}

} // namespace kolvex
