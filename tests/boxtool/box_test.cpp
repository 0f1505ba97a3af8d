// A box as a curve, under drags, transforms and edits of its lines, stored, set by attributes and operators,
// and with memory running out.
#include "tests/boxtool/fixture.h"

#include "boxtool/box.h"
#include "common/drawing.h"
#include "standin/orvane/attributes.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"

#include <cstring>
#include <gmock/gmock.h>
#include <iterator>
#include <limits>
#include <random>

namespace {

// The dimensions follow boxes in the chains of changes that are undone.
const ModuleSetUp setUp([] {
    for (const char* module : {"Nebrix", "Meztor"}) ASSERT_TRUE(standin::loadModule(module));
});

double drawnLength(ObjectHeader* object) {
    standin::Recorder recorder;
    hostDrawObject(object);
    return recorder.worldLength();
}

// Drags the selected handles in two steps.
void dragSelected(ObjectHeader* box, const Vec3& move) {
    const Vec3 anywhere{}, half = move / 2;
    sendMessage(box, CM_BEGIN_HANDLE_MOVE, &anywhere);
    for (int step = 0; step < 2; ++step) sendMessage(box, CM_MOVE_HANDLES, &half, kNoFeedback, kNoFeedback);
    ObjectHeader* replacement = nullptr;
    sendMessage(box, CM_END_HANDLE_MOVE, &replacement);
}

void dragHandles(ObjectHeader* box, unsigned mask, const Vec3& move) {
    const Vec3 anywhere{};
    for (int i = 0; i < 9; ++i) sendMessage(box, CM_SELECT_HANDLE, &anywhere, int(mask >> i & 1), i);
    dragSelected(box, move);
}

// The handles that CM_ENUM_HANDLES or CM_ENUM_SELECTED_HANDLES offers.
std::vector<Vec3> handlesOffered(ObjectHeader* box, int message) {
    std::vector<Vec3> handles;
    const HandleProc add = [](const Vec3& point, void* all, int) {
        static_cast<std::vector<Vec3>*>(all)->push_back(point);
    };
    sendMessage(box, message, add, &handles, 0);
    return handles;
}

std::size_t handleMarksDrawn(const standin::Recorder& recorder, int mode) {
    return static_cast<std::size_t>(
        std::ranges::count(recorder.marks(standin::MarkKind::Handle), mode,
                           [](const standin::Mark& mark) { return mark.pen.mode; }));
}

TEST_F(BoxTest, ThePerimeterIsACurveFromZeroToFour) {
    const Held<> box = plainBox();
    const std::pair<double, Vec3> points[] = {
        {0.5, {0, 1, 0}}, {1.25, {2, 0.5, 0}}, {4, {-2, 1, 0}}, {-0.5, {}}};
    Vec3 point;
    for (const auto& [t, expected] : points) {
        ASSERT_EQ(hostEvalCurvePoint(box.get(), t, point), 0);
        EXPECT_TRUE(isNear(point, expected)) << t;
    }
    EXPECT_NE(hostEvalCurvePoint(box.get(), 4.5, point), 0);
    EXPECT_NE(hostEvalCurve(box.get(), 0.5, 1, 1, point), 0);

    double perimeter = 0;
    ASSERT_EQ(hostMeasureCurve(box.get(), 0, 4, 1e-9, &perimeter), 0);
    EXPECT_NEAR(perimeter, 12, 1e-8);
    EXPECT_NEAR(drawnLength(box.get()), 12, 1e-12);

    std::vector<Vec3> outline;
    const PointProc add = [](const Vec3& point, void* all) {
        static_cast<std::vector<Vec3>*>(all)->push_back(point);
    };
    ASSERT_EQ(hostFlattenObject(box.get(), 0, add, add, &outline), 0);
    const auto& [c1, c2, c3, c4] = kPlainCorners;
    EXPECT_THAT(outline, testing::ElementsAre(c1, c2, c4, c3, c1)) << "a closed outline";
}

TEST_F(BoxTest, ARangeDrawsItsPartOfThePerimeter) {
    const Held<> box = plainBox();
    const struct {
        double from, to, length;
    } cases[] = {{0.5, 2, 4}, {1, 4, 8}, {0.25, 0.75, 2}, {3.5, 0.5, 0}, {2, 2, 12}, {0.5, 1, 2}, {3, 4, 2}};
    for (const auto& [from, to, length] : cases) {
        ObjectHeader* piece = nullptr;
        ASSERT_EQ(sendMessage(box.get(), CM_SPLIT_RANGE, &from, &to, &piece), 0);
        EXPECT_NEAR(drawnLength(Owned<>(piece).get()), length, 1e-12) << from << " to " << to;
    }
}

TEST_F(BoxTest, PointsFindTheNearestSide) {
    const Held<> box = plainBox();
    const Vec3 point{2.5, 0.5, 0};
    double t = 0, squaredDistance = 0;
    Vec3 foot{};
    ProjectPointRequest projection{&point, &point, &t, &foot};
    EXPECT_EQ(sendMessage(box.get(), CM_PROJECT_POINT, &projection), 1);
    EXPECT_NEAR(t, 1.25, 1e-12);
    EXPECT_TRUE(isNear(foot, {2, 0.5, 0}));

    const Vec3 centre{};
    projection = {&centre, &centre, &t, &foot};
    sendMessage(box.get(), CM_PROJECT_POINT, &projection);
    EXPECT_NEAR(t, 0.5, 1e-12) << "of the sides equally near, the first";
    EXPECT_TRUE(isNear(foot, {0, 1, 0}));

    const Vec3 onScreen = worldToScreen({1, -1, 0}) + Vec3{0, 3, 0};
    HitTestRequest hit{onScreen.data(), 5, &squaredDistance, &t};
    EXPECT_EQ(sendMessage(box.get(), CM_HIT_TEST, &hit), 0);
    EXPECT_NEAR(t, 2.25, 1e-12);
    EXPECT_NEAR(squaredDistance, 9, 1e-9);

    EXPECT_TRUE(standin::meetsRect(box.get(), {580, 290, 600, 310}));
    EXPECT_FALSE(standin::meetsRect(box.get(), {390, 290, 410, 310}));
    box->setFlag(OBJECT_HANDLES_SHOWN);
    EXPECT_TRUE(standin::meetsRect(box.get(), {390, 290, 410, 310}));
}

TEST_F(BoxTest, DraggingASideOrCornerLeavesTheOppositeInPlace) {
    const struct {
        std::vector<unsigned> masks;
        std::vector<int> fixedCorners;
    } rows[] = {
        {{1, 17, 33, 48, 49}, {2, 3}},
        {{2, 34, 130, 160, 162}, {0, 2}},
        {{4, 68, 132, 192, 196}, {0, 1}},
        {{8, 24, 72, 80, 88}, {1, 3}},
        {{16}, {3}},
        {{32}, {2}},
        {{64}, {1}},
        {{128}, {0}},
    };
    const Corners before = transformed(kPlainCorners, tilt);
    const Vec3 move{0.3, -0.2, 0.4};
    for (const auto& [masks, fixedCorners] : rows)
        for (const unsigned mask : masks)
            for (const bool centred : {false, true}) {
                SCOPED_TRACE(testing::Message() << "mask " << mask << (centred ? ", centred" : ""));
                const Held<> box = plainBox(centred ? "/centered true" : "");
                transform(box, tilt);
                const auto sides = childrenOf(box.get());
                dragHandles(box.get(), mask, move);

                const Corners after = cornersOf(box.get());
                expectLinesOn(sides, after);
                EXPECT_FALSE(hasCorners(box.get(), before, 1e-3));
                if (centred) {
                    EXPECT_TRUE(isNear(midpoint(after[0], after[3]), midpoint(before[0], before[3])));
                    continue;
                }
                for (const int corner : fixedCorners) EXPECT_TRUE(isNear(after[corner], before[corner]));
                if (const int gripped = 3 - fixedCorners[0]; fixedCorners.size() == 1) {
                    EXPECT_TRUE(isNear(after[gripped], before[gripped] + move));
                }
            }
}

TEST_F(BoxTest, AnyOtherGripMovesTheWholeBox) {
    const Vec3 move{0.3, -0.2, 0.4};
    for (const unsigned mask : {256u, 3u, 5u, 144u, 257u, 511u})
        for (const char* anchor : {"", "/centered true"}) {
            const Held<> box = plainBox(anchor);
            dragHandles(box.get(), mask, move);
            EXPECT_TRUE(hasCorners(box.get(), transformed(kPlainCorners, translationMatrix(move)))) << mask;
        }
}

// Clicks on the handles, then a drag by (1, 1, 0): the markers show what is selected, and the drag takes it.
TEST_F(BoxTest, ClicksSelectDeselectAndToggleHandles) {
    struct Click {
        int selection, handle;
    };
    const struct {
        std::vector<Click> clicks;
        std::vector<int> selected;
        Corners dragged;
    } cases[] = {
        {{{HANDLE_TOGGLE, 5}}, {5}, {{{-2, 0, 0}, {3, 0, 0}, {-2, 1, 0}, {3, 1, 0}}}},
        {{{HANDLE_TOGGLE, 5}, {HANDLE_TOGGLE, 7}, {HANDLE_TOGGLE, 5}},
         {7},
         {{{-2, -1, 0}, {3, -1, 0}, {-2, 2, 0}, {3, 2, 0}}}},
        {{{HANDLE_SELECT, 5}, {HANDLE_TOGGLE, 5}}, {}, kPlainCorners},
        {{{HANDLE_TOGGLE, 0}, {HANDLE_SELECT, 4}, {HANDLE_SELECT, 4}},
         {0, 4},
         {{{-2, 0, 0}, {2, 0, 0}, {-2, 1, 0}, {2, 1, 0}}}},
        {{{HANDLE_SELECT, 5}, {HANDLE_SELECT, 7}, {HANDLE_DESELECT, 5}, {HANDLE_DESELECT, 3}},
         {7},
         {{{-2, -1, 0}, {3, -1, 0}, {-2, 2, 0}, {3, 2, 0}}}},
        {{{HANDLE_TOGGLE, 8}}, {8}, transformed(kPlainCorners, translationMatrix({1, 1, 0}))},
    };
    for (const auto& [clicks, selected, dragged] : cases) {
        SCOPED_TRACE(testing::Message()
                     << clicks.size() << " clicks, the last on handle " << clicks.back().handle);
        const Held<> box = plainBox();
        const std::vector<Vec3> handles = handlesOffered(box.get(), CM_ENUM_HANDLES);
        ASSERT_EQ(handles.size(), 9u);

        const standin::Recorder recorder;
        for (const auto& [selection, handle] : clicks)
            sendMessage(box.get(), CM_SELECT_HANDLE, &handles[handle], selection, handle);
        std::vector<Vec3> expected;
        for (const int handle : selected) expected.push_back(handles[handle]);
        EXPECT_EQ(box->hasFlag(OBJECT_HANDLE_SELECTED), !selected.empty());
        EXPECT_EQ(recorder.image().ink() > 0, !selected.empty()) << "a deselected handle's marker is erased";
        EXPECT_EQ(handlesOffered(box.get(), CM_ENUM_SELECTED_HANDLES), expected);

        const standin::Recorder ending;
        dragSelected(box.get(), {1, 1, 0});
        EXPECT_TRUE(hasCorners(box.get(), dragged));
        if (selected.empty()) continue;
        // At the end of a drag, the markers of the outline show their state again.
        const auto outline =
            static_cast<std::size_t>(std::ranges::count_if(selected, [](int i) { return i < 8; }));
        EXPECT_EQ(handleMarksDrawn(ending, kDrawPaint), outline);
        EXPECT_EQ(handleMarksDrawn(ending, kDrawErase), 8 - outline);
    }
}

TEST_F(BoxTest, AFlatBoxCanBeDraggedOpenAndAMoveNeedsABeginning) {
    const Held<> box = create("/length 4");
    dragHandles(box.get(), 4, {0, 1, 0});
    const Corners opened{{{-2, 0, 0}, {2, 0, 0}, {-2, 1, 0}, {2, 1, 0}}};
    EXPECT_TRUE(hasCorners(box.get(), opened));

    const Vec3 move{1, 1, 1};
    sendMessage(box.get(), CM_MOVE_HANDLES, &move);
    EXPECT_TRUE(hasCorners(box.get(), opened));
}

// A drag that does not move takes for none what rounding leaves of a zero in a half-axis that keeps its size
// without it, and keeps a half-axis made of nothing but such coordinates, as a width of 2.4e-10 at 45
// degrees.
TEST_F(BoxTest, ADragThatDoesNotMoveKeepsAHalfAxisOfNoMoreThanRounding) {
    for (const char* made : {"/width 2.4e-10 /length 4 /angle 0.125", "/length 2.4e-10 /width 4 /angle 0.375",
                             "/width 2.4e-10 /length 2.4e-10 /angle 0.125"}) {
        SCOPED_TRACE(made);
        const Held<> box = create(made);
        const Corners before = cornersOf(box.get());
        dragHandles(box.get(), 4, {});
        EXPECT_TRUE(hasCorners(box.get(), before, 1e-24));
        EXPECT_TRUE(storesAndLoadsAlike(box.get()));
    }
    // The length of a box turned by a trillionth of a turn lies along x again, its width along y.
    const Held<> box = create("/length 4 /width 2 /angle 1e-12");
    dragHandles(box.get(), 4, {});
    const auto& trans9 = static_cast<boxtool::Box*>(box.get())->trans9;
    EXPECT_EQ(trans9[3], 0);
    EXPECT_EQ(trans9[1], 0);
}

TEST_F(BoxTest, RotationsKeepALargeDistantBox) {
    const Held<> box = create("/length 2000 /width 1400 /center [50000 -70000 30000]");
    std::mt19937 random(1);
    std::uniform_real_distribution<double> any(-1, 1);
    for (int i = 0; i < 1000 && !HasFailure(); ++i) {
        transform(box, rotationMatrix({any(random), any(random), any(random)}, any(random)));
        const Corners corners = cornersOf(box.get());
        Bounds expected = boundsOf(corners[0]);
        for (const Vec3& corner : corners) extend(expected, corner);
        EXPECT_TRUE(boundsAreNear(boundsOf(box.get()), expected));
    }
}

// The squares of its sides would overflow, but the box is as square as before.
TEST_F(BoxTest, AHugeBoxStaysABoxUnderUniformScales) {
    const Held<> box = plainBox();
    for (const double factor : {1e200, 1e100, 1e-250})
        transform(box, scalingMatrix({factor, factor, factor}));
    EXPECT_TRUE(hasCorners(box.get(), transformed(kPlainCorners, scalingMatrix({1e50, 1e50, 1e50})), 1e40));
}

// The squares of its half-axes would overflow: its sizes are read, set, turned and dragged all the same, one
// change after another.
TEST_F(BoxTest, AHugeBoxIsMeasuredSizedTurnedAndDragged) {
    const Held<> box = create("/width 2e200 /length 4e200 /angle 0");
    EXPECT_EQ(realAttribute(box.get(), "length"), 4e200);
    EXPECT_EQ(realAttribute(box.get(), "width"), 2e200);
    ASSERT_EQ(setAttribute(box.get(), "length", 6e200), OP_OK);
    EXPECT_TRUE(hasCorners(box.get(),
                           {{{-3e200, -1e200, 0}, {3e200, -1e200, 0}, {-3e200, 1e200, 0}, {3e200, 1e200, 0}}},
                           1e186));
    ASSERT_EQ(setAttribute(box.get(), "angle", 0.25), OP_OK);
    EXPECT_TRUE(hasCorners(box.get(),
                           {{{1e200, -3e200, 0}, {1e200, 3e200, 0}, {-1e200, -3e200, 0}, {-1e200, 3e200, 0}}},
                           1e186));
    dragHandles(box.get(), 1 << 1, {0, 2e200, 0}); // the middle of the side +A, now at the top
    EXPECT_NEAR(realAttribute(box.get(), "length").value_or(0) / 8e200, 1, 1e-14);
    EXPECT_TRUE(storesAndLoadsAlike(box.get()));
}

TEST_F(BoxTest, AShearReplacesTheBoxByItsLinesUntilUndone) {
    const Matrix4 shear = frameMatrix({1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}, {});
    hostAddObjectToDrawing(plainBox("/colorno 3").get(), 0);
    standin::closeUndoStep();

    ObjectHeader* group = nullptr;
    ASSERT_EQ(hostTransformObject(standin::drawingObjects()[0], shear, &group, kNoFeedback), 0);
    EXPECT_THAT(standin::drawingObjects(), testing::ElementsAre(group));
    EXPECT_EQ(group->color, 3);
    expectLinesOn(childrenOf(group), transformed(kPlainCorners, shear));

    ASSERT_TRUE(standin::undo());
    EXPECT_TRUE(hasCorners(standin::drawingObjects()[0], kPlainCorners));
}

// Such a box could be neither drawn nor stored, and the drawing that held it could not be saved.
TEST_F(BoxTest, CornersBeyondTheRangeOfDoublesAreRefused) {
    const Held<> box = create("/length 4 /width 2 /angle 0 /center [1.7e308 1.7e308 0]");
    const Bytes before = storedBytes(box.get());
    ObjectHeader* result = box.get();
    EXPECT_NE(hostTransformObject(box.get(), scalingMatrix({2, 1, 1}), &result, kNoFeedback), 0);
    EXPECT_EQ(result, box.get());
    EXPECT_EQ(storedBytes(box.get()), before);

    for (const char* key : {"length", "width"})
        EXPECT_EQ(setAttribute(box.get(), key, 1e308), ERR_RANGE) << key;
    EXPECT_EQ(storedBytes(box.get()), before);
}

// Corners within the doubles, but sides longer than a double holds: no line could be made of them.
TEST_F(BoxTest, SidesBeyondTheRangeOfDoublesAreRefused) {
    const Held<> box = create("/width 2 /length 2 /angle 0 /centered true");
    const Bytes before = storedBytes(box.get());
    ObjectHeader* result = box.get();
    EXPECT_NE(hostTransformObject(box.get(), scalingMatrix({1.5e308, 1, 1}), &result, kNoFeedback), 0);
    EXPECT_EQ(storedBytes(box.get()), before);
    expectLinesOn(childrenOf(box.get()), {{{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}});

    // The first half of the drag stretches the side +A to 0.85e308 from the centre, the second half no
    // further.
    dragHandles(box.get(), 2, {1.7e308, 0, 0});
    EXPECT_TRUE(hasCorners(box.get(),
                           {{{-0.85e308, -1, 0}, {0.85e308, -1, 0}, {-0.85e308, 1, 0}, {0.85e308, 1, 0}}}));
    EXPECT_TRUE(storesAndLoadsAlike(box.get()));

    Bytes damaged = before;
    const double far = 1.5e308; // A.x, the first number of trans9, which the flags follow
    const std::size_t field = damaged.size() - sizeof(double) * 9 - sizeof(std::uint16_t);
    std::memcpy(&damaged[field], &far, sizeof far);
    EXPECT_FALSE(objectFromBytes(damaged));
}

// The lines follow a move, so that a side edited afterwards reshapes the box where it now lies.
TEST_F(BoxTest, TheSidesFollowEachMove) {
    const Held<> box = plainBox();
    const Matrix4 move = translationMatrix({5, 0, 0});
    for (int step = 1; step <= 2; ++step) {
        transform(box, move);
        const auto& sides = static_cast<boxtool::Box*>(box.get())->sides;
        expectLinesOn({std::begin(sides), std::end(sides)},
                      transformed(kPlainCorners, translationMatrix({5.0 * step, 0, 0})));
    }
    // The start of the side from c2 to c4.
    LineObject* const side = static_cast<boxtool::Box*>(box.get())->sides[1];
    ASSERT_EQ(setAttribute(side, "pt0", Vec3{14, -1, 0}), OP_OK);
    EXPECT_TRUE(hasCorners(box.get(), {{{8, -1, 0}, {14, -1, 0}, {8, 1, 0}, {14, 1, 0}}}));
}

// A piece runs between two places on the perimeter, from 0 to 4. A cut of no length gives the whole box,
// whose range is neither drawn nor stored.
TEST_F(BoxTest, APieceRunsBetweenTwoPlacesOnThePerimeter) {
    const Held<> box = plainBox();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double from, to;
        bool isPiece;
    } cases[] = {{0, 4, true},        {4, 0, true},      {3.5, 0.5, true},  {0, 0.25, true},
                 {2, 2, true},        {7, 7, true},      {-0.5, 2, false},  {0, 4.5, false},
                 {-1e-300, 1, false}, {1e308, 2, false}, {0.5, inf, false}, {-inf, 1, false}};
    for (const auto& [from, to, isPiece] : cases) {
        ObjectHeader* piece = nullptr;
        EXPECT_EQ(sendMessage(box.get(), CM_SPLIT_RANGE, &from, &to, &piece), isPiece ? 0 : -1)
            << from << " to " << to;
        EXPECT_EQ(piece != nullptr, isPiece);
        dispose(piece);
    }

    // The range is stored last: its start, then its end.
    const double from = 0.5, to = 2;
    ObjectHeader* piece = nullptr;
    ASSERT_EQ(sendMessage(box.get(), CM_SPLIT_RANGE, &from, &to, &piece), 0);
    const Bytes stored = storedBytes(Owned<>(piece).get());
    ASSERT_TRUE(objectFromBytes(stored));
    for (const std::size_t field : {stored.size() - 16, stored.size() - 8})
        for (const double damage : {4.5, -0.5, 1e308}) {
            Bytes damaged = stored;
            std::memcpy(&damaged[field], &damage, sizeof damage);
            EXPECT_FALSE(objectFromBytes(damaged)) << damage << " at " << field;
        }
}

// Each change that would leave a corner, the angle or the range not finite is refused, one after another on
// the same box, and the box stays as it was; the reader and the writer take only a sound record.
TEST_F(BoxTest, EveryChangeKeepsTheBoxSound) {
    const Held<> box = create("/length 4 /width 2 /angle 0 /center [1.7e308 0 0]");
    const Bytes before = storedBytes(box.get());
    const double nan = std::nan(""), quarter = 0.25;

    dragHandles(box.get(), 2, {1e308, 0, 0});
    EXPECT_EQ(storedBytes(box.get()), before) << "a drag";
    EXPECT_EQ(setAttribute(box.get(), "angle", nan), ERR_RANGE);
    EXPECT_EQ(storedBytes(box.get()), before) << "an angle";
    ObjectHeader* piece = nullptr;
    EXPECT_EQ(sendMessage(box.get(), CM_SPLIT_RANGE, &quarter, &nan, &piece), -1);
    EXPECT_EQ(piece, nullptr);
    ASSERT_TRUE(objectFromBytes(before));

    ASSERT_EQ(sendMessage(box.get(), CM_SPLIT_RANGE, &quarter, &quarter, &piece), 0);
    const Owned<> owned(piece);
    static_cast<boxtool::Box*>(piece)->rangeEnd = 1; // the piece of a quarter
    static_cast<boxtool::Box*>(piece)->set(boxtool::BOX_WHOLE, false);
    const Bytes stored = storedBytes(piece);
    static_cast<boxtool::Box*>(piece)->angle = nan;
    EXPECT_FALSE(standin::writeStream([&](ObjectStream* stream) { return hostWriteObject(stream, piece); },
                                      kCurrentFileFormat));
    for (const std::size_t field : {stored.size() - 8, stored.size() - 16}) {
        Bytes damaged = stored;
        std::memcpy(&damaged[field], &nan, sizeof nan);
        EXPECT_FALSE(objectFromBytes(damaged)) << field;
    }
}

// Chains of changes on the same box, at ordinary and extreme numbers: each is done or refused, and after each
// the box is stored, loads, and is stored again with the same bytes.
TEST_F(BoxTest, ChainsOfChangesLeaveABoxThatStoresAndLoadsAlike) {
    std::mt19937 random(23);
    ExtremeNumbers number{random};
    for (int chain = 0; chain < 60; ++chain) {
        Held<> box = plainBox();
        for (int step = 0; step < 8; ++step) {
            switch (random() % 6) {
            // Neither of these shears, so the box stays a box.
            case 0: transformInPlace(box.get(), scalingMatrix(Vec3{1, 1, 1} * number())); break;
            case 1: transformInPlace(box.get(), translationMatrix(number.point())); break;
            case 2: setAttribute(box.get(), random() % 2 ? "length" : "width", number()); break;
            case 3: setAttribute(box.get(), "center", number.point()); break;
            case 4: dragHandles(box.get(), random() % 512, number.point()); break;
            case 5: {
                const double from = random() % 17 / 4.0, to = random() % 17 / 4.0;
                ObjectHeader* piece = nullptr;
                if (sendMessage(box.get(), CM_SPLIT_RANGE, &from, &to, &piece) == 0)
                    box = Held<>(Owned<>(piece).release());
                break;
            }
            }
            ASSERT_TRUE(storesAndLoadsAlike(box.get())) << "chain " << chain << ", step " << step;
        }
    }
}

TEST_F(BoxTest, ACopyHasSidesOfItsOwn) {
    Held<> box = plainBox();
    const auto sides = childrenOf(box.get());
    const Held<> copy(duplicate(box.get()).release());
    transform(copy, tilt);
    expectLinesOn(sides, kPlainCorners);

    box = {};
    expectLinesOn(childrenOf(copy.get()), transformed(kPlainCorners, tilt));
}

TEST_F(BoxTest, EditingASideLineReshapesTheBox) {
    const Held<> box = plainBox();
    ASSERT_EQ(setAttribute(childrenOf(box.get())[1], "pt0", Vec3{6, -1, 0}), OP_OK);
    EXPECT_TRUE(hasCorners(box.get(), {{{-2, -1, 0}, {6, -1, 0}, {-2, 1, 0}, {6, 1, 0}}}));

    const long allocations = standin::allocationCount();
    childrenOf(box.get());
    EXPECT_EQ(standin::allocationCount(), allocations);
}

// A slanted box whose length is far longer than its width, or far shorter, has a ratio of sizes beyond the
// range of doubles, or among the numbers too small to hold it to rounding, and a length of 2e-170 has squares
// that vanish: a move, a turn or a mirrored even scale still keeps it the box it is, with its sizes, and it
// stores and loads alike.
TEST_F(BoxTest, ASlantedBoxOfFarUnequalSizesStaysABoxUnderAMoveOrATurn) {
    const std::pair<double, double> sizes[] = {{1e300, 2e-9}, {2e-9, 1.7e308}, {2e-170, 2e200}};
    const std::pair<Matrix4, double> changes[] = {{translationMatrix({10, 0, 0}), 1},
                                                  {rotationMatrix({1, 2, 3}, 0.1), 1},
                                                  {scalingMatrix({-1e-3, 1e-3, 1e-3}), 1e-3}};
    for (const auto& [length, width] : sizes)
        for (const auto& [matrix, scale] : changes) {
            SCOPED_TRACE(testing::Message() << length << " by " << width << ", scaled by " << scale);
            const Held<> box = plainBox();
            ASSERT_EQ(setAttribute(childrenOf(box.get())[1], "pt0", Vec3{2, 0, 0}), OP_OK); // c2 up by 1
            ASSERT_EQ(setAttribute(box.get(), "length", length), OP_OK);
            ASSERT_EQ(setAttribute(box.get(), "width", width), OP_OK);
            transform(box, matrix);
            EXPECT_NEAR(realAttribute(box.get(), "length").value_or(0) / (length * scale), 1, 1e-14);
            EXPECT_NEAR(realAttribute(box.get(), "width").value_or(0) / (width * scale), 1, 1e-14);
            EXPECT_TRUE(storesAndLoadsAlike(box.get()));
        }
}

TEST_F(BoxTest, BothRecordVersionsAreRead) {
    for (const int version : {1, 2}) {
        const Held<> generic(hostNewObject(hostClassIdByName("gobject")));
        double trans9[] = {2, 0, 10, 0, 1, 20, 0, 0, 30};
        std::uint16_t centred = 1;
        const auto bytes = standin::writeStream([&](ObjectStream* stream) {
            hostStreamClassVersion(stream, 0, version);
            sendMessage(generic.get(), CM_STREAM, stream);
            return hostStreamFields(stream, version == 1 ? "9d" : "9ds", trans9, &centred);
        });

        ObjectHeader* box = nullptr;
        ASSERT_FALSE(standin::readStream(*bytes, [&](ObjectStream* stream) {
            return hostStreamOldObject(hostClassIdByName("rectangl"), stream, &box);
        }));
        const Owned<> owned(box);
        EXPECT_TRUE(hasCorners(box, transformed(kPlainCorners, translationMatrix({10, 20, 30}))));
        EXPECT_EQ(intAttribute(box, "centered"), version == 2);
        EXPECT_NEAR(drawnLength(box), 12, 1e-12);
    }
}

TEST_F(BoxTest, StoringIsRepeatableAndACutRecordIsRefused) {
    const Held<> box = plainBox("/centered true /colorno 4");
    transform(box, tilt);
    const Bytes bytes = storedBytes(box.get());
    EXPECT_EQ(storedBytes(objectFromBytes(bytes).get()), bytes);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(objectFromBytes({bytes.data(), size}));
}

// A piece keeps its range through storing, copying and moving; a whole box is stored as before.
TEST_F(BoxTest, APieceOfTheBoxIsStoredAsAPiece) {
    const Held<> box = plainBox();
    const Bytes whole = storedBytes(box.get());
    EXPECT_EQ(whole[std::string_view("\x08rectangl").size()], 2) << "the version of a whole box";
    const double from = 0.5, to = 2;
    ObjectHeader* made = nullptr;
    ASSERT_EQ(sendMessage(box.get(), CM_SPLIT_RANGE, &from, &to, &made), 0);
    const Held<> piece(Owned<>(made).release());
    transform(piece, tilt);
    const Bytes stored = storedBytes(piece.get());
    const Owned<> loaded = objectFromBytes(stored);
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(drawnLength(loaded.get()), 4, 1e-12);
    EXPECT_EQ(storedBytes(loaded.get()), stored);
    EXPECT_EQ(storedBytes(duplicate(loaded.get()).get()), stored);
    EXPECT_EQ(storedBytes(box.get()), whole);
}

// A drawing holding a piece is stored again after loading with the same bytes, its preview too.
TEST_F(BoxTest, ADrawingWithAPieceIsStoredAgainAlike) {
    const std::string first = scratchFile("first.orv"), again = scratchFile("again.orv");
    outputOf("[/center [1 2 0] /length 4 /width 2 /angle 0.1] aNebrixCreate dup 0.2 0.7 aCurvePiece aInsert "
             "aInsert (" +
             first + ") aSave aAll aDelete (" + first + ") aLoad (" + again + ") aSave");
    EXPECT_EQ(savedFile(first), savedFile(again));
}

// A box that loses its length or its width and is given it again is the twin that never lost it: its heading,
// its width on the side of its length where it was, and its sides, also where it is turned, mirrored, undone,
// redone, stored and loaded while it lacks the size. Each chain runs on the box `s` and the twin's on `t`.
//
// A box out of the work plane keeps how far the half-axis that it lacks turns out of the plane, but one that
// lacks both keeps only their heading in the plane: those chains start in the plane.
TEST_F(BoxTest, ABoxGivenASizeAgainAfterNoneIsAsItWas) {
    const struct {
        const char* name;
        const char* attributes;
        const char* placed = ""; // a transform of the box X, and of its twin, that takes it out of the plane
    } starts[] = {
        {"anticlockwise", "/width 2 /length 4 /angle 0"},
        {"clockwise", "/length 4 /width 2"},
        {"turned", "/width 2 /length 4 /angle 0.1"},
        {"clockwise and turned", "/length 4 /width 2 /angle 0.3 /center [1 2 3]"},
        {"tilted about its length", "/width 2 /length 4 /angle 0.1",
         "X [1 0 0 0  0 0.6 0.8 0  0 -0.8 0.6 0  0 0 0 1] aTransform"},
        {"clockwise, tilted about the plane's y axis", "/length 4 /width 2 /angle 0.15 /center [1 2 3]",
         "X [0.6 0 -0.8 0  0 1 0 0  0.8 0 0.6 0  0 0 0 1] aTransform"},
        {"its width square to the plane", "/length 4 /width 2 /angle 0.3",
         "X [1 0 0 0  0 0 1 0  0 -1 0 0  0 0 0 1] aTransform"},
        {"its length square to the plane", "/width 2 /length 4 /angle 0.2",
         "X [0 0 1 0  0 1 0 0  -1 0 0 0  0 0 0 1] aTransform"},
    };
    const std::string quarterTurn = "[0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform";
    const std::string mirror = "[-1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform";
    const struct {
        const char* name;
        std::vector<std::string> steps, twinSteps; // each on the box X
        bool losesBoth = false;
    } chains[] = {
        {"length", {"X /length 0 aSet", "X /length 5 aSet"}, {"X /length 5 aSet"}},
        {"width", {"X /width 0 aSet", "X /width 3 aSet"}, {"X /width 3 aSet"}},
        {"one and then the other",
         {"X /length 0 aSet", "X /width 0 aSet", "X /length 5 aSet", "[X] 0 aBxSetWidth",
          "[X] 3 aBxSetWidth"},
         {"X /length 5 aSet", "[X] 3 aBxSetWidth"}},
        {"both, by a scale to a point",
         {"X [0 0 0 0  0 0 0 0  0 0 1 0  0 0 0 1] aTransform", "X /center [0 0 0] aSet", "undo", "redo",
          "X /length 4 aSet", "X /width 2 aSet"},
         {"X /center [0 0 0] aSet"},
         true},
        {"both, by a drag of a corner onto the opposite one",
         {"X 7 aSelectHandle X X aHandles 7 get X aHandles 4 get aDrag pop", "undo", "redo",
          "X /width 2 aSet", "X /length 4 aSet"},
         {"X /center X /corner aGet aSet"},
         true},
        {"the angle set while it has none",
         {"X /width 0 aSet", "X /angle 0.2 aSet", "X /width 3 aSet"},
         {"X /angle 0.2 aSet", "X /width 3 aSet"}},
        {"undone to none, redone and sized again",
         {"[X] 0 aBxSetLength", "X /length 5 aSet", "undo", "redo", "undo", "[X] 6 aBxSetLength"},
         {"[X] 6 aBxSetLength"}},
        {"stored and loaded",
         {"X /width 0 aSet", "reload", "X /width 3 aSet", "reload"},
         {"X /width 3 aSet"}},
        {"turned, mirrored and loaded",
         {"X /length 0 aSet", "X " + quarterTurn, "X " + mirror, "reload", "X /length 5 aSet"},
         {"X " + quarterTurn, "X " + mirror, "X /length 5 aSet"}},
    };
    const auto run = [](const std::vector<std::string>& steps, const char* name) {
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            if (step == "undo" || step == "redo") {
                ASSERT_TRUE(step == "undo" ? standin::undo() : standin::redo());
            } else if (step == "reload") {
                const Bytes drawing = standin::storeDrawing({}).value_or(Bytes());
                standin::reset();
                ASSERT_EQ(standin::restoreDrawing(drawing), std::nullopt);
                EXPECT_EQ(standin::storeDrawing({}).value_or(Bytes()), drawing);
                outputOf("/s aAll 0 get def /t aAll 1 get def");
            } else {
                std::string script = step;
                for (std::size_t at; (at = script.find('X')) != std::string::npos;)
                    script.replace(at, 1, name);
                outputOf(script);
            }
            standin::closeUndoStep();
        }
    };
    for (const auto& start : starts) {
        const bool inPlane = *start.placed == 0;
        for (const auto& chain : chains) {
            if (chain.losesBoth && !inPlane) continue;
            SCOPED_TRACE(std::string(start.name) + ", " + chain.name);
            standin::reset();
            for (const char* name : {"s", "t"})
                outputOf("/" + std::string(name) + " [" + start.attributes + "] aNebrixCreate 0 get def " +
                         name + " aInsert");
            standin::closeUndoStep();
            run({start.placed}, "s");
            run({start.placed}, "t");
            run(chain.steps, "s");
            run(chain.twinSteps, "t");

            const std::vector<ObjectHeader*> boxes = standin::drawingObjects();
            ASSERT_EQ(boxes.size(), 2u);
            const Corners twin = cornersOf(boxes[1]);
            EXPECT_TRUE(hasCorners(boxes[0], twin));
            expectLinesOn(childrenOf(boxes[0]), twin);
            EXPECT_NEAR(realAttribute(boxes[0], "angle").value_or(-1),
                        realAttribute(boxes[1], "angle").value_or(-2), 1e-12);
            EXPECT_TRUE(storesAndLoadsAlike(boxes[0]));
        }
    }
}

