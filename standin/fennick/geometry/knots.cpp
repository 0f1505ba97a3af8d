// Checking knot vectors, finding spans, the basis functions that are not zero and their slopes, Greville
// abscissae, and reading control points.
#include "standin/fennick/geometry/knots.h"

#include <numeric>

namespace fennick {

std::optional<Knots> Knots::checked(int degree, int count, const double* values) {
    // The count asks for at least degree + 1 control points: a cubic needs 8 knots. The limit on
    // the degree keeps the fixed arrays of kMaxOrder large enough.
    if (!values || degree < 1 || degree >= kMaxOrder || count < 2 * (degree + 1)) return std::nullopt;
    Knots knots{degree, {values, values + count}};
    // Finiteness is tested before the order, because comparisons with NaN would make the sorting
    // test meaningless.
    const auto isFiniteValue = [](double value) { return std::isfinite(value); };
    if (!std::ranges::all_of(knots.values, isFiniteValue) || !std::ranges::is_sorted(knots.values))
        return std::nullopt;
    // Refuses an empty domain, one so narrow that its width is subnormal, and one whose width
    // overflows, as from -1e308 to 1e308.
    if (!std::isnormal(width(knots.domain()))) return std::nullopt;
    return knots;
}

bool Knots::isClamped() const {
    // Asks for exactly degree + 1 equal knots at each end: one copy more would leave an end
    // control point without influence.
    return values[0] == domain().min && values[degree + 1] > domain().min && values.back() == domain().max &&
           values[pointCount() - 1] < domain().max;
}

// Compares exactly, so the value should come from the vector itself; any other gives 0.
int Knots::multiplicity(double value) const { return countOf(std::ranges::equal_range(values, value)); }

int Knots::span(double t) const {
    const auto first = values.begin() + degree, last = values.begin() + pointCount();
    // The span found is not empty. For degree 1 and knots 0 0 1 2 2, t = 1 gives index 2, the span
    // that starts there. The domain's end has no span to its right, so t = 2 looks for the first
    // knot equal to it and also gives 2. A t below the domain is raised to its start.
    const auto above =
        t < *last ? std::upper_bound(first, last, std::max(t, *first)) : std::lower_bound(first, last, *last);
    return static_cast<int>(above - values.begin()) - 1;
}

// The triangular scheme of Cox and de Boor; its last row also gives the derivatives.
Basis Knots::basis(double t) const {
    t = clampTo(domain(), t);
    const int at = span(t);
    const double* knot = &values[at];
    Basis basis;
    basis.first = at - degree;
    basis.value[0] = 1;
    for (int row = 1; row <= degree; ++row) {
        double carry = 0, previous = 0;
        // `share` is taken from the previous row's value before that is overwritten, and `carry`
        // hands the rest to the next function. Each row overwrites the slopes, so those of the
        // full degree remain. For degree 1 on [0, 1] at t = 0.25 the values are 0.75 and 0.25, the
        // slopes -1 and 1.
        for (int i = 0; i < row; ++i) {
            const double low = knot[i + 1 - row], high = knot[i + 1];
            const double share = basis.value[i] / (high - low);
            basis.value[i] = carry + (high - t) * share;
            basis.slope[i] = row * (previous - share);
            carry = (t - low) * share;
            previous = share;
        }
        basis.value[row] = carry;
        basis.slope[row] = row * previous;
    }
    return basis;
}

std::vector<double> Knots::breaks(const Interval& range) const {
    std::vector<double> result{range.min};
    for (auto knot = std::ranges::upper_bound(values, range.min); knot != values.end() && *knot < range.max;
         ++knot)
        if (*knot > result.back()) result.push_back(*knot);
    result.push_back(range.max);
    return result;
}

double Knots::greville(int point) const {
    // A cubic with knots 0 0 0 0 1 1 1 1 gives point 1 the mean of 0, 0 and 1, which is 1/3.
    const auto first = values.begin() + point + 1;
    return std::accumulate(first, first + degree, 0.0) / degree;
}

std::optional<std::vector<Vec4>> readControlPoints(const double* values, int count, int stride, int dimension,
                                                   FkPointForm form) {
    // Products of three coordinates must not overflow.
    constexpr double kLargestCoordinate = 1e50;
    const bool weighted = form == FK_POINTS_HOMOGENEOUS;
    if (!values || stride < dimension + weighted) return std::nullopt;
    std::vector<Vec4> points;
    for (int i = 0; i < count; ++i) {
        // The index is widened first, so that the product with the stride cannot overflow an int.
        const double* value = values + std::ptrdiff_t{i} * stride;
        const Vec4 point{{value[0], value[1], dimension == 3 ? value[2] : 0},
                         weighted ? value[dimension] : 1};
        // The weight is tested before the projection divides by it. Both tests are negated
        // comparisons, so that NaN is refused too.
        if (!(point.w > 0 && point.w < kLargestCoordinate) ||
            !(length(point.projected()) < kLargestCoordinate))
            return std::nullopt;
        points.push_back(point);
    }
    return points;
}

Bounds boxAround(std::span<const Vec4> points) {
    // Needs at least one point, which starts the box.
    Bounds box = boundsOf(points.front().projected());
    for (const Vec4& point : points) extend(box, point.projected());
    return box;
}

} // namespace fennick
