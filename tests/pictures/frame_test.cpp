// What both kinds of picture do with their frame.
#include "common/drawing.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/pictures/fixture.h"

#include <limits>
#include <random>

namespace {

// Drives a picture through transforms, handle drags, attributes and hit tests, and compares its
// corners with a rectangle computed apart from it. The tests start from turnedPicture, which is 4
// by 2 and lies off the axes, so that mixing up world directions and the picture's own sides
// shows. Expected places are given in the picture's unturned coordinates and taken into the world
// by the matrix turn. A drag needs chosen handles first, then the begin, move and end messages in
// that order.
const ModuleSetUp setUp([] { standin::loadModule("Pavro"); });

class Frame : public PictureTest {
protected:
    // From (-2, 1) to (2, -1), then turned by 30 degrees and lifted to z = 5.
    Held<PictureFrame> turnedPicture() {
        // 400 by 200 units at 100 to the unit of the drawing make the picture 4 wide and 2 high.
        const Held<PictureFrame> picture = import("a.wmf", placeable(0, 0, 400, 200, 100));
        setAttribute(picture.get(), "origin", Vec3{-2, 1, 0});
        transform(picture.get(), turn);
        return picture;
    }

    double squaredPixelsTo(const Held<PictureFrame>& picture, const Vec3& inPicture) {
        const Vec3 screen = worldToScreen(transformPoint(turn, inPicture));
        // No squared distance is negative, so -1 shows up in a comparison if the picture leaves
        // the value unset.
        double distance = -1;
        HitTestRequest request{screen.data(), 1, &distance};
        EXPECT_EQ(sendMessage(picture.get(), CM_HIT_TEST, &request), 0);
        return distance;
    }

