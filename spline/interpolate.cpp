// The natural cubic spline through given points, from one tridiagonal system. O(n).
#include "common/checked_math.h"
#include "common/guards.h"
#include "common/vec3.h"
#include "host/alerts.h"
#include "spline/construct.h"
#include "spline/knots.h"

#include <array>
#include <optional>

namespace spline {
namespace {

struct TridiagonalRow {
    double lower, diagonal, upper;
};

using Tridiagonal = std::vector<TridiagonalRow>;

// LU factors in place, without pivoting: the system is diagonally dominant unless points coincide.
bool TridiagFactor(Tridiagonal& rows) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto factor = safeDivide(rows[i].lower, rows[i - 1].diagonal);
        if (!factor) return false;
        rows[i].lower = *factor;
        rows[i].diagonal -= *factor * rows[i - 1].upper;
    }
    return true;
}

// Turns the right-hand sides, one for each axis, into the solutions.
bool TridiagSolve(const Tridiagonal& rows, std::vector<Vec3>& values) {
    for (std::size_t i = 1; i < rows.size(); ++i) values[i] -= values[i - 1] * rows[i].lower;
    for (std::size_t i = rows.size(); i-- > 0;) {
        if (i + 1 < rows.size()) values[i] -= values[i + 1] * rows[i].upper;
        for (int axis = 0; axis < kSpaceDimension; ++axis) {
            const auto quotient = safeDivide(values[i][axis], rows[i].diagonal);
            if (!quotient) return false;
            values[i][axis] = *quotient;
        }
    }
    return true;
}

// The conditions on the n inner control points: the first and last row make the second derivative zero at the
// ends, and each row between makes the curve pass through its point.
std::optional<Tridiagonal> naturalSplineSystem(const std::vector<double>& u, int n) {
    const auto startDiagonal = safeDivide(u[4] + u[5], u[5]);
    const auto startUpper = safeDivide(-u[4], u[5]);
    const auto endLower = safeDivide(u[n + 1] - 1, 1 - u[n]);
    const auto endDiagonal = safeDivide(2 - (u[n + 1] + u[n]), 1 - u[n]);
    if (!startDiagonal || !startUpper || !endLower || !endDiagonal) return std::nullopt;

    Tridiagonal rows{{0, *startDiagonal, *startUpper}};
    for (int r = 1; r < n - 1; ++r) {
        std::array<double, kCubicOrder> basis;
        EvalBases(r + 2, u.data(), kCubicOrder, u[r + 3], basis.data());
        rows.push_back({basis[1], basis[2], basis[3]});
    }
    rows.push_back({*endLower, *endDiagonal, 0});
    return rows;
}

// Nothing when the system is singular. There are at least three points.
std::optional<NurbData> solveThrough(std::vector<Vec3> points) {
    const int n = static_cast<int>(points.size());
    NurbData curve{kCubicOrder, false, {points.front()}, std::vector<double>(n + 2 + kCubicOrder)};
    const Vec3 last = points.back();
    InterpolationKnots(points, kCubicOrder, curve.knots.data(), false);

    auto rows = naturalSplineSystem(curve.knots, n);
    if (!rows || !TridiagFactor(*rows) || !TridiagSolve(*rows, points)) return std::nullopt;
    curve.points.insert(curve.points.end(), points.begin(), points.end());
    curve.points.emplace_back(last);
    return curve;
}

std::vector<Vec3> readPoints(const XPolyLine& polyline, int coordinates) {
    const auto* values = static_cast<const double*>(polyline.data);
    std::vector<Vec3> points(polyline.nPts);
    for (Vec3& point : points)
        for (int axis = 0; axis < coordinates; ++axis) point[axis] = *values++;
    return points;
}

SplinePtr InterpolateCubic(XPolyLine& polyline, int coordinates) {
    constexpr int kFewestForCubic = 3;
    if (coordinates < 1 || coordinates > kSpaceDimension) return nullptr;
    if (polyline.nPts < 1 || polyline.nPts > kMaxSplinePoints) return nullptr;

    std::vector<Vec3> points = readPoints(polyline, coordinates);
    for (; polyline.nPts >= kFewestForCubic; --polyline.nPts, points.pop_back()) {
        if (const auto curve = solveThrough(points)) {
            SplinePtr nurb = makeNurbForm(*curve);
            if (nurb) nurb->flags |= SPLINE_INTERPOLATING;
            return makeObject(std::move(nurb));
        }
        hostBeep();
    }
    return makeShortSpline(std::vector<WeightedPoint>(points.begin(), points.end()), false);
}

} // namespace
} // namespace spline

SplineRec* MakeInterpolatingSpline(XPolyLine* polyline, int coordinates) {
    return guarded(nullptr, [&] { return spline::InterpolateCubic(*polyline, coordinates).release(); });
}
