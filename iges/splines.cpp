// Parametric cubic splines and rational B-spline curves.
#include "iges/curves.h"
#include "iges/weights.h"
#include "spline/spline.h"

namespace iges {
namespace {

constexpr int kCoefficientsPerSegment = 12;

enum WeightKind : int { WEIGHTS_RATIONAL = 0, WEIGHTS_POLYNOMIAL = 1 };

struct BSpline {
    int degree;
    int planar, closed, weightKind;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<Vec3> points; // weighted
    double from, to;          // the part of the knot range that is meant

    int lastIndex() const { return static_cast<int>(points.size()) - 1; }
};

int refuseSize() {
    alert("wToo Many Spline Segments");
    return RESULT_READING_ERROR;
}

int addSpline(Import& import, SplineRec* spline, const Appearance& appearance) {
    ksetup(import, spline, appearance);
    return spline ? RESULT_DONE : RESULT_READING_ERROR;
}

BSpline readBSpline(Parameters& fields, int lastIndex, int degree) {
    BSpline curve{degree, fields.integer(), fields.integer(), fields.integer()};
    fields.skip(1); // whether it is periodic
    curve.knots = fields.reals(lastIndex + degree + 2);
    curve.weights = fields.reals(lastIndex + 1);
    curve.points = fields.points(lastIndex + 1);
    curve.from = fields.real();
    curve.to = fields.real();
    if (curve.weightKind == WEIGHTS_RATIONAL) applyWeights(curve.points, curve.weights);
    return curve;
}

SplineRec* makeSpline(const BSpline& curve) {
    return IGES126toTesmerSpline(curve.lastIndex(), curve.degree, curve.planar, curve.closed,
                                 curve.weightKind, curve.knots.data(), curve.weights.data(),
                                 curve.points.front().data(), curve.from, curve.to);
}

// The control polygon in the parameter plane, without the points that repeat the one before.
std::vector<Vec3> cornersOf(const BSpline& curve) {
    constexpr double kSamePointSquared = 4e-12; // a shorter line would be dropped from its loop
    constexpr int kMostRepeats = 1000;
    std::vector<Vec3> corners;
    int repeats = 0;
    for (const Vec3& point : curve.points) {
        const Vec3 corner{point.x, point.y, 0};
        if (corners.empty() || distanceSquared(corner, corners.back()) > kSamePointSquared) {
            corners.push_back(corner);
            repeats = 0;
        } else if (++repeats > kMostRepeats) {
            break;
        }
    }
    return corners;
}

// The part between two control points that lie on the curve, with its knots closed where it is cut.
BSpline pieceOf(const BSpline& curve, int first, int last) {
    const auto slice = [&]<class T>(const std::vector<T>& all, int extra) {
        return std::vector<T>(all.begin() + first, all.begin() + last + 1 + extra);
    };
    BSpline piece{curve.degree,
                  curve.planar,
                  curve.closed,
                  curve.weightKind,
                  slice(curve.knots, curve.degree + 1),
                  slice(curve.weights, 0),
                  slice(curve.points, 0)};
    if (first > 0) piece.knots.front() = piece.knots[1];
    if (last < curve.lastIndex()) piece.knots.back() = piece.knots.rbegin()[1];
    piece.from = piece.knots[piece.degree];
    piece.to = piece.knots[piece.points.size()];
    // Equal ends mean the whole curve, as they do to the spline maker.
    if (curve.from != curve.to) {
        piece.from = std::max(curve.from, piece.from);
        piece.to = std::min(curve.to, piece.to);
    }
    return piece;
}

// A boundary curve may have a corner at each knot of full multiplicity, and becomes one spline between each
// two.
int addSmoothPieces(Import& import, const BSpline& curve, const Appearance& appearance) {
    const int degree = curve.degree;
    require(curve.lastIndex() >= degree && std::ranges::is_sorted(curve.knots));
    std::vector<int> ends{0};
    for (int knot = degree + 1; knot <= curve.lastIndex() - degree + 1; knot += degree)
        if (curve.knots[knot] == curve.knots[knot + degree - 1]) ends.push_back(knot - 1);
    ends.push_back(curve.lastIndex());

    int result = RESULT_READING_ERROR;
    for (std::size_t i = 1; i < ends.size(); ++i) {
        const BSpline piece = pieceOf(curve, ends[i - 1], ends[i]);
        if (piece.from >= piece.to) continue;
        result = addSpline(import, makeSpline(piece), appearance);
        if (result != RESULT_DONE) break;
    }
    return result;
}

} // namespace

int igesCubicSpline(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    fields.skip(3); // spline type, continuity and dimension
    const int segments = fields.integer();
    if (!isListLength(segments)) return refuseSize();
    const std::vector<double> breakpoints = fields.reals(segments + 1);

    using Coefficients = std::array<double, kCoefficientsPerSegment>;
    const std::vector<Coefficients> sets = fields.list(segments + 1, kCoefficientsPerSegment, [&] {
        Coefficients set;
        for (double& coefficient : set) coefficient = fields.real();
        return set;
    });
    return addSpline(import, IGES112toTesmerSpline(segments, breakpoints.data(), sets.front().data()),
                     entity.appearance);
}

int igesBSplineCurve(Import& import, Entity& entity) {
    const int lastIndex = entity.parameters.integer();
    const int degree = entity.parameters.integer();
    if (!isListLength(lastIndex) || !isListLength(degree)) return refuseSize();
    const BSpline curve = readBSpline(entity.parameters, lastIndex, degree);

    if (import.destination.space == Space::ParameterPlane && curve.weightKind == WEIGHTS_POLYNOMIAL) {
        if (degree > 1) return addSmoothPieces(import, curve, entity.appearance);
        if (import.destination.singleBoundary) {
            makePolyline(import, cornersOf(curve), entity.appearance);
            return RESULT_DONE;
        }
    }
    return addSpline(import, makeSpline(curve), entity.appearance);
}

} // namespace iges