    // Angles count in whole turns: 1/12 is 30 degrees.
    Matrix4 turn = concatenate(rotationMatrix({0, 0, 1}, 1.0 / 12), translationMatrix({0, 0, 5}));
};

TEST_F(Frame, EveryChoiceOfCornersDragsTheSidesThatTheyLieOn) {
    standin::setStandardView(standin::StandardView::Iso);
    Vec3 towardsViewer;
    hostGetViewDirection(towardsViewer);
    const Vec3 step{0.5, 0.25, 0};
    for (int mask = 0; mask < 16; ++mask) {
        // A new picture for each mask starts from the same corners with no handle chosen, which
        // mask 0 depends on.
        const Held<PictureFrame> picture = turnedPicture();
        for (int corner = 0; corner < 4; ++corner)
            if (mask & 1 << corner) standin::selectHandle(picture.get(), corner);
        // The part towards the viewer can't be seen on the screen and must not move the picture.
        // Two moves of half the step each must add up to the whole step.
        const Vec3 half = (transformDirection(turn, step) + towardsViewer * 3) / 2;
        EXPECT_EQ(sendMessage(picture.get(), CM_BEGIN_HANDLE_MOVE, &picture->corners[0]), -1);
        for (const int feedback : {0, 1})
            sendMessage(picture.get(), CM_MOVE_HANDLES, &half, feedback, feedback);
        sendMessage(picture.get(), CM_END_HANDLE_MOVE);

        // Two corners of one side move only that side; else each side moves that has a chosen corner.
        const auto moves = [&](int side) {
            // Bit i stands for corner i, so 3 is the top side, 6 the right, 12 the bottom and 9
            // the left. Mask 1 moves left and top, to -1.5 and 1.25. Mask 3 moves the top alone,
            // although corner 0 also lies on the left side. Mask 5 holds opposite corners and
            // moves all four sides.
            const bool isOneSide = mask == 3 || mask == 6 || mask == 12 || mask == 9;
            return isOneSide ? mask == side : (mask & side) != 0;
        };
        EXPECT_TRUE(hasCorners(*picture, rectangle(-2 + step.x * moves(9), 1 + step.y * moves(3),
                                                   2 + step.x * moves(6), -1 + step.y * moves(12), turn)))
            << "mask " << mask;
    }
}

TEST_F(Frame, ADragSeenEdgeOnOrNeverBegunChangesNothing) {
    const Held<PictureFrame> picture = turnedPicture();
    standin::selectHandle(picture.get(), 2);
    const Vec3 step{1, 0, 1};
    // No begin message came before this move, so it must have no effect.
    sendMessage(picture.get(), CM_MOVE_HANDLES, &step, 0);
    // The turn is about z, so the picture is still level, and the front view sees it as a line.
    // The mouse then gives no definite point on its plane.
    standin::setStandardView(standin::StandardView::Front);
    standin::dragObject(picture.get(), {}, step);
    EXPECT_TRUE(hasCorners(*picture, rectangle(-2, 1, 2, -1, turn)));
}

TEST_F(Frame, ATransformOrDragBeyondTheRangeOfDoublesLeavesItWhereItIs) {
    const Held<PictureFrame> picture = turnedPicture();
    const Corners before = rectangle(-2, 1, 2, -1, turn);
    const double infinity = std::numeric_limits<double>::infinity();
    // The corner at (2, -1) is turned to x = 2.23, and 2.23e308 is above the largest double, about
    // 1.8e308. The other two matrices bring in an infinity and a NaN.
    for (const Matrix4& matrix : {scalingMatrix({1e308, 1e308, 1}), translationMatrix({infinity, 0, 0}),
                                  scalingMatrix({1, std::nan(""), 1})}) {
        ObjectHeader* result = nullptr;
        EXPECT_NE(hostTransformObject(picture.get(), matrix, &result, kNoFeedback), 0);
        EXPECT_TRUE(hasCorners(*picture, before));
    }

    standin::selectHandle(picture.get(), 2);
    const Vec3 half{8e307, 8e307, 0};
    EXPECT_EQ(sendMessage(picture.get(), CM_BEGIN_HANDLE_MOVE, &picture->corners[2]), -1);
    // Each move is finite, but three of them add up to 2.4e308 in x and y, which is out of range.
    // The whole drag is dropped, not just its last move.
    for (int step = 0; step < 3; ++step) sendMessage(picture.get(), CM_MOVE_HANDLES, &half, 0, 0);
    sendMessage(picture.get(), CM_END_HANDLE_MOVE);
    EXPECT_TRUE(hasCorners(*picture, before));

    // Far out, yet within range.
    ObjectHeader* result = nullptr;
    ASSERT_EQ(hostTransformObject(picture.get(), scalingMatrix({1e300, 1e300, 1e300}), &result, kNoFeedback),
              0);
    // The corners are finite here, but their squares would overflow. Dividing first lets isNear
    // compare numbers of ordinary size.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(isNear(picture->corners[i] / 1e300, before[i])) << i;
}

// Chains of changes on the same picture, at ordinary and extreme numbers: each is done or refused, and after
// each the picture is stored, loads, and is stored again with the same bytes.
TEST_F(Frame, ChainsOfChangesLeaveAPictureThatStoresAndLoadsAlike) {
    // The fixed seed repeats the same chains, so that a chain and step named in a failure can be
    // found again.
    std::mt19937 random(23);
    ExtremeNumbers number{random};
    for (int chain = 0; chain < 30; ++chain) {
        const Held<PictureFrame> picture = turnedPicture();
        for (int step = 0; step < 8; ++step) {
            ObjectHeader* result = nullptr;
            // Results are ignored in all cases, since refusing a change is as good as making it.
            // What counts is the check after the switch.
            switch (random() % 5) {
            case 0:
                hostTransformObject(picture.get(), scalingMatrix(Vec3{1, 1, 1} * number()), &result,
                                    kNoFeedback);
                break;
            case 1:
                hostTransformObject(picture.get(), translationMatrix(number.point()), &result, kNoFeedback);
                break;
            // Negative sizes are refused with ERR_RANGE, so abs keeps these draws from being
            // wasted.
            case 2: setAttribute(picture.get(), random() % 2 ? "width" : "height", std::abs(number())); break;
            case 3: setAttribute(picture.get(), "origin", number.point()); break;
            case 4: {
                standin::selectHandle(picture.get(), static_cast<int>(random() % 4));
                const Vec3 step = number.point();
                sendMessage(picture.get(), CM_BEGIN_HANDLE_MOVE, &picture->corners[0]);
                sendMessage(picture.get(), CM_MOVE_HANDLES, &step, 0, 0);
                sendMessage(picture.get(), CM_END_HANDLE_MOVE);
                break;
            }
            }
            ASSERT_TRUE(storesAndLoadsAlike(picture.get())) << "chain " << chain << ", step " << step;
        }
    }
}

TEST_F(Frame, TheFeedbackOfADragIsWhereThePictureWillBe) {
    const Held<PictureFrame> picture = turnedPicture();
    standin::selectHandle(picture.get(), 2);
    standin::Recorder recorder;
    standin::dragObject(picture.get(), {}, transformDirection(turn, {1, -1, 0}));
    Vec3 lastHandle{};
    // Later marks overwrite earlier ones, which leaves the last handle drawn in xor mode. Corner 2
    // starts at (2, -1) and is dragged by (1, -1), hence (3, -2) below.
    for (const standin::Mark& mark : recorder.marks(standin::MarkKind::Handle))
        if (mark.pen.mode == kDrawXor) lastHandle = mark.screen.front();
    EXPECT_TRUE(isNear(lastHandle, worldToScreen(transformPoint(turn, {3, -2, 0}))));

    std::vector<int> visited;
    const HandleProc collect = [](const Vec3&, void* all, int index) {
        static_cast<decltype(visited)*>(all)->push_back(index);
    };
    // Numbering starts at the 10 passed in. Four corners take 10 to 13, so 14 is the next free
    // number, while the callback gets just the chosen corner 2, as 12.
    EXPECT_EQ(hostForEachHandle(picture.get(), collect, &visited, 10), 14);
    EXPECT_EQ(visited, std::vector{12});
}

TEST_F(Frame, SizesAreMeasuredAndSetAlongTheTurnedSides) {
    const Held<PictureFrame> picture = turnedPicture();
    EXPECT_NEAR(realAttribute(picture.get(), "width").value(), 4, 1e-12);
    EXPECT_NEAR(realAttribute(picture.get(), "height").value(), 2, 1e-12);
    for (const char* key : {"width", "height"}) {
        EXPECT_EQ(setAttribute(picture.get(), key, -1.0), ERR_RANGE);
        // A size of 0 must not lose the direction of the side: setting 3 afterwards still
        // stretches it along the turned side.
        EXPECT_EQ(setAttribute(picture.get(), key, 0.0), OP_OK);
        EXPECT_EQ(setAttribute(picture.get(), key, 3.0), OP_OK);
    }
    // The upper left corner stays put: right is -2 + 3 = 1 and bottom is 1 - 3 = -2.
    EXPECT_TRUE(hasCorners(*picture, rectangle(-2, 1, 1, -2, turn)));

    EXPECT_EQ(setAttribute(picture.get(), "origin.z", 7.0), OP_OK);
    EXPECT_TRUE(
        hasCorners(*picture, rectangle(-2, 1, 1, -2, concatenate(turn, translationMatrix({0, 0, 2})))));
    // The turn and the lift show in the corners, while these two fields keep their values even
    // with the picture at z = 7.
    EXPECT_EQ(picture->plane.offset, 0);
    EXPECT_EQ(picture->upVector, (Vec3{0, 1, 0}));
}

TEST_F(Frame, IsPickedOnThePlaneWhereItIsNow) {
    const Held<PictureFrame> picture = turnedPicture();
    EXPECT_NEAR(squaredPixelsTo(picture, {2, 0, 0}), 0, 1e-9);
    // The view has 96 pixels to a unit, so 0.125 beyond the right side is 12 pixels.
    EXPECT_NEAR(squaredPixelsTo(picture, {2.125, 0, 0}), 12 * 12, 1e-9);
    standin::setStandardView(standin::StandardView::Iso);
    EXPECT_EQ(squaredPixelsTo(picture, {1.5, 0.5, 0}), 0);
    // This point lies at z = 0, below the lifted picture. A hit there would mean that the test
    // used the plane from before the lift.
    EXPECT_GT(squaredPixelsTo(picture, {0, 0, -5}), 100);

    standin::setStandardView(standin::StandardView::Top);
    setAttribute(picture.get(), "width", 0.0);
    setAttribute(picture.get(), "height", 0.0);
    // All four corners now coincide at (-2, 1), one unit or 96 pixels from the point asked about.
    // A picture without area must still give a distance.
    EXPECT_NEAR(squaredPixelsTo(picture, {-1, 1, 0}), 96 * 96, 1e-6);
}

} // namespace
