// Drawing a spline point by point, with the replayed mouse and with typed points.
#include "common/attributes.h"
#include "common/matrix4.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/spline/curves.h"

namespace {

using Tool = SplineTest;

// No two neighbours coincide, so every chord length used as a divisor below is above zero.
const std::vector<Vec3> kPoints{{-3, -1, 0}, {-2, 1.5, 0}, {0.2, 0.4, 0}, {0.9, -2, 0}, {3, 1, 0}};

// The natural cubic spline at chord-length parameters, from its second derivatives by Gauss-Seidel iteration.
Path naturalSpline(const std::vector<Vec3>& p) {
    // The running chord length at each point; the last entry is the total, by which a parameter
    // from 0 to 1 is scaled.
    std::vector<double> s{0};
    for (std::size_t i = 1; i < p.size(); ++i) s.push_back(s.back() + distance(p[i - 1], p[i]));
    // Second derivatives. The first and last are never assigned and stay zero, which is what makes
    // the spline natural.
    std::vector<Vec3> m(p.size());
    // The two neighbours' weights h0 and h1 add up to half the divisor 2 * (h0 + h1), so a sweep
    // at least halves the largest error, and 100 sweeps go down to rounding.
    for (int sweep = 0; sweep < 100; ++sweep) {
        for (std::size_t i = 1; i + 1 < p.size(); ++i) {
            const double h0 = s[i] - s[i - 1], h1 = s[i + 1] - s[i];
            m[i] = (((p[i + 1] - p[i]) / h1 - (p[i] - p[i - 1]) / h0) * 6 - m[i - 1] * h0 - m[i + 1] * h1) /
                   (2 * (h0 + h1));
        }
    }
    // Captures by value, because the points and tables end with this call while the path lives on.
    // At least two points are needed; with exactly two the result is the straight line.
    return [=](double t) {
        std::size_t i = 0;
        while (i + 2 < p.size() && s[i + 1] < t * s.back()) ++i;
        // The search stops at the last span, so t = 1 gives b = 1 there and yields the last point.
        const double h = s[i + 1] - s[i], b = (t * s.back() - s[i]) / h, a = 1 - b;
        return p[i] * a + p[i + 1] * b + (m[i] * (a * a * a - a) + m[i + 1] * (b * b * b - b)) * (h * h / 6);
    };
}

// The expected curve after the first `count` clicks, with at least 2 of them.
Path throughFirst(int count) { return naturalSpline({kPoints.begin(), kPoints.begin() + count}); }

// Moves the mouse near the point twice before the click, so each step also draws and removes
// feedback. Each click is a command of its own, which lets undo take back one point at a time.
void clickAt(const Vec3& point) {
    standin::queueMouseMove(point + Vec3{0.4, 0.3, 0});
    standin::queueMouseMove(point + Vec3{0.1, -0.2, 0});
    standin::queueMouseClick(point);
    // A fatal assertion leaves only this helper, not the calling test.
    ASSERT_EQ(script("[10 10] aTrackSpline"), 0);
    standin::endCommand();
}

// The drawing keeps ownership. The size check does not stop the test, hence the guard against an
// empty drawing.
SplineRec* drawnSpline() {
    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
    EXPECT_EQ(objects.size(), 1u);
    return objects.empty() ? nullptr : objectAs<SplineRec>(objects.back(), "spline");
}

TEST_F(Tool, TheMouseDrawsTheNaturalSplineAndEachStepCanBeUndoneAndRedone) {
    for (const Vec3& point : kPoints) clickAt(point);
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(5)));

    for (const int count : {4, 3, 2}) {
        ASSERT_TRUE(standin::undo());
        EXPECT_TRUE(follows(drawnSpline(), throughFirst(count))) << count;
    }
    ASSERT_TRUE(standin::redo());
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(3)));

    // Three undos and one redo leave three points, so this click adds the fourth, and the point at
    // index 3 must not come back.
    clickAt(kPoints[4]);
    script("aEndSpline");
    EXPECT_TRUE(follows(drawnSpline(), naturalSpline({kPoints[0], kPoints[1], kPoints[2], kPoints[4]})));
}

TEST_F(Tool, TheFeedbackOfEarlierMousePositionsIsGone) {
    const auto feedbackOfLastStep = [](const char* type, const std::vector<Vec3>& detour) {
        standin::reset();
        script(type);
        for (int i = 0; i < 4; ++i) clickAt(kPoints[i]);
        // Recording begins after four points, so it holds the last step only.
        standin::Recorder recorder;
        standin::queueMouseMove(Vec3{2, 2, 0});
        for (const Vec3& point : detour) standin::queueMouseMove(point);
        clickAt(kPoints[4]);
        // The marks are copied out before the recorder is cleared, then only those drawn in XOR go
        // back in. Drawing the same thing twice in XOR restores the background, so feedback for a
        // detour must cancel out completely.
        const std::vector<standin::Mark> marks = recorder.marks();
        recorder.clear();
        for (const standin::Mark& mark : marks)
            if (mark.pen.mode == kDrawXor) recorder.add(mark);
        return recorder.image();
    };
    for (const char* type : {"1 aSplineType", "0 aSplineType"}) {
        const standin::Image direct = feedbackOfLastStep(type, {});
        // Keeps two blank images from passing as equal.
        EXPECT_GT(direct.ink(), 500);
        EXPECT_TRUE(feedbackOfLastStep(type, {{1, 2, 0}, {2, -2, 0}}) == direct) << type;
    }
}