// A transform that mirrors a box and erases its width in one is the half turn that erases it too: whether the
// width was mirrored is lost with it, and it comes back on the side of the length where it was. Mirrored
// first and erased after, it comes back mirrored.
TEST_F(BoxTest, AMirrorThatErasesTheWidthLeavesItWhereTheHalfTurnWould) {
    const Held<> once = plainBox(), halfTurn = plainBox(), mirroredFirst = plainBox();
    const Matrix4 erase = scalingMatrix({1, 0, 1}), mirror = scalingMatrix({-1, 1, 1});
    transform(once, concatenate(mirror, erase));
    transform(halfTurn, scalingMatrix({-1, -1, 1}));
    transform(mirroredFirst, mirror);
    transform(mirroredFirst, erase);
    for (const Held<>& box : {once, mirroredFirst}) ASSERT_EQ(setAttribute(box.get(), "width", 2.0), OP_OK);
    EXPECT_TRUE(hasCorners(once.get(), cornersOf(halfTurn.get())));
    EXPECT_TRUE(hasCorners(mirroredFirst.get(), transformed(kPlainCorners, mirror)));
}

// The view, and with it the work plane, that the user takes between a size set to 0 and given again moves
// nothing: the box is the twin that kept its size, in the plane, tilted out of it, or standing square to it,
// and one in the plane is stored as it was before any turn was kept.
TEST_F(BoxTest, AViewTakenBetweenLosingASizeAndGivingItAgainMovesNothing) {
    const char* const placings[] = {"", "X [1 0 0 0  0 0.6 0.8 0  0 -0.8 0.6 0  0 0 0 1] aTransform",
                                    "X [1 0 0 0  0 0 1 0  0 -1 0 0  0 0 0 1] aTransform"};
    const std::pair<const char*, const char*> views[] = {
        {"/front", "/top"}, {"/top", "/front"}, {"/right", "/iso"}};
    // The width given first lies anticlockwise from the length, and given after it clockwise.
    const char* const sizes[] = {"/width 2 /length 4", "/length 4 /width 2"};
    for (const char* sized : sizes)
        for (const char* placed : placings)
            for (const auto& [lostIn, sizedIn] : views)
                for (const char* size : {"/width", "/length"}) {
                    SCOPED_TRACE(std::string(sized) + ", " + placed + ", " + lostIn + " then " + sizedIn +
                                 ", " + size);
                    standin::reset();
                    std::string script;
                    for (const char* name : {"s", "t"})
                        script += "/" + std::string(name) + " [" + sized +
                                  " /angle 0.1] aNebrixCreate 0 get def " + name + " aInsert ";
                    for (const char* name : {"s", "t"}) {
                        std::string placing = placed;
                        if (const auto at = placing.find('X'); at != std::string::npos)
                            placing.replace(at, 1, name);
                        script += placing + " ";
                    }
                    outputOf(script + lostIn + " aSetView s " + size + " 0 aSet");
                    const std::vector<ObjectHeader*> boxes = standin::drawingObjects();
                    ASSERT_EQ(boxes.size(), 2u);
                    // What lies in the plane keeps its turn in its flags alone, as it always did.
                    if (!*placed) {
                        EXPECT_EQ(storedBytes(boxes[0])[std::string_view("\x08rectangl").size()], 2);
                    }
                    outputOf(std::string(sizedIn) + " aSetView s " + size + " 3 aSet t " + size +
                             " 3 aSet /top aSetView");
                    EXPECT_TRUE(hasCorners(boxes[0], cornersOf(boxes[1])));
                }
}

