// Points, directed lines and circles in the plane, and where they meet.
#pragma once

#include <cmath>
#include <numbers>
#include <optional>

namespace cazmer {

// Lengths that differ by less are equal. It is absolute: finer than what is drawn, in inches or millimetres.
constexpr double PAR_TOL = 0.001;
// The same for directions, as a sine: over 100 units it amounts to PAR_TOL.
constexpr double PAR_RTOL = 1e-5;

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

struct Vec2 {
    double x = 0, y = 0;

    bool operator==(const Vec2&) const = default;
};

constexpr Vec2 toVec2(const double* xy) { return {xy[0], xy[1]}; }

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
constexpr Vec2 operator/(Vec2 a, double s) { return {a.x / s, a.y / s}; }
constexpr Vec2& operator+=(Vec2& a, Vec2 b) { return a = a + b; }

constexpr double vDot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b points to the left of a.
constexpr double vCross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// A quarter turn anticlockwise.
constexpr Vec2 vPerp2(Vec2 a) { return {-a.y, a.x}; }
constexpr Vec2 midpoint(Vec2 a, Vec2 b) { return 0.5 * (a + b); }
inline double vLen2(Vec2 a) { return std::sqrt(vDot2(a, a)); }
inline double distance(Vec2 a, Vec2 b) { return vLen2(a - b); }

// The unit vector; a zero vector stays zero.
inline Vec2 vNorm2(Vec2 a) {
    const double length = vLen2(a);
    return length > 0 ? a / length : a;
}

// Angles are in radians, anticlockwise from the x axis.
inline double angleOf(Vec2 a) { return std::atan2(a.y, a.x); }
inline Vec2 unitAt(double angle) { return {std::cos(angle), std::sin(angle)}; }

inline Vec2 turned(Vec2 a, double angle) { return std::cos(angle) * a + std::sin(angle) * vPerp2(a); }

// The same direction as an angle in [from, from + 2 pi).
double wrapAngle(double angle, double from);

inline bool isNegligible(double length) { return std::abs(length) < PAR_TOL; }
// Coincidence, by the sum of the differences.
inline bool eq2(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) < PAR_TOL; }
// For unit vectors, pointing either way.
inline bool areParallel(Vec2 a, Vec2 b) { return std::abs(vCross2(a, b)) < PAR_RTOL; }

// The points p with normal . p + c = 0. The normal has length 1 and points to the left of the direction.
struct Line {
    Vec2 normal;
    double c = 0;
};

// The x axis, from which angles to the horizontal are measured.
constexpr Line HORIZ_REF{{0, 1}, 0};

constexpr Line operator-(const Line& line) { return {-line.normal, -line.c}; }
constexpr Line flippedIf(bool flip, const Line& line) { return flip ? -line : line; }
constexpr Line lineWithNormal(Vec2 normal, Vec2 through) { return {normal, -vDot2(normal, through)}; }
// The parallel at a distance to the left.
constexpr Line shifted(const Line& line, double left) { return {line.normal, line.c - left}; }

// The distance of p, positive to the left.
constexpr double lnEval(const Line& line, Vec2 p) { return vDot2(line.normal, p) + line.c; }
constexpr Vec2 lnDir(const Line& line) { return {line.normal.y, -line.normal.x}; }
// The point nearest to the origin.
constexpr Vec2 lnFoot(const Line& line) { return -line.c * line.normal; }

// Scales the equation so that the normal has length 1; a zero normal stays zero.
Line lnNorm(const Line& line);
// The line from p towards q; none when only rounding parts them.
std::optional<Line> lnThru(Vec2 p, Vec2 q);
// None for parallels.
std::optional<Vec2> lnMeet(const Line& first, const Line& second);

struct Circle {
    Vec2 centre;
    double radius = 0;

    Vec2 at(double angle) const { return centre + radius * unitAt(angle); }
    // The distance of p, positive outside.
    double gapTo(Vec2 p) const { return distance(p, centre) - radius; }
};

// The two solutions of a construction. They are equal where the curves touch within PAR_TOL.
struct Solutions {
    Vec2 first, second;
};

// The first is the earlier along the line.
std::optional<Solutions> lnCircle(const Line& line, const Circle& circle);
// The first is to the left of the direction from a's centre to b's. None for concentric circles.
std::optional<Solutions> circlesMeet(const Circle& a, const Circle& b);

struct Box {
    Vec2 min, max;
};

Box box2(Vec2 p, Vec2 q);
// True also across a gap of less than PAR_TOL.
bool boxOverlap(const Box& a, const Box& b);

} // namespace cazmer
