// Where planes and lines meet, the common perpendicular of two lines, and distances to segments.
#include "host/geometry.h"

#include "tests/support/geometry_checks.h"

namespace {

// Checks plane, line and segment routines on small cases worked by hand, where a zero return means
// a single answer exists and nonzero means parallel or degenerate input. The planes come from a
// helper that drops the status of hostMakePlane, so a zero normal reaches the intersection call.
Plane planeAt(const Vec3& point, const Vec3& normal) {
    Plane plane;
    hostMakePlane(point, normal, plane);
    return plane;
}

TEST(Planes, MeetLinesAndEachOtherUnlessParallel) {
    const Vec3 common{1, 2, 3};
    const Plane a = planeAt(common, {0, 0, 5}), b = planeAt(common, {1, 1, 0}),
                c = planeAt(common, {1, -2, 1});
    // The normal is scaled to unit length and the offset is minus its dot product with the point:
    // -(1 * 3), not -15.
    EXPECT_DOUBLE_EQ(a.offset, -3);

    Vec3 point{};
    double t = 0;
    ASSERT_EQ(hostIntersectPlanes(a, b, c, point), 0);
    EXPECT_TRUE(isNear(point, common));
    // Opposite normals still make parallel planes, here b and its reverse.
    EXPECT_NE(hostIntersectPlanes(a, b, planeAt({}, {-2, -2, 0}), point), 0);
    EXPECT_NE(hostIntersectPlanes(a, b, planeAt({}, {}), point), 0);

    // The parameter counts in lengths of the unnormalized direction: z goes from -1 to 3 in steps
    // of 2, so t is 2.
    ASSERT_EQ(hostIntersectLinePlane({0, 0, -1}, {1, 0, 2}, a, &t, &point), 0);
    EXPECT_DOUBLE_EQ(t, 2);
    EXPECT_TRUE(isNear(point, {2, 0, 3}));
    EXPECT_NE(hostIntersectLinePlane({}, {1, 1, 0}, a, &t, &point), 0);
}

TEST(Lines, ComeNearestOnTheirCommonPerpendicular) {
    double s = 0, t = 0;
    Vec3 a{}, b{};
    ASSERT_EQ(hostNearestLinePoints({}, {2, 0, 0}, {3, 4, 1}, {0, 1, 0}, &s, &t, &a, &b), 0);
    EXPECT_DOUBLE_EQ(s, 1.5);
    EXPECT_DOUBLE_EQ(t, -4);
    EXPECT_TRUE(isNear(a, {3, 0, 0}));
    EXPECT_TRUE(isNear(b, {3, 0, 1}));
    // Directions 1e-13 apart count as parallel.
    EXPECT_NE(hostNearestLinePoints({}, {1, 0, 0}, {0, 1, 0}, {1, 1e-13, 0}, &s, &t, &a, &b), 0);
}

TEST(Segments, MeasureToTheirNearestPoint) {
    // In two dimensions z is ignored; the parameter is clamped to the segment, and is 0 for one
    // without length.
    const struct {
        int dimensions;
        Vec3 end, point;
        double parameter, distance;
    } cases[] = {
        {2, {4, 0, 9}, {1, 2, 7}, 0.25, 2},
        {3, {4, 0, 0}, {7, 0, 4}, 1, 5},
        {2, {}, {3, 4, 0}, 0, 5},
        // Segments whose squared lengths leave the doubles.
        {2, {4e200, 0, 0}, {1e200, 2, 0}, 0.25, 2},
        {3, {0, 4e-200, 4e-200}, {0, 3e-200, 1e-200}, 0.5, 0},
    };
    for (const auto& c : cases) {
        // No case expects -1, so an output left unwritten fails.
        double parameter = -1, squared = -1;
        hostGetSegmentDistance(c.dimensions, Vec3{}.data(), c.end.data(), c.point.data(), nullptr, &parameter,
                               &squared, nullptr);
        EXPECT_DOUBLE_EQ(parameter, c.parameter);
        EXPECT_DOUBLE_EQ(squared, c.distance * c.distance);
    }
}

} // namespace
