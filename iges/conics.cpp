// Conic arcs: ellipses as they are, parabolas and hyperbolas as chains of lines.
#include "host/ellipse.h"
#include "iges/curves.h"

namespace iges {
namespace {

constexpr double kVanishing = 1e-20;       // a coefficient or an axis that cannot be divided by
constexpr double kAbsentTerm = 1e-15;      // what rounding leaves of a zero coefficient
constexpr double kSlightTerm = 1e-5;       // too small, beside the square terms, to turn or shift an ellipse
constexpr double kFullSweep = 6.283185308; // just over a turn, so that a whole ellipse is sure to close
constexpr int kChordCount = 15;

// The arc of a x² + b x y + c y² + d x + e y + f = 0 from `start` to `end`, in their plane.
struct Conic {
    double a, b, c, d, e, f;
    Vec3 start, end;

    double minor() const { return a * c - b * b / 4; }
    double determinant() const { return a * c * f + (b * d * e - c * d * d - a * e * e - f * b * b) / 4; }
    Conic dividedBy(double k) const { return {a / k, b / k, c / k, d / k, e / k, f / k, start, end}; }
};

Vec3 swapXY(const Vec3& p) { return {p.y, p.x, p.z}; }
Conic swapXY(const Conic& k) { return {k.c, k.b, k.a, k.e, k.d, k.f, swapXY(k.start), swapXY(k.end)}; }

bool isAbsent(double term) { return std::abs(term) < kAbsentTerm; }

// Ellipses

struct Ellipse {
    Vec3 centre;
    Vec3 u, v; // the unit directions of the axes
    double uRadius, vRadius;

    double angleOf(const Vec3& point) const {
        return std::atan2(dot(point - centre, v) / vRadius, dot(point - centre, u) / uRadius);
    }
};

// In axes turned by half of theta the mixed term is gone, and completing the squares gives the centre.
std::optional<Ellipse> turnedEllipse(const Conic& k) {
    const double theta = k.b > 0 ? std::atan2(k.b, k.a - k.c) : std::atan2(-k.b, k.c - k.a);
    const double uSquare = (k.a + k.c + (k.a - k.c) * std::cos(theta) + k.b * std::sin(theta)) / 2;
    const double vSquare = k.a + k.c - uSquare;
    if (std::abs(uSquare) < kVanishing || std::abs(vSquare) < kVanishing) return std::nullopt;

    const Vec3 u{std::cos(theta / 2), std::sin(theta / 2), 0}, v{-u.y, u.x, 0}, linear{k.d, k.e, 0};
    const double uCentre = -dot(linear, u) / (2 * uSquare), vCentre = -dot(linear, v) / (2 * vSquare);
    const double level = uSquare * uCentre * uCentre + vSquare * vCentre * vCentre - k.f;
    if (!(level / uSquare > 0 && level / vSquare > 0)) return std::nullopt;
    const Vec3 centre = u * uCentre + v * vCentre + Vec3{0, 0, k.start.z};
    return Ellipse{centre, u, v, std::sqrt(level / uSquare), std::sqrt(level / vSquare)};
}

std::optional<Ellipse> uprightEllipse(const Conic& k) {
    if (!(k.f / k.a < 0 && k.f / k.c < 0)) return std::nullopt;
    return Ellipse{{0, 0, k.start.z}, {1, 0, 0}, {0, 1, 0}, std::sqrt(-k.f / k.a), std::sqrt(-k.f / k.c)};
}

void igesMakeEllipse(Import& import, const Conic& given, const Appearance& appearance) {
    const Conic k = given.dividedBy(maxNorm({given.a, given.b, given.c}));
    if (std::abs(k.a) < kVanishing || std::abs(k.c) < kVanishing) return;
    const std::optional<Ellipse> found =
        maxNorm({k.b, k.d, k.e}) > kSlightTerm ? turnedEllipse(k) : uprightEllipse(k);
    if (!found || std::min(found->uRadius, found->vRadius) < kVanishing) return;

    const auto& [centre, u, v, uRadius, vRadius] = *found;
    const double from = found->angleOf(k.start), to = found->angleOf(k.end);
    ksetup(
        import,
        ellipseMake(kEllipseByAxes, centre, u * uRadius, v * vRadius, from, to > from ? to : to + kFullSweep),
        appearance);
}

// Parabolas and hyperbolas. Each function answers no points unless the conic is symmetric about the x axis.

using Chords = std::vector<Vec3>;

template <class PointAt>
Chords sample(const Conic& k, double from, double to, PointAt pointAt) {
    Chords points{k.start};
    for (int i = 1; i < kChordCount; ++i)
        points.push_back(pointAt(std::lerp(from, to, double(i) / kChordCount)));
    points.push_back(k.end);
    return points;
}

Chords parabolaAlongX(const Conic& k) {
    if (!isAbsent(k.a) || !isAbsent(k.b) || !isAbsent(k.e) || isAbsent(k.d)) return {};
    return sample(k, k.start.y, k.end.y,
                  [&](double y) { return Vec3{-(k.c * y * y + k.f) / k.d, y, k.start.z}; });
}

// The branch is (a / cos t, b tan t), or its mirror image.
Chords hyperbolaAlongX(const Conic& k) {
    if (!isAbsent(k.b) || !isAbsent(k.d) || !isAbsent(k.e) || !(k.a * k.f < 0 && k.c * k.f > 0)) return {};
    if (isAbsent(k.a) || isAbsent(k.c) || isAbsent(k.start.x) || isAbsent(k.end.x)) return {};
    const double a = std::sqrt(-k.f / k.a), b = std::sqrt(k.f / k.c);
    const auto parameterOf = [&](const Vec3& p) {
        return std::asin(std::clamp(p.y / b * (a / p.x), -1.0, 1.0)) + (p.x < 0 ? std::numbers::pi : 0);
    };
    return sample(k, parameterOf(k.start), parameterOf(k.end), [&](double t) {
        const double x = a / std::cos(t), y = b * std::tan(t);
        return Vec3{x, x > 0 ? y : -y, k.start.z};
    });
}

void makeChords(Import& import, const Conic& conic, Chords (*alongX)(const Conic&),
                const Appearance& appearance) {
    Chords points = alongX(conic);
    if (points.empty()) {
        points = alongX(swapXY(conic));
        for (Vec3& point : points) point = swapXY(point);
    }
    if (points.empty() || !std::ranges::all_of(points, isFinite)) return import.noteLoss();
    // A boundary must consist of curves, which a group is not.
    if (import.destination.space != Space::Model) return makePolyline(import, points, appearance);
    GroupList lines;
    makePolyline(import, points, appearance);
    addAsGroup(lines);
}

Conic readConic(Parameters& fields) {
    Conic conic{fields.real(), fields.real(), fields.real(), fields.real(), fields.real(), fields.real()};
    const double z = fields.real();
    conic.start = fields.pointAt(z);
    conic.end = fields.pointAt(z);
    return conic;
}

} // namespace

// The coefficients decide what kind of conic it is, not the form number. A degenerate one makes nothing.
int igesConic(Import& import, Entity& entity) {
    const Conic conic = readConic(entity.parameters);
    const double minor = conic.minor(), determinant = conic.determinant();
    require(std::isfinite(minor) && std::isfinite(determinant));
    if (minor > 0) {
        if ((conic.a + conic.c) * determinant < 0) igesMakeEllipse(import, conic, entity.appearance);
    } else if (determinant != 0) {
        makeChords(import, conic, minor == 0 ? parabolaAlongX : hyperbolaAlongX, entity.appearance);
    }
    return RESULT_DONE;
}

} // namespace iges
