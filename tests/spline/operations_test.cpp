// Joining, raising the order, reversing and cutting, and the operators that do so.
#include "common/attributes.h"
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/curves.h"
#include "tests/spline/curves.h"

#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Operations = SplineTest;

// The slot starts null, so the reversed curve is a new record, owned by the returned Spline, and
// the source stays as it was.
Spline reversed(const SplineRec* curve) {
    SplineRec* result = nullptr;
    ReverseSpline(curve, &result);
    return Spline(result);
}

void pushAll(std::initializer_list<ObjectHeader*> objects) {
    // hostAddToGroupList is not told which list to add to, so the GroupList has to exist before
    // the loop and be released only after it.
    GroupList list;
    for (ObjectHeader* object : objects) hostAddToGroupList(object);
    pushObjects(list.release());
}

Held<SplineRec> makeByScript(const Nurb& nurb) {
    std::ostringstream text;
    // Seventeen significant digits let each double be read back exactly. Points are written
    // multiplied by their weights, and a curve without weights gets w = 1 throughout.
    text << std::setprecision(17) << nurb.order << " [";
    for (int i = 0; i < nurb.count(); ++i)
        text << nurb.weighted(i).x << ' ' << nurb.weighted(i).y << ' ' << nurb.weighted(i).z << ' '
             << (nurb.weights.empty() ? 1 : nurb.weights[i]) << ' ';
    text << "] [";
    for (const double knot : nurb.knots) text << knot << ' ';
    EXPECT_EQ(script(text.str() + "] aMakeRationalSpline"), 0);
    return popSpline();
}

void expectCircle(SplineRec* curve, double radius) {
    ASSERT_TRUE(curve);
    for (int i = 0; i < 40; ++i) {
        // The offset of 0.37 keeps the samples off the ends and off multiples of 1/40, such as
        // 0.25 or 0.5, where a curve in pieces may break. Curvature, |v x a| / |v|^3, does not
        // depend on the pace of the parameter, so it must be 1 / radius after any cut or join.
        const double t = (i + 0.37) / 40;
        const Vec3 velocity = evaluate(curve, t, 1);
        EXPECT_NEAR(length(evaluate(curve, t)), radius, 1e-12 * radius);
        EXPECT_NEAR(length(cross(velocity, evaluate(curve, t, 2))) / std::pow(length(velocity), 3),
                    1 / radius, 1e-8);
    }
    // Points at the right distance could still belong to an arc or to a circle run through twice;
    // the length shows one full turn.
    double circumference = 0;
    ASSERT_EQ(hostMeasureCurve(curve, 0, 1, 1e-6, &circumference), 0);
    EXPECT_NEAR(circumference, kRadiansPerTurn * radius, 1e-6);
    // The middle of a chord is where it strays farthest from the arc, so these midpoints show
    // whether the flattening kept to its tolerance.
    const std::vector<Vec3> corners = flatten(curve, 0.001).front();
    for (std::size_t i = 1; i < corners.size(); ++i)
        EXPECT_NEAR(length(midpoint(corners[i - 1], corners[i])), radius, 0.001);
}

TEST_F(Operations, ACircleStaysACircleThroughEveryOperation) {
    const Held<SplineRec> made = makeByScript(circle(3));
    expectCircle(made.get(), 3);

    ObjectHeader* same = nullptr;
    hostTransformObject(made.get(), rotationMatrix({1, 1, 2}, 0.13), &same, kNoFeedback);
    expectCircle(made.get(), 3);
    const Spline cubic(SplineElevateOrder(made.get()));
    EXPECT_EQ(cubic->order, 4);
    expectCircle(cubic.get(), 3);
    const Spline back = reversed(cubic.get());
    expectCircle(back.get(), 3);

    // A cut inside a span has a weight other than 1, and the parts differ in order.
    const Spline first = partOf(made.get(), 0, 0.4), second = partOf(back.get(), 0.6, 0);
    // The second part is cut from the reversed curve, where 0.6 to 0 is the original's 0.4 to 1,
    // so it starts where the first ends. The first has order 3 and the second order 4, so joining
    // must also match the orders.
    expectCircle(Spline(JoinSplines(first.get(), second.get())).get(), 3);
}

