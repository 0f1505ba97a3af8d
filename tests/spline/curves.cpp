// An independent de Boor evaluator, NURBs of known shapes and random ones, and what tests read of splines.
#include "tests/spline/curves.h"

#include "common/script_values.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/view/controls.h"

#include <algorithm>
#include <numbers>

namespace {

const ModuleSetUp setUp([] { splineInit(); });

// One coordinate. A derivative is the value of the curve of one order less.
double deBoor(int order, std::vector<long double> c, std::vector<double> u, double t, int derivative) {
    // The pieces have degree order - 1, so a derivative of that many steps or more is zero.
    if (derivative >= order) return 0;
    const int count = static_cast<int>(c.size());
    if (derivative > 0) {
        // Each new point is the scaled difference of two neighbours; where the knots between them
        // coincide it is set to 0 to avoid dividing by zero. With order 2, points 0 and 3 and
        // knots 0, 0, 1, 1, the one point left is 3, the slope. One point and both end knots then
        // go, which keeps the counts in step for the lower order.
        for (int i = 0; i + 1 < count; ++i)
            c[i] = u[i + order] == u[i + 1] ? 0 : (order - 1) * (c[i + 1] - c[i]) / (u[i + order] - u[i + 1]);
        c.pop_back();
        return deBoor(order - 1, c, {u.begin() + 1, u.end() - 1}, t, derivative - 1);
    }
    // This finds the knot span that holds t. At an inner knot the span to its right is taken, but
    // the search stops short of the end knot, so that t = 1 is evaluated in the last span that has
    // a length.
    int span = order - 1;
    while (span + 1 < count && u[span + 1] <= t && u[span + 1] < u[count]) ++span;
    // The index runs downwards because the points are overwritten in place: c[i - 1] must still
    // hold the previous level's value. The result gathers in c[span].
    for (int level = 1; level < order; ++level)
        for (int i = span; i > span - order + level; --i)
            c[i] = c[i - 1] + (c[i] - c[i - 1]) * (t - u[i]) / (u[i + order - level] - u[i]);
    return static_cast<double>(c[span]);
}

// Both makers take the same arguments, so one function serves for either. Points go in multiplied
// by their weights, and no weights at all are passed as null.
Spline makeWith(const Nurb& nurb, decltype(MakeSpline) maker) {
    std::vector<double> rows[3];
    for (int i = 0; i < nurb.count(); ++i)
        for (int axis = 0; axis < 3; ++axis) rows[axis].push_back(nurb.weighted(i)[axis]);
    return Spline(maker(nurb.order, nurb.count(), 0, rows[0].data(), rows[1].data(), rows[2].data(),
                        nurb.weights.empty() ? nullptr : nurb.weights.data(), nurb.knots.data()));
}

} // namespace

// Derivatives 0, 1 and 2 are supported, since the results below have three places.
Vec3 Nurb::at(double t, int derivative) const {
    // Axes 0 to 2 are the weighted coordinates and 3 is the weight itself, which is 1 throughout
    // for a curve without weights.
    const auto homogeneous = [&](int axis, int level) {
        std::vector<long double> c;
        for (int i = 0; i < count(); ++i)
            c.push_back(axis < 3 ? weighted(i)[axis] : weights.empty() ? 1 : weights[i]);
        return deBoor(order, c, knots, t, level);
    };
    // Leibniz's rule on (point times weight), solved for each derivative in turn.
    Vec3 result[3]{};
    // The lower derivatives come first because the higher ones use them. For the second, the
    // weighted curve's second derivative loses twice the weight's slope times the first
    // derivative, and the weight's second derivative times the point; the rest is divided by the
    // weight.
    for (int level = 0; level <= derivative; ++level) {
        Vec3 rest{homogeneous(0, level), homogeneous(1, level), homogeneous(2, level)};
        if (level >= 1) rest -= result[level - 1] * (level * homogeneous(3, 1));
        if (level == 2) rest -= result[0] * homogeneous(3, 2);
        result[level] = rest / homogeneous(3, 0);
    }
    return result[derivative];
}

Spline Nurb::make() const { return makeWith(*this, MakeSpline); }

Spline Nurb::makeLone() const { return makeWith(*this, MakeSplineWithoutBezier); }

Nurb uniformNurb(int order, std::vector<Vec3> points, std::vector<double> weights) {
    const int count = static_cast<int>(points.size()), spans = std::max(1, count - order + 1);
    std::vector<double> knots;
    // The ends are repeated as many times as the order, and the inner knots are evenly spaced.
    // Order 4 with 6 points has 3 spans and the knots 0 four times, 1/3, 2/3, and 1 four times.
    for (int i = 0; i < count + order; ++i)
        knots.push_back(std::clamp(i - order + 1, 0, spans) / double(spans));
    return {order, std::move(points), knots, std::move(weights)};
}

