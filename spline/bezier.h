// Single Bezier segments, one coordinate at a time or whole, by de Casteljau's algorithm.
#pragma once

#include "spline/record.h"

#include <array>
#include <utility>

namespace spline {

// One coordinate of the control points of a segment.
using Coefficients = std::array<double, kMaxSplineOrder>;

// The polygons of the parts before and after t. Either output may be null, and either may be the input.
void SplitBezier(const double* coefficients, int count, double t, double* left, double* right);
void SplitBezierHalf(const double* coefficients, int count, double* left, double* right);

// The point at t of a polygon of `count` points with `dimension` doubles each, at most 4. Answers `out`.
double* EvalBezierPoints(int dimension, const double* points, double t, int count, double* out);

// The `count` Bernstein polynomials of degree count - 1 at t.
void BernsteinBasis(double t, int count, double* out);

void CopySegmentCoeffs(const double* row, int order, int segment, double* out);

// A copy of one segment of a Bezier form, free to be cut.
class BezierSegment {
public:
    BezierSegment(const SplineRec& bezier, int segment);

    int order() const { return order_; }
    bool isRational() const { return rowCount_ > kSpaceDimension; }
    WeightedPoint weightedPoint(int i) const;
    Vec3 point(int i) const { return weightedPoint(i).projected(); }
    Vec3 start() const { return point(0); }
    Vec3 end() const { return point(order_ - 1); }

    // The point of the curve at the local parameter u.
    WeightedPoint at(double u) const;

    void keepBefore(double u);
    void keepAfter(double u);
    std::pair<BezierSegment, BezierSegment> halves() const;

private:
    int order_;
    int rowCount_;
    std::array<Coefficients, kSpaceDimension + 1> rows_;
};

// A cubic segment seen in the x-y plane.
struct PlaneCubic {
    static constexpr int kPoints = 4;
    using Row = std::array<double, kPoints>;

    static PlaneCubic fromSegment(const SplineRec& bezier, int segment);

    Vec3 point(int i) const { return {x[i], y[i], 0}; }
    Bounds controlBox() const;
    std::pair<PlaneCubic, PlaneCubic> halves() const;

    Row x;
    Row y;
};

} // namespace spline
