// Arrowheads: each style is one polygon, which is drawn, measured or made into objects.
#include "host/arrowheads.h"

#include "common/drawing.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "host/shapes.h"
#include "host/vectors.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/fill.h"
#include "standin/orvane/view/marks.h"

#include <span>
#include <vector>

namespace standin {
namespace {

enum class Shape { None, Dart, Barbs, Triangle, Slash, Backslash, Dot, Datum };

struct Style {
    Shape shape;
    bool filled = false;

    // Tells whether the last corner joins the first. It is what sets Barbs apart from Triangle,
    // which have the same corners.
    bool isClosed() const {
        return shape != Shape::Barbs && shape != Shape::Slash && shape != Shape::Backslash;
    }
};

// The host's style number is the index, so the order is fixed: 3 is the filled triangle and 7 the
// open dot.
constexpr Style kStyles[] = {
    {Shape::Dart, true}, {Shape::Barbs},       {Shape::Dart},      {Shape::Triangle, true},
    {Shape::Slash},      {Shape::Backslash},   {Shape::Dot, true}, {Shape::Dot},
    {Shape::None},       {Shape::Datum, true}, {Shape::Datum},
};

// In text sizes.
constexpr double kArrowLength = 1.0;
constexpr double kArrowHeight = 0.5;
// 0.375 of the text size: text of 4 has a dot 1.5 across.
constexpr double kDotSize = 0.75 * kArrowHeight;

constexpr double kNotchDepth = 0.75; // from the tip of a dart, in lengths
constexpr int kDotCorners = 24;      // a multiple of four, so that the outline has the circle's box

// An unknown style is the first.
Style styleOf(int style) { return kStyles[style >= 0 && style < std::ssize(kStyles) ? style : 0]; }

// Square to `along`, on the side of `side`; failing that, in the work plane.
Vec3 acrossDirection(const Vec3& along, const Vec3* side) {
    // Two cross products keep only the part of `side` that is square to `along`: for (1, 0, 0) and
    // a side of (3, 2, 0), the normal is (0, 0, 1) and the result (0, 1, 0). A missing or parallel
    // side leaves no normal, and the host's axis 2 stands in for it.
    const Vec3 normal = side ? unit(cross(along, *side)) : Vec3{};
    return unit(cross(normal == Vec3{} ? *hostGetAxisVector(2) : normal, along));
}

std::vector<Vec3> dotCorners(const Vec3& centre, const Vec3& radiusX, const Vec3& radiusY) {
    std::vector<Vec3> corners;
    for (int i = 0; i < kDotCorners; ++i) {
        double cosine, sine;
        // The angle is passed in turns: corner 6 of 24 is at 0.25, a quarter of the circle.
        hostSinCos(static_cast<double>(i) / kDotCorners, &cosine, &sine);
        corners.push_back(centre + radiusX * cosine + radiusY * sine);
    }
    return corners;
}

// Gives the corners in drawing order, without repeating the first at the end. It is the one source
// of the shape for drawing, measuring and making objects, so a change here reaches all three.
std::vector<Vec3> cornersOf(Shape shape, const Vec3& tip, const Vec3& tail, double length, double height,
                            double dotSize, double datumSize, const Vec3* side) {
    const Vec3 along = unit(tail - tip), across = acrossDirection(along, side);
    // Where tip and tail coincide there is no direction, and the arrowhead is empty.
    if (along == Vec3{}) return {};
    // u runs from the tip towards the tail and v across it.
    const auto at = [&](double u, double v) { return tip + along * u + across * v; };
    const double half = height / 2, datum = datumSize / 2;
    switch (shape) {
    // With length 4 and height 2 the corners are (4, 1), the tip, (4, -1) and the notch at (3, 0).
    case Shape::Dart:      return {at(length, half), tip, at(length, -half), at(length * kNotchDepth, 0)};
    case Shape::Barbs:
    case Shape::Triangle:  return {at(length, half), tip, at(length, -half)};
    // The slashes are centred on the tip and reach a full height each way: a height of 2 gives a
    // line from (2, 2) to (-2, -2).
    case Shape::Slash:     return {at(height, height), at(-height, -height)};
    case Shape::Backslash: return {at(-height, height), at(height, -height)};
    case Shape::Dot:       return dotCorners(tip, along * dotSize / 2, across * dotSize / 2);
    // The negative u puts the datum beyond the tip, on the side away from the tail.
    case Shape::Datum:     return {at(-datum, datum), tip, at(-datum, -datum)};
    default:               return {};
    }
}

std::vector<ObjectHeader*> curvesOf(const Style& style, const Vec3& tip, std::span<const Vec3> corners) {
    std::vector<ObjectHeader*> curves;
    curves.reserve(corners.size() + 1); // so that no object is lost to a failing push
    if (corners.empty()) return curves;
    if (style.shape == Shape::Dot) {
        // A dot becomes a true circle through its first corner. The first two corners give the
        // axis, as their radii are not parallel.
        curves.push_back(hostMakeCircle(tip, corners[0], cross(corners[0] - tip, corners[1] - tip)));
    } else {
        // A closed outline has as many lines as corners, and the remainder leads the last one back
        // to the start; an open one has one fewer, so a dart has 4 lines and barbs 2. The
        // subtraction needs at least one corner, which the return above ensures.
        for (std::size_t i = 0; i < corners.size() - (style.isClosed() ? 0 : 1); ++i)
            curves.push_back(hostMakeLineObject(corners[i], corners[(i + 1) % corners.size()]));
    }
    // Objects that could not be made are dropped here; hostMakeArrowObjects learns of failed
    // allocations from their count.
    std::erase(curves, nullptr);
    return curves;
}

} // namespace
} // namespace standin