TEST_F(Operations, ATransformBeyondTheRangeOfDoublesIsRefusedAndChangesNothing) {
    const struct {
        Nurb nurb;
        Matrix4 matrix;
    } refused[] = {{wave(5), scalingMatrix({1e308, 1, 1})},
                   {circle(1e300), scalingMatrix({1e10, 1e10, 1})},
                   {circle(1), translationMatrix({std::numeric_limits<double>::infinity(), 0, 0})},
                   {circle(1), scalingMatrix({1, std::nan(""), 1})}};
    for (const auto& [nurb, matrix] : refused) {
        const Spline curve = nurb.make();
        // The bytes taken here are compared after both the move in place and the moved copy, so a
        // refusal halfway through must not leave some points already moved.
        const Bytes before = storedBytes(curve.get());
        ObjectHeader* result = nullptr;
        EXPECT_NE(hostTransformObject(curve.get(), matrix, &result, kNoFeedback), 0);
        EXPECT_EQ(storedBytes(curve.get()), before);
        ObjectHeader* copy = nullptr;
        EXPECT_NE(hostCopyTransformedObject(curve.get(), matrix, &copy), 0);
        EXPECT_EQ(copy, nullptr);
        SplineRec* moved = nullptr; // a copy that the curve makes and moves, as a hit test asks
        EXPECT_NE(sendMessage(curve.get(), CM_TRANSFORM, &matrix, &moved), 0);
        EXPECT_EQ(moved, nullptr);
        EXPECT_EQ(storedBytes(curve.get()), before);
    }

    // Far out, yet within range: it moves, and is stored and read again unchanged. A moved copy is the curve
    // moved in place.
    const Nurb unit = circle(1);
    const Spline curve = unit.make();
    const Matrix4 far = scalingMatrix({1e300, 1e300, 1e300});
    SplineRec* moved = nullptr;
    // The copy has to be made first, because the move in place then changes the curve it starts
    // from.
    ASSERT_EQ(sendMessage(curve.get(), CM_TRANSFORM, &far, &moved), 0);
    const Spline movedCopy(moved);
    ObjectHeader* result = nullptr;
    ASSERT_EQ(hostTransformObject(curve.get(), far, &result, kNoFeedback), 0);
    EXPECT_EQ(storedBytes(movedCopy.get()), storedBytes(curve.get()));
    for (int i = 0; i <= 20; ++i)
        EXPECT_TRUE(isNear(evaluate(curve, i / 20.0) / 1e300, unit.at(i / 20.0), 1e-12)) << i;
    const Bytes stored = storedBytes(curve.get());
    EXPECT_EQ(storedBytes(objectFromBytes(stored).get()), stored);
}

// A shift in place is worked out apart from the general transform, which a moved copy takes: the two give
// the same verdict and the same numbers, signs of zero included, step after step on the same curve.
TEST_F(Operations, AShiftInPlaceMovesACurveAsAMovedCopyDoes) {
    const double inf = std::numeric_limits<double>::infinity(), big = 1.7e308;
    // Shifted by 1.7e308, the first point of light would be at 2.7e308 in space, past the largest
    // double. Weighted by 0.5 it is 5e307 + 8.5e307 = 1.35e308, which is still finite. The
    // negative zeros matter because -0.0 + 0 is +0, while -0.0 + -0.0 stays -0.0.
    const Nurb zeros = uniformNurb(4, {{-0.0, 0, -0.0}, {1, -0.0, 2}, {-0.0, -1, 0}, {3, 2, -0.0}},
                                   {1, 0.5, 2, 1}),
               far = uniformNurb(2, {{-0.0, 1e308, 0}, {1.5e308, -0.0, -1e308}}),
               // whose weighted points stay numbers under a far shift, and one in space does not
        light = uniformNurb(2, {{1e308, 0, 0}, {0, 1, 0}}, {0.5, 1});
    const Vec3 shifts[] = {{1, 0, 0},       {-0.0, -0.0, -0.0}, {0.25, -1e-310, 1e300}, {big, 0, 0},
                           {-0.0, -big, 0}, {inf, 0, 0},        {0, std::nan(""), 0}};
    for (const Nurb& nurb : {wave(5), wave(6, true), circle(1e300), zeros, far, light}) {
        for (const Vec3& shift : shifts) {
            const Spline curve = nurb.make();
            ASSERT_TRUE(curve);
            sendMessage(curve.get(), CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 1); // the handles move too
            const Matrix4 matrix = translationMatrix(shift);
            // Repeating the step lets numbers build up: an ordinary curve can take a shift of
            // 1.7e308 once, but the second would reach 3.4e308 and must be refused by both ways
            // alike.
            for (int step = 0; step < 3; ++step) {
                const Bytes before = storedBytes(curve.get());
                SplineRec* moved = nullptr;
                const int copied = sendMessage(curve.get(), CM_TRANSFORM, &matrix, &moved);
                const Spline copy(moved);
                // A null slot asks for a moved copy; a slot that holds the curve itself asks for a
                // move in place. The copy comes first, while the curve is still unmoved.
                SplineRec* same = curve.get();
                const int status = sendMessage(curve.get(), CM_TRANSFORM, &matrix, &same);
                const auto where = testing::Message() << shift << ", step " << step;
                ASSERT_EQ(status, copied) << where;
                ASSERT_EQ(same, curve.get()) << where;
                if (status != 0) {
                    EXPECT_EQ(storedBytes(curve.get()), before) << where;
                    break;
                }
                EXPECT_EQ(storedBytes(curve.get()), storedBytes(copy.get())) << where;
                ASSERT_EQ(curve->nControl, copy->nControl) << where;
                // The handles are compared byte by byte, since == would take -0.0 and 0.0 for
                // equal.
                for (int i = 0; i < curve->nControl; ++i)
                    EXPECT_EQ(std::memcmp(&curve->control[i].point, &copy->control[i].point, sizeof(Vec3)), 0)
                        << where << ", handle " << i;
            }
        }
    }
}

