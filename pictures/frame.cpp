// Planes, placements and hit tests of a picture's frame.
#include "pictures/frame.h"

#include "common/drawing.h"

namespace pictures {
namespace {

// A frame this thin for its length is a line: what is left of its width is rounding, and has no direction.
constexpr double kThinnestFrame = 1e-10;

int nextCorner(int corner) { return (corner + 1) % kCornerCount; }

// Corners run clockwise from the top left as seen from the side the normal points to: top left,
// top right, bottom right, bottom left. The left edge therefore points down.
Vec3 topEdge(const PictureFrame& frame) { return frame.corners[1] - frame.corners[0]; }
Vec3 leftEdge(const PictureFrame& frame) { return frame.corners[3] - frame.corners[0]; }

bool hasArea(const PictureFrame& frame) {
    const Vec3 across = topEdge(frame), down = leftEdge(frame);
    // The area is compared with the square of the longer edge, so the test does not depend on
    // scale. For 1000 by 1e-8 the area is 1e-5 and the limit 1e-4: a line. A frame shrunk to a
    // point fails too, as 0 is not above 0.
    return length(cross(down, across)) >
           kThinnestFrame * std::max(lengthSquared(across), lengthSquared(down));
}

Plane planeThroughCorner(const PictureFrame& frame, const Vec3& normal) {
    return {normal, -dot(normal, frame.corners[0])};
}

Plane currentPlane(const PictureFrame& frame) {
    // The corners decide while they span an area. A frame collapsed to a line keeps the direction
    // of its stored normal, but the offset is still taken from its first corner.
    const Vec3 normal = hasArea(frame) ? unit(cross(leftEdge(frame), topEdge(frame))) : frame.plane.normal;
    return planeThroughCorner(frame, normal);
}

// A frame without height still has the turn of its top edge.
Vec3 currentUp(const PictureFrame& frame, const Vec3& normal) {
    const bool hasHeight = length(leftEdge(frame)) > kThinnestFrame * length(topEdge(frame));
    // The normal crossed with the top edge points up within the plane. If the top edge has no
    // length either, the stored up vector is used.
    return unitOr(hasHeight ? -leftEdge(frame) : cross(normal, topEdge(frame)), frame.upVector);
}

// Whether the ray through a view point passes strictly inside the frame.
bool isSeenInside(const PictureFrame& frame, const double* viewPoint) {
    Vec3 onRay, direction, point;
    hostMapScreenToWorld({viewPoint[0], viewPoint[1], 0}, onRay);
    hostGetViewDirection(direction);
    const Plane plane = currentPlane(frame);
    if (!hasArea(frame) || hostIntersectLinePlane(onRay, direction, plane, nullptr, &point) != 0)
        return false;

    for (int i = 0; i < kCornerCount; ++i) {
        const Vec3& corner = frame.corners[i];
        // For an inside point this product is negative at all four edges. With corners (0,1) and
        // (1,1), the point (0.5,0.5) gives -0.5. A point on an edge gives 0 and counts as outside.
        if (dot(cross(corner - frame.corners[nextCorner(i)], corner - point), plane.normal) >= 0)
            return false;
    }
    return true;
}

void measureToEdges(const PictureFrame& frame, const HitTestRequest& request) {
    const Corners screen = screenCorners(frame);
    for (int i = 0; i < kCornerCount; ++i) {
        double parameter = 0, squaredDistance = 0;
        hostGetSegmentDistance(2, screen[i].data(), screen[nextCorner(i)].data(), request.point, nullptr,
                               &parameter, &squaredDistance, nullptr);
        // The first edge is taken unconditionally: hitDistance has set the distance to 0, and no
        // edge could be nearer than that. On a tie the earlier edge keeps its parameter.
        if (i > 0 && squaredDistance >= *request.distance) continue;
        *request.distance = squaredDistance;
        if (request.parameter) *request.parameter = parameter;
    }
}

} // namespace

bool isSound(const PictureFrame& frame) { return isSoundWith(frame, cornersOf(frame)); }

bool isSoundWith(const PictureFrame& frame, const Corners& corners) {
    const Plane& plane = frame.plane;
    return std::ranges::all_of(corners, isFinite) && isFinite(plane.normal) && std::isfinite(plane.offset) &&
           isFinite(frame.upVector);
}

Corners cornersAround(const Vec3& centre, const Size& size) {
    const Vec3 right{size.width / 2, 0, 0}, up{0, size.height / 2, 0};
    return {centre - right + up, centre + right + up, centre + right - up, centre - right - up};
}

Corners transformed(Corners corners, const Matrix4& matrix) {
    for (Vec3& corner : corners) corner = transformPoint(matrix, corner);
    return corners;
}

Corners screenCorners(const PictureFrame& frame) {
    Corners screen;
    std::ranges::transform(frame.corners, screen.begin(), worldToScreen);
    return screen;
}

void deriveFramePlane(PictureFrame& frame) {
    // Unlike currentPlane, this ignores the stored normal and falls back to the z axis when the
    // edges give no direction.
    frame.plane = planeThroughCorner(frame, unitOr(cross(leftEdge(frame), topEdge(frame)), {0, 0, 1}));
}

void deriveFrameUp(PictureFrame& frame) { frame.upVector = unitOr(-leftEdge(frame), {0, 1, 0}); }

Placement::Placement(const PictureFrame& frame) {
    const Plane plane = currentPlane(frame);
    hostMatFromPlacement(plane.normal.data(), frame.corners[0], currentUp(frame, plane.normal), toFrame,
                         toWorld);
}

Size sizeOf(const PictureFrame& frame) {
    // The diagonal is measured along the frame's own axes. With y pointing up and the far corner
    // below the first, an upright frame of 40 by 30 gives {40, -30}.
    const Vec3 farCorner = transformDirection(Placement(frame).toFrame, frame.corners[2] - frame.corners[0]);
    return {farCorner.x, farCorner.y};
}

// Keeps the first corner in place and takes the height with its sign, as sizeOf returns it.
Corners resized(const PictureFrame& frame, const Size& size) {
    const auto [width, height] = size;
    return transformed({{{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}}},
                       Placement(frame).toWorld);
}

Bounds frameBounds(const PictureFrame& frame) {
    Bounds box = boundsOf(frame.corners[0]);
    for (const Vec3& corner : frame.corners) extend(box, corner);
    return box;
}

void flattenFrame(const PictureFrame& frame, const FlattenRequest& request) {
    // The outline is sent as four separate segments, the last one leading back to the first
    // corner.
    for (int i = 0; i < kCornerCount; ++i) {
        request.firstPoint(frame.corners[i], request.context);
        request.nextPoint(frame.corners[nextCorner(i)], request.context);
    }
}

void hitDistance(const PictureFrame& frame, const HitTestRequest& request) {
    if (request.parameter) *request.parameter = 0;
    if (!request.distance) return;
    *request.distance = 0;
    // Inside the frame the distance stays 0. Outside, it becomes the squared distance to the
    // nearest edge.
    if (!isSeenInside(frame, request.point)) measureToEdges(frame, request);
}

} // namespace pictures
