// Subdivision and evaluation of single Bezier segments.
#include "spline/bezier.h"

#include <algorithm>
#include <numeric>

namespace spline {

// Cuts and evaluates Bezier segments by repeated interpolation between neighbouring coefficients.
// SplitBezier does the work for halving, for trimming and for EvalBezierPoints, one coordinate row
// at a time, while BezierSegment::at blends the rows with BernsteinBasis. Weights are treated as
// one more row, and the division by them is left to the projection of a point. The work arrays
// hold kMaxSplineOrder values, so no count may exceed that.
void SplitBezier(const double* coefficients, int count, double t, double* left, double* right) {
    // Each level overwrites all but the last value of the one before, so the right polygon is what remains.
    Coefficients level;
    // Working on a copy is what allows either output to be the input array.
    std::copy_n(coefficients, count, level.begin());
    for (int remaining = count; remaining > 0; --remaining) {
        // The first value of each level is the next point of the left polygon. Coefficients 0, 2,
        // 0 cut at 0.5 give 0, 1, 1 on the left and 1, 1, 0 on the right.
        if (left) left[count - remaining] = level[0];
        for (int i = 0; i + 1 < remaining; ++i) level[i] = (level[i + 1] - level[i]) * t + level[i];
    }
    if (right) std::copy_n(level.begin(), count, right);
}

void SplitBezierHalf(const double* coefficients, int count, double* left, double* right) {
    SplitBezier(coefficients, count, 0.5, left, right);
}

double* EvalBezierPoints(int dimension, const double* points, double t, int count, double* out) {
    for (int axis = 0; axis < dimension; ++axis) {
        Coefficients row{};
        for (int i = 0; i < count; ++i) row[i] = points[i * dimension + axis];
        SplitBezier(row.data(), count, t, nullptr, row.data());
        // The polygon after t begins with the point at t.
        out[axis] = row[0];
    }
    return out;
}

void BernsteinBasis(double t, int count, double* out) {
    out[0] = 1;
    for (int degree = 1; degree < count; ++degree) {
        out[degree] = t * out[degree - 1];
        // Runs downwards so that out[i - 1] still belongs to the degree before. For the same
        // reason out[0] is scaled last. At t = 0.5 the values go from 1 to 0.5, 0.5 and then to
        // 0.25, 0.5, 0.25.
        for (int i = degree - 1; i > 0; --i) out[i] = (1 - t) * out[i] + t * out[i - 1];
        out[0] *= 1 - t;
    }
}

void CopySegmentCoeffs(const double* row, int order, int segment, double* out) {
    // Neighbouring segments share an end point, so they start order - 1 values apart: segment 2 of
    // a cubic covers the values 6 to 9.
    std::copy_n(row + segment * (order - 1), order, out);
}

BezierSegment::BezierSegment(const SplineRec& bezier, int segment)
    : order_(bezier.order), rowCount_(rowCount(bezier)) {
    // Without weights the fourth row stays unset, so it may be read only after isRational has been
    // asked.
    for (int j = 0; j < rowCount_; ++j) CopySegmentCoeffs(row(bezier, j), order_, segment, rows_[j].data());
}

WeightedPoint BezierSegment::weightedPoint(int i) const {
    return {{rows_[0][i], rows_[1][i], rows_[2][i]}, isRational() ? rows_[3][i] : 1.0};
}

WeightedPoint BezierSegment::at(double u) const {
    Coefficients basis;
    BernsteinBasis(u, order_, basis.data());
    const auto blend = [&](int j) {
        return std::inner_product(basis.begin(), basis.begin() + order_, rows_[j].begin(), 0.0);
    };
    // The result still carries its weight, and the caller has to project it to get a point in
    // space.
    return {{blend(0), blend(1), blend(2)}, isRational() ? blend(3) : 1.0};
}

void BezierSegment::keepBefore(double u) {
    // The piece that is kept runs from 0 to 1 again, so a later cut has to be given relative to
    // the piece and not to the old segment.
    for (int j = 0; j < rowCount_; ++j) SplitBezier(rows_[j].data(), order_, u, rows_[j].data(), nullptr);
}

void BezierSegment::keepAfter(double u) {
    for (int j = 0; j < rowCount_; ++j) SplitBezier(rows_[j].data(), order_, u, nullptr, rows_[j].data());
}

std::pair<BezierSegment, BezierSegment> BezierSegment::halves() const {
    // Both start as full copies to get the order and the row count; their coefficients are then
    // overwritten.
    std::pair parts{*this, *this};
    for (int j = 0; j < rowCount_; ++j)
        SplitBezierHalf(rows_[j].data(), order_, parts.first.rows_[j].data(), parts.second.rows_[j].data());
    return parts;
}

PlaneCubic PlaneCubic::fromSegment(const SplineRec& bezier, int segment) {
    PlaneCubic cubic;
    // Passing kPoints as the order makes the offsets right only for a curve of order 4. Weights
    // are not looked at.
    CopySegmentCoeffs(bezier.x, kPoints, segment, cubic.x.data());
    CopySegmentCoeffs(bezier.y, kPoints, segment, cubic.y.data());
    return cubic;
}

// The curve stays within the hull of its control points, so this box contains it but may be
// larger.
Bounds PlaneCubic::controlBox() const {
    const auto [left, right] = std::ranges::minmax(x);
    const auto [top, bottom] = std::ranges::minmax(y);
    return {{left, top, 0}, {right, bottom, 0}};
}

std::pair<PlaneCubic, PlaneCubic> PlaneCubic::halves() const {
    std::pair<PlaneCubic, PlaneCubic> parts;
    SplitBezierHalf(x.data(), kPoints, parts.first.x.data(), parts.second.x.data());
    SplitBezierHalf(y.data(), kPoints, parts.first.y.data(), parts.second.y.data());
    return parts;
}

} // namespace spline