// Chains of operations, each on what the one before left, at ordinary and extreme numbers: each is done or
// refused, and after each the curve is stored, loads, and is stored again with the same bytes.
TEST_F(Operations, ChainsLeaveACurveThatStoresAndLoadsAlike) {
    std::mt19937 random(23);
    ExtremeNumbers number{random};
    // Null means the operation was refused, and the curve stays for the next step. A result that
    // is the curve itself is already owned and must not be handed to reset.
    const auto replace = [](Spline& curve, SplineRec* made) {
        if (made && made != curve.get()) curve.reset(made);
    };
    for (int chain = 0; chain < 40; ++chain) {
        // Odd chains start from a rational circle, even ones from a wave of 5 or 7 points. The
        // fixed seed repeats the same chains on each run.
        Spline curve = (chain % 2 ? circle(1) : wave(5 + chain % 4)).make();
        ASSERT_TRUE(curve);
        for (int step = 0; step < 8; ++step) {
            switch (random() % 7) {
            case 0: transformInPlace(curve.get(), scalingMatrix(Vec3{1, 1, 1} * number())); break;
            case 1: transformInPlace(curve.get(), translationMatrix(number.point())); break;
            case 2: setAttribute(curve.get(), "pt1.x", number()); break;
            case 3: replace(curve, partOf(curve.get(), 0.1, 0.8).release()); break;
            case 4: replace(curve, SplineElevateOrder(curve.get())); break;
            case 5: {
                SplineRec* backwards = nullptr;
                ReverseSpline(curve.get(), &backwards);
                replace(curve, backwards);
                break;
            }
            case 6: { // builds the handles, which count as the curve's own numbers
                sendMessage(curve.get(), CM_SELECT_HANDLE, nullptr, HANDLE_SELECT,
                            static_cast<int>(random() % 3));
                // Braces evaluate their items from left to right, so the two draws reach x and y
                // in a fixed order and a failing chain can be repeated.
                const Vec3 grip{}, by{number(), number(), 0};
                sendMessage(curve.get(), CM_BEGIN_HANDLE_MOVE, &grip);
                sendMessage(curve.get(), CM_MOVE_HANDLES, &by, 0, 0);
                SplineRec* edited = nullptr;
                sendMessage(curve.get(), CM_END_HANDLE_MOVE, &edited);
                replace(curve, edited);
                break;
            }
            }
            ASSERT_TRUE(storesAndLoadsAlike(curve.get())) << "chain " << chain << ", step " << step;
        }
    }
}