// What a box lacks turns and is mirrored with the rest at any size of the matrix: at 1e-12 the image of a
// unit vector is shorter than any size, and where the matrix takes the box's half-axis as far as doubles go,
// that image reaches beyond them. Given its size again, the box is the twin that never lost it, or where the
// twin cannot take the transform, lies as the matrix turns its width; in between it is stored and loaded
// alike.
TEST_F(BoxTest, WhatABoxLacksTurnsWithItAtAnySizeOfTheMatrix) {
    const Matrix4 tiltAboutX = frameMatrix({1, 0, 0}, {0, 0.6, 0.8}, {0, -0.8, 0.6}, {});
    const Matrix4 small = scalingMatrix(Vec3{1, 1, 1} * 1e-12);
    const struct {
        const char* name;
        Matrix4 matrix;
        const char* angle = "0.1"; // the box's: a stretch keeps a box a box only along its sides
    } twins[] = {
        {"a mirror", concatenate(scalingMatrix({-1, 1, 1}), small)},
        {"a tilt", concatenate(tiltAboutX, small)},
        {"a half turn", concatenate(scalingMatrix({-1, -1, 1}), small)},
        {"a mirror, the length stretched 1e11 times", scalingMatrix({1e11, -1, 1}), "0"},
    };
    for (const auto& [name, matrix, angle] : twins) {
        SCOPED_TRACE(name);
        const std::string attributes = "/width 2e4 /length 1e5 /angle " + std::string(angle);
        const Held<> box = create(attributes), twin = create(attributes);
        ASSERT_EQ(setAttribute(box.get(), "width", 0.0), OP_OK);
        transform(box, matrix);
        transform(twin, matrix);
        EXPECT_TRUE(storesAndLoadsAlike(box.get()));
        ASSERT_EQ(setAttribute(box.get(), "width", realAttribute(twin.get(), "width").value_or(0)), OP_OK);
        const Corners corners = cornersOf(twin.get());
        EXPECT_TRUE(hasCorners(box.get(), corners, 1e-12 * maxNorm(corners[0])));
    }

    // The width, tilted out of the plane, would go to infinity in y: its way goes along y. A length of 1e-5
    // at an eighth of a turn goes to 1.2e303 along x, where its direction would go to infinity.
    const struct {
        const char* name;
        const char* attributes;
        Matrix4 placed, matrix;
    } beyond[] = {
        {"the width's way", "/width 2 /length 4 /angle 0", tiltAboutX,
         frameMatrix({1, 0, 0}, {0, 1.7e308, 0}, {0, 1.7e308, 1}, {})},
        {"the length's way", "/width 2 /length 1e-5 /angle 0.125", kIdentityMatrix,
         frameMatrix({1.7e308, 0, 0}, {1.7e308, 1, 0}, {0, 0, 1}, {})},
    };
    for (const auto& [name, attributes, placed, matrix] : beyond) {
        SCOPED_TRACE(name);
        const Held<> box = create(attributes);
        transform(box, placed);
        ASSERT_EQ(setAttribute(box.get(), "width", 0.0), OP_OK);
        transform(box, matrix);
        EXPECT_TRUE(storesAndLoadsAlike(box.get()));
        ASSERT_EQ(setAttribute(box.get(), "width", 2.0), OP_OK);
        const Corners corners = cornersOf(box.get());
        EXPECT_TRUE(isNear(corners[2] - corners[0], {0, 2, 0}));
    }
}

