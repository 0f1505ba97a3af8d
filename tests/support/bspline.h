// The B-spline basis straight from its definition: an oracle for the evaluators, slow and plain.
#pragma once

#include <algorithm>
#include <span>

// The derivative of the given order (0 for the value) of basis function i at t, by the recursion of Cox and
// de Boor. The spans are half open, but the last is closed at the end of the knots, so that t may be the end.
inline double bsplineBasis(std::span<const double> knots, int i, int order, double t, int derivative = 0) {
    if (t < knots[i] || t > knots[i + order] || knots[i] == knots[i + order]) return 0;
    if (order == 1) return derivative == 0 && (t < knots[i + 1] || t == knots.back()) ? 1 : 0;
    const auto term = [&](int j, double factor) {
        const double width = knots[j + order - 1] - knots[j];
        return width > 0 ? factor / width * bsplineBasis(knots, j, order - 1, t, std::max(derivative - 1, 0))
                         : 0;
    };
    return derivative > 0 ? term(i, order - 1) - term(i + 1, order - 1)
                          : term(i, t - knots[i]) + term(i + 1, knots[i + order] - t);
}
