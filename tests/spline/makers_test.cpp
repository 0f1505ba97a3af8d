// The makers, the IGES conversions, and the life of a record.
#include "common/matrix4.h"
#include "tests/spline/curves.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Makers = SplineTest;
using Iges = SplineTest;
using Record = SplineTest;

using PointList = std::unique_ptr<XPolyLine, decltype(&FreeXPolyLine)>;

// Repeated points are kept.
PointList listOf(const std::vector<Vec3>& points) {
    // Points go straight into the array, not through AddPointToXPolyLine, which can skip one that
    // repeats the last. The list is allocated with room for all of them, so it never has to grow
    // here.
    PointList list(AllocXPolyLine(static_cast<int>(points.size()), 0), FreeXPolyLine);
    for (const Vec3& point : points) list->pts[list->nPts++] = point;
    return list;
}

// Counts are passed one lower, as IGES entity 126 gives the upper index and the degree: 7 points
// of order 4 become 6 and 3. Points go in multiplied by their weights, as one flat run of doubles.
// The nurb needs at least one point, because front() is called on the vector.
Spline iges126(const Nurb& nurb, double v0, double v1) {
    std::vector<Vec3> weighted;
    for (int i = 0; i < nurb.count(); ++i) weighted.push_back(nurb.weighted(i));
    return Spline(IGES126toTesmerSpline(nurb.count() - 1, nurb.order - 1, 0, 0, nurb.weights.empty(),
                                        nurb.knots.data(), nurb.weights.data(), weighted.front().data(), v0,
                                        v1));
}

