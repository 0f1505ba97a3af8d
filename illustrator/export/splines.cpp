// Splines as lines and cubics: exactly where the format can hold them, and otherwise within a tolerance.
#include "common/checked_math.h"
#include "illustrator/export/curves.h"
#include "illustrator/export/paths.h"
#include "illustrator/export/pens.h"

namespace kolvex {
namespace {

// In points: a third of a dot of the finest imagesetter.
constexpr double kFitTolerance = 0.01;
// The error is measured at this many steps along a cubic, and held to half the tolerance for what lies
// between.
constexpr int kFitSteps = 8;
// Each halving divides the error by about 16, so only a curve with a pole, or of absurd size, gets this deep.
constexpr int kMaxHalvings = 12;

// Coordinates that are multiplied by the weight.
struct WeightedPoint {
    Vec3 scaled;
    double weight;

    Vec3 point() const { return safeDivide(1, weight) ? scaled / weight : scaled; }
};

// The control points of one polynomial or rational piece.
using Bezier = std::vector<WeightedPoint>;
using Cubic = std::array<Vec3, 4>;

// De Casteljau's construction: the parts before and after t.
std::pair<Bezier, Bezier> split(Bezier curve, double t) {
    Bezier before{curve.front()};
    for (std::size_t count = curve.size() - 1; count > 0; --count) {
        for (std::size_t i = 0; i < count; ++i)
            curve[i] = {lerp(curve[i].scaled, curve[i + 1].scaled, t),
                        std::lerp(curve[i].weight, curve[i + 1].weight, t)};
        before.push_back(curve.front());
    }
    return {std::move(before), std::move(curve)};
}

// The cubic with the curve's ends and its derivatives there. For a polynomial of order 3 that is the same
// curve.
Cubic hermiteCubic(const Bezier& curve) {
    const auto degree = static_cast<double>(curve.size() - 1);
    const auto handle = [&](const WeightedPoint& end, const WeightedPoint& next) {
        const Vec3 pull = next.scaled - end.point() * next.weight;
        return end.point() + pull * safeDivide(degree, 3 * end.weight).value_or(0);
    };
    return {curve.front().point(), handle(curve.front(), curve[1]), handle(curve.back(), curve.rbegin()[1]),
            curve.back().point()};
}

Vec3 pointOf(const Cubic& cubic, double t) {
    const double s = 1 - t;
    return cubic[0] * (s * s * s) + cubic[1] * (3 * s * s * t) + cubic[2] * (3 * s * t * t) +
           cubic[3] * (t * t * t);
}

bool strays(const Cubic& cubic, const Bezier& curve, double scale) {
    for (int step = 1; step < kFitSteps; ++step) {
        const double t = static_cast<double>(step) / kFitSteps;
        const Vec3 error = (pointOf(cubic, t) - split(curve, t).first.back().point()) * scale;
        if (std::hypot(error.x, error.y) > kFitTolerance / 2) return true;
    }
    return false;
}

void writeFittedCubics(ExportContext& context, const Bezier& curve, int halvingsLeft) {
    const Cubic cubic = hermiteCubic(curve);
    if (halvingsLeft == 0 || !strays(cubic, curve, context.scale))
        return curveTo(context, cubic[1], cubic[2], cubic[3]);
    const auto [before, after] = split(curve, 0.5);
    writeFittedCubics(context, before, halvingsLeft - 1);
    writeFittedCubics(context, after, halvingsLeft - 1);
}

bool hasWeights(const SplineRec& form) { return form.isRational() && form.w; }

WeightedPoint controlPoint(const SplineRec& form, int i) {
    return {{form.x[i], form.y[i], form.z[i]}, hasWeights(form) ? form.w[i] : 1};
}

// Continues the path with the piece whose control points begin at `first`.
void writePiece(ExportContext& context, const SplineRec& form, int first) {
    Bezier piece;
    for (int i = 0; i < form.order; ++i) piece.push_back(controlPoint(form, first + i));
    if (form.order == 2)
        lineTo(context, piece[1].point());
    else if (form.order == 4 && !hasWeights(form))
        curveTo(context, piece[1].point(), piece[2].point(), piece[3].point());
    else
        writeFittedCubics(context, piece, kMaxHalvings);
}

} // namespace

void writeSpline(ExportContext& context, SplineRec& spline) {
    const SplineRec* form = spline.isBezierForm() ? &spline : spline.sibling;
    if (!form || form->order < 2 || form->nPts < form->order) return;
    setPen(context, penOf(spline));
    moveTo(context, controlPoint(*form, 0).point());
    for (int first = 0; first + form->order <= form->nPts; first += form->order - 1)
        writePiece(context, *form, first);
    endStroke(context);
}

} // namespace kolvex
