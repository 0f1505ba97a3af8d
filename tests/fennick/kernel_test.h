// The fixture of the kernel's tests, and the measures that they judge its results by.
#pragma once

#include "standin/fennick/inspection.h"
#include "tests/fennick/workshop.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace workshop {

// Gathers a mesh for measuring. The vectors grow in step, so one index means the same triangle in
// all three.
struct Triangles final : FkPolygonOutputCallback {
    std::vector<std::array<Vec3, 3>> corners, normals, parameters; // parameters: of the surface, as (u, v, 0)

    FkStatus OutputPolygon(FkPolygonKind, int count, const Vec3* points, const Vec3* directions,
                           const Vec3* places, const FkBSplineSurface*) override {
        // ASSERT would need a void function. A wrong count is only recorded, and three points are
        // read regardless.
        EXPECT_EQ(count, 3);
        corners.push_back({points[0], points[1], points[2]});
        normals.push_back({directions[0], directions[1], directions[2]});
        parameters.push_back({places[0], places[1], places[2]});
        return FK_SUCCESS;
    }

    // The vector area: its length is the area, and it points to the side from which the corners
    // run counterclockwise. (0,0,0), (1,0,0), (0,1,0) give (0, 0, 0.5).
    static Vec3 areaOf(const std::array<Vec3, 3>& triangle) {
        return cross(triangle[1] - triangle[0], triangle[2] - triangle[0]) / 2;
    }

    double area() const {
        double sum = 0;
        for (const auto& triangle : corners) sum += length(areaOf(triangle));
        return sum;
    }

    // Sums signed tetrahedra between the origin and the triangles. This is the volume only of a
    // closed mesh, and comes out negative if the triangles face inwards.
    double volume() const {
        double sum = 0;
        for (const auto& triangle : corners) sum += dot(triangle[0], areaOf(triangle)) / 3;
        return sum;
    }

    struct Topology {
        int unpairedSides = 0; // not met exactly once by a side that runs the other way
        int euler = 0;
    };

    Topology topology() const {
        std::map<std::array<double, 3>, int> numbers;
        // Corners are one vertex only if their coordinates are exactly equal, so the slightest gap
        // between faces shows up as unpaired sides.
        const auto number = [&](const Vec3& p) {
            return numbers.try_emplace({p.x, p.y, p.z}, numbers.size()).first->second;
        };
        std::multiset<std::pair<int, int>> sides;
        for (const auto& triangle : corners)
            for (int i = 0; i < 3; ++i) sides.emplace(number(triangle[i]), number(triangle[(i + 1) % 3]));
        // In a closed mesh each edge is two sides, hence the half: a tetrahedron gives 4 + 4 - 12
        // / 2 = 2.
        Topology result{0, int(numbers.size() + corners.size()) - int(sides.size() / 2)};
        for (const auto& [a, b] : sides) result.unpairedSides += sides.count({b, a}) != 1;
        return result;
    }
};

inline FkTess tessellator(FkContext& context, double chord, double angle, double edge = 0,
                          double aspect = 0) {
    return {context, {0, chord, angle, edge, 1e-5, 0}, {chord, angle, edge, 0, 0.001, aspect}};
}

inline Triangles trianglesOf(const FkBrep& brep, double chord, double angle = 20, double edge = 0,
                             double aspect = 0) {
    FkTess tess = tessellator(brep.GetContext(), chord, angle, edge, aspect);
    EXPECT_EQ(tess.DoTessellation(brep), FK_SUCCESS);
    Triangles triangles;
    EXPECT_EQ(tess.OutputPolygons(triangles), FK_SUCCESS);
    return triangles;
}

inline double lengthOf(const FkCurve& curve) {
    return curve.ApproximateLength(curve.GetNaturalInterval(), 5);
}

// Gives steps + 1 points, both ends included, even in the parameter but not in length. steps must
// be at least 1, or the division yields NaN.
inline std::vector<Vec3> samplesOf(const FkCurve& curve, int steps = 37) {
    const auto [from, to] = curve.GetNaturalInterval();
    std::vector<Vec3> points(steps + 1);
    for (int i = 0; i <= steps; ++i) curve.EvaluatePoint(std::lerp(from, to, double(i) / steps), points[i]);
    return points;
}

inline FkTA<FkEdge*> edgesOf(const FkBrep& brep) {
    FkTA<FkEdge*> edges;
    brep.GetAll(edges);
    return edges;
}

inline void sew(FkBrep& brep) {
    FkSewCallBack allowAll;
    ASSERT_EQ(FkSew(brep.GetTolerance(), allowAll).DoSewing(brep), FK_SUCCESS);
}

class KernelTest : public testing::Test {
protected:
    // Runs once the test body's locals are gone, so a brep kept in a static would count as a leak.
    // A test that provokes kernel errors has to take them itself.
    ~KernelTest() override {
        EXPECT_EQ(fennick::liveBlockCount(), 0u);
        EXPECT_EQ(fennick::takeErrors(), std::vector<int>{});
    }

    FkBrep make(const Maker& maker) {
        FkBrep brep(context);
        maker(brep);
        return brep;
    }

    FkContext context{1000, 200, 200, 200};
};

} // namespace workshop
