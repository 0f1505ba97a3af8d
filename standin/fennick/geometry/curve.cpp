// Evaluating, measuring, splitting, reversing, reparameterizing and moving curves, and their continuity at
// knots.
#include "standin/fennick/geometry/curve.h"

namespace fennick {
namespace {

// The polar form of the polynomial over one span: de Boor's scheme with an argument of its own for each row.
Vec4 blossom(const Curve& curve, int span, const double* arguments) {
    // Takes `degree` arguments and blends only the control points that act on the span. With every
    // argument equal to t the result is the homogeneous point at t; with mixed ones it is a
    // control point, which is what strayBound, mayTurnTwice and segment ask for. The span must not
    // be empty: low lies at or below its start and high at or above its end, so the divisor is
    // then above zero.
    const int degree = curve.knots.degree, first = span - degree;
    std::array<Vec4, kMaxOrder> column;
    std::copy_n(curve.points.begin() + first, degree + 1, column.begin());
    for (int row = 1; row <= degree; ++row) {
        // Runs downwards, because column[i - 1] must still hold the previous row's value when
        // column[i] is overwritten.
        for (int i = degree; i >= row; --i) {
            const double low = curve.knots.values[first + i], high = curve.knots.values[span + i + 1 - row];
            const double fraction = (arguments[row - 1] - low) / (high - low);
            column[i] = column[i - 1] * (1 - fraction) + column[i] * fraction;
        }
    }
    // Weights of 1 blend to 1 only up to rounding, so the exact value is put back.
    if (!curve.rational) column[degree].w = 1;
    return column[degree];
}

FkContinuity continuityAt(const Curve& curve, double before, double knot, double after) {
    // Every corner of a polyline counts; the pieces of a fitted curve meet at small angles that do not.
    const double smoothTurn = curve.knots.degree == 1 ? 1e-7 : kDegree;
    const int multiplicity = curve.knots.multiplicity(knot);
    // A knot of multiplicity m leaves degree - m continuous derivatives: a cubic is still C1 at a
    // double knot, and needs measuring from a triple one on.
    if (multiplicity < curve.knots.degree) return FK_C1;
    const Vec3 point = curve.at(knot);
    // Evaluation at an inner knot uses the span to its right, so the next double towards `before`
    // gives the value from the left.
    if (multiplicity > curve.knots.degree &&
        distance(curve.at(std::nextafter(knot, before)), point) > kBlendedNoise * noiseAt(point))
        return FK_DISCONTINUOUS;
    const Vec3 in = curve.derivativeBeside(knot, before), out = curve.derivativeBeside(knot, after);
    if (angleBetween(in, out) > smoothTurn) return FK_C0;
    // The directions agree here, so only the speeds are left: lengths 1 and 1.001 differ by more
    // than 1e-4 of the first and give G1.
    return std::abs(length(in) - length(out)) > 1e-4 * length(in) ? FK_G1 : FK_C1;
}

} // namespace

Curve Curve::line(const Vec3& from, const Vec3& to, const Interval& domain) {
    return {{1, {domain.min, domain.min, domain.max, domain.max}}, {{from, 1}, {to, 1}}};
}

CurvePoint Curve::evaluate(double t) const {
    const Basis basis = knots.basis(t);
    Vec4 sum, slope;
    for (int i = 0; i <= knots.degree; ++i) {
        sum += points[basis.first + i] * basis.value[i];
        slope += points[basis.first + i] * basis.slope[i];
    }
    const Vec3 point = sum.projected();
    // The quotient rule for xyz / w, with the projected point standing for the quotient.
    return {point, (slope.xyz - point * slope.w) / sum.w};
}

Vec3 Curve::derivativeBeside(double t, double towards) const {
    // Far enough to leave a knot, or a standstill at doubled control points.
    constexpr double kOffset = 1e-6;
    // Goes a millionth of the way: from 2 towards 3 it evaluates at 2.000001.
    return evaluate(std::lerp(t, towards, kOffset)).derivative;
}

double Curve::length(const Interval& range, int minPieces) const {
    const Interval inside{clampTo(domain(), range.min), clampTo(domain(), range.max)};
    const auto speed = [&](double t) { return ::length(evaluate(t).derivative); };
    // The speed can kink or jump at a knot, so the integral is cut at the breaks.
    return std::abs(integrate(speed, subdivided(knots.breaks(inside), std::clamp(minPieces, 2, 64))));
}

bool Curve::isStraight(double tolerance) const {
    const Vec3 from = start(), to = end(), direction = unit(to - from);
    double reached = 0;
    // Testing control points is enough, since with positive weights the curve lies in their hull,
    // but it is strict: a curve can keep to the chord while a control point does not. `reached` is
    // the farthest advance so far; with advances 0, 5, 3 and a tolerance of 1, the 3 fails because
    // it is below 5 - 1, noise aside.
    for (const Vec4& control : points) {
        const Vec3 point = control.projected();
        const double along = dot(point - from, direction);
        if (distanceToSegment(point, from, to) > tolerance + noiseAt(point) ||
            along < reached - tolerance - noiseAt(point))
            return false;
        reached = std::max(reached, along);
    }
    return true;
}

std::vector<double> Curve::breaksBelow(FkContinuity required) const {
    const std::vector<double> all = knots.breaks();
    std::vector<double> breaks{all.front()};
    // Skips both ends, which are kept whatever their continuity, so each knot tested has a
    // neighbour on either side. The comparison needs FkContinuity to rise with smoothness.
    for (std::size_t i = 1; i + 1 < all.size(); ++i)
        if (continuityAt(*this, all[i - 1], all[i], all[i + 1]) < required) breaks.push_back(all[i]);
    breaks.push_back(all.back());
    return breaks;
}

std::optional<double> Curve::strayBound(const Interval& range, const Vec3& from, const Vec3& to,
                                        const std::function<Vec3(const Vec3&)>& place) const {
    // The middle picks the span, because an end of the range may be a knot and belong to the
    // neighbouring span.
    const int degree = knots.degree, span = knots.span(middle(range));
    std::array<double, kMaxOrder> arguments;
    double farthest = 0;
    // The inner control points; the ends are the piece's own.
    for (int j = 1; j < degree; ++j) {
        // Bezier control point j is the blossom of degree - j copies of the start and j of the
        // end: for a cubic, j = 1 takes min, min, max. A line has no inner points and gives 0.
        std::fill_n(arguments.begin(), degree - j, range.min);
        std::fill_n(arguments.begin() + degree - j, j, range.max);
        const Vec4 point = blossom(*this, span, arguments.data());
        if (!(point.w > 0)) return std::nullopt;
        const Vec3 placed = place ? place(point.projected()) : point.projected();
        farthest = std::max(farthest, distanceToSegment(placed, from, to));
    }
    return farthest;
}

bool Curve::mayTurnTwice(const Interval& range, int axis) const {
    const int degree = knots.degree, span = knots.span(middle(range));
    std::array<double, kMaxOrder> arguments, values;
    double band = 0;
    for (int j = 0; j <= degree; ++j) {
        std::fill_n(arguments.begin(), degree - j, range.min);
        std::fill_n(arguments.begin() + degree - j, j, range.max);
        const Vec4 point = blossom(*this, span, arguments.data());
        if (!(point.w > 0)) return true;
        const Vec3 place = point.projected();
        values[j] = place[axis];
        band = std::max(band, noiseAt(place));
    }
    // A coordinate that stays put along the piece comes out of the blossoms with the rounding's steps: only
    // steps beyond that, from the last value that stepped, count.
    double anchor = values[0];
    int changes = 0, sign = 0;
    // Values 0, 2, 1, 3 step up, down and up, which is two changes and answers true; 0, 2, 1 has
    // one. The anchor moves only on a counted step, so a slow drift still adds up until it exceeds
    // the band.
    for (int j = 1; j <= degree; ++j) {
        const double step = values[j] - anchor;
        if (!(std::abs(step) > band)) continue;
        const int direction = step > 0 ? 1 : -1;
        if (sign != 0 && direction != sign) ++changes;
        sign = direction;
        anchor = values[j];
    }
    return changes > 1;
}

Curve Curve::segment(const Interval& range) const {
    const int degree = knots.degree;
    Curve piece{{degree, std::vector<double>(degree + 1, range.min)}, {}, rational, dimension};
    std::vector<double>& values = piece.knots.values;
    // Inner knots keep their multiplicity, and knots equal to an end are left out because the ends
    // get degree + 1 copies of their own. A cubic cut to [0.5, 1.5] around a single knot at 1 has
    // 4 + 1 + 4 knots and 5 control points.
    values.insert(values.end(), std::ranges::upper_bound(knots.values, range.min),
                  std::ranges::lower_bound(knots.values, range.max));
    values.insert(values.end(), degree + 1, range.max);

    // A control point is the blossom of its knots, on any span that it acts on. The longest rounds least.
    for (int i = 0; i < piece.knots.pointCount(); ++i) {
        int longest = i;
        for (int j = i + 1; j <= i + degree; ++j)
            if (values[j + 1] - values[j] > values[longest + 1] - values[longest]) longest = j;
        // The span is looked up in the original knots, so a piece that starts inside a span finds
        // the one around it. The arguments are the `degree` knots after the i-th.
        piece.points.push_back(blossom(*this, knots.span(values[longest]), &values[i + 1]));
    }
    return piece;
}

void Curve::reverse() {
    std::ranges::reverse(points);
    std::ranges::reverse(knots.values);
    // Negating makes the reversed knots ascend again. The domain [0, 2] becomes [-2, 0], and the
    // point that was at t is now at -t.
    for (double& knot : knots.values) knot = -knot;
}

void Curve::reparameterize(const Interval& newDomain) {
    // Copied before the loop, which changes the knots that domain() reads. Going from [0, 4] to
    // [0, 1] takes a knot at 1 to 0.25.
    const Interval old = domain();
    for (double& knot : knots.values)
        knot = std::lerp(newDomain.min, newDomain.max, (knot - old.min) / width(old));
}

void Curve::transform(const Motion& motion) {
    for (Vec4& point : points) {
        point = motion(point);
        // Keeps a curve of the parameter plane flat, whatever the motion does to z.
        if (dimension == 2) point.xyz.z = 0;
    }
}

} // namespace fennick
