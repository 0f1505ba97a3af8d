// B-spline basis functions: what the evaluation of curves, of surfaces and of samples has in common.
#pragma once

#include "nurbs/records.h"

#include <optional>

namespace nurbs {

// The part of a basis table that one span uses: `order` rows of `order` columns, row r for the basis function
// of the span's r-th control point.
struct BasisTable {
    double* entries;
    int order;

    double& operator()(int row, int column) const { return entries[row * order + column]; }
};

// The rows of `span` in a table that has one row for each control point.
inline BasisTable spanRows(double* table, const KnotVector& knots, int span) {
    return {table + std::ptrdiff_t{knots.firstControl(span)} * knots.order, knots.order};
}

// The span that holds t, by binary search; the end of the range belongs to the last span that is not empty.
// None when t is outside the range by `slack` or more.
std::optional<int> findSpan(const KnotVector& knots, double t, double slack);

// The Cox–de Boor triangle at t: column c holds the functions of order c + 1.
// A term whose knot difference is at most `zero` is dropped.
void fillBasis(const KnotVector& knots, int span, double t, double zero, BasisTable values);

// From that triangle, the n-th derivatives of the functions of full order, into column n; n < order.
void fillBasisDerivatives(const KnotVector& knots, int span, int n, double zero, BasisTable values,
                          BasisTable derivatives);

// The quotient rule: works out Euclidean derivative (k, l) from the homogeneous derivatives up to (k, l) and
// the Euclidean ones before it. Entry (k, l) of both tables is at k·stride + l.
// A curve has stride 1 and l = 0.
void projectDerivative(const WeightedPoint* homogeneous, Vec3* euclidean, int stride, int k, int l);

// The knot difference that counts as zero in derivatives and on surfaces.
inline double fineZero(const NurbsTolerance& tol) { return 0.1 * tol.underflowTol; }

// Writes an output that the caller may not want.
inline void store(Vec3* out, const Vec3& value) {
    if (out) *out = value;
}

inline void clearOutputs(Vec3* point, Vec3* first, Vec3* second) {
    for (Vec3* out : {point, first, second}) store(out, Vec3{});
}

} // namespace nurbs
