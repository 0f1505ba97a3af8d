// The geometry that arcs and ellipses share.
#include "standin/orvane/shapes/conic.h"

#include "standin/orvane/shapes/basics.h"

#include <limits>
#include <optional>

namespace standin {
namespace {

// Rotations that other programs wrote with six decimals distort a circle this much, and it should stay a
// circle.
constexpr double kCircularity = 4e-6;

// Chord heights as fractions of the radius: the one taken when none is asked for, and the least that is
// given.
constexpr double kDefaultChordHeight = 1e-6;
constexpr double kLeastChordHeight = 1e-10;

// No point of a conic whose centre and axes stay within this, coordinate by coordinate, lies further from
// the origin than three times it: its axis ends and its box are finite without being worked out.
constexpr double kSurelyHeld = 1e300;

bool isWithin(const Vec3& a, double limit) {
    return std::abs(a.x) <= limit && std::abs(a.y) <= limit && std::abs(a.z) <= limit;
}

struct Axes {
    Vec3 x, y;
};

// The conic's axes, brought to about unit size together.
std::optional<Axes> axesAtUnitSize(const Conic& conic) {
    const std::optional<double> unit = unitNear(std::max(maxNorm(conic.xAxis), maxNorm(conic.yAxis)));
    if (!unit) return std::nullopt;
    return Axes{conic.xAxis / *unit, conic.yAxis / *unit};
}

// From the centre to the point at an angle.
Vec3 radiusVector(const Conic& conic, double turns) {
    double cosine, sine;
    hostSinCos(turns, &cosine, &sine);
    return conic.xAxis * cosine + conic.yAxis * sine;
}

} // namespace

Vec3 Conic::evaluate(double t, int derivative) const {
    const double angle = start + t * sweep;
    if (derivative == 0) return centre + radiusVector(*this, angle);
    // Each differentiation advances the radius vector by a quarter turn.
    return radiusVector(*this, angle + 0.25 * derivative) * std::pow(sweep * kRadiansPerTurn, derivative);
}

Bounds Conic::bounds() const {
    Bounds box = boundsOf(evaluate(0));
    extend(box, evaluate(1));
    for (int axis = 0; axis < 3; ++axis) {
        const double highest = hostCalcArcAngle(yAxis[axis], xAxis[axis]);
        for (const double extreme : {highest, highest + 0.5}) {
            const double fromStart = extreme - start;
            if (fromStart - std::floor(fromStart) <= sweep)
                extend(box, centre + radiusVector(*this, extreme));
        }
    }
    return box;
}

std::optional<Bounds> Conic::sureHull() const {
    if (!isWithin(centre, kSurelyHeld) || !isWithin(xAxis, kSurelyHeld) || !isWithin(yAxis, kSurelyHeld))
        return std::nullopt;
    // Three times the limit, and more for the rounding of a point worked out.
    const Vec3 corner = Vec3{1, 1, 1} * (4 * kSurelyHeld);
    return Bounds{-corner, corner};
}

Conic Conic::piece(double t0, double t1) const {
    const double from = start + t0 * sweep;
    const double span = std::min(std::abs(t1 - t0) * sweep, 1.0);
    return t1 < t0 ? Conic{centre, xAxis, -yAxis, -from, span} : Conic{centre, xAxis, yAxis, from, span};
}

Conic Conic::transformed(const Matrix4& matrix) const {
    return {transformPoint(matrix, centre), transformDirection(matrix, xAxis),
            transformDirection(matrix, yAxis), start, sweep};
}

Conic Conic::startingOnXAxis() const {
    return {centre, radiusVector(*this, start), radiusVector(*this, start + 0.25), 0, sweep};
}

// Axes so small or so large that the square of their cross product vanishes or overflows are crossed at unit
// size. Axes that are nothing have no such size, and no plane.
Vec3 Conic::normal() const {
    const Vec3 across = cross(xAxis, yAxis);
    if (isPlainSquare(lengthSquared(across))) return unit(across);
    const std::optional<Axes> axes = axesAtUnitSize(*this);
    return axes ? unit(cross(axes->x, axes->y)) : Vec3{};
}

// Radii whose squares overflow cannot be compared, and the lengths and angles of such a circle not worked
// out. Axes whose squares would vanish, or lose digits below the normal doubles, are compared at unit size.
bool Conic::isCircular() const {
    std::optional<Axes> axes = Axes{xAxis, yAxis};
    if (!(std::min(lengthSquared(xAxis), lengthSquared(yAxis)) > kLeastPlainSquare))
        axes = axesAtUnitSize(*this);
    if (!axes) return false;
    const auto& [x, y] = *axes;
    const double xSquared = lengthSquared(x), ySquared = lengthSquared(y);
    if (!std::isfinite(xSquared) || !std::isfinite(ySquared)) return false;
    const double allowed = kCircularity * xSquared;
    return std::abs(xSquared - ySquared) <= allowed && std::abs(dot(x, y)) <= allowed;
}

bool Conic::staysRoundUnder(const Matrix4& matrix) const {
    double largest = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) largest = std::max(largest, std::abs(matrix(row, column)));
    const std::optional<Axes> axes = axesAtUnitSize(*this);
    const std::optional<double> mapUnit = unitNear(largest);
    if (!axes || !mapUnit) return false;
    const Matrix4 linear = frameMatrix(columnOf(matrix, 0) / *mapUnit, columnOf(matrix, 1) / *mapUnit,
                                       columnOf(matrix, 2) / *mapUnit, {});
    return Conic{{}, transformDirection(linear, axes->x), transformDirection(linear, axes->y), start, sweep}
        .isCircular();
}