using namespace standin;

void hostGetStyleFactors(int, double factors[2]) {
    factors[0] = kArrowLength;
    factors[1] = kArrowHeight;
}

void hostGetArrowLength(int style, double textSize, double size[2]) {
    // Only the length is 0 for a style without a shape; the height is still given.
    size[0] = styleOf(style).shape == Shape::None ? 0 : textSize * kArrowLength;
    size[1] = textSize * kArrowHeight;
}

void hostGetArrowDefaults(double textSize, int, double* length, double* height, double* dotSize,
                          double* datumSize) {
    *length = *datumSize = textSize * kArrowLength;
    *height = textSize * kArrowHeight;
    *dotSize = textSize * kDotSize;
}

void hostDrawArrowhead(int number, const Vec3& tip, const Vec3& tail, double length, double height,
                       double dotSize, double datumSize, const Vec3* side) {
    guarded([&] {
        const Style style = styleOf(number);
        const std::vector<Vec3> corners =
            cornersOf(style.shape, tip, tail, length, height, dotSize, datumSize, side);
        // Both the style without a shape and a missing direction end here, before front() is used.
        if (corners.empty()) return;
        if (style.filled) fillLoops({&corners, 1});
        hostMovePenTo(corners.front());
        for (const Vec3& corner : std::span(corners).subspan(1)) hostDrawLineTo(corner);
        if (style.isClosed()) hostDrawLineTo(corners.front());
    });
}

void hostGetArrowOutline(int style, const Vec3& tip, const Vec3& tail, double length, double height,
                         double dotSize, double datumSize, const Vec3* side, ArrowOutline& outline) {
    // The dot has the most corners, the other shapes having at most 4, so this one check keeps the
    // loop below within the array.
    static_assert(kDotCorners <= kMaxArrowOutlinePoints);
    // Cleared ahead of the work, so the outline counts as empty if the corners cannot be made.
    outline.count = 0;
    guarded([&] {
        for (const Vec3& corner :
             cornersOf(styleOf(style).shape, tip, tail, length, height, dotSize, datumSize, side))
            outline.points[outline.count++] = corner;
    });
}

void hostExtendBoxByOutline(Bounds& box, const ArrowOutline& outline) {
    for (int i = 0; i < outline.count; ++i) extend(box, outline.points[i]);
}

void hostMakeArrowObjects(int number, const Vec3& tip, const Vec3& tail, double length, double height,
                          double dotSize, double datumSize, const Vec3* side, ObjectList** objects) {
    *objects = guarded(nullptr, [&]() -> ObjectList* {
        // Taken before anything is made, so that the comparison at the end covers every part and
        // both lists.
        const long failures = failedAllocationCount();
        const Style style = styleOf(number);
        std::vector<ObjectHeader*> parts =
            curvesOf(style, tip, cornersOf(style.shape, tip, tail, length, height, dotSize, datumSize, side));
        Owned<ObjectList> outline(makeList(parts));
        // Open shapes are never marked as filled in kStyles, so the fill has a closed outline to
        // work from.
        ObjectHeader* fill = outline && style.filled ? makeFill(outline.get()) : nullptr;
        // With a fill, a new list holds the curves and the fill last; without one, the outline
        // itself is handed on. The push has its room from the extra place that curvesOf reserves.
        Owned<ObjectList> made(fill ? (parts.push_back(fill), makeList(parts)) : outline.release());
        // Without memory for one of its parts, the arrowhead is none of them.
        return failedAllocationCount() == failures ? made.release() : nullptr;
    });
}
