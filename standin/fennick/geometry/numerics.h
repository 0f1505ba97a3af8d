// Small numerical tools that all of the kernel uses.
#pragma once

#include "common/vec3.h"
#include "host/fennick/geometry.h"

#include <array>
#include <span>
#include <vector>

namespace fennick {

using Interval = FkExtent1d;

constexpr double kDegree = std::numbers::pi / 180;

// A homogeneous point, or a row of four numbers.
struct Vec4 {
    Vec3 xyz{};
    double w = 0;

    Vec3 projected() const { return xyz / w; }
};

constexpr Vec4 operator+(const Vec4& a, const Vec4& b) { return {a.xyz + b.xyz, a.w + b.w}; }
constexpr Vec4 operator*(const Vec4& a, double s) { return {a.xyz * s, a.w * s}; }
constexpr Vec4& operator+=(Vec4& a, const Vec4& b) { return a = a + b; }

template <class Container>
int countOf(const Container& container) {
    return static_cast<int>(container.size());
}

constexpr double width(const Interval& range) { return range.max - range.min; }
constexpr double middle(const Interval& range) { return (range.min + range.max) / 2; }
constexpr double clampTo(const Interval& range, double t) { return std::clamp(t, range.min, range.max); }

// Surface parameters and projections are Vec3 with z = 0.
constexpr Vec3 flat(const Vec3& a) { return {a.x, a.y, 0}; }
constexpr Vec3 scaled(const Vec3& a, const Vec3& by) { return {a.x * by.x, a.y * by.y, a.z * by.z}; }

// Twice the area of the triangle's projection; positive when it runs anticlockwise.
constexpr double orientation(const Vec3& a, const Vec3& b, const Vec3& c) { return crossXY(b - a, c - a); }

// Whether the projections of ab and cd cross at a point inside both.
constexpr bool segmentsCross(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    return orientation(a, b, c) * orientation(a, b, d) < 0 && orientation(c, d, a) * orientation(c, d, b) < 0;
}

// In radians; 0 if either vector is zero.
inline double angleBetween(const Vec3& a, const Vec3& b) {
    const double sine = length(cross(a, b));
    const double cosine = dot(a, b);
    return sine == 0 && cosine == 0 ? 0 : std::atan2(sine, cosine);
}

// Where the segment ab comes closest to the point, from 0 at a to 1 at b.
inline double fractionAlong(const Vec3& point, const Vec3& a, const Vec3& b) {
    const double squared = distanceSquared(a, b);
    return squared > 0 ? std::clamp(dot(point - a, b - a) / squared, 0.0, 1.0) : 0;
}

inline double distanceToSegment(const Vec3& point, const Vec3& a, const Vec3& b) {
    return distance(point, lerp(a, b, fractionAlong(point, a, b)));
}

// The closed polygon's normal, as long as its area.
inline Vec3 vectorArea(std::span<const Vec3> corners) {
    Vec3 sum{};
    for (std::size_t i = 2; i < corners.size(); ++i)
        sum += cross(corners[i - 1] - corners[0], corners[i] - corners[0]) / 2;
    return sum;
}

// Distances below this, near the point, are rounding, among things of about `unit` size: points in space, or
// parameters, which may span far more or far less than the surface they place.
inline double noiseAt(const Vec3& point, double unit = 1) { return 1e-13 * (unit + maxNorm(point)); }

// Two computations of one place, each of a few dozen rounded products, agree to within this many times the
// noise there: where Newton's method has arrived on a curve or a plane, or a control point reproduces one.
constexpr double kComputedNoise = 100;
// The same where one side blends the rows of a surface's control points, or the two sides of a knot are
// each worked out from a span of their own.
constexpr double kBlendedNoise = 1e3;

// Whether rounding anywhere in the box stays below the tolerance. Beyond it, which of two things is in front,
// or where they meet, is noise.
inline bool isWithinReach(const Bounds& box, double tolerance) {
    return noiseAt(box.min) <= tolerance && noiseAt(box.max) <= tolerance;
}

// The box around the points, of which there is at least one.
inline Bounds boxAround(std::span<const Vec3> points) {
    Bounds box = boundsOf(points.front());
    for (const Vec3& point : points) extend(box, point);
    return box;
}

inline Bounds boxAround(const Vec3& a, const Vec3& b) { return boxAround(std::array{a, b}); }

constexpr Bounds widened(const Bounds& box, double margin) {
    return {box.min - Vec3{margin, margin, margin}, box.max + Vec3{margin, margin, margin}};
}

constexpr Bounds flat(const Bounds& box) { return {flat(box.min), flat(box.max)}; }

constexpr bool overlap(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

constexpr Vec3 clampTo(const Bounds& box, const Vec3& point) {
    return {std::clamp(point.x, box.min.x, box.max.x), std::clamp(point.y, box.min.y, box.max.y),
            std::clamp(point.z, box.min.z, box.max.z)};
}

inline double diagonal(const Bounds& box) { return distance(box.min, box.max); }

// The breaks, with each gap between them divided evenly.
inline std::vector<double> subdivided(std::span<const double> breaks, int parts) {
    std::vector<double> result{breaks.front()};
    for (std::size_t i = 1; i < breaks.size(); ++i)
        for (int part = 1; part <= parts; ++part)
            result.push_back(std::lerp(breaks[i - 1], breaks[i], double(part) / parts));
    return result;
}

// The range's ends and, in order between them, those values that are more than `gap` from their neighbours.
inline std::vector<double> breaksOf(const Interval& range, std::vector<double> values, double gap) {
    std::ranges::sort(values);
    std::vector<double> breaks{range.min};
    for (const double value : values)
        if (value - breaks.back() > gap && range.max - value > gap) breaks.push_back(value);
    breaks.push_back(range.max);
    return breaks;
}

// A zero of f between a and b, by the Illinois method. Without a change of sign, the end nearer to zero.
template <class Function>
double findRoot(const Function& f, double a, double b) {
    double fa = f(a), fb = f(b);
    if (!(fa * fb < 0)) return std::abs(fa) <= std::abs(fb) ? a : b;
    const double precision = 1e-13 * std::abs(b - a);
    for (int round = 0; round < 60; ++round) {
        const double step = fb * (a - b) / (fb - fa);
        const double next = b + step, fNext = f(next);
        if (fNext == 0 || std::abs(step) <= precision) return next;
        if (fNext * fb < 0) {
            a = b;
            fa = fb;
        } else {
            fa /= 2;
        }
        b = next;
        fb = fNext;
    }
    return b;
}

// The integral of f from the first break to the last, by four-point Gauss rules between the breaks.
template <class Function>
double integrate(const Function& f, std::span<const double> breaks) {
    constexpr double kRule[2][2] = {{0.3399810435848563, 0.6521451548625461},
                                    {0.8611363115940526, 0.3478548451374538}};
    double sum = 0;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const double centre = (breaks[i - 1] + breaks[i]) / 2, half = (breaks[i] - breaks[i - 1]) / 2;
        for (const auto& [node, weight] : kRule)
            sum += half * weight * (f(centre - half * node) + f(centre + half * node));
    }
    return sum;
}

} // namespace fennick
