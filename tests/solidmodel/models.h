// Solids made of separate surface objects, for the tests and the benchmark of the solid-model interface.
#pragma once

#include "common/matrix4.h"
#include "common/script_values.h"
#include "solidmodel/quorlin.h"
#include "spline/spline.h"
#include "standin/orvane/objects.h"
#include "tests/fennick/workshop.h"

namespace models {

using workshop::arc, workshop::polyline, workshop::plane, workshop::revolved, workshop::kPi;
using workshop::Patch, workshop::Spline;

// New objects, which their first holder comes to own.
using Objects = std::vector<ObjectHeader*>;

// The first list comes in by value and is extended and returned, so neither of the caller's lists
// changes. The objects themselves are shared, not copied: the sum and its two parts hold the same
// pointers.
inline Objects operator+(Objects first, const Objects& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline Held<ObjectList> listOf(const Objects& objects) { return Held(standin::makeList(objects)); }

// The coordinates go to MakeSpline already multiplied by their weights, one row for each axis. A
// point at x = 2 with weight 0.5 is passed as x = 1 beside the weight 0.5.
inline SplineRec* splineOf(const Spline& spline) {
    std::vector<double> rows[3];
    for (std::size_t i = 0; i < spline.points.size(); ++i)
        for (int axis = 0; axis < 3; ++axis) rows[axis].push_back(spline.points[i][axis] * spline.weights[i]);
    // With every weight exactly 1, null is passed in place of the weights, which makes the spline
    // a non-rational one.
    const bool rational = std::ranges::any_of(spline.weights, [](double weight) { return weight != 1; });
    return MakeSpline(spline.degree + 1, int(spline.points.size()), 0, rows[0].data(), rows[1].data(),
                      rows[2].data(), rational ? spline.weights.data() : nullptr, spline.knots.data());
}

inline ObjectHeader* line(const Vec3& from, const Vec3& to) { return hostMakeLineObject(from, to); }

inline Objects polygon(const std::vector<Vec3>& corners) {
    Objects sides;
    // The remainder closes the loop: after the last corner comes the first, so four corners give
    // four sides. Do not repeat the first corner at the end of the list, as that would add a side
    // of no length.
    for (std::size_t i = 0; i < corners.size(); ++i)
        sides.push_back(line(corners[i], corners[(i + 1) % corners.size()]));
    return sides;
}

inline Objects unitSquare() { return polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }

// The centre of the unit square, and so of a patch's parameters when they run from 0 to 1.
// Trimming circles are placed about it.
constexpr Vec3 kMiddle{0.5, 0.5, 0};

// The second argument is a point on the circle, here straight along x from the centre. A radius of
// 0.2 gives (0.7, 0.5, 0), which the loop tests expect as the circle's start.
inline ObjectHeader* circle(double radius) {
    return hostMakeCircle(kMiddle, kMiddle + Vec3{radius, 0, 0}, {0, 0, 1});
}

// The loops are the outer boundary and then the holes; their curves are used up.
inline SkeldaObject* surface(const Patch& patch, const std::vector<Objects>& loops = {}) {
    std::vector<Vec3> points;
    std::vector<double> weights;
    // The net is one flat array of four numbers a point, the weight last, while the surface call
    // wants points and weights apart.
    for (std::size_t i = 0; i < patch.net.size(); i += 4) {
        points.push_back(toVec3(&patch.net[i]));
        weights.push_back(patch.net[i + 3]);
    }
    if (std::ranges::count(weights, 1.0) == std::ssize(weights)) weights.clear();
    SkeldaObject* made = nullptr;
    skeldaMakeSurface(patch.u.degree + 1, patch.v.degree + 1, int(patch.u.points.size()),
                      int(patch.v.points.size()), points.data(), weights.empty() ? nullptr : weights.data(),
                      patch.u.knots.data(), patch.v.knots.data(), 0, 0, &made);
    // An untrimmed surface ends here, so an empty list of loops and a list with an outer boundary
    // take different paths.
    if (loops.empty()) return made;

    // Entry 0 is a placeholder, null with a count of 0, and the real loops start at entry 1. The
    // number passed on includes it: a boundary and one hole make 3.
    std::vector<ObjectHeader* const*> curves{nullptr};
    std::vector<int> counts{0};
    for (const Objects& loop : loops) {
        curves.push_back(loop.data());
        counts.push_back(int(loop.size()));
    }
    skeldaSetTrimLoops(made, curves.data(), counts.data(), int(curves.size()));
    // The caller's references end here, so a curve must not appear in two loops, nor be used after
    // this call.
    for (const Objects& loop : loops)
        for (ObjectHeader* curve : loop) release(curve);
    return made;
}

// Its points are its parameters.
inline SkeldaObject* unitSheet(const std::vector<Objects>& loops = {}) {
    return surface(plane({}, {1, 0, 0}, {0, 1, 0}), loops);
}

// Its boundary does not close.
inline SkeldaObject* brokenSheet() { return unitSheet({{line({}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0})}}); }

// The first `sides` sides of a box; half of them face inwards.
inline Objects box(const Vec3& low, const Vec3& size, int sides = 6) {
    const Vec3 spans[] = {{size.x, 0, 0}, {0, size.y, 0}, {0, 0, size.z}};
    Objects faces;
    for (int side = 0; side < sides; ++side) {
        // Sides go in pairs, low and then high, for x, y and z. Side 3 has axis 1 and is moved by
        // the y span, lying along z and x. Both of a pair take their spans in the same cyclic
        // order, so their normals agree, and with positive sizes the low one points into the box.
        const int axis = side / 2;
        faces.push_back(
            surface(plane(low + spans[axis] * (side % 2), spans[(axis + 1) % 3], spans[(axis + 2) % 3])));
    }
    return faces;
}

inline Objects unitCube(int sides = 6) { return box({}, {1, 1, 1}, sides); }

// The round shapes stand on the z axis. A disc's rim is two arcs that start away from any seam.
inline SkeldaObject* disc(double radius, double z) {
    // The square is four radii wide and centred on the axis, so the trimming radius 0.25 in
    // parameters is one radius in space, whatever the radius is.
    return surface(plane({-2 * radius, -2 * radius, z}, {4 * radius, 0, 0}, {0, 4 * radius, 0}),
                   {{splineOf(arc(kMiddle, 0.25, 0.1, 0.4)), splineOf(arc(kMiddle, 0.25, 1.1, 0.4))}});
}

// The profile is drawn flat: its x is the distance from the axis, and its y becomes the height
// along z.
inline SkeldaObject* tube(double radius, double low, double high) {
    return surface(revolved(polyline({{radius, low, 0}, {radius, high, 0}})));
}

inline SkeldaObject* sphere(double radius) { return surface(workshop::spherePatch(radius)); }

inline Objects cylinder(double radius, double height) {
    return {tube(radius, 0, height), disc(radius, 0), disc(radius, height)};
}

// The profile starts on the axis, so that end of the surface shrinks to the tip, and only the base
// needs a disc.
inline Objects cone(double radius, double height) {
    return {surface(revolved(polyline({{0, height, 0}, {radius, 0, 0}}))), disc(radius, 0)};
}

// An outer and an inner half.
inline Objects torus(double major, double minor) {
    return {surface(revolved(arc({major, 0, 0}, minor, -0.25, 0.25))),
            surface(revolved(arc({major, 0, 0}, minor, 0.75, 0.25)))};
}

// 2 by 2 by 1.
inline Objects drilledBlock(double radius) {
    // Four sides of the box leave out both z faces, which are added below with a hole in each.
    Objects faces = box({-1, -1, 0}, {2, 2, 1}, 4) + Objects{tube(radius, 0, 1)};
    // The caps are 2 wide over parameters from 0 to 1, so lengths halve: a hole of radius 0.5 is
    // trimmed at 0.25.
    for (const double z : {0, 1})
        faces.push_back(
            surface(plane({-1, -1, z}, {2, 0, 0}, {0, 2, 0}), {unitSquare(), {circle(radius / 2)}}));
    return faces;
}

// The host writes each result back into its slot of this copy of the list. Go on with the returned
// list, since the caller's own still holds the earlier pointers.
inline Objects transformed(Objects objects, const Matrix4& matrix) {
    for (ObjectHeader*& object : objects) hostTransformObject(object, matrix, &object, kNoFeedback);
    return objects;
}

// It is in the drawing.
inline VolumeObject* volumeOf(const Objects& surfaces) {
    // The result is left on the operand stack and popped here. The popped value lasts only for the
    // statement, so the returned pointer relies on the drawing to keep the object.
    volumeMake(nullptr, listOf(surfaces).get(), nullptr);
    return static_cast<VolumeObject*>(OwnedValue::pop()->object);
}

inline ClumpObject* clumpOf(const Objects& members) {
    ObjectList* grouped = nullptr;
    hostGroupObjectList(listOf(members).get(), 0, &grouped);
    return static_cast<ClumpObject*>(takeLastMember(grouped));
}

// One B-rep of the surfaces, by way of one for each.
inline std::unique_ptr<FkBrep> merged(const Objects& surfaces, int flags = kSewResult) {
    // The list holds the surfaces while the B-reps are made and lets them go on return, so the
    // caller must not use them afterwards.
    const Held<ObjectList> held = listOf(surfaces);
    std::vector<FkBrep*> parts;
    // Each call fills a new null slot at the end of the vector. The slot's address is good for
    // that call only, as the next one may move the storage.
    for (ObjectHeader* object : surfaces)
        qwMakeBrepTrimmed(static_cast<SkeldaObject*>(object), &parts.emplace_back());
    BrepVector vector{nullptr, parts.data(), parts.data() + parts.size()};
    Progress progress{};
    return std::unique_ptr<FkBrep>(qwMakeOneBrepFromSeveral(&progress, &vector, flags));
}

} // namespace models
