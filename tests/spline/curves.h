// Curves for the spline tests, and an evaluator that shares nothing with the module's own.
#pragma once

#include "spline/spline.h"
#include "tests/support/host_test.h"

#include <functional>
#include <gmock/gmock.h>
#include <random>
#include <vector>

using Spline = Owned<SplineRec>;
using Path = std::function<Vec3(double)>;

// A NURB curve as a file would give it: the points are not weighted, and the knots are any.
struct Nurb {
    int order;
    std::vector<Vec3> points;
    std::vector<double> knots;
    std::vector<double> weights; // empty for none

    Vec3 weighted(int i) const { return weights.empty() ? points[i] : points[i] * weights[i]; }
    int count() const { return static_cast<int>(points.size()); }

    // The point or its first or second derivative, by de Boor's algorithm, from the right of a knot.
    Vec3 at(double t, int derivative = 0) const;

    // By MakeSpline, or by MakeSplineWithoutBezier.
    Spline make() const;
    Spline makeLone() const;
};

// Clamped, with evenly spaced inner knots.
Nurb uniformNurb(int order, std::vector<Vec3> points, std::vector<double> weights = {});

// Clamped from 0 to 1, with inner knots repeated up to order - 1 times.
Nurb randomNurb(std::mt19937& random, int order, bool rational);

// A gentle cubic of `count` points along the x axis, a unit apart.
Nurb wave(int count, bool rational = false);

// The circle of nine points about the origin.
Nurb circle(double radius);

Vec3 evaluate(const Spline& curve, double t, int derivative = 0, int side = 1);
Vec3 evaluate(const SplineRec* curve, double t, int derivative = 0, int side = 1);
std::vector<double> knotsOf(const SplineRec* record);
std::vector<double> breakpointsOf(const SplineRec* bezier);

// Whether the curve is at path(t) for t all through 0 to 1.
testing::AssertionResult follows(const SplineRec* curve, const Path& path, double tolerance = 1e-10);

// The answers to CM_SPLIT_RANGE, CM_RANGE_BOUNDS and CM_FLATTEN; the last as one list of polylines.
Spline partOf(SplineRec* curve, double t0, double t1);
Bounds rangeBounds(SplineRec* curve, double t0, double t1);
std::vector<std::vector<Vec3>> flatten(SplineRec* curve, double tolerance);

// Runs script text and answers its status.
int script(const std::string& text);

// The one spline of the list on top of the operand stack.
Held<SplineRec> popSpline();

// A view that is turned, panned and zoomed, in which x and y from -3 to 10 can be seen.
void useAwkwardView();

class SplineTest : public HostTest {
protected:
    void TearDown() override;
};
