// Recognising an arc in a Bezier curve, and joining the pieces of one arc.
#include "illustrator/import/arcs.h"

#include "common/checked_math.h"
#include "common/vec3.h"
#include "host/geometry.h"
#include "host/shapes.h"
#include "host/vectors.h"
#include "illustrator/import/errors.h"
#include "spline/spline.h"

namespace kolvet {
namespace {

// Lets rounded coordinates and the usual variants of the handle length pass, but no visible bulge.
constexpr double kShapeTolerance = 0x1p-7;
// Centres and ends nearer than this, in drawing units, are the same point.
constexpr double kSamePoint = 0x1p-20;

// The angle from a to b, up to half a turn.
double arcAngle(const Vec3& a, const Vec3& b) {
    const Vec3 quarter = withLength(cross(cross(a, b), a), length(a));
    return hostCalcArcAngle(dot(quarter, b), dot(a, b));
}

bool areAlike(double a, double b) {
    const std::optional<double> ratio = safeDivide(a, b);
    return ratio && std::abs(*ratio - 1) <= kShapeTolerance;
}

// The length of the handles of an arc of radius 1.
double unitHandleLength(double sweep) {
    double cosine, sine;
    hostSinCos(sweep / 2, &cosine, &sine);
    return safeDivide(4 * (1 - cosine), 3 * sine).value_or(0);
}

// An end of a curve, and the vector from there to its control point.
struct CurveEnd {
    Vec3 point, handle;

    bool pointsTowards(const CurveEnd& other) const { return dot(handle, other.point - point) > 0; }

    Plane normalPlane() const {
        Plane plane;
        hostMakePlane(point, handle, plane);
        return plane;
    }
};

// The point nearest to `centre` that is equally far from both ends. With two radii the arc would miss its
// end, and leave a gap in the outline of a fill.
Vec3 equidistant(const Vec3& centre, const Vec3& start, const Vec3& end) {
    const Vec3 along = unit(end - start);
    return centre - along * dot(centre - midpoint(start, end), along);
}

// Null when the arc refuses its points. It is made first and shaped after, since only its making can run out
// of memory.
ObjectHeader* makeArc(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal) {
    Owned<> arc(allocated(hostNewObject(hostClassIdByName("arcctr"))));
    ObjectHeader* shaped = arc.get();
    return hostAddArcToList(&shaped, start, centre, end, normal, 0) == 0 ? arc.release() : nullptr;
}

// Null when the curve is no arc, or an arc that cannot hold its points. The centre is where the normals at
// its ends meet.
ObjectHeader* fitArc(const CurveEnd& start, const CurveEnd& end) {
    if (!start.pointsTowards(end) || !end.pointsTowards(start)) return nullptr;
    constexpr Plane kPage{{0, 0, 1}, 0};
    Vec3 centre;
    if (hostIntersectPlanes(start.normalPlane(), end.normalPlane(), kPage, centre) != 0) return nullptr;

    const Vec3 toStart = start.point - centre, toEnd = end.point - centre;
    const double startRadius = length(toStart), endRadius = length(toEnd);
    if (!areAlike(endRadius, startRadius)) return nullptr;
    const double startHandle = length(start.handle), endHandle = length(end.handle);
    const double unitHandle = unitHandleLength(arcAngle(toStart, toEnd));
    const bool isArc = areAlike(endHandle, startHandle) && areAlike(unitHandle * startRadius, startHandle) &&
                       areAlike(unitHandle * endRadius, endHandle);
    if (!isArc) return nullptr;
    return makeArc(start.point, equidistant(centre, start.point, end.point), end.point,
                   cross(toStart, toEnd));
}

// A spline always takes the finite points of a file, at these knots, so that it fails only for lack of
// memory.
ObjectHeader* makeBezier(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    constexpr int kOrder = 4;
    constexpr double kKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double x[] = {p0.x, p1.x, p2.x, p3.x};
    const double y[] = {p0.y, p1.y, p2.y, p3.y};
    const double z[] = {p0.z, p1.z, p2.z, p3.z};
    return MakeSpline(kOrder, kOrder, 0, x, y, z, nullptr, kKnots);
}

// Zero for a full circle, which nothing can be added to.
Vec3 turningAxis(const ArcObject& arc) { return cross(*arc.start - *arc.end, *arc.quarter); }

} // namespace

Owned<> fitArcOrSpline(const Vec3& start, const Vec3& firstControl, const Vec3& secondControl,
                       const Vec3& end) {
    ObjectHeader* arc = fitArc({start, firstControl - start}, {end, secondControl - end});
    return Owned<>(arc ? arc : allocated(makeBezier(start, firstControl, secondControl, end)));
}

bool mergeArcs(ObjectHeader* next, Owned<>& pending) {
    const ArcObject* first = objectAs<ArcObject>(pending.get(), "arc");
    const ArcObject* second = first ? objectAs<ArcObject>(next, "arc") : nullptr;
    if (!second) return false;
    const Vec3 start = *first->start, centre = *first->centre, end = *second->end;
    const Vec3 axis = turningAxis(*first);
    if (!(distance(centre, *second->centre) < kSamePoint && dot(axis, turningAxis(*second)) > 0))
        return false;

    // Measured about the one centre, so that it is the sweep that the joined arc will have.
    const double sweep = first->sweep + arcAngle(*first->end - centre, end - centre);
    const bool closes = sweep > 0.5 && distance(start, end) < kSamePoint;
    if (sweep > 1 && !closes) return false;

    ObjectHeader* joined = pending.release();
    const int status = hostAddArcToList(&joined, start, centre, end, axis, closes);
    pending.reset(joined);
    return status == 0;
}

} // namespace kolvet