TEST_F(Operations, RaisingTheOrderKeepsTheCurve) {
    std::mt19937 random(5);
    for (int round = 0; round < 8; ++round) {
        const Nurb nurb = randomNurb(random, 2 + round % 2, round % 4 == 1);
        const Spline raised(SplineElevateOrder(nurb.make().get()));
        EXPECT_EQ(raised->order, nurb.order + 1);
        EXPECT_TRUE(follows(raised.get(), [&](double t) { return nurb.at(t); })) << round;
    }
    // Weights on an order 2 curve change the pace but not the path, and raising drops them, so
    // only the corner at 0.5 is compared and not the whole course. Raising repeats each distinct
    // knot once more: 0 0 0.5 1 1 becomes 0 0 0 0.5 0.5 1 1 1.
    const Nurb polyline = uniformNurb(2, wave(3).points, {2, 3, 4});
    const Spline raised(SplineElevateOrder(polyline.make().get()));
    EXPECT_FALSE(raised->isRational());
    EXPECT_TRUE(isNear(evaluate(raised, 0.5), polyline.points[1]));
    EXPECT_THAT(knotsOf(raised->sibling), ElementsAre(0, 0, 0, 0.5, 0.5, 1, 1, 1));
}

TEST_F(Operations, JoinedCurvesShareTheParameterByTheLengthOfTheirPolygons) {
    const Spline line = uniformNurb(2, {{-2, 0, 0}, {0, 0, 0}}).make();
    const Nurb hook = uniformNurb(4, {{0, 0, 0}, {0, 0.25, 0}, {0.5, 0.25, 0}, {0.5, 0, 0}});
    // The line's polygon is 2 long and the hook's 0.25 + 0.5 + 0.25 = 1, so the line takes t up to
    // 2/3 and the hook the rest. At t = 1/3 the line is at x = -1.
    const Spline joined(JoinSplines(line.get(), hook.make().get()));
    ASSERT_TRUE(follows(joined.get(),
                        [&](double t) { return t < 2.0 / 3 ? Vec3{3 * t - 2, 0, 0} : hook.at(3 * t - 2); }));
    // The line is raised to order 4 and has 4 points; with the hook's 4 and one shared at the
    // junction that makes 7.
    EXPECT_EQ(joined->sibling->nPts, 7);
}

TEST_F(Operations, JoiningKeepsTheShapeWhenTheWeightsAtTheJunctionDiffer) {
    // Multiplying all weights by the same factor leaves the shape alone, but the halves now meet
    // with weights that differ five times over. Joining has to even that out over a whole half;
    // changing just the junction's weight would bend the circle.
    Nurb heavy = circle(1);
    for (double& weight : heavy.weights) weight *= 5;
    const Spline joined(
        JoinSplines(partOf(circle(1).make().get(), 0, 0.5).get(), partOf(heavy.make().get(), 0.5, 1).get()));
    expectCircle(joined.get(), 1);
}

TEST_F(Operations, JoiningRefusesAGapAndOrdersThatCannotBeMatched) {
    const Spline line = uniformNurb(2, {{-2, 0, 0.2}, {0, 0, 0.2}}).make();
    // Raising stops at order 4, so a line cannot be brought up to order 5. This refusal is silent:
    // the log checked below holds only the message for the gap of 0.002.
    EXPECT_EQ(JoinSplines(line.get(), uniformNurb(5, wave(6).points).make().get()), nullptr);
    EXPECT_EQ(JoinSplines(line.get(), uniformNurb(2, {{0.002, 0, 0.2}, {1, 1, 1}}).make().get()), nullptr);
    EXPECT_EQ(standin::reports().debugLog, "Splines don't join\n");
}

TEST_F(Operations, APartFollowsTheCurveInEitherDirection) {
    std::mt19937 random(6);
    for (const int order : {2, 3, 4, 8, 16}) {
        const Nurb nurb = randomNurb(random, order, true);
        const Spline curve = nurb.make();
        curve->pen = 3;
        // The last pair runs backwards from the end of the curve to its first inner knot, so that
        // cut falls exactly on a knot.
        for (const auto& [t0, t1] : {std::pair{0.1, 0.9}, {0.7, 0.1}, {0.0, 1.0}, {1.0, nurb.knots[order]}}) {
            const Path path = [&](double t) { return nurb.at(std::lerp(t0, t1, t)); };
            const Spline part = partOf(curve.get(), t0, t1);
            ASSERT_TRUE(follows(part.get(), path)) << "order " << order << " from " << t0;
            EXPECT_EQ(part->pen, 3);

            SplineRec* slot = nullptr;
            ReparamSplineWithoutBezier(curve.get(), t0, t1, &slot);
            const Spline lone(slot);
            ASSERT_TRUE(follows(slot, path));
            EXPECT_TRUE(!lone->isBezierForm() && !lone->sibling);
        }
        // A range of 1e-9 is too short to make a curve and gives null.
        EXPECT_EQ(partOf(curve.get(), 0.5, 0.5 + 1e-9), nullptr);
    }
}