// A box that lacks a half-axis is stored with its angle only where its flags cannot tell its turn: a turn out
// of the work plane, or the heading of a box with neither. The others store the bytes of a whole box's
// version, as they always did. Loaded and given its size again, each is its twin.
TEST_F(BoxTest, ABoxLackingAHalfAxisIsStoredWithTheTurnItKeeps) {
    const std::string tilt = "[1 0 0 0  0 0.6 0.8 0  0 -0.8 0.6 0  0 0 0 1] aTransform";
    const std::string toAPoint = "[0 0 0 0  0 0 0 0  0 0 1 0  0 0 0 1] aTransform";
    const struct {
        std::string made, sizedAgain;
        int version;
    } cases[] = {
        {"X /width 0 aSet", "X /width 2 aSet", 2},
        {"X [1 2] aTranslate X /length 0 aSet", "X /length 4 aSet", 2},
        {"X " + tilt + " X /width 0 aSet", "X /width 2 aSet", 4},
        {"X " + tilt + " X /length 0 aSet", "X /length 4 aSet", 4},
        {"X " + toAPoint, "X /length 4 aSet X /width 2 aSet", 4},
        {"X /angle 0 aSet X " + toAPoint, "X /length 4 aSet X /width 2 aSet", 2},
    };
    for (const auto& [made, sizedAgain, version] : cases) {
        SCOPED_TRACE(made);
        const auto on = [](std::string script, const char* name) {
            for (std::size_t at; (at = script.find('X')) != std::string::npos;) script.replace(at, 1, name);
            return script;
        };
        standin::reset();
        outputOf("/s [/width 2 /length 4 /angle 0.1] aNebrixCreate 0 get def s aInsert " +
                 on(made + " " + sizedAgain, "s"));
        outputOf("/t [/width 2 /length 4 /angle 0.1] aNebrixCreate 0 get def t aInsert " + on(made, "t"));
        const Bytes bytes = storedBytes(standin::drawingObjects()[1]);
        EXPECT_EQ(bytes[std::string_view("\x08rectangl").size()], version);
        const Owned<> loaded = objectFromBytes(bytes);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(storedBytes(loaded.get()), bytes);
        hostAddObjectToDrawing(loaded.get(), 0);
        outputOf("/u aAll 2 get def " + on(sizedAgain, "u"));
        EXPECT_TRUE(hasCorners(loaded.get(), cornersOf(standin::drawingObjects()[0])));
    }
}