TEST_F(Makers, AnyKnotsAreClampedShiftedAndScaled) {
    // Six points of order 4 take 10 knots, and the curve runs from knots[3] to knots[6]. With
    // knots 0 to 9 that is 3 to 6, so t = 0.5 means 4.5 on the given knots.
    const std::vector<double> vectors[] = {{0, 0, 0, 0, 100, 200, 500, 500, 500, 500},
                                           {-7, -7, -7, -7, -5, -4, -1, -1, -1, -1},
                                           {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                           {0, 1, 3, 3, 3, 5, 6, 6, 8, 9},
                                           {2, 2, 2, 2, 2, 3, 4, 4, 4, 4},
                                           {2, 2, 2, 2, 3, 3, 3, 3, 3, 3}};
    for (const auto& knots : vectors) {
        Nurb nurb = wave(6, true);
        nurb.knots = knots;
        const Path path = [&](double t) { return nurb.at(std::lerp(knots[3], knots[6], t)); };
        const Spline curve = nurb.make();
        ASSERT_TRUE(follows(curve.get(), path)) << testing::PrintToString(knots);
        EXPECT_TRUE(follows(nurb.makeLone().get(), path));
        // The sibling holds the NURB form. Each end value must occur exactly four times, so
        // missing end knots are added and surplus ones removed: five leading 2s become four 0s.
        EXPECT_THAT(knotsOf(curve->sibling), testing::Contains(0.0).Times(4));
        EXPECT_THAT(knotsOf(curve->sibling), testing::Contains(1.0).Times(4));
        EXPECT_TRUE(curve->hasFlag(OBJECT_SELECTED));
    }
}

TEST_F(Makers, RefuseWhatDefinesNoCurve) {
    const auto withKnots = [](std::vector<double> knots) { return Nurb{4, wave(5).points, knots}; };
    // Five points of order 4 take 9 knots, and knots[3] to knots[5] bound the curve. In {0, 1, 2,
    // 3, 3, 3, 4, 5, 6} both are 3, so the range is empty although the knots ascend. The infinite
    // knot in the last row lies outside that range and is refused all the same.
    const Nurb refused[] = {uniformNurb(1, wave(5).points),
                            uniformNurb(17, wave(20).points),
                            uniformNurb(5, wave(4).points),
                            wave(kMaxSplinePoints + 1),
                            withKnots({0, 0, 0, 0, 2, 1, 1, 1, 1}),
                            withKnots({1, 1, 1, 1, 1, 1, 1, 1, 1}),
                            withKnots({0, 1, 2, 3, 3, 3, 4, 5, 6}),
                            withKnots({0, 0, 0, 0, std::nan(""), 1, 1, 1, 1}),
                            withKnots({0, 0, 0, 0, 1, 2, 2, 2, HUGE_VAL})};
    for (const Nurb& nurb : refused) {
        EXPECT_EQ(nurb.make(), nullptr) << &nurb - refused;
        EXPECT_EQ(nurb.makeLone(), nullptr) << &nurb - refused;
        EXPECT_EQ(iges126(nurb, 0, 1), nullptr) << &nurb - refused;
    }
    EXPECT_EQ(Nurb{4}.make(), nullptr);
}

// A curve that could be neither bounded nor stored and loaded again is not made, by any maker or conversion.
TEST_F(Makers, RefuseACurveWhosePointsWouldNotBeFinite) {
    const double x[] = {0, 1, std::nan(""), 3}, zeros[4] = {}, w[] = {1, 0.5, 0.5, HUGE_VAL};
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (const double* weights : {static_cast<const double*>(nullptr), w}) {
        EXPECT_EQ(Spline(MakeSpline(4, 4, 0, x, zeros, zeros, weights, knots)), nullptr);
        EXPECT_EQ(Spline(MakeSplineWithoutBezier(4, 4, 0, x, zeros, zeros, weights, knots)), nullptr);
        EXPECT_EQ(Spline(MakeSpline(4, 3, 0, x, zeros, zeros, weights, knots)), nullptr);
    }
    // The coordinates are all 0 here, so the infinite weight alone causes the refusal.
    EXPECT_EQ(Spline(MakeSpline(4, 4, 0, zeros, zeros, zeros, w, knots)), nullptr);

    // A polynomial segment whose control points overflow, and one that does not.
    const double breakpoints[] = {0, 1};
    // Four coefficients for x, then four for y and four for z, lowest power first. A constant and
    // a linear term of 1.7e308 are finite, but x reaches 3.4e308 at the end of the segment, past
    // the largest double. With 1e307 it reaches only 2e307.
    std::vector<double> coefficients(12, 0.0);
    coefficients[0] = coefficients[1] = 1.7e308;
    EXPECT_EQ(Spline(IGES112toTesmerSpline(1, breakpoints, coefficients.data())), nullptr);
    coefficients[0] = coefficients[1] = 1e307;
    const Spline sound(IGES112toTesmerSpline(1, breakpoints, coefficients.data()));
    ASSERT_TRUE(sound);
    EXPECT_TRUE(objectFromBytes(storedBytes(sound.get())));
}

TEST_F(Makers, FewerPointsThanTheOrderGiveALineOrAParabola) {
    for (const int count : {1, 2, 3}) {
        Nurb few = wave(count, true);
        few.order = 3000;
        const Spline curve = few.makeLone();
        ASSERT_TRUE(curve && curve->isBezierForm());
        EXPECT_EQ(curve->isInterpolating(), count < 3);
        // An order equal to the count gives one span that uses all the points. A single point
        // would need order 1, which defines no curve, so the path then returns the point itself
        // and never evaluates expected.
        const Nurb expected = uniformNurb(count, few.points, few.weights);
        EXPECT_TRUE(
            follows(curve.get(), [&](double t) { return count == 1 ? few.points[0] : expected.at(t); }));
    }
}

TEST_F(Makers, GivenKnotsOfAPointListMustBeClampedAtZeroAndOne) {
    const Nurb nurb = wave(5);
    const PointList list = listOf(nurb.points);
    EXPECT_TRUE(follows(Spline(XPolyLineToSplineK(list.get(), nurb.knots.data())).get(),
                        [&](double t) { return nurb.at(t); }));
    // Clamped, but ending at 2. MakeSpline and its kin would rescale such knots; this conversion
    // refuses them.
    const double scaled[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    EXPECT_EQ(XPolyLineToSplineK(list.get(), scaled), nullptr);
}

TEST_F(Makers, InterpolationDropsPointsFromTheEndUntilItCanBeSolved) {
    const Vec3 a{0, 0, 0}, b{1, 2, 0}, c{3, 1, 1}, d{4, 4, 0};
    // In {a, b, b, c, d} the repeat stands in the middle, so d, c and the second b all go, with a
    // beep for each. In {a, a, a, b} dropping stops at two points, even though those two are
    // equal.
    const std::pair<std::vector<Vec3>, int> cases[] = {
        {{a, b, c, d}, 4}, {{a, b, c, c}, 3}, {{a, b, b, c, d}, 2}, {{a, a, a, b}, 2}};
    for (const auto& [points, kept] : cases) {
        standin::reports().beeps = 0;
        const PointList list = listOf(points);
        const Spline curve(MakeInterpolatingSpline(list.get(), 3));
        EXPECT_EQ(list->nPts, kept);
        EXPECT_EQ(standin::reports().beeps, std::ssize(points) - kept);
        EXPECT_EQ(evaluate(curve, 1), points[kept - 1]);
    }
}

TEST_F(Makers, RefillingALineForgetsItsWeightsAndItsOldSibling) {
    const double p0[] = {2, 0, 0, 2}, p1[] = {0, 3, 0, 3};
    SplineRec* slot = nullptr;
    ASSERT_EQ(TwoPointSpline(&slot, p0, p1, 1), 0);
    const Spline line(slot);
    EXPECT_EQ(evaluate(line, 1), (Vec3{0, 1, 0}));
    EXPECT_FALSE(line->hasFlag(OBJECT_SELECTED));

    // A slot that already holds a record is refilled, not replaced, so line still owns it. The
    // last argument 0 makes the same arrays plain points, (2, 0, 0) and (0, 3, 0). Weights left
    // over from the first call would make the pace along the line uneven.
    ASSERT_EQ(TwoPointSpline(&slot, p0, p1, 0), 0);
    EXPECT_EQ(slot, line.get());
    EXPECT_EQ(line->sibling->sibling, slot);
    EXPECT_TRUE(follows(slot, [&](double t) { return lerp(toVec3(p0), toVec3(p1), t); }));
}

TEST_F(Iges, PolynomialSegmentsGiveTheTwistedCubic) {
    const auto twisted = [](double s) { return Vec3{s, s * s, s * s * s}; };
    const double breakpoints[] = {1, 1.5, 2, 2.5};
    std::vector<double> coefficients;
    // Coefficients are in powers of u, the distance from the segment's own breakpoint s. For y, (s
    // + u)^2 gives s^2, 2s, 1, 0, which is 2.25, 3, 1, 0 at s = 1.5.
    for (const double s : {1.0, 1.5, 2.0})
        coefficients.insert(coefficients.end(),
                            {s, 1, 0, 0, s * s, 2 * s, 1, 0, s * s * s, 3 * s * s, 3 * s, 1});
    const Spline curve(IGES112toTesmerSpline(3, breakpoints, coefficients.data()));
    ASSERT_TRUE(
        follows(curve.get(), [&](double t) { return twisted(1 + 1.5 * t); }, 1e-7 * length(twisted(2.5))));
    EXPECT_THAT(breakpointsOf(curve.get()), ElementsAre(0, 1.0 / 3, 2.0 / 3, 1));
    EXPECT_FALSE(curve->hasFlag(OBJECT_SELECTED));
    EXPECT_EQ(IGES112toTesmerSpline(0, breakpoints, coefficients.data()), nullptr);
}

TEST_F(Iges, ABSplineIsCutToItsRangeInEitherDirection) {
    Nurb nurb = wave(7, true);
    nurb.knots = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Seven points of order 4 on these knots run from knots[3] = 13 to knots[7] = 17. A larger v0
    // reverses the result: from 16.4 to 13.3, t = 0.5 lies at 14.85.
    for (const auto& [v0, v1] : {std::pair{16.4, 13.3}, {13.3, 16.4}, {13.0, 17.0}, {14.0, 16.0}}) {
        const Spline curve = iges126(nurb, v0, v1);
        ASSERT_TRUE(follows(curve.get(), [&](double t) { return nurb.at(std::lerp(v0, v1, t)); })) << v0;
        EXPECT_FALSE(curve->hasFlag(OBJECT_SELECTED));
    }
    // An empty range gives the whole curve, from 13 to 17.
    EXPECT_TRUE(follows(iges126(nurb, 15, 15).get(), [&](double t) { return nurb.at(13 + 4 * t); }));
}

TEST_F(Record, AccessorsGiveTheNurbFormAsStored) {
    const Nurb nurb = wave(6, true);
    const Spline curve = nurb.make();
    double *knots = nullptr, *points = nullptr, *weights = nullptr;
    ASSERT_EQ(SplineGetKnots(curve.get(), &knots), 10);
    ASSERT_EQ(SplineGetControls(curve.get(), &points, &weights), 6);
    EXPECT_EQ(std::vector(knots, knots + 10), nurb.knots);
    EXPECT_EQ(std::vector(weights, weights + 6), nurb.weights);
    EXPECT_EQ(toVec3(points + 3 * 5), nurb.weighted(5));
    // The getters allocate these blocks and the caller frees them, here before GetSpline stores
    // new pointers in the same variables.
    for (double* block : {knots, points, weights}) freeBlock(block);

    int order, count, interpolating;
    double *x, *y, *z;
    GetSpline(curve.get(), &order, &count, &interpolating, &x, &y, &z, &weights, &knots);
    // GetSpline reports the Bezier record it is given: 6 points of order 4 make 3 cubic segments
    // with shared ends, so 3 * 3 + 1 = 10 points.
    EXPECT_EQ(count, 10);
    EXPECT_EQ((Vec3{x[9], y[9], z[9]}), nurb.weighted(5));
    for (double* block : {x, y, z, weights, knots}) freeBlock(block);

    DumpSpline(curve.get(), "label");
    EXPECT_THAT(standin::reports().debugLog,
                HasSubstr("label\n | order=4 dim=3 nPts=10 maxPts=10 nSegs=3 flags=1\n"));
}

TEST_F(Record, ACopyIsIndependentAndEitherFormFreesThePair) {
    const Nurb nurb = wave(6, true);
    Spline curve = nurb.make();
    curve->color = 5;
    MakeSplineControl(curve.get());
    SplineRec* nurbCopy = nullptr;
    CopySpline(curve->sibling, &nurbCopy);

    const Matrix4 turn = concatenate(rotationMatrix({1, 2, 3}, 0.2), translationMatrix({4, 5, 6}));
    SplineRec* slot = nullptr;
    ASSERT_EQ(sendMessage(curve.get(), CM_TRANSFORM, &turn, &slot), 0);
    const Spline turned(slot);
    EXPECT_TRUE(follows(curve.get(), [&](double t) { return nurb.at(t); }));
    // Freeing through the sibling takes both records, so curve must give up ownership first. The
    // copies are examined only afterwards, when they can no longer lean on the original's memory.
    FreeSpline(curve.release()->sibling);

    EXPECT_TRUE(follows(turned.get(), [&](double t) { return transformPoint(turn, nurb.at(t)); }));
    EXPECT_TRUE(isNear(turned->control[2].point, transformPoint(turn, nurb.at(1.0 / 3))));
    EXPECT_EQ(turned->color, 5);
    EXPECT_EQ(nurbCopy->sibling->nControl, 6);
    FreeSpline(nurbCopy);
}

// Either way the record given is a pair that a drawing can hold: it is stored and read again as the point.
TEST_F(Record, EitherFormCanBeCollapsedToAPoint) {
    const Vec3 point{1, 2, 3};
    const auto atPoint = [&](double) { return point; };
    const Spline bezier = wave(6, true).make(), nurb = wave(6, true).makeLone();
    // The owners keep their pointers, so the collapse has to happen within the given record. The
    // lone NURB record turns into the Bezier form.
    for (SplineRec* const curve : {bezier.get(), nurb.get()}) {
        EXPECT_EQ(SplineDegenerate(curve, point), 0);
        EXPECT_TRUE(curve->isBezierForm());
        EXPECT_TRUE(follows(curve, atPoint));
        const Owned<> stored = objectFromBytes(storedBytes(curve));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(follows(static_cast<const SplineRec*>(stored.get()), atPoint));
    }
}

TEST_F(Record, APointListGrowsAndSkipsARepeatOnlyWhileTheToolInterpolates) {
    const PointList list(AllocXPolyLine(32, 0), FreeXPolyLine);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(AddPointToXPolyLine(list.get(), {double(i), 0, 0}), 0);
    EXPECT_EQ(list->maxPts, 64);
    EXPECT_EQ(list->pts[31].x, 31);
    // A result of 1 means skipped, as the point all but repeats the last one, (32, 0, 0). Once the
    // script has switched the tool, the same point is added and the result is 0.
    EXPECT_EQ(AddPointToXPolyLine(list.get(), {32, 1e-9, 0}), 1);
    script("0 aSplineType");
    EXPECT_EQ(AddPointToXPolyLine(list.get(), {32, 1e-9, 0}), 0);
}

TEST_F(Record, LackOfMemoryGivesNullOrTheRightCurveAndLeaksNothing) {
    const Nurb nurb = wave(6, true);
    const Spline curve = nurb.make();
    const Bytes stored = storedBytes(curve.get());
    const PointList list = listOf(nurb.points);
    // The list is shared by all runs, and MakeInterpolatingSpline shortens a list it cannot solve.
    // If a failed allocation were taken for that, later curves would run through fewer points and
    // miss the expected one.
    const std::function<SplineRec*()> makers[] = {
        [&] { return nurb.make().release(); }, [&] { return iges126(nurb, 0.9, 0.1).release(); },
        [&] { return MakeInterpolatingSpline(list.get(), 3); },
        [&] { return partOf(curve.get(), 0.2, 1).release(); },
        [&] { return static_cast<SplineRec*>(objectFromBytes(stored).release()); }};
    for (const auto& make : makers) {
        const Spline expected(make());
        withEachAllocationFailing([&] {
            const Spline made(make());
            // A maker may give up and return null, or manage without the memory it was denied. In
            // the second case it must still give the curve made beforehand with memory available.
            EXPECT_TRUE(!made || follows(made.get(), [&](double t) { return evaluate(expected, t); }));
        });
    }
}

} // namespace
