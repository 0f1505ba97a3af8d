// Builds solids out of separate faces, through the kernel's interface, for its tests and benchmarks.
#pragma once

#include "common/vec3.h"
#include "host/fennick/display.h"

#include <array>
#include <functional>
#include <stdexcept>

namespace workshop {

constexpr double kPi = std::numbers::pi;
constexpr double kUsualAngle = kPi / 9;

// Control points are not multiplied by their weights here.
struct Spline {
    int degree;
    std::vector<double> knots;
    std::vector<Vec3> points;
    std::vector<double> weights;
};

using Loop = std::vector<Spline>;

struct Patch {
    Spline u, v; // only their knots count
    std::vector<double> net;
};

// The graph of a polynomial of degree 5 at most over [0, 1], given by its coefficients from the constant up,
// as one Bezier span in parameters.
inline Spline graphOf(const std::array<double, 6>& coefficients) {
    const auto choose = [](int n, int k) {
        double ways = 1;
        for (int i = 1; i <= k; ++i) ways = ways * (n - k + i) / i;
        return ways;
    };
    Spline graph{5, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, {}, std::vector<double>(6, 1)};
    for (int j = 0; j <= 5; ++j) {
        double y = 0;
        for (int i = 0; i <= j; ++i) y += choose(j, i) / choose(5, i) * coefficients[i];
        graph.points.push_back({j / 5.0, y, 0});
    }
    return graph;
}

// The coefficients, from the constant up, of `scale` times the product of (x - root) over the roots.
inline std::array<double, 6> withRoots(double scale, std::initializer_list<double> roots) {
    std::array<double, 6> coefficients{scale};
    int degree = 0;
    for (const double root : roots) {
        ++degree;
        for (int i = degree; i >= 0; --i)
            coefficients[i] = (i > 0 ? coefficients[i - 1] : 0) - root * coefficients[i];
    }
    return coefficients;
}

inline Spline polyline(std::vector<Vec3> points) {
    Spline result{1, {0}, points, std::vector<double>(points.size(), 1)};
    for (std::size_t i = 0; i < points.size(); ++i)
        result.knots.push_back(double(i) / double(points.size() - 1));
    result.knots.push_back(1);
    return result;
}

// In a plane of constant z, anticlockwise or clockwise between two angles given in turns.
inline Spline arc(const Vec3& centre, double radius, double from = 0, double to = 1) {
    const int spans = static_cast<int>(std::ceil(4 * std::abs(to - from)));
    const double half = kPi * (to - from) / spans;
    Spline result{2, {0}, {}, {}};
    for (int i = 0; i <= 2 * spans; ++i) {
        const double weight = i % 2 ? std::cos(half) : 1, angle = 2 * kPi * from + i * half;
        result.points.push_back(centre + Vec3{std::cos(angle), std::sin(angle), 0} * (radius / weight));
        result.weights.push_back(weight);
        if (i % 2 == 0) result.knots.insert(result.knots.end(), 2, i / (2.0 * spans));
    }
    result.knots.push_back(1);
    return result;
}

inline Loop polygon(const std::vector<Vec3>& corners) {
    Loop loop;
    for (std::size_t i = 0; i < corners.size(); ++i)
        loop.push_back(polyline({corners[i], corners[(i + 1) % corners.size()]}));
    return loop;
}

inline Loop unitSquare() { return polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }

inline Patch product(const Spline& u, const Spline& v, const std::function<Vec3(Vec3, Vec3)>& combine) {
    Patch patch{u, v, {}};
    for (std::size_t i = 0; i < u.points.size(); ++i) {
        for (std::size_t j = 0; j < v.points.size(); ++j) {
            const double weight = u.weights[i] * v.weights[j];
            const Vec3 point = combine(u.points[i], v.points[j]) * weight;
            patch.net.insert(patch.net.end(), {point.x, point.y, point.z, weight});
        }
    }
    return patch;
}

inline Patch extruded(const Spline& curve, const Vec3& by) {
    return product(curve, polyline({{0, 0, 0}, by}), std::plus{});
}

inline Patch plane(const Vec3& origin, const Vec3& u, const Vec3& v) {
    return extruded(polyline({origin, origin + u}), v);
}

// About the z axis; the profile's x is the radius and its y the height.
inline Patch revolved(const Spline& profile, double from = 0, double to = 1) {
    return product(arc({}, 1, from, to), profile,
                   [](Vec3 ring, Vec3 at) { return ring * at.x + Vec3{0, 0, at.y}; });
}

inline FkAxis2Placement frame(const Vec3& origin, const Vec3& z, const Vec3& y) {
    FkAxis2Placement placement;
    placement.SetCanonical(origin, z, y);
    return placement;
}

inline void require(FkStatus status) {
    if (status != FK_SUCCESS) throw std::runtime_error("the kernel refused a step of the set-up");
}

inline FkBSplineCurve toKernel(const Spline& spline, int dimension) {
    std::vector<double> values;
    for (std::size_t i = 0; i < spline.points.size(); ++i) {
        for (int axis = 0; axis < dimension; ++axis)
            values.push_back(spline.points[i][axis] * spline.weights[i]);
        values.push_back(spline.weights[i]);
    }
    FkBSplineCurve curve(dimension);
    require(curve.SetExpert(dimension, spline.degree, FK_CURVE_FORM_UNSPECIFIED, FK_END_KNOTS_GIVEN,
                            int(spline.knots.size()), spline.knots.data(), FK_POINTS_HOMOGENEOUS,
                            dimension + 1, values.data()));
    return curve;
}

inline FkBSplineSurface toKernel(const Patch& patch) {
    FkBSplineSurface surface;
    require(surface.SetExpert(patch.u.degree, patch.v.degree, FK_SURFACE_FORM_UNSPECIFIED, FK_END_KNOTS_GIVEN,
                              int(patch.u.knots.size()), patch.u.knots.data(), int(patch.v.knots.size()),
                              patch.v.knots.data(), FK_POINTS_HOMOGENEOUS, 4 * int(patch.v.points.size()), 4,
                              patch.net.data()));
    return surface;
}

inline FkStatus trim(FkBrep& brep, const Patch& patch, const std::vector<Loop>& loops) {
    std::vector<FkBSplineCurve> owned;
    FkTA<unsigned long> counts;
    for (const Loop& loop : loops) {
        counts.push_back(loop.size());
        for (const Spline& spline : loop) owned.push_back(toKernel(spline, 2));
    }
    FkTA<FkBSplineCurve*> curves;
    for (FkBSplineCurve& curve : owned) curves.push_back(&curve);
    FkBSplineSurface* surface = nullptr;
    require(toKernel(patch).CopyAndAddAnalytics(brep.GetContext(), surface));
    const FkStatus status = FkTrimmingTools::TrimSurfaceWithParameterSpaceCurves(
        brep.GetContext(), brep.GetInfiniteRegion(), 1e-5, counts, curves,
        FkTA<FkOrientation>(curves.size(), FK_SAME), {}, surface, surface->GetNaturalUVDomain(), FK_SAME,
        true, false);
    if (status != FK_SUCCESS) delete surface;
    return status;
}

// One face, with its creases as edges.
inline void addFace(FkBrep& brep, const Patch& patch, const std::vector<Loop>& loops = {unitSquare()}) {
    FkBrep single(brep.GetContext());
    require(trim(single, patch, loops));
    FkTA<FkFace*> faces, pieces;
    single.GetFaces(faces);
    require(single.SubdivideFaceAtDiscontinuities(faces.front(), FK_C1, pieces));
    require(brep.MergeBrep(single, FK_MERGE_MOVE));
}

using Maker = std::function<void(FkBrep&)>;

inline Maker placed(const Maker& maker, const FkAxis2Placement& placement) {
    return [=](FkBrep& brep) {
        FkBrep part(brep.GetContext());
        maker(part);
        require(part.Transform(placement));
        require(brep.MergeBrep(part, FK_MERGE_MOVE));
    };
}

inline Maker moved(const Maker& maker, const Vec3& offset) {
    return placed(maker, frame(offset, {0, 0, 1}, {0, 1, 0}));
}

inline Maker both(const Maker& first, const Maker& second) {
    return [=](FkBrep& brep) {
        first(brep);
        second(brep);
    };
}

inline Maker sheet(const Patch& patch, const std::vector<Loop>& loops = {unitSquare()}) {
    return [=](FkBrep& brep) { addFace(brep, patch, loops); };
}

// The first `sides` sides of a box; opposite sides face the same way, so half of them face inwards.
inline Maker box(const Vec3& low, const Vec3& size, int sides = 6) {
    return [=](FkBrep& brep) {
        const Vec3 spans[] = {{size.x, 0, 0}, {0, size.y, 0}, {0, 0, size.z}};
        for (int side = 0; side < sides; ++side) {
            const int axis = side / 2;
            addFace(brep,
                    plane(low + spans[axis] * (side % 2), spans[(axis + 1) % 3], spans[(axis + 2) % 3]));
        }
    };
}

// A disc about the z axis, whose rim is three arcs that start away from any seam.
inline Maker disc(double radius, double z) {
    const Vec3 centre{0.5, 0.5, 0};
    return sheet(plane({-2 * radius, -2 * radius, z}, {4 * radius, 0, 0}, {0, 4 * radius, 0}),
                 {{arc(centre, 0.25, 0.1, 0.4), arc(centre, 0.25, 0.4, 0.9), arc(centre, 0.25, 0.9, 1.1)}});
}

inline Maker tube(double radius, double low, double high) {
    return sheet(revolved(polyline({{radius, low, 0}, {radius, high, 0}})));
}

inline Maker cylinder(double radius, double height) {
    return both(tube(radius, 0, height), both(disc(radius, 0), disc(radius, height)));
}

inline Maker cone(double radius, double height) {
    return both(sheet(revolved(polyline({{0, height, 0}, {radius, 0, 0}}))), disc(radius, 0));
}

inline Patch spherePatch(double radius) { return revolved(arc({}, radius, -0.25, 0.25)); }
inline Maker sphere(double radius) { return sheet(spherePatch(radius)); }
inline Maker torus(double major, double minor) { return sheet(revolved(arc({major, 0, 0}, minor, 1, 0))); }

// 2 by 2 by 1 about the z axis, drilled along it.
inline Maker drilledBlock(double radius) {
    Maker all = both(box({-1, -1, 0}, {2, 2, 1}, 4), tube(radius, 0, 1));
    for (const double z : {0, 1})
        all = both(all, sheet(plane({-1, -1, z}, {2, 0, 0}, {0, 2, 0}),
                              {unitSquare(), {arc({0.5, 0.5, 0}, radius / 2, 0.3 * z, 0.3 * z + 1)}}));
    return all;
}

} // namespace workshop