// Saved for an earlier release, whose readers take versions 1 and 2 of the record, a piece is stored as its
// whole box, and a turn kept in the angle is lost: the box keeps the side of its width, and a width given
// again lies level. In every format what is stored loads, and is stored again with the same bytes, alone and
// in a drawing.
TEST_F(BoxTest, EachSaveFormatStoresWhatItsReadersTake) {
    const std::string made = "[/width 2 /length 4 /angle 0.1] aNebrixCreate 0 get ";
    const std::string tiltedWithoutWidth =
        "dup [1 0 0 0  0 0.6 0.8 0  0 -0.8 0.6 0  0 0 0 1] aTransform dup /width 0 aSet ";
    const struct {
        std::string name, script;
        int version;         // in the current format
        double loadedLength; // drawn, once loaded from an earlier one
    } cases[] = {
        {"a whole box", made, 2, 12},
        {"a piece", made + "0.5 2 aCurvePiece 0 get ", 3, 12},
        {"a tilted box without its width", made + tiltedWithoutWidth, 4, 8},
        {"a piece of it", made + tiltedWithoutWidth + "0.5 2 aCurvePiece 0 get ", 4, 8},
        {"a box of no size", made + "dup [0 0 0 0  0 0 0 0  0 0 1 0  0 0 0 1] aTransform ", 4, 0},
    };
    std::string drawing;
    for (const auto& [name, script, version, loadedLength] : cases) drawing += script + "[exch] aInsert ";
    for (const int format : {0, 1, 2}) {
        for (const auto& [name, script, version, loadedLength] : cases) {
            SCOPED_TRACE(name + " in format " + std::to_string(format));
            standin::reset();
            outputOf(std::to_string(format) + " aSetSaveFormat " + script + "[exch] aInsert");
            const Bytes bytes = storedBytes(standin::drawingObjects().at(0));
            EXPECT_EQ(bytes[std::string_view("\x08rectangl").size()], format == 0 ? version : 2);
            const Owned<> loaded = objectFromBytes(bytes);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(storedBytes(loaded.get()), bytes);
            if (format == 0) continue;
            EXPECT_NEAR(drawnLength(loaded.get()), loadedLength, 1e-12);
            if (name.starts_with("a tilted")) {
                ASSERT_EQ(setAttribute(loaded.get(), "width", 2.0), OP_OK);
                const Corners corners = cornersOf(loaded.get());
                const Vec3 width = corners[2] - corners[0], length = corners[1] - corners[0];
                EXPECT_NEAR(width.z, 0, 1e-12);
                EXPECT_NEAR(dot(width, length), 0, 1e-12);
                EXPECT_GT(cross(length, width).z, 0) << "the width anticlockwise from the length, as it was";
            }
        }
        // The preview of a drawing saved with a loss shows what was drawn, and the preview of the drawing
        // loaded from it what was stored.
        SCOPED_TRACE("a drawing in format " + std::to_string(format));
        standin::reset();
        const std::string first = scratchFile("first.orv"), again = scratchFile("again.orv"),
                          third = scratchFile("third.orv");
        outputOf(std::to_string(format) + " aSetSaveFormat " + drawing + "(" + first + ") aSave");
        const Bytes drawn = standin::storeDrawing({}).value_or(Bytes());
        outputOf("aAll aDelete (" + first + ") aLoad (" + again + ") aSave");
        EXPECT_EQ(standin::storeDrawing({}).value_or(Bytes()), drawn);
        outputOf("aAll aDelete (" + again + ") aLoad (" + third + ") aSave");
        EXPECT_EQ(savedFile(third), savedFile(again));
        if (format == 0) {
            EXPECT_EQ(savedFile(first), savedFile(again));
        }
    }
}

