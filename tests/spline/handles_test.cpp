// Handles, dragging them, and the attributes that move a curve's points.
#include "common/attributes.h"
#include "common/checked_math.h"
#include "common/drawing.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/spline/curves.h"

namespace {

using testing::ElementsAre;

using Handles = SplineTest;
using Attributes = SplineTest;

// The three parts differ and none is 0, so an axis that is lost or swapped on the way shows in the
// result.
constexpr Vec3 kDrag{0.3, 0.8, -0.2};

// A curve selected as a whole refuses to begin a handle move, so that flag goes first.
// HANDLE_SELECT adds to the handles already selected; a test that drags several in turn from one
// curve must deselect each itself.
void select(SplineRec* curve, int index, int mode = HANDLE_SELECT) {
    curve->clearFlag(OBJECT_SELECTED);
    sendMessage(curve, CM_SELECT_HANDLE, nullptr, mode, index);
}

// Sending this again for the same handle makes it cool again, as ExistWhileOneIsSelectedOrHot
// relies on. An index beyond the handles is ignored.
void makeHot(SplineRec* curve, int index) { sendMessage(curve, CM_SET_HANDLE_HOT, nullptr, 1, index); }

std::vector<int> selectedIndexes(SplineRec* curve, int first = 0) {
    std::vector<int> indexes;
    const HandleProc note = [](const Vec3&, void* all, int index) {
        static_cast<std::vector<int>*>(all)->push_back(index);
    };
    // The indexes start from `first`, and the answer counts all of the curve's handles, not just
    // the selected ones: with six handles and a first of 10, handles 0 and 3 are noted as 10 and
    // 13 and the answer is 16.
    const int next = sendMessage(curve, CM_ENUM_SELECTED_HANDLES, note, &indexes, first);
    EXPECT_EQ(next, first + curve->nControl);
    return indexes;
}

// Drags the handle in two steps. `preview` gets the new image that the last step draws.
Spline drag(SplineRec* curve, int index, std::vector<Vec3>* preview = nullptr, const Vec3& by = kDrag) {
    select(curve, index);
    // The grip can be read only after the selection above, since a curve with no handle selected
    // or hot holds no handles.
    const Vec3 grip = curve->control[index].point, step = by / 2;
    // The answer is -1 even for the drags that later give no new curve, such as that of a hot
    // handle; 1 would mean that no move began.
    EXPECT_EQ(sendMessage(curve, CM_BEGIN_HANDLE_MOVE, &grip), -1);
    sendMessage(curve, CM_MOVE_HANDLES, &step, 0, 0);

    const standin::Recorder recorder;
    sendMessage(curve, CM_MOVE_HANDLES, &step, 1, 1);
    const auto& marks = recorder.marks();
    // Drawing in XOR mode erases an image by drawing it a second time, so the marks of the last
    // step are taken as two equal halves: the new image, then the old one.
    for (std::size_t i = 0; preview && i < marks.size() / 2; ++i) {
        EXPECT_EQ(marks[i].pen.mode, kDrawXor);
        preview->insert(preview->end(), marks[i].screen.begin(), marks[i].screen.end());
    }
    // This stays null when the drag makes no new curve, either because nothing may change or
    // because a line was changed in place.
    SplineRec* edited = nullptr;
    sendMessage(curve, CM_END_HANDLE_MOVE, &edited);
    EXPECT_EQ(curve->editblock, nullptr);
    return Spline(edited);
}

TEST_F(Handles, LieAtTheEndsTheKnotsAndAlongTheEndTangents) {
    const Nurb nurb = wave(6, true);
    const Spline curve = nurb.make();
    MakeSplineControl(curve.get());
    // A tangent handle lies a third of the end derivative away, with the derivative taken over the
    // whole range 0 to 1 and not over the first segment. Without weights, a first segment a third
    // of the range long would put it three times as far out as the second control point.
    const Vec3 expected[] = {nurb.at(0),       nurb.at(0) + nurb.at(0, 1) / 3, nurb.at(1.0 / 3),
                             nurb.at(2.0 / 3), nurb.at(1) - nurb.at(1, 1) / 3, nurb.at(1)};
    ASSERT_EQ(curve->nControl, 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(isNear(curve->control[i].point, expected[i])) << i;
}

TEST_F(Handles, ExistWhileOneIsSelectedOrHot) {
    const Spline curve = wave(6).make();
    // Handles 0 and 3 become selected; -1 and 6 lie just outside the six handles and must change
    // nothing.
    for (const int index : {0, 3, -1, 6}) select(curve.get(), index);
    makeHot(curve.get(), 1000);
    EXPECT_THAT(selectedIndexes(curve.get(), 10), ElementsAre(10, 13));

    makeHot(curve.get(), 2);
    // Handle 3 is still selected after this, so the flag stays. Once 3 is deselected too, the flag
    // goes, but the hot handle 2 keeps all six handles in being.
    select(curve.get(), 0, HANDLE_TOGGLE);
    EXPECT_TRUE(curve->hasFlag(OBJECT_HANDLE_SELECTED));
    select(curve.get(), 3, HANDLE_DESELECT);
    EXPECT_FALSE(curve->hasFlag(OBJECT_HANDLE_SELECTED));
    ASSERT_EQ(curve->nControl, 6);

    makeHot(curve.get(), 2);
    EXPECT_FALSE(curve->flags & SPLINE_HAS_HOT_HANDLE);
    // Selecting a handle and toggling it off again leaves none selected or hot, and the handles
    // are dropped.
    select(curve.get(), 1, HANDLE_TOGGLE);
    select(curve.get(), 1, HANDLE_TOGGLE);
    EXPECT_EQ(curve->nControl, 0);
}

TEST_F(Handles, ADragChangesOnlyTheRegionBetweenHotHandlesAndIsPreviewedTruly) {
    useAwkwardView();
    Nurb tripled = wave(13);
    // The inner knots are 0.1 to 0.9, and this turns the first three into 0.2, 0.2, 0.2. Each copy
    // keeps its own handle, so the handle indexes used below mean the same knots in all three
    // curves.
    tripled.knots[4] = tripled.knots[6] = tripled.knots[5];
    for (const Nurb& nurb : {wave(13), tripled, wave(13, true)}) {
        const Spline curve = nurb.make();
        makeHot(curve.get(), 5);
        makeHot(curve.get(), 10);
        std::vector<Vec3> preview;
        const Spline edited = drag(curve.get(), 7, &preview);
        ASSERT_TRUE(edited);

        // Handles 0 and 1 are the end and its tangent, so handle i of the inner ones belongs to
        // knots[i + 2]: the hot handles 5 and 10 are knots 7 and 12, at 0.4 and 0.9, and the
        // dragged handle 7 is knot 9, at 0.6.
        const double t0 = nurb.knots[7], th = nurb.knots[9], t1 = nurb.knots[12];
        EXPECT_TRUE(isNear(evaluate(edited, th), nurb.at(th) + kDrag));
        // Between the hot handles the edited curve is compared with itself, which always holds, so
        // this tests just the part outside them.
        EXPECT_TRUE(follows(edited.get(),
                            [&](double t) { return t > t0 && t < t1 ? evaluate(edited, t) : nurb.at(t); }));
        // Both values are taken from the right of t0, where the changed part begins, so the second
        // derivative must carry across the join.
        EXPECT_TRUE(isNear(evaluate(edited, t0, 2), nurb.at(t0, 2), 1e-7));

        std::vector<Vec3> result;
        for (int i = 0; i <= 200; ++i)
            result.push_back(worldToScreen(evaluate(edited, std::lerp(t0, t1, i / 200.0))));
        for (Vec3& point : result) point.z = 0;
        // Without this, an empty or very short preview would pass the loop below.
        ASSERT_GT(preview.size(), 40u);
        for (const Vec3& point : preview) EXPECT_LE(distanceToPolyline({point.x, point.y, 0}, result), 2);

        // The handle is looked up rather than taken to be 7 still, since the new curve may have
        // more knots and so other indexes.
        const std::vector<int> selected = selectedIndexes(edited.get());
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_TRUE(isNear(edited->control[selected[0]].point, nurb.at(th) + kDrag));
        EXPECT_TRUE(edited->control[5].isHot());
    }
}

TEST_F(Handles, EndAndTangentHandlesFollowTheMouseAndTheFarEndStays) {
    useAwkwardView();
    for (const Nurb& nurb : {wave(4), wave(8, true)}) {
        const Spline curve = nurb.make();
        const int last = nurb.count() - 1;
        for (const int index : {0, 1, last - 1, last}) {
            const Spline edited = drag(curve.get(), index);
            ASSERT_TRUE(edited) << index;
            // The edited curve may have gained handles, so those near the far end are counted back
            // from it. In a curve of 8 handles, index 6 is one before the last; if the new curve
            // has 9, that is index 7.
            const int moved = index < 2 ? index : edited->nControl - 1 - (last - index);
            EXPECT_TRUE(isNear(edited->control[moved].point, curve->control[index].point + kDrag)) << index;
            // The comparison counts as 1 or 0, so an end moves by the whole drag when its own
            // handle is dragged and stays put when a tangent handle is.
            EXPECT_TRUE(isNear(evaluate(edited, 0), nurb.at(0) + kDrag * (index == 0)));
            EXPECT_TRUE(isNear(evaluate(edited, 1), nurb.at(1) + kDrag * (index == last)));
            // Otherwise the next pass would drag this handle along with its own.
            select(curve.get(), index, HANDLE_DESELECT);
        }
    }
}

TEST_F(Handles, SomeDragsChangeNothing) {
    const Spline curve = wave(6).make(), round = circle(1).make();
    const Vec3 grip{};
    // No handle has been selected yet, and a newly made curve is selected as a whole.
    EXPECT_EQ(sendMessage(curve.get(), CM_BEGIN_HANDLE_MOVE, &grip), 1) << "selected as a whole";
    select(round.get(), 2);
    EXPECT_EQ(sendMessage(round.get(), CM_BEGIN_HANDLE_MOVE, &grip), 1) << "not a cubic";
    // Neither curve has a move under way, so this step has nothing to act on and is logged
    // instead.
    sendMessage(curve.get(), CM_MOVE_HANDLES, &kDrag);
    EXPECT_EQ(standin::reports().debugLog, "spline state error\n");

    // With the tangent handle hot, the end next to it has no room to change, and a hot handle
    // cannot itself be dragged.
    makeHot(curve.get(), 1);
    EXPECT_EQ(drag(curve.get(), 0), nullptr) << "pinned by its tangent handle";
    EXPECT_EQ(drag(curve.get(), 1), nullptr) << "hot";

    // A move that is never ended goes with its spline.
    select(curve.get(), 3);
    EXPECT_EQ(sendMessage(curve.get(), CM_BEGIN_HANDLE_MOVE, &curve->control[3].point), -1);
}

TEST_F(Handles, ThePreviewOfAZoomedViewDoesNotWrapRound) {
    const Nurb nurb = wave(6);
    standin::setViewCentre(nurb.at(0.5), 1e5);
    std::vector<Vec3> preview;
    drag(nurb.make().get(), 2, &preview);
    ASSERT_FALSE(preview.empty());
    // The wave runs along x, so its preview must too. A pixel coordinate that wrapped round at 16
    // bits would turn negative and break the order; it is held at 32767 instead.
    EXPECT_TRUE(std::ranges::is_sorted(preview, {}, &Vec3::x));
    EXPECT_EQ(preview.back().x, 32767);
}

TEST_F(Handles, EachHandleOfALineMovesItsEndInPlace) {
    // The weights of 2 and 3 matter: a drag added to a weighted point without being multiplied by
    // the weight would move the start by only half of it.
    const Nurb nurb = uniformNurb(2, {{1, 1, 0}, {4, 2, 0}}, {2, 3});
    for (int index = 0; index < 4; ++index) {
        const Spline line = nurb.make();
        EXPECT_EQ(drag(line.get(), index), nullptr);
        // Even handles move the start and odd ones the end, so handle 1 belongs to the far end
        // here, unlike the tangent handle 1 of a cubic.
        EXPECT_TRUE(isNear(evaluate(line, 0), nurb.points[0] + kDrag * (1 - index % 2))) << index;
        EXPECT_TRUE(isNear(evaluate(line, 1), nurb.points[1] + kDrag * (index % 2))) << index;
        EXPECT_TRUE(line->hasFlag(OBJECT_OUT_OF_DATE));
        EXPECT_THAT(selectedIndexes(line.get()), ElementsAre(index));
    }
}

TEST_F(Handles, TheHostsDragReplacesTheSplineAndUndoBringsBackOneThatCanBeDragged) {
    const Nurb nurb = wave(6);
    hostAddObjectToDrawing(nurb.make().release(), false);
    for (const int index : {2, 0}) {
        // The pointer is fetched again on each pass, since the drag replaced the object and undo
        // put one back.
        ObjectHeader* const curve = standin::drawingObjects().at(0);
        standin::deselectAll();
        ASSERT_TRUE(standin::selectHandle(curve, index));
        // This closes the selection off as a step of its own, so that the undo below takes back
        // the drag alone.
        standin::closeUndoStep();
        // Handle 2 is the first inner knot, knots[4] at 1/3, and handle 0 is the start, knots[2]
        // at 0.
        const double t = nurb.knots[index + 2];
        auto* const edited =
            static_cast<SplineRec*>(standin::dragObject(curve, nurb.at(t), nurb.at(t) + kDrag));
        EXPECT_TRUE(isNear(evaluate(edited, t), nurb.at(t) + kDrag)) << index;
        standin::closeUndoStep();
        ASSERT_TRUE(standin::undo());
    }
}

TEST_F(Handles, AddingAControlPointKeepsTheShapeAndSnapsToANearBreakpoint) {
    const Nurb nurb = wave(5, true);
    // The drawing owns the curve from here on. Knots are added to it in place, so this pointer
    // stays good to the end.
    SplineRec* const curve = nurb.make().release();
    hostAddObjectToDrawing(curve, false);
    const auto addAt = [](const Vec3& world) {
        PixelPoint pixel;
        hostMapWorldToPixel(world, pixel);
        return script("[" + std::to_string(pixel.x) + " " + std::to_string(pixel.y) + "] aAddControl");
    };
    EXPECT_EQ(addAt({0, -2, 0}), OP_NOTHING);
    ASSERT_EQ(addAt(nurb.at(0.2)), 0);
    // All three land on the breakpoint at 0.5, which has one knot already. The first two raise it
    // to three, the most that a cubic's inner knot may have here; the third still answers 0 but
    // adds nothing.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(addAt(nurb.at(0.502)), 0);

    // A click is given in pixels, so the parameter found comes only close to 0.2.
    const auto picked = testing::DoubleNear(0.2, 0.02);
    EXPECT_THAT(knotsOf(curve->sibling), ElementsAre(0, 0, 0, 0, picked, 0.5, 0.5, 0.5, 1, 1, 1, 1));
    EXPECT_THAT(breakpointsOf(curve), ElementsAre(0, picked, 0.5, 1));
    EXPECT_TRUE(follows(curve, [&](double t) { return nurb.at(t); }));
}

TEST_F(Attributes, GiveWorldPointsAndTheLength) {
    Nurb heavy = circle(2);
    // Scaling all weights alike leaves the circle as it was, so an attribute that forgot to divide
    // by the weight would come out three times too large.
    for (double& weight : heavy.weights) weight *= 3;
    const Spline curve = heavy.make();
    EXPECT_EQ(pointAttribute(curve.get(), "lastPt"), (Vec3{2, 0, 0}));
    EXPECT_TRUE(isNear(pointAttribute(curve.get(), "pt1").value(), {2, 2, 0}));
    EXPECT_NEAR(realAttribute(curve.get(), "length").value(), 2 * kRadiansPerTurn, 0.001);

    double quarter = 0;
    // From 0.25 to 0.5 is the second of four equal arcs. With radius 2 its length is a quarter of
    // two turns in radians, or half a turn.
    const ArcLengthRequest request{0.25, 0.5, 1e-9, &quarter};
    EXPECT_EQ(sendMessage(curve.get(), CM_ARC_LENGTH, &request), 0);
    EXPECT_NEAR(quarter, kRadiansPerTurn / 2, 1e-8);
}

TEST_F(Attributes, SettingACoordinateRebuildsTheCurveFromItsDefiningPoints) {
    script("[0 0 0] aAddSplinePt [1 1 0] aAddSplinePt [2 0 0] aAddSplinePt [3 1 0] aAddSplinePt aEndSpline");
    auto* const through = static_cast<SplineRec*>(standin::drawingObjects().at(0));
    ASSERT_EQ(setAttribute(through, "pt2.y", 5.0), 0);
    // The rebuilt pair must still be linked both ways, with the same record at its head.
    EXPECT_EQ(through->sibling->sibling, through);
    // In this curve the knots from index 4 on are the parameters of the defining points after the
    // first: pt1 must stay where it was and pt2 be at its new height.
    EXPECT_TRUE(isNear(evaluate(through, through->sibling->knots[4]), {1, 1, 0}));
    EXPECT_TRUE(isNear(evaluate(through, through->sibling->knots[5]), {2, 5, 0}));

    // The repeated point would put an inner knot on the end.
    const Spline controlled = uniformNurb(4, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {4, 0, 0}}).make();
    script("0 aSplineType");
    ASSERT_EQ(setAttribute(controlled.get(), "pt3.y", 0), 0);
    const Nurb expected = uniformNurb(4, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    EXPECT_TRUE(follows(controlled.get(), [&](double t) { return expected.at(t); }));
}

// Drawn in a view that shows the box, each point is finite.
testing::AssertionResult isPlaced(SplineRec* curve) {
    Bounds box{};
    hostGetObjectBox(curve, box);
    // The box is read as six doubles in a row, its min and then its max.
    if (!allFinite({&box.min.x, 6})) return testing::AssertionFailure() << "its box is not finite";
    // Each corner is halved before adding, since the sum of two near 1e308 would overflow. The
    // tiny zoom brings a box of that size down to about 1e8.
    standin::setViewCentre(box.min * 0.5 + box.max * 0.5, 1e-300);
    const standin::Recorder recorder;
    hostDrawObject(curve);
    for (const standin::Mark& mark : recorder.marks())
        for (const Vec3& point : mark.screen)
            if (!allFinite({&point.x, 2})) return testing::AssertionFailure() << "it draws " << point;
    return testing::AssertionSuccess();
}

// Refused as out of range, with the curve as it was. A first point at -1e308 also makes its neighbours'
// control points overflow; at -1 the curve through the points is ordinary.
TEST_F(Attributes, ACoordinateThatIsNotFiniteOrOverflowsTheCurveIsRefused) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (const char* tool : {"1 aSplineType", "0 aSplineType"}) {
        for (const char* first : {"[-1e308 0 0]", "[-1 0 0]"}) {
            for (const double coordinate : {std::nan(""), kInfinity, -kInfinity, 1e308, -1.7e308}) {
                SCOPED_TRACE(std::string(tool) + " " + first + " " + std::to_string(coordinate));
                // A fresh start on each pass makes the new curve object 0 of the drawing.
                standin::reset();
                script(std::string(tool) + " " + first +
                       " aAddSplinePt [1 1 0] aAddSplinePt [2 0 0] aAddSplinePt [3 1 0] aAddSplinePt "
                       "aEndSpline");
                auto* const curve = static_cast<SplineRec*>(standin::drawingObjects().at(0));
                const Bytes before = storedBytes(curve);
                const int status = setAttribute(curve, "pt2.x", coordinate);
                if (status == ERR_UNDEFINED) continue; // the curve has no such defining point
                if (status != 0) {
                    EXPECT_EQ(status, ERR_RANGE);
                    EXPECT_EQ(storedBytes(curve), before);
                } else {
                    // A coordinate may also be accepted, but then the curve must draw with finite
                    // points and come back from storage with the very same bytes.
                    EXPECT_TRUE(isPlaced(curve));
                    const Bytes stored = storedBytes(curve);
                    EXPECT_EQ(storedBytes(objectFromBytes(stored).get()), stored);
                }
            }
        }
    }
}

// Each step goes halfway to the largest double, so that the curve, its handles or its drawing would overflow.
TEST_F(Handles, ADragBeyondTheRangeOfDoublesIsRefused) {
    // The second line starts so far out that one step of 8.5e307 already takes its end from 1e308
    // past the largest double.
    const Nurb line = uniformNurb(2, {{0, 0, 0}, {1, 0, 0}}),
               farLine = uniformNurb(2, {{1e308, 0, 0}, {1.5e308, 1, 0}});
    for (const auto& [nurb, index] : {std::pair{wave(6), 0},
                                      {wave(6), 1},
                                      {wave(6), 2},
                                      {wave(6), 3},
                                      {wave(6), 5},
                                      {line, 0},
                                      {line, 1},
                                      {farLine, 0},
                                      {farLine, 1}}) {
        const Spline curve = nurb.make();
        const Bytes before = storedBytes(curve.get());
        const Spline edited = drag(curve.get(), index, nullptr, {1.7e308, -1.7e308, 0});
        // Three outcomes are allowed: a new curve, a line changed in place, or a curve whose bytes
        // are as before. Whatever did change must still be drawn with finite points, and a line
        // changed in place must load again.
        if (edited) {
            EXPECT_TRUE(isPlaced(edited.get())) << index;
        } else if (const Bytes stored = storedBytes(curve.get()); stored != before) {
            EXPECT_TRUE(isPlaced(curve.get())) << index << ", changed in place";
            EXPECT_TRUE(objectFromBytes(stored)) << index << ", changed in place";
        }
    }
}

// The curve lies within the range of doubles and its tangent handles would not: it shows none, and still
// stores and loads, whatever is asked of its handles.
TEST_F(Handles, ACurveWhoseHandlesWouldOverflowShowsNoneAndStaysSound) {
    for (const Nurb& nurb : {uniformNurb(2, {{1e308, 0, 0}, {-1e308, 1, 0}}),
                             uniformNurb(4, {{-1e308, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1e308, 0, 0}})}) {
        const Spline curve = nurb.make();
        // Asking for a handle would normally build them all. Here the line's derivative, -2e308 in
        // x, cannot be held, so there are none.
        select(curve.get(), 0);
        const Vec3 grip{}, step{1, 1, 0};
        // The messages are sent one by one because drag() reads the grip from the handle, and this
        // curve has none. Their answers do not matter, just the state they leave.
        sendMessage(curve.get(), CM_BEGIN_HANDLE_MOVE, &grip);
        sendMessage(curve.get(), CM_MOVE_HANDLES, &step, 0, 0);
        SplineRec* edited = nullptr;
        sendMessage(curve.get(), CM_END_HANDLE_MOVE, &edited);
        // Should the move give a curve after all, this owns and frees it.
        const Spline kept(edited);
        EXPECT_EQ(curve->nControl, 0);
        const Bytes stored = storedBytes(curve.get());
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(storedBytes(objectFromBytes(stored).get()), stored);
    }
}

TEST_F(Attributes, OtherKeysGoToTheParentAndLeaveTheCurveDrawn) {
    const Nurb nurb = wave(5);
    const Spline curve = nurb.make();
    const standin::Recorder recorder;
    // The points are pt0 to pt4, so pt5 is one past the last. The others are a negative index, one
    // too large for an integer, an unknown coordinate, a missing index, a wrong prefix, and the
    // length, which can be read but not set.
    for (const char* key :
         {"pt5.x", "pt-1.x", "pt99999999999999999999.x", "pt1.w", "pt.x", "qt1.x", "length"})
        EXPECT_NE(setAttribute(curve.get(), key, 5.0), 0) << key;
    // A refused key must not so much as redraw the curve, so this is checked before the colour is
    // set.
    EXPECT_THAT(recorder.marks(), testing::IsEmpty());
    EXPECT_EQ(setAttribute(curve.get(), "colorno", 4), 0);
    EXPECT_TRUE(follows(curve.get(), [&](double t) { return nurb.at(t); }));
}

} // namespace
