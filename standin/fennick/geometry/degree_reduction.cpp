// Lowers a curve's degree by least squares on its homogeneous coordinates, with the ends fixed.
#include "standin/fennick/geometry/least_squares.h"
#include "standin/fennick/geometry/track.h"

namespace fennick {
namespace {

// One copy less of each knot keeps the continuity there; a single knot has to stay.
Knots reducedKnots(const Knots& knots) {
    Knots reduced{knots.degree - 1, {}};
    // Only breaks of the domain are visited, so the curve has to be clamped. The cubic knots 0 0 0
    // 0 1 2 2 2 2 become 0 0 0 1 2 2 2 of degree 2, with 4 control points instead of 5.
    for (const double knot : knots.breaks())
        reduced.values.insert(reduced.values.end(), std::clamp(knots.multiplicity(knot) - 1, 1, knots.degree),
                              knot);
    return reduced;
}

// Unlike Curve::evaluate this does not project, which keeps the fit linear in the unknown points
// and their weights.
Vec4 homogeneousAt(const Curve& curve, double t) {
    const Basis basis = curve.knots.basis(t);
    Vec4 sum;
    for (int i = 0; i <= curve.knots.degree; ++i) sum += curve.points[basis.first + i] * basis.value[i];
    return sum;
}

std::optional<std::vector<Vec4>> fitInnerPoints(const Curve& curve, const Knots& knots) {
    const int last = knots.pointCount() - 1;
    // With two control points both are fixed ends. The empty list means success with nothing to
    // solve, not failure.
    if (last == 1) return std::vector<Vec4>{};
    std::vector<MatrixEntry> matrix;
    std::vector<Vec4> targets;
    for (const double t : subdivided(knots.breaks(), 3 * curve.knots.degree)) {
        const Basis basis = knots.basis(t);
        Vec4 target = homogeneousAt(curve, t);
        for (int i = 0; i <= knots.degree; ++i) {
            const int point = basis.first + i;
            // The end points are known, so their share moves to the target's side. The unknowns
            // are points 1 to last - 1, stored in columns from 0.
            if (point == 0 || point == last)
                target += (point == 0 ? curve.points.front() : curve.points.back()) * -basis.value[i];
            else
                matrix.push_back({countOf(targets), point - 1, basis.value[i]});
        }
        // Pushed after the row's entries, which use the count of targets so far as their row
        // number.
        targets.push_back(target);
    }
    return solveLeastSquares(matrix, targets, last - 1);
}

// Whether every point of `a` has one of `b` within the tolerance.
bool staysNear(const Curve& a, const Curve& b, double tolerance, bool byShape) {
    const Track track(b);
    return std::ranges::all_of(subdivided(a.knots.breaks(), 16 * a.knots.degree), [&](double t) {
        const Vec3 point = a.at(t);
        const auto isNear = [&](double s) { return distance(b.at(s), point) <= tolerance + noiseAt(point); };
        // Equal parameters are tried first; the search for the closest point runs only when they
        // fail and shape is what counts.
        return isNear(t) || (byShape && isNear(track.closest(point)));
    });
}

} // namespace

std::optional<Curve> reduceDegree(const Curve& curve, double tolerance, bool byShape) {
    if (curve.knots.degree < 2) return std::nullopt;
    Curve reduced{reducedKnots(curve.knots), {curve.points.front()}, curve.rational, curve.dimension};
    const auto inner = fitInnerPoints(curve, reduced.knots);
    if (!inner) return std::nullopt;
    for (const Vec4& point : *inner) {
        if (!(point.w > 0)) return std::nullopt;
        // The fitted weight of a curve that is not rational is 1 only up to rounding, so exactly 1
        // is stored.
        reduced.points.push_back({point.xyz, curve.rational ? point.w : 1});
    }
    reduced.points.push_back(curve.points.back());
    // Both directions are needed: one curve can lie wholly near the other and still leave part of
    // it uncovered.
    if (!staysNear(curve, reduced, tolerance, byShape) || !staysNear(reduced, curve, tolerance, byShape))
        return std::nullopt;
    return reduced;
}

} // namespace fennick