TEST_F(BoxTest, AnAngleGivenBeforeTheSizesTurnsTheBox) {
    for (const std::string sizes : {"/length 4 /width 2", "/width 2 /length 4"}) {
        SCOPED_TRACE(sizes);
        const Held<> first = create("/angle 0.1 " + sizes), last = create(sizes + " /angle 0.1");
        EXPECT_TRUE(hasCorners(first.get(), cornersOf(last.get())));
        EXPECT_NEAR(realAttribute(first.get(), "angle").value_or(-1), 0.1, 1e-12);
    }
}

TEST_F(BoxTest, AnAngleOfManyTurnsTurnsTheBoxAsWhatIsLeftOfATurn) {
    struct Case {
        const char* turns;
        const char* left;
    };
    for (const auto [turns, left] : {Case{"1e16", "0"}, Case{"-1e16", "0"}, Case{"1e300", "0"},
                                     Case{"1048576.25", "0.25"}, Case{"-4503599627370495.5", "0.5"}}) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(std::string(turns) + (first ? " before the sizes" : " after the sizes"));
            const auto withAngle = [first](const std::string& angle) {
                return first ? "/angle " + angle + " /length 6 /width 3"
                             : "/length 6 /width 3 /angle " + angle;
            };
            const Held<> many = create(withAngle(turns)), few = create(withAngle(left));
            EXPECT_TRUE(hasCorners(many.get(), cornersOf(few.get())));
            EXPECT_EQ(realAttribute(many.get(), "width"), 3);
        }
    }
}

