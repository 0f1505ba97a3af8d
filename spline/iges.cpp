// The two spline entities of IGES files: piecewise cubic polynomials (112) and rational B-splines (126).
#include "common/guards.h"
#include "common/vec3.h"
#include "spline/construct.h"
#include "spline/knots.h"
#include "spline/refine.h"
#include "spline/split.h"

#include <algorithm>

namespace spline {
namespace {

// a + b s + c s^2 + d s^3
struct CubicPolynomial {
    // The variable s is measured from the segment's own first breakpoint and runs up to the
    // difference of its two breakpoints, not to 1.
    Vec3 a, b, c, d;
};

// A segment takes twelve numbers: four for x by rising power, then four for y and four for z. In
// segment 1 the s^2 term of y is therefore at 12 + 4 + 2 = 18.
CubicPolynomial readPolynomial(const double* coefficients, int segment) {
    constexpr int kPerAxis = 4;
    const double* const x = coefficients + segment * kPerAxis * kSpaceDimension;
    const auto term = [&](int power) { return Vec3{x[power], x[kPerAxis + power], x[2 * kPerAxis + power]}; };
    return {term(0), term(1), term(2), term(3)};
}

// Each segment starts where its own polynomial does: the entity is taken to be continuous.
void setBezierPoints(SplineRec& nurb, int segments, const double* breakpoints, const double* coefficients) {
    // Imported drawings hold control points made with exactly these digits.
    constexpr double kOneThird = 0.333333333, kTwoThirds = 0.66666667;
    for (int i = 0; i < segments; ++i) {
        const auto [a, b, c, d] = readPolynomial(coefficients, i);
        const double dt = breakpoints[i + 1] - breakpoints[i];
        setControlPoint(nurb, 3 * i, a);
        setControlPoint(nurb, 3 * i + 1, a + b * (dt * kOneThird));
        setControlPoint(nurb, 3 * i + 2, a + b * (dt * kTwoThirds) + c * (dt * kOneThird * dt));
        // The next segment overwrites this point with its own start, so the value at dt lasts only
        // for the final segment.
        setControlPoint(nurb, 3 * i + 3, ((d * dt + c) * dt + b) * dt + a);
    }
}

SplinePtr convertPolynomials(int segments, const double* breakpoints, const double* coefficients) {
    // The 3 * segments + 1 points must fit the limit. Dividing the limit instead of multiplying
    // the count keeps a huge count from overflowing.
    if (segments < 1 || segments > (kMaxSplinePoints - 1) / 3) return nullptr;
    // Equal breakpoints pass, and the segment between them shrinks to the single point a.
    if (!isKnotSequence({breakpoints, breakpoints + segments + 1})) return nullptr;
    SplinePtr nurb =
        NewSpline(kCubicOrder, kSpaceDimension, std::min(3 * segments + 3, kMaxSplinePoints), false);
    if (!nurb) return nullptr;

    nurb->nPts = static_cast<std::int16_t>(3 * segments + 1);
    nurb->nSegs = static_cast<std::int16_t>(segments);
    setBezierPoints(*nurb, segments, breakpoints, coefficients);
    // Segments get equal shares of the parameter whatever their breakpoints: 0, 1, 10 puts the
    // inner knot at 0.5. For two segments this sets knots 4 to 6 to 0.5 and 7 to 9 to 1, which
    // leaves knot 10 to the next line.
    for (int j = 1; j <= segments; ++j) std::fill_n(nurb->knots + 3 * j + 1, 3, double(j) / segments);
    knotVector(*nurb).back() = 1;

    // With each inner knot tripled, the control points are already those of the separate cubic
    // pieces, so a plain copy can serve as the Bezier form.
    SplinePtr bezier = copyOneForm(*nurb);
    if (!bezier) return nullptr;
    markAsBezierForm(*bezier);
    linkSiblings(*bezier, *nurb.release());
    return bezier;
}

// The part of the curve between two of its own parameter values, or all of it when they are the same.
SplinePtr convertBSpline(const NurbData& entity, double v0, double v1) {
    SplinePtr nurb = newNurbForm(entity);
    if (!nurb || !ClampKnotEnds(*nurb)) return nullptr;
    // Read after clamping, which moves the end knots to the ends of the domain, and before
    // conformKnots rescales them, since v0 and v1 are in the entity's own parameter. Four points
    // of order 4 with knots 0 to 7 have the domain 3 to 4, so 3.25 becomes 0.25. Clamping has
    // refused an empty domain, so length is not zero.
    const double start = knotVector(*nurb).front(), length = knotVector(*nurb).back() - start;
    const auto toUnit = [&](double value) { return (value - start) / length; };
    for (double& knot : knotVector(*nurb)) knot = toUnit(knot);
    if (!conformKnots(*nurb)) return nullptr;
    nurb->nSegs = static_cast<std::int16_t>(nurb->nPts - 1);
    nurb->ObjectHeader::flags = 0;

    SplinePtr whole = withBezierForm(std::move(nurb));
    if (!whole) return nullptr;
    SplineRec* part = whole.get();
    SplineCopyRange(*whole, toUnit(v0), toUnit(v1), &part);
    // Here part is still owned by whole, and a second SplinePtr around it would free it twice.
    if (part == whole.get()) return whole;
    if (part) part->clearFlag(OBJECT_SELECTED);
    return SplinePtr(part);
}

} // namespace
} // namespace spline

using namespace spline;

// Either makes a sound curve or none.
SplineRec* IGES112toTesmerSpline(int segments, const double* breakpoints, const double* coefficients) {
    return soundOrNone(convertPolynomials(segments, breakpoints, coefficients)).release();
}

SplineRec* IGES126toTesmerSpline(int K, int M, int /*planar*/, int /*closed*/, int polynomial,
                                 const double* knots, const double* weights, const double* points, double v0,
                                 double v1) {
    // K and M are one less than the numbers of points and the order: K = 3 and M = 3 mean four
    // points, order 4 and eight knots. The limits come first, so that adding 1 cannot overflow.
    if (K >= kMaxSplinePoints || M >= kMaxSplineOrder || !isCurveShape(M + 1, K + 1)) return nullptr;
    return guarded(nullptr, [&] {
        NurbData entity{M + 1, polynomial == 0 && weights, {}, {knots, knots + K + M + 2}};
        for (int i = 0; i <= K; ++i, points += kSpaceDimension)
            entity.points.push_back({toVec3(points), entity.rational ? weights[i] : 1.0});
        return soundOrNone(convertBSpline(entity, v0, v1)).release();
    });
}
