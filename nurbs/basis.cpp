// B-spline basis functions and the quotient rule. The cost depends on the order alone, but for the span
// search.
#include "nurbs/basis.h"

#include <algorithm>
#include <cmath>

namespace nurbs {
namespace {

// A repeated knot leaves a function with no width to divide by, so its term counts as 0 instead of
// becoming 0/0. A NaN difference fails the comparison too and also gives 0.
double quotient(double numerator, double knotDifference, double zero) {
    return std::abs(knotDifference) > zero ? numerator / knotDifference : 0.0;
}

// Multiplies up factor by factor, so no factorial is formed: for n = 4, k = 2 it goes 3/1 = 3,
// then 3 · 4/2 = 6. For k = 0 the loop does not run and the result is 1.
double binomial(int n, int k) {
    double product = 1.0;
    for (int q = 1; q <= k; ++q) product *= static_cast<double>(n - k + q) / q;
    return product;
}

} // namespace

std::optional<int> findSpan(const KnotVector& knots, double t, double slack) {
    if (t < knots.start() && knots.start() - t < slack) t = knots.start();
    if (t > knots.end() && t - knots.end() < slack) t = knots.end();
    // Written as a negation so that a NaN parameter is turned away as well.
    if (!(t >= knots.start() && t <= knots.end())) return std::nullopt;

    // `low` moves only to knots that are at most t, `high` only to knots above it. At the end of
    // the range this can stop on an empty span, so the loop after it steps back. With firstSpan 3,
    // count 6 and knots[3..6] = 0, 1, 2, 2, t = 2 first gives 5, then 4.
    int low = knots.firstSpan();
    int high = knots.count;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (t >= knots[middle] ? low : high) = middle;
    }
    while (low > knots.firstSpan() && knots[low] == knots[low + 1]) --low;
    return low;
}

void fillBasis(const KnotVector& knots, int span, double t, double zero, BasisTable values) {
    const int last = knots.order - 1;
    const double* knot = knots.values + knots.firstControl(span);
    // Each column reads one row above the part that the column before it filled, so that row has
    // to be zero.
    std::fill_n(values.entries, knots.order * knots.order, 0.0);
    values(last, 0) = 1.0;
    for (int c = 1; c <= last; ++c) {
        for (int r = last - c; r <= last; ++r) {
            double value = quotient(values(r, c - 1) * (t - knot[r]), knot[r + c] - knot[r], zero);
            if (r < last)
                value += quotient(values(r + 1, c - 1) * (knot[r + c + 1] - t), knot[r + c + 1] - knot[r + 1],
                                  zero);
            values(r, c) = value;
        }
    }
}

void fillBasisDerivatives(const KnotVector& knots, int span, int n, double zero, BasisTable values,
                          BasisTable derivatives) {
    const int last = knots.order - 1;
    const double* knot = knots.values + knots.firstControl(span);
    // Column c holds order c + 1, so this starts from the functions of order `order - n`: for
    // order 4 and n = 2, column 1. Columns below n end up with derivatives of lower-order
    // functions, so only column n is a result for full order.
    for (int r = 0; r <= last; ++r) derivatives(r, 0) = values(r, last - n);
    // Each level raises the order of the functions and that of the derivative by one.
    for (int level = 0; level < n; ++level) {
        const int p = knots.order - n + level;
        for (int r = 0; r < last - p; ++r) derivatives(r, level + 1) = 0.0;
        for (int r = last - p; r <= last; ++r) {
            double difference = quotient(derivatives(r, level), knot[r + p] - knot[r], zero);
            if (r < last)
                difference -= quotient(derivatives(r + 1, level), knot[r + p + 1] - knot[r + 1], zero);
            derivatives(r, level + 1) = difference * p;
        }
    }
}

void projectDerivative(const WeightedPoint* homogeneous, Vec3* euclidean, int stride, int k, int l) {
    // The Euclidean entries before (k, l) must already be there, and the weight in homogeneous[0]
    // must not be zero. For k = 2, l = 0 the result is (A2 - 2·w1·C1 - w2·C0) / w0; j starts at 1
    // for i = 0 to leave out the unknown itself.
    Vec3 lowerTerms{};
    for (int i = 0; i <= k; ++i)
        for (int j = i == 0 ? 1 : 0; j <= l; ++j)
            lowerTerms += euclidean[(k - i) * stride + l - j] *
                          (binomial(k, i) * binomial(l, j) * homogeneous[i * stride + j].w);
    euclidean[k * stride + l] = (homogeneous[k * stride + l].xyz() - lowerTerms) / homogeneous[0].w;
}

} // namespace nurbs
