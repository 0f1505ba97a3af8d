// Points, lines, arcs, copious data and composite curves.
#include "iges/curves.h"

#include "host/shapes.h"

namespace iges {
namespace {

// Turns entities into host lines, arcs and circles, and lends its makers and the reader of copious
// data to the converters of other entities. A converter takes its numbers from the parameters
// strictly in sequence, then makes its objects in the entity's own coordinates and gives them to
// ksetup with the entity's appearance. Paths, hatching and points all come down to igesMakeLine. A
// composite makes nothing itself: it sends its members through convert, so that each is placed by
// its own matrix.
constexpr Vec3 kPlaneNormal{0, 0, 1};

enum CopiousForm : int {
    COPIOUS_PLANAR_PATH = 11,
    COPIOUS_PATH = 12,
    COPIOUS_HATCH_LINES = 31,
    COPIOUS_CLOSED_PATH = 63,
};

// The end need only give the direction from the centre.
void igesMakeArc(Import& import, const Vec3& centre, const Vec3& start, const Vec3& end,
                 const Appearance& appearance) {
    constexpr double kNoDirection = 1e-30;
    // An end at the centre gives no direction to scale, so no arc is made.
    if (distance(centre, end) < kNoDirection) return;
    // With centre (0, 0), start (2, 0) and end (0, 5), the radius is 2 and the end moves to (0,
    // 2).
    const Vec3 endOnCircle = centre + withLength(end - centre, distance(centre, start));
    ksetup(import, hostMakeArcObject(start, centre, endOnCircle, kPlaneNormal), appearance);
}

// A composite is not on the list, so one inside another is refused.
bool isCompositeMember(int type) {
    return type == ENTITY_ARC || type == ENTITY_CONIC || type == ENTITY_LINE || type == ENTITY_CUBIC_SPLINE ||
           type == ENTITY_POINT || type == ENTITY_BSPLINE_CURVE;
}

} // namespace

std::vector<ObjectHeader*> igesMakeLine(Import& import, const Vec3& start, const Vec3& end,
                                        const Appearance& appearance) {
    return ksetup(import, hostMakeLineObject(start, end), appearance);
}

void makePolyline(Import& import, std::span<const Vec3> points, const Appearance& appearance) {
    // Starting at 1 lets an empty list or a single point yield no line.
    for (std::size_t i = 1; i < points.size(); ++i)
        igesMakeLine(import, points[i - 1], points[i], appearance);
}

ObjectHeader* igesMakeCircle(const Vec3& centre, double radius) {
    return hostMakeCircle(centre, centre + Vec3{radius, 0, 0}, kPlaneNormal);
}

std::vector<Vec3> readCopiousPoints(Parameters& fields, PointLayout layout, int count) {
    if (layout == POINTS_IN_SPACE) return fields.points(count);
    // The common z is read once, when the lambda is made, and so before the first pair.
    if (layout == POINTS_IN_PLANE)
        return fields.list(count, 2, [&, z = fields.real()] { return fields.pointAt(z); });
    // Six numbers a point: the position is kept, and the three of its vector are passed over.
    return fields.list(count, 6, [&] {
        const Vec3 point = fields.point();
        fields.skip(3);
        return point;
    });
}

int igesLine(Import& import, Entity& entity) {
    // Read in a statement of its own, so that the start is taken from the parameters before the
    // end.
    const Vec3 start = entity.parameters.point();
    igesMakeLine(import, start, entity.parameters.point(), entity.appearance);
    return RESULT_DONE;
}

int igesPoint(Import& import, Entity& entity) {
    const Vec3 point = entity.parameters.point();
    // A point is shown as a line of no length.
    igesMakeLine(import, point, point, entity.appearance);
    return RESULT_DONE;
}

int igesArc(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    const double z = fields.real();
    const Vec3 centre = fields.pointAt(z), start = fields.pointAt(z), end = fields.pointAt(z);
    // Equal ends, compared exactly, mean a full circle and not an arc of no length.
    if (end == start)
        ksetup(import, igesMakeCircle(centre, distance(centre, start)), entity.appearance);
    else
        igesMakeArc(import, centre, start, end, entity.appearance);
    return RESULT_DONE;
}

int igesCopious(Import& import, Entity& entity) {
    const int form = entity.form;
    const bool isPath = form == COPIOUS_PLANAR_PATH || form == COPIOUS_PATH || form == COPIOUS_CLOSED_PATH;
    const int layout = entity.parameters.integer();
    const int count = entity.parameters.integer();
    // Points with vectors are a loss here, though readCopiousPoints can read them. The answer is
    // still done; igesDispatchEntity turns the loss into a reading error.
    if ((!isPath && form != COPIOUS_HATCH_LINES) ||
        (layout != POINTS_IN_PLANE && layout != POINTS_IN_SPACE)) {
        import.noteLoss();
        return RESULT_DONE;
    }
    const std::vector<Vec3> points =
        readCopiousPoints(entity.parameters, static_cast<PointLayout>(layout), count);
    // Five points make four lines on a path, but two as hatching, 0 to 1 and 2 to 3, with the odd
    // last point left out.
    for (std::size_t i = 1; i < points.size(); i += isPath ? 1 : 2)
        igesMakeLine(import, points[i - 1], points[i], entity.appearance);
    return RESULT_DONE;
}

int igesComposite(Import& import, Entity& entity) {
    const int count = entity.parameters.integer();
    require(count <= kMaxListLength);
    for (const int pointer : entity.parameters.pointers(count)) {
        // Each member has its own step, so one that fails is a loss and the rest are still made.
        tolerantly(import, [&] {
            Entity member = import.readMember(pointer);
            // The type is tested first, so an unsuitable member is not converted at all.
            require(isCompositeMember(member.type) && convert(import, member) == RESULT_DONE);
        });
    }
    return RESULT_DONE;
}

} // namespace iges