TEST_F(Operations, ACutAtOrNextToAKnotLeavesNoSliver) {
    const Nurb nurb = wave(13);
    const Spline curve = nurb.make();
    for (int first = 0; first < 10; ++first) {
        for (int last = first + 1; last <= 10; ++last) {
            // Thirteen points of order 4 have 10 spans, with knots at each 0.1. From 0.200004 to
            // 0.5 there must be 3 segments. The part's velocity is the curve's times the length of
            // the range, here 0.3, as the parameter again runs from 0 to 1.
            const Spline part = partOf(curve.get(), first / 10.0 + 4e-6, last / 10.0);
            EXPECT_EQ(part->nSegs, last - first);
            EXPECT_TRUE(isNear(evaluate(part, 1, 1), nurb.at(last / 10.0, 1) * ((last - first) / 10.0)));
        }
    }
}

TEST_F(Operations, TheOperatorsTakeTheFirstSplinesOfTheirList) {
    const Held<SplineRec> a(uniformNurb(2, {{0, 0, 0}, {1, 0, 0}}).make().release());
    const Held<SplineRec> b(uniformNurb(2, {{1, 0, 0}, {1, 1, 0}}).make().release());
    // Although added last, a is the first of the pair to be joined: its end (1, 0, 0) is where b
    // starts. Both are 1 long and take half the parameter each, so 0.75 is the middle of b.
    pushAll({b.get(), a.get()});
    ASSERT_EQ(script("aJoinSplines aElevateOrder aElevateOrder"), 0);
    const Held<SplineRec> cubic = popSpline();
    EXPECT_EQ(cubic->order, 4);
    EXPECT_TRUE(isNear(evaluate(cubic.get(), 0.75), {1, 0.5, 0}));

    pushAll({cubic.get()});
    // An order 4 curve is not raised further: the operator hands back the same object.
    ASSERT_EQ(script("aElevateOrder"), 0);
    EXPECT_EQ(popSpline().get(), cubic.get());

    pushAll({a.get()});
    ASSERT_EQ(script("aSplineGet"), 0);
    EXPECT_EQ(standin::reports().debugLog, "<bezier>\norder:2\nnpts:2\ncontrol points \n"
                                           " [       0,       0,       0]\n [       1,       0,       0]\n"
                                           "knots\n 0 0 1 1\n");
    // These two do not meet in either order: a ends at (1, 0, 0) and the cubic starts at (0, 0,
    // 0), while the cubic ends at (1, 1, 0), away from a's start.
    pushAll({a.get(), cubic.get()});
    EXPECT_EQ(script("aJoinSplines"), OP_FAILED);
    pushAll({a.get()});
    EXPECT_EQ(script("aJoinSplines"), OP_FAILED);
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("Expected two splines\n"));
}

TEST_F(Operations, MakingFromArraysChecksThem) {
    EXPECT_FALSE(makeByScript(wave(4))->isRational());
    // In turn: 10 numbers, which are not whole 4-tuples; 3 knots where 2 points of order 2 need 4;
    // a string among the numbers; descending knots; and a number in place of the array. The last
    // three fail without a trace.
    const std::pair<const char*, const char*> refused[] = {
        {"2 [0 0 0 1 1 1 1 1 2 2] [0 0 1 1]", "aMakeRationalSpline: expected array of x y z w 4-tuples\n"},
        {"2 [0 0 0 1 1 1 1 1] [0 0 1]", "aMakeRationalSpline: knot vector wrong length\n"},
        {"2 [0 0 0 1 1 (one) 1 1] [0 0 1 1]", ""},
        {"2 [0 0 0 1 1 1 1 1] [1 1 0 0]", ""},
        {"2 7 [0 0 1 1]", ""}};
    for (const auto& [operands, trace] : refused) {
        standin::reports().debugLog.clear();
        EXPECT_EQ(script(operands + std::string(" aMakeRationalSpline")), OP_FAILED) << operands;
        EXPECT_EQ(standin::reports().debugLog, trace);
    }
}

} // namespace