bool Conic::isBelowNormal() const {
    return std::max(maxNorm(xAxis), maxNorm(yAxis)) < std::numeric_limits<double>::min();
}

bool Conic::isValid() const {
    if (!(isFinite(centre) && isFinite(xAxis) && isFinite(yAxis) && std::isfinite(start) && sweep > 0 &&
          sweep <= 1))
        return false;
    if (isWithin(centre, kSurelyHeld) && isWithin(xAxis, kSurelyHeld) && isWithin(yAxis, kSurelyHeld))
        return true;
    const Bounds box = bounds();
    return isFinite(centre + xAxis) && isFinite(centre + yAxis) && isFinite(box.min) && isFinite(box.max);
}

// A chord over the angle a has the height r (1 - cos(a / 2)), and no radius exceeds the one taken here.
int Conic::chordCount(double tolerance) const {
    const double radius = std::sqrt(lengthSquared(xAxis) + lengthSquared(yAxis));
    const double asked = tolerance / radius;
    const double height = asked > 0 ? std::clamp(asked, kLeastChordHeight, 0.25) : kDefaultChordHeight;
    const double step = 2 * std::acos(1 - height) / kRadiansPerTurn;
    return sweep > step ? static_cast<int>(std::ceil(std::min(sweep, 1.0) / step)) : 1;
}

ControlPolygon controlPolygonOf(const Conic& conic) {
    const int pieces = std::clamp(static_cast<int>(std::ceil(4 * conic.sweep - 1e-9)), 1, 4);
    const double weight = std::cos(conic.sweep / pieces * kRadiansPerTurn / 2);
    ControlPolygon polygon{3, {conic.evaluate(0)}, {1}, {0, 0, 0}};
    for (int i = 1; i <= pieces; ++i) {
        const double end = static_cast<double>(i) / pieces;
        const Vec3 middle = radiusVector(conic, conic.start + conic.sweep * (i - 0.5) / pieces);
        polygon.points.insert(polygon.points.end(), {conic.centre + middle / weight, conic.evaluate(end)});
        polygon.weights.insert(polygon.weights.end(), {weight, 1});
        polygon.knots.insert(polygon.knots.end(), {end, end});
    }
    polygon.knots.push_back(1);
    if (conic.isClosed()) polygon.points.back() = polygon.points.front();
    return polygon;
}

} // namespace standin
