// Short makers for the tests of the host's own classes.
#pragma once

#include "common/matrix4.h"
#include "common/objects.h"
#include "host/curves.h"
#include "host/ellipse.h"
#include "host/shapes.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/objects.h"
#include "tests/support/host_test.h"

// Being inline, this is one object however many test files include the header, so the loader is
// handed over once per program.
inline const ModuleSetUp loadSplines([] { standin::loadModule("spline"); });

constexpr Vec3 kUp{0, 0, 1};

inline Owned<> line(const Vec3& start, const Vec3& end) { return Owned<>(hostMakeLineObject(start, end)); }

inline Owned<> arc(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal = kUp) {
    return Owned<>(hostMakeArcObject(start, centre, end, normal));
}

// The circle starts at the centre plus the radius along x, whatever the normal: radius 3 about the
// origin gives (3, 0, 0).
inline Owned<> circle(const Vec3& centre, double radius, const Vec3& normal = kUp) {
    return Owned<>(hostMakeCircle(centre, centre + Vec3{radius, 0, 0}, normal));
}

// The angles are in turns.
inline Owned<> ellipse(const Vec3& centre, double a, double b, double start = 0, double end = 1) {
    // A start of 0.125 and an end of 0.625 span half a turn, from pi/4 to 5pi/4.
    return Owned<>(ellipseMake(kEllipseByAxes, centre, {a, 0, 0}, {0, b, 0}, start * kRadiansPerTurn,
                               end * kRadiansPerTurn));
}

inline Owned<> splineOf(const Owned<>& curve) {
    ObjectHeader* spline = nullptr;
    // A failed expectation doesn't stop the test, so the pointer starts as null to keep the return
    // defined.
    EXPECT_EQ(hostApproxBySpline(curve.get(), 0.001, &spline), 0);
    return Owned<>(spline);
}

template <class... Object>
Owned<ObjectList> listOf(Object... objects) {
    // Braces evaluate left to right, so the list keeps the argument order. At least one object is
    // needed, since an array can't be empty.
    ObjectHeader* const members[] = {objects.release()...};
    return Owned<ObjectList>(standin::makeList(members));
}

inline Vec3 pointOn(const Owned<>& curve, double t) {
    Vec3 point{};
    EXPECT_EQ(hostEvalCurvePoint(curve.get(), t, point), 0);
    return point;
}

inline void transform(Owned<>& object, const Matrix4& matrix) {
    // Ownership is let go first because the transform may put another object in result, as when a
    // stretched circle becomes an ellipse; reset then takes whichever is there.
    ObjectHeader* result = object.release();
    EXPECT_EQ(hostTransformObject(result, matrix, &result, kNoFeedback), 0);
    object.reset(result);
}

// Turns every coordinate plane out of itself, and moves it off the origin.
inline Matrix4 tilt() {
    return concatenate(rotationMatrix({1, 2, 3}, 0.17), translationMatrix({40, -7, 12}));
}