TEST_F(BoxTest, AttributesPlaceSizeAndTurnTheBox) {
    const Held<> box = plainBox("/angle 0.25 /corner [1 1 0]");
    EXPECT_TRUE(hasCorners(box.get(), {{{1, 1, 0}, {1, 5, 0}, {-1, 1, 0}, {-1, 5, 0}}}));
    EXPECT_EQ(realAttribute(box.get(), "length"), 4);
    EXPECT_EQ(realAttribute(box.get(), "width"), 2);
    EXPECT_EQ(realAttribute(box.get(), "angle"), 0.25);
    EXPECT_EQ(pointAttribute(box.get(), "center"), (Vec3{1, 1, 0})) << "the anchor of this box is its corner";
    const auto properties = standin::propertiesOf(box.get());
    const auto angle = std::ranges::find(properties, "angle", &standin::Property::key);
    ASSERT_NE(angle, properties.end());
    EXPECT_NEAR(std::get<double>(angle->value), 0.25, 1e-12) << "the heading of the side from c1 to c2";
    EXPECT_FALSE(textAttribute(box.get(), "angle1"));
    transform(box, tilt);
    EXPECT_EQ(textAttribute(box.get(), "angle1"), "off plane");

    const Held<> line = create("/length 4 /length 0");
    EXPECT_EQ(realAttribute(line.get(), "length"), 4);
    EXPECT_THAT(standin::reports().alerts,
                testing::ElementsAre("Rectangle with width and length having zero is invalid"));

    EXPECT_EQ(outcomeOf("5 aNebrixCreate").status, ERR_TYPE);
    EXPECT_EQ(outcomeOf("[/length (long)] aNebrixCreate").status, ERR_TYPE);
}

TEST_F(BoxTest, SizeOperatorsChangeEveryBoxAndReadTheFirst) {
    const Held<> first = plainBox(), second = create("/length 1");
    const auto on = [](std::vector<ObjectHeader*> objects, const char* script) {
        ScriptValue list;
        hostMakeListValue(list, standin::makeList(objects));
        hostPushOperand(hostGetOperandStack(), list);
        return resultOf(script);
    };
    const Held<> line(hostMakeLineObject({}, {1, 0, 0}));
    on({line.get(), first.get(), second.get()}, "dup 6 aBxSetLength dup 3 aBxSetWidth 1 aBxCenterAnchor");
    for (const Held<>& box : {first, second})
        EXPECT_TRUE(boundsAreNear(boundsOf(box.get()), {{-3, -1.5, 0}, {3, 1.5, 0}}));
    EXPECT_EQ(intAttribute(first.get(), "centered"), 1);
    EXPECT_EQ(intAttribute(second.get(), "centered"), 0);

    EXPECT_EQ(on({line.get(), first.get()}, "dup aBxGetLength 6 eq exch aBxGetWidth 3 eq"), "true true");
    EXPECT_EQ(on({line.get()}, "aBxGetLength 0 eq"), "true");
}

TEST_F(BoxTest, RunningOutOfMemoryLeavesNothingBehind) {
    const Held<> box = plainBox();
    const Bytes bytes = storedBytes(box.get());
    withEachAllocationFailing([&] {
        outcomeOf("[/length 4 /width 2] aNebrixCreate");
        objectFromBytes(bytes);
        ObjectHeader* copy = nullptr;
        hostCopyTransformedObject(box.get(), frameMatrix({1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {}), &copy);
        dispose(copy);
    });
}

// A box whose sides the user put into the drawing too, and a dimension along its corners c3 and c4 that
// follows it. Each change is done, undone and redone on the same box in turn; undo puts back the lines and
// the dimension with the box, and the drawing is stored as it was before the change.
class BoxChanges : public BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        outputOf(
            "/b [/center [0 0 0] /length 4 /width 2] aNebrixCreate 0 get def b aInsert b aMembers aInsert "
            "/d [/dimtype 1 /pt0 [-2 -1] /pt1 [2 -1] /dimoffset 1] false 0 aLMeztor 0 get def d aInsert "
            "d b aLinkPoints pop");
        standin::closeUndoStep();
    }

    static Bytes stored() { return standin::storeDrawing({}).value_or(Bytes()); }

    static void expectAllOnTheBox(const Corners& corners) {
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        ASSERT_EQ(objects.size(), 6u);
        EXPECT_TRUE(hasCorners(objects[0], corners));
        expectLinesOn({objects.begin() + 1, objects.begin() + 5}, corners);
        EXPECT_TRUE(isNear(pointAttribute(objects[5], "pt0").value_or(Vec3{}), corners[2]));
        EXPECT_TRUE(isNear(pointAttribute(objects[5], "pt1").value_or(Vec3{}), corners[3]));
    }

    static ObjectHeader* box() { return standin::drawingObjects()[0]; }
};

