// The box as a curve: four straight parts over the parameter range [0, 4].
#include "boxtool/box.h"

#include "common/checked_math.h"
#include "common/drawing.h"
#include "host/geometry.h"

#include <optional>

namespace boxtool {
namespace {

struct Segment {
    Vec3 start, end;
};

struct NearestPlace {
    double squaredDistance;
    double fraction; // along the segment
};

Segment partEnds(const Box& box, int part) {
    const auto corners = box.frame().perimeter();
    return {corners[part], corners[(part + 1) % kSideCount]};
}

// The part on which a parameter lies; the end of the perimeter is the start of part 0.
int partAt(double t) { return t == kPerimeterEnd ? 0 : truncateTo(t); }

// The ends of the part that holds t. The centre is a part of no length; none when t is out of range.
std::optional<Segment> sideEnds(const Box& box, double t) {
    if (t == kCentreParameter) return Segment{box.frame().centre, box.frame().centre};
    if (!(t >= 0 && t <= kPerimeterEnd)) return std::nullopt;
    return partEnds(box, partAt(t));
}

NearestPlace nearestInXY(const Segment& segment, const double* point) {
    NearestPlace place{};
    hostGetSegmentDistance(2, segment.start.data(), segment.end.data(), point, nullptr, &place.fraction,
                           &place.squaredDistance, nullptr);
    return place;
}

// The first of the parts that come nearest to a point of the screen.
std::pair<int, NearestPlace> nearestOnScreen(const Box& box, const double* point) {
    std::pair<int, NearestPlace> best;
    for (int part = 0; part < kSideCount; ++part) {
        const auto [start, end] = partEnds(box, part);
        const NearestPlace place = nearestInXY({worldToScreen(start), worldToScreen(end)}, point);
        if (part == 0 || place.squaredDistance < best.second.squaredDistance) best = {part, place};
    }
    return best;
}

// What lies between rangeStart and rangeEnd of one part; none when the range does not reach it.
std::optional<Segment> partInRange(const Box& box, int part) {
    // A range that ends on a corner ends with the part before that corner.
    const bool endsOnCorner = box.rangeEnd >= 1 && box.rangeEnd == std::floor(box.rangeEnd);
    const int lastPart = truncateTo(endsOnCorner ? box.rangeEnd - 1 : box.rangeEnd);
    if (part < partAt(box.rangeStart) || part > lastPart) return std::nullopt;

    Segment shown = partEnds(box, part);
    const auto liesInside = [&](double t) { return t > part && t < part + 1; };
    if (liesInside(box.rangeStart)) evaluatePerimeter(box, box.rangeStart, 0, shown.start);
    if (liesInside(box.rangeEnd)) evaluatePerimeter(box, box.rangeEnd, 0, shown.end);
    return shown;
}

} // namespace

int evaluatePerimeter(const Box& box, double t, int derivative, Vec3& point) {
    const std::optional<Segment> part = sideEnds(box, t);
    if (!part) return 1;
    point = derivative == 0 ? lerp(part->start, part->end, t - std::floor(t)) : Vec3{};
    return derivative == 0 ? 0 : 1;
}

void hitDistance(const Box& box, const HitTestRequest& request) {
    const auto [part, place] = nearestOnScreen(box, request.point);
    if (request.distance) *request.distance = place.squaredDistance;
    if (request.parameter) *request.parameter = part + place.fraction;
}

void projectPoint(const Box& box, const ProjectPointRequest& request) {
    const int part = nearestOnScreen(box, worldToScreen(*request.point).data()).first;
    const double t = part + nearestInXY(partEnds(box, part), request.point->data()).fraction;
    if (request.parameter) *request.parameter = t;
    if (request.foot) evaluatePerimeter(box, t, 0, *request.foot);
}

void boxBounds(const Box& box, Bounds& bounds) {
    const Frame frame = box.frame();
    bounds = boundsOf(frame.c1());
    for (const Vec3& corner : frame.perimeter()) extend(bounds, corner);
}

void flattenBox(const Box& box, const FlattenRequest& request) {
    const auto corners = box.frame().sideStarts();
    request.firstPoint(corners[0], request.context);
    for (int i = 1; i <= kSideCount; ++i) request.nextPoint(corners[i % kSideCount], request.context);
}

void drawPerimeter(const Box& box) {
    for (int part = 0; part < kSideCount; ++part)
        if (const auto shown = box.is(BOX_WHOLE) ? partEnds(box, part) : partInRange(box, part))
            drawLine(shown->start, shown->end);
}

} // namespace boxtool
