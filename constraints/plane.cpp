// The constructions of plane geometry.
#include "constraints/plane.h"

#include "constraints/cazmer.h"

#include <algorithm>

namespace cazmer {
namespace {

// A quantity this small beside those that it was computed from is rounding noise.
constexpr double kRoundingNoise = 1e-12;

constexpr double square(double x) { return x * x; }
double sumNorm(Vec2 a) { return std::abs(a.x) + std::abs(a.y); }

} // namespace

double wrapAngle(double angle, double from) {
    if (angle >= from && angle < from + kFullTurn) return angle;
    // fmod keeps the sign of its first argument, so a negative excess needs one more turn: with
    // from = 0, -pi/2 becomes 3 pi/2.
    const double excess = std::fmod(angle - from, kFullTurn);
    return from + (excess < 0 ? excess + kFullTurn : excess);
}

Line lnNorm(const Line& line) {
    const double length = vLen2(line.normal);
    return length > 0 ? Line{line.normal / length, line.c / length} : line;
}

std::optional<Line> lnThru(Vec2 p, Vec2 q) {
    const double length = distance(p, q);
    // The limit grows with the coordinates, as their rounding does. Written as a negated >, the
    // test also turns away NaN and two points at the origin.
    if (!(length > kRoundingNoise * (sumNorm(p) + sumNorm(q)))) return std::nullopt;
    return lineWithNormal(vPerp2(q - p) / length, p);
}

// The cross product of the two equations is the point in homogeneous coordinates.
std::optional<Vec2> lnMeet(const Line& first, const Line& second) {
    const Vec2 weighted = second.c * lnDir(first) - first.c * lnDir(second);
    const double weight = vCross2(first.normal, second.normal);
    // With unit normals the weight is the sine of the angle between the lines. For y = 2 and x =
    // 3, with normals (0, 1) and (1, 0), weighted is (-3, -2) and weight is -1, which gives (3,
    // 2).
    if (!(std::abs(weight) > kRoundingNoise * sumNorm(weighted))) return std::nullopt;
    return weighted / weight;
}

// Measured from the middle of the chord, so that no digits are lost far from the origin.
std::optional<Solutions> lnCircle(const Line& line, const Circle& circle) {
    const double height = lnEval(line, circle.centre);
    const Vec2 middle = circle.centre - height * line.normal;
    // Tested before the root, so that a line passing less than PAR_TOL outside the circle still
    // touches it.
    if (isNegligible(std::abs(height) - circle.radius)) return Solutions{middle, middle};

    const double halfChordSquared = square(circle.radius) - square(height);
    if (!(halfChordSquared >= 0)) return std::nullopt;
    const Vec2 halfChord = std::sqrt(halfChordSquared) * lnDir(line);
    return Solutions{middle - halfChord, middle + halfChord};
}

// The smaller circle meets the radical line at the better angle.
std::optional<Solutions> circlesMeet(const Circle& a, const Circle& b) {
    const Vec2 between = b.centre - a.centre;
    const double apartSquared = vDot2(between, between);
    const bool tooFar = square(PAR_TOL + a.radius + b.radius) < apartSquared;
    // Equal radii leave -PAR_TOL to be squared, so centres closer than PAR_TOL also count as
    // nested.
    const bool nested = apartSquared < square(std::abs(b.radius - a.radius) - PAR_TOL);
    if (tooFar || nested || apartSquared == 0) return std::nullopt;

    // The fraction of the way from a's centre to b's: radii 3 and 4 with centres 5 apart give 18 /
    // 50 = 0.36, which is 1.8 from a.
    const double along = (square(a.radius) - square(b.radius) + apartSquared) / (2 * apartSquared);
    // The normal points from a to b, so the line runs towards the right of that direction, and the
    // point that lnCircle puts first is the left one.
    const Line radical = lineWithNormal(vNorm2(between), a.centre + along * between);
    return lnCircle(radical, std::abs(a.radius) < std::abs(b.radius) ? a : b);
}

Box box2(Vec2 p, Vec2 q) {
    return {{std::min(p.x, q.x), std::min(p.y, q.y)}, {std::max(p.x, q.x), std::max(p.y, q.y)}};
}

bool boxOverlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x + PAR_TOL && b.min.x < a.max.x + PAR_TOL && a.min.y < b.max.y + PAR_TOL &&
           b.min.y < a.max.y + PAR_TOL;
}

} // namespace cazmer

using namespace cazmer;

double* vSet2(double x, double y, double out[2]) {
    out[0] = x;
    out[1] = y;
    return out;
}

// Answers 0 with both points written, or 1 with the outputs untouched. The centres are read before
// anything is written, so an output may share an array with a centre.
int crCrPtPt(const double c1[2], double r1, const double c2[2], double r2, double out1[2], double out2[2]) {
    const std::optional<Solutions> points = circlesMeet({toVec2(c1), r1}, {toVec2(c2), r2});
    if (!points) return 1;
    vSet2(points->first.x, points->first.y, out1);
    vSet2(points->second.x, points->second.y, out2);
    return 0;
}