TEST_F(BoxChanges, AreUndoneWithTheSidesAndWhatFollows) {
    const Matrix4 quarterTurn = frameMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {});
    const auto about = [](const Vec3& centre, const Matrix4& matrix) {
        return concatenate(concatenate(translationMatrix(-centre), matrix), translationMatrix(centre));
    };
    const struct {
        const char* change;
        Matrix4 move; // of the box as it stands before the change
        double angle; // that the box answers after it: the heading of its length, which a transform turns
    } changes[] = {
        {"b /length 6 aSet", scalingMatrix({1.5, 1, 1}), 0},
        {"b /angle 0 aSet", kIdentityMatrix, 0}, // the angle that it has
        {"b 1 aBxCenterAnchor", kIdentityMatrix, 0},
        {"b 3 aBxSetWidth", scalingMatrix({1, 1.5, 1}), 0},
        {"b [1 2] aTranslate", translationMatrix({1, 2, 0}), 0},
        {"b [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform", quarterTurn,
         0.25},                                        // the centre goes to (-2, 1)
        {"b /angle 0.25 aSet", kIdentityMatrix, 0.25}, // where the turn left it
        {"b 8 aBxSetLength", about({-2, 1, 0}, scalingMatrix({1, 8.0 / 6, 1})), 0.25},
        {"b 0 aBxCenterAnchor", kIdentityMatrix, 0.25},
        {"b /center [5 5 0] aSet", translationMatrix({7, 4, 0}), 0.25},
    };
    // The box made by its length and then its width has B a quarter turn clockwise from A.
    expectAllOnTheBox({{{-2, 1, 0}, {2, 1, 0}, {-2, -1, 0}, {2, -1, 0}}});
    for (const auto& [change, move, angle] : changes) {
        SCOPED_TRACE(change);
        const Bytes before = stored();
        const Corners start = cornersOf(box()), expected = transformed(start, move);
        outputOf(change);
        standin::closeUndoStep();
        const Bytes after = stored();
        expectAllOnTheBox(expected);
        EXPECT_NEAR(realAttribute(box(), "angle").value_or(-1), angle, 1e-15);

        ASSERT_TRUE(standin::undo());
        EXPECT_EQ(stored(), before);
        expectAllOnTheBox(start);
        ASSERT_TRUE(standin::redo());
        EXPECT_EQ(stored(), after);
        expectAllOnTheBox(expected);
    }
    EXPECT_EQ(intAttribute(box(), "centered"), 0);

    const Bytes last = stored();
    standin::reset();
    ASSERT_EQ(standin::restoreDrawing(last), std::nullopt);
    EXPECT_EQ(stored(), last);
}

// A change undone and not redone leaves the box holding the lines that the drawing holds, so that its next
// change moves them, as in a twin that never took the change.
TEST_F(BoxChanges, UndoneLeaveTheBoxHoldingTheLinesOfTheDrawing) {
    const char* changes[] = {"b /length 6 aSet", "b 3 aBxSetWidth", "b [1 2] aTranslate",
                             "b [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform", "b 1 aBxCenterAnchor"};
    const char* next = "b /length 7 aSet b [0 3] aTranslate";
    outputOf(next);
    standin::closeUndoStep();
    const Bytes twin = stored();
    const Corners twinCorners = cornersOf(box());
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        SetUp();
        const Bytes before = stored();
        outputOf(change);
        standin::closeUndoStep();
        ASSERT_TRUE(standin::undo());
        EXPECT_EQ(stored(), before);
        outputOf(next);
        standin::closeUndoStep();
        expectAllOnTheBox(twinCorners);
        EXPECT_EQ(stored(), twin);
        // Undone again, then redone, it is the twin again.
        ASSERT_TRUE(standin::undo());
        EXPECT_EQ(stored(), before);
        ASSERT_TRUE(standin::redo());
        expectAllOnTheBox(twinCorners);
        EXPECT_EQ(stored(), twin);
        const Bytes last = stored();
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(last), std::nullopt);
        EXPECT_EQ(stored(), last);
    }
}

// A name of a side names the side of the box that undo or redo put in the box's place, as a name looked up
// anew does, through changes of the box and of the side.
TEST_F(BoxChanges, ANameOfASideNamesTheSideOfWhatTookTheBoxsPlace) {
    const char* const chain[] = {
        "b /length 6 aSet aStore",
        "aUndo",
        "s /colorno 3 aSet aStore",
        "b [1 0] aTranslate aStore",
        "aUndo",
        "aUndo",
        "aRedo",
        "s /colorno 5 aSet aStore",
        "s aBounds == s /colorno aGet ==",
    };
    const auto runChain = [&](const char* name) {
        SetUp();
        outputOf(name);
        std::vector<std::pair<std::string, Bytes>> states;
        for (const char* step : chain) {
            const std::string printed = outputOf(step);
            states.emplace_back(printed, stored());
        }
        return states;
    };
    const auto held = runChain("/s aAll 0 get aMembers 1 get def aStore");
    const auto lookedUp = runChain("/s { aAll 0 get aMembers 1 get } def aStore");
    for (std::size_t step = 0; step < std::size(chain); ++step) {
        EXPECT_EQ(held[step].first, lookedUp[step].first) << chain[step];
        EXPECT_TRUE(held[step].second == lookedUp[step].second) << chain[step];
    }
}

// A side moved along its own line slants the box, which follows its sides. A move, a turn or an even scale
// leaves it the box it is, moving the lines of the drawing with it, and it takes a size; a scale along one
// axis changes its angles and makes it its lines, as a shear does. Each step is undone and redone against the
// stored drawing, and the box held by a name keeps working.
TEST_F(BoxChanges, ABoxSlantedByItsSideStaysABoxUnderAMove) {
    const auto isBox = [](ObjectHeader* object) {
        const char* kind = nullptr;
        return sendMessage(object, CM_DESCRIBE, &kind) == 1 && kind && std::string(kind) == "rectangl";
    };
    const auto linesOnTheBox = [&] {
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        ASSERT_EQ(objects.size(), 6u);
        ASSERT_TRUE(isBox(objects[0]));
        expectLinesOn({objects.begin() + 1, objects.begin() + 5}, cornersOf(objects[0]));
        expectLinesOn(childrenOf(objects[0]), cornersOf(objects[0]));
    };
    const struct {
        const char* step;
        double length; // that the box answers after it
    } steps[] = {
        {"b aMembers 1 get [0 1] aTranslate", 2 * std::hypot(2, 0.5)},
        {"b [10 0] aTranslate", 2 * std::hypot(2, 0.5)},
        {"b [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform", 2 * std::hypot(2, 0.5)},
        {"b [-2 0 0 0  0 2 0 0  0 0 2 0  0 0 0 1] aTransform", 4 * std::hypot(2, 0.5)},
        {"b /length 8 aSet", 8},
        {"[b] 6 aBxSetLength", 6},
    };
    for (const auto& [step, length] : steps) {
        SCOPED_TRACE(step);
        const Bytes before = stored();
        outputOf(step);
        standin::closeUndoStep();
        const Bytes after = stored();
        linesOnTheBox();
        EXPECT_NEAR(realAttribute(box(), "length").value_or(-1), length, 1e-12);
        EXPECT_EQ(resultOf("b aAll 0 get eq"), "true");
        ASSERT_TRUE(standin::undo());
        EXPECT_EQ(stored(), before);
        ASSERT_TRUE(standin::redo());
        EXPECT_EQ(stored(), after);
        linesOnTheBox();
    }
    const Bytes last = stored();
    standin::reset();
    ASSERT_EQ(standin::restoreDrawing(last), std::nullopt);
    EXPECT_EQ(stored(), last);
    linesOnTheBox();

    outputOf("aAll 0 get [2 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform");
    EXPECT_FALSE(isBox(standin::drawingObjects()[0])) << "a scale along x changes the slanted box's angles";
}

// The size words refuse what the sets refuse, with the same answer or the same alert, and change no box.
TEST_F(BoxChanges, SizeWordsRefuseWhatTheSetsRefuse) {
    outputOf("b 0 aBxSetWidth");
    const Bytes flat = stored();
    outputOf("b 0 aBxSetLength");
    EXPECT_EQ(stored(), flat);
    outputOf("b /length 0 aSet");
    const std::string alert = "Rectangle with width and length having zero is invalid";
    EXPECT_THAT(standin::reports().alerts, testing::ElementsAre(alert, alert));
    EXPECT_EQ(realAttribute(box(), "length"), 4);

    // Far out, a length takes a corner beyond the range of doubles; the box beside it keeps its size too.
    outputOf("/f [/center [1.5e308 0 0] /length 4 /width 2] aNebrixCreate 0 get def f aInsert");
    standin::closeUndoStep();
    const Bytes before = stored();
    for (const char* refused : {"f /length 1e308 aSet", "[b f] 1e308 aBxSetLength", "[f] 1e308 aBxSetLength"})
        EXPECT_EQ(outcomeOf(refused).status, ERR_RANGE) << refused;
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(resultOf("[f] 1e308 aBxSetWidth f aBxGetWidth"), "1e+308");
}

} // namespace