// The order must be at least 2, since the choice of a knot's multiplicity takes a remainder by
// order - 1. The same generator state gives the same curve.
Nurb randomNurb(std::mt19937& random, int order, bool rational) {
    const auto between = [&](double low, double high) {
        return low + (high - low) * (random() / 4294967296.0);
    };
    Nurb nurb{order, {}, std::vector<double>(order, 0.0)};
    // Four inner knots are placed near 0.2, 0.4, 0.6 and 0.8. Moved by at most 0.06 they cannot
    // change places, and with at most order - 1 copies of each the curve stays unbroken.
    for (int i = 1; i < 5; ++i)
        nurb.knots.insert(nurb.knots.end(), 1 + random() % (order - 1), (i + between(-0.3, 0.3)) / 5);
    // The closing knots are not there yet, so the points needed are as many as the knots so far.
    // With order 4 and six inner knots that is 10 points, and 14 knots at the end.
    while (nurb.points.size() < nurb.knots.size()) {
        nurb.points.push_back({between(-5, 5), between(-5, 5), between(-5, 5)});
        if (rational) nurb.weights.push_back(between(0.5, 2));
    }
    nurb.knots.insert(nurb.knots.end(), order, 1.0);
    return nurb;
}

Nurb wave(int count, bool rational) {
    std::vector<Vec3> points;
    std::vector<double> weights;
    for (int i = 0; i < count; ++i) {
        points.push_back({double(i), std::sin(0.9 * i), 0.2 * std::cos(0.5 * i)});
        if (rational) weights.push_back(1 + 0.5 * (i % 3));
    }
    return uniformNurb(4, points, weights);
}

// Four quadratic quarters, joined at doubled knots. The square's corners carry the weight h, which
// makes the arcs exact: at t = 0.125 the point is (h r, h r), at distance r from the centre.
Nurb circle(double r) {
    const double h = std::numbers::sqrt2 / 2;
    return {3,
            {{r, 0, 0},
             {r, r, 0},
             {0, r, 0},
             {-r, r, 0},
             {-r, 0, 0},
             {-r, -r, 0},
             {0, -r, 0},
             {r, -r, 0},
             {r, 0, 0}},
            {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1},
            {1, h, 1, h, 1, h, 1, h, 1}};
}

Vec3 evaluate(const SplineRec* curve, double t, int derivative, int side) {
    Vec3 value{};
    EXPECT_EQ(EvalSpline(curve, t, derivative, side, value.data()), 0);
    return value;
}

Vec3 evaluate(const Spline& curve, double t, int derivative, int side) {
    return evaluate(curve.get(), t, derivative, side);
}

// A spline record has as many knots as its order and its points together.
std::vector<double> knotsOf(const SplineRec* record) {
    return {record->knots, record->knots + record->order + record->nPts};
}

// For a Bezier form only the segment ends are read: one more than there are segments, from the
// start of the knots.
std::vector<double> breakpointsOf(const SplineRec* bezier) {
    return {bezier->knots, bezier->knots + bezier->nSegs + 1};
}

// Both the record itself and its NURB form must follow the path. The 38 parameters include both
// ends, while those between, being 37ths, miss common breakpoints such as 1/4 or 1/3.
testing::AssertionResult follows(const SplineRec* curve, const Path& path, double tolerance) {
    if (!curve) return testing::AssertionFailure() << "there is no curve";
    for (int i = 0; i <= 37; ++i) {
        const double t = i / 37.0;
        for (const SplineRec* form : {curve, static_cast<const SplineRec*>(SplineGetNurb(curve))})
            if (auto result = isNear(evaluate(form, t), path(t), tolerance); !result)
                return result << " at " << t;
    }
    return testing::AssertionSuccess();
}

// The range goes by address, as the message expects. The result belongs to the caller, and is
// empty if no part was handed back.
Spline partOf(SplineRec* curve, double t0, double t1) {
    SplineRec* part = nullptr;
    EXPECT_EQ(sendMessage(curve, CM_SPLIT_RANGE, &t0, &t1, &part), 0);
    return Spline(part);
}

Bounds rangeBounds(SplineRec* curve, double t0, double t1) {
    Bounds box{};
    EXPECT_EQ(sendMessage(curve, CM_RANGE_BOUNDS, &t0, &t1, &box), 0);
    return box;
}

std::vector<std::vector<Vec3>> flatten(SplineRec* curve, double tolerance) {
    using Polylines = std::vector<std::vector<Vec3>>;
    Polylines polylines;
    // The first callback opens a polyline with its starting point, and the second adds to the
    // newest one, so a start has to come before any further point.
    FlattenRequest request{
        tolerance, [](const Vec3& point, void* all) { static_cast<Polylines*>(all)->push_back({point}); },
        [](const Vec3& point, void* all) { static_cast<Polylines*>(all)->back().push_back(point); },
        &polylines};
    EXPECT_EQ(sendMessage(curve, CM_FLATTEN, &request), 0);
    return polylines;
}

int script(const std::string& text) {
    return standin::runScript(text, [](std::string_view) {}).status;
}

// Anything but an object on top gives an empty holder, and the value is popped all the same.
Held<SplineRec> popSpline() {
    const OwnedValue top = OwnedValue::pop();
    return Held(top->type() == ValueType::Object ? objectAs<SplineRec>(soleObject(top->object), "spline")
                                                 : nullptr);
}

// A failed assertion leaves only this function, and the calling test goes on.
void useAwkwardView() {
    ASSERT_TRUE(standin::setViewDirection({0.3, -0.4, 1}, {0.3, 1, 0}));
    ASSERT_TRUE(standin::setViewCentre({3.7, 0.6, 0}, 55));
}

// The block count is read after the base has torn down, so a spline still held by then fails the
// test that left it.
void SplineTest::TearDown() {
    script("aEndSpline 1 aSplineType");
    HostTest::TearDown();
    EXPECT_EQ(standin::blockCounter("splines"), 0);
}