TEST_F(Tool, ControlPointsGiveKnotsSpacedByTheInnerLegsUntilThePolygonGoes) {
    script("0 aSplineType");
    for (const Vec3& point : kPoints) clickAt(point);
    // Five control points of order 4 take 9 knots, of which one is inner. The legs are about 2.46
    // and 2.5 long, so it lies near 0.496.
    const double leg1 = distance(kPoints[1], kPoints[2]), leg2 = distance(kPoints[2], kPoints[3]);
    const Nurb expected{4, kPoints, {0, 0, 0, 0, leg1 / (leg1 + leg2), 1, 1, 1, 1}};
    EXPECT_TRUE(follows(drawnSpline(), [&](double t) { return expected.at(t); }));

    const int inkWithPolygon = standin::renderView().ink();
    script("aEndSpline");
    EXPECT_LT(standin::renderView().ink(), inkWithPolygon - 200);
}

TEST_F(Tool, TypedPointsLieOnTheWorkPlaneAndARepeatAddsNothing) {
    standin::setWorkPlane({0, 0, 5}, {0, 1, 0}, {0, 0, 1});
    // The plane's axes are world y and z, and its normal is world x. So [1 2 0] becomes (0, 0 + 1,
    // 5 + 2) = (0, 1, 7), and [3 1 1] becomes (1, 3, 6).
    ASSERT_EQ(script("[0 0 0] aAddSplinePt [1 2 0] aAddSplinePt [1 2 0] aAddSplinePt [3 1 1] aAddSplinePt"),
              0);
    EXPECT_TRUE(follows(drawnSpline(), naturalSpline({{0, 0, 5}, {0, 1, 7}, {1, 3, 6}})));
    EXPECT_EQ(standin::readOuts().notedPoint, (Vec3{1, 3, 6}));
    EXPECT_EQ(standin::reports().beeps, 0);
}

TEST_F(Tool, AMovingPointThatCannotBeInterpolatedCostsNoGivenPoint) {
    for (int i = 0; i < 3; ++i) clickAt(kPoints[i]);
    // The square of 1e200 overflows a double. The tool beeps once for this position, and the click
    // that follows still counts.
    standin::queueMouseMove(Vec3{1e200, 0, 0});
    clickAt(kPoints[3]);
    EXPECT_EQ(standin::reports().beeps, 1);
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(4)));
}

TEST_F(Tool, SettingTheLastPointEditsTheConstruction) {
    const Spline other = wave(5).make();
    // This spline is not the one under construction; setting its last point must not disturb the
    // clicks that follow.
    EXPECT_EQ(setAttribute(other.get(), "lastPt", Vec3{9, 9, 9}), 0);
    for (const int i : {0, 1, 4}) clickAt(kPoints[i]);
    ASSERT_EQ(setAttribute(drawnSpline(), "lastPt", kPoints[2]), 0);
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(3)));
    // The next click goes on from the replaced point, so the edit changed the tool's own points
    // and not just the drawn curve.
    clickAt(kPoints[3]);
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(4)));
}

TEST_F(Tool, SettingTheLastPointLeavesAFinishedSplineAlone) {
    for (int i = 0; i < 3; ++i) clickAt(kPoints[i]);
    script("aEndSpline");
    // With the first spline finished, this click begins another one, and undo removes it again.
    // The finished spline is then alone in the drawing but must not be taken for the one in
    // progress.
    clickAt(kPoints[3]);
    ASSERT_TRUE(standin::undo());
    setAttribute(drawnSpline(), "lastPt", kPoints[4]);
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(3)));
}

// Undoing an edit puts a copy into the drawing, while the tool's own steps go on naming the edited spline.
TEST_F(Tool, AStepCanBeRedoneAfterAnEditOfItsSplineWasUndoneForGood) {
    for (int i = 0; i < 3; ++i) clickAt(kPoints[i]);
    hostTransformObject(drawnSpline(), translationMatrix({1, 0, 0}), nullptr, kNoFeedback);
    ASSERT_TRUE(standin::undo());
    // A new change after the undo discards the edit's redo. The drawing takes over the released
    // curve.
    hostAddObjectToDrawing(wave(5).make().release(), false);

    // The first undo takes back the added curve, the second the third point, and redo brings that
    // point back. The chain stops at the first step that fails.
    ASSERT_TRUE(standin::undo() && standin::undo() && standin::redo());
    script("aEndSpline");
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(3)));
}

TEST_F(Tool, EndingRemovesOnlyASplineOfOnePoint) {
    script("[1 1 0] aAddSplinePt aEndSpline");
    EXPECT_THAT(standin::drawingObjects(), testing::IsEmpty());

    for (int i = 0; i < 3; ++i) clickAt(kPoints[i]);
    script("aEndSpline");
    // Undo after the end still takes back the third point. Ending again must keep the two points
    // that are left.
    ASSERT_TRUE(standin::undo());
    script("aEndSpline");
    EXPECT_TRUE(follows(drawnSpline(), throughFirst(2)));

    script("[5 5 0] aAddSplinePt [6 5 0] aAddSplinePt");
    EXPECT_EQ(standin::drawingObjects().size(), 2u);
    standin::reset();
    EXPECT_EQ(script("aEndSpline"), 0) << "after its spline was destroyed";
}

TEST_F(Tool, WithoutMemoryTheConstructionKeepsASoundSpline) {
    withEachAllocationFailing([] {
        script("[0 0 0] aAddSplinePt [1 1 0] aAddSplinePt [2 0 0] aAddSplinePt aEndSpline");
        // An empty drawing passes. Otherwise the curve ends at the second or third typed point,
        // whichever was the last one taken; an end at the first point would mean that a spline of
        // one point had survived.
        for (ObjectHeader* object : standin::drawingObjects())
            EXPECT_THAT(evaluate(static_cast<SplineRec*>(object), 1),
                        testing::AnyOf(Vec3{1, 1, 0}, Vec3{2, 0, 0}));
    });
}

} // namespace
