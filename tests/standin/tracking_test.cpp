// Replayed tracking, picks and drags.
#include <gmock/gmock.h>

#include <numbers>
#include <random>

#include "common/operators.h"
#include "host/document.h"
#include "host/points.h"
#include "host/script.h"
#include "host/shapes.h"
#include "host/text_editing.h"
#include "host/tracking.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/views.h"
#include "tests/standin/follower.h"
#include "tests/standin/stick.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

using namespace standin;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using Tracking = HostTest;
using Picking = HostTest;
using Dragging = HostTest;

// As a plug-in's word may: drags the object's second handle to the point, and there lets go or cancels.
int dragHandle(ObjectHeader* object, const Vec3& to, bool cancels) {
    const std::vector<Vec3> handles = handlesOf(object);
    if (handles.size() < 2 || !selectHandle(object, 1)) return OP_FAILED;
    const Owned<ObjectList> list(hostMakeObjectList(object));
    queueMouseMove(to);
    cancels ? queueCancel() : queueMouseClick(to);
    hostStartDragObjects(handles[1], {400, 300}, 0, 0, list.get());
    return OP_OK;
}

int dragHandleTo(ObjectHeader* object, const Vec3& to) { return dragHandle(object, to, false); }
int dragHandleAndCancel(ObjectHeader* object, const Vec3& to) { return dragHandle(object, to, true); }

const ModuleSetUp setUp([] {
    registerOperator<"QA{DDD}", dragHandleTo>("draggingHandleTo");
    registerOperator<"QA{DDD}", dragHandleAndCancel>("draggingHandleAndCancel");
});

// What the tool's procedures were told; points are told by their x.
std::vector<std::string> calls;

int track(int pickCount) {
    const TrackProc show = [](TrackPick* picks, int event, const Vec3* previous, int, void*) {
        EXPECT_EQ(hostGetDrawContext()->mode, kDrawXor);
        calls.push_back(formatText("pick %d at %g from %g", event, picks[event - 1].point.x,
                                   previous ? previous->x : -1));
    };
    const TrackDrawProc draw = [](int mode) {
        calls.push_back(formatText("mode %d with %d", mode, hostGetTrackPicks(nullptr)));
    };
    calls.clear();
    return hostStartTracking({496, 300}, show, nullptr, pickCount, draw, 0);
}

TEST_F(Tracking, EachPickIsFollowedFromItsFirstMove) {
    Stick* stick = addStick({3, -1, 0}, {3, 1, 0});
    queueMouseClick(Vec3{0.5, 0, 7});
    queueMouseMove(Vec3{2, 0, 0});
    queueMouseClick(PixelPoint{688, 300});
    queueMouseClick(Vec3{9, 9, 9});

    ASSERT_EQ(track(2), 2);
    EXPECT_FALSE(isMouseQueueEmpty());
    EXPECT_EQ(trackPicks()[0].point, (Vec3{0.5, 0, 7}));
    EXPECT_EQ(trackPicks()[0].object, nullptr);
    EXPECT_EQ(trackPicks()[1].object, stick);
    hostFinishTracking();
    EXPECT_THAT(calls, ElementsAre("pick 1 at 0.5 from -1", "pick 2 at 2 from -1", "pick 2 at 3 from 2",
                                   "mode 1 with 2"));
    EXPECT_THAT(trackPicks(), IsEmpty());
}

TEST_F(Tracking, APressAloneIsOnePickAndACancelLeavesNone) {
    ASSERT_EQ(track(2), 1);
    EXPECT_TRUE(isNear(trackPicks()[0].point, {1, 0, 0}));

    queueMouseClick(Vec3{});
    queueCancel();
    EXPECT_EQ(track(2), 0);
    EXPECT_EQ(calls.back(), "mode 1 with 1");
}

TEST_F(Tracking, AProbeIsTheFirstPick) {
    queueMouseClick(Vec3{5, 5, 0});
    const int probe[2] = {496, 300};
    const ProbeMakeProc make = [](void*) {
        EXPECT_TRUE(isNear(trackPicks()[0].point, {1, 0, 0}));
        return hostGetTrackPicks(nullptr);
    };
    EXPECT_EQ(hostProbeAndMake(probe, make, nullptr), 2);
}

TEST_F(Tracking, ARubberBandAlwaysEndsWithItsFinalPoint) {
    const RubberBandProc show = [](const Vec3& point, int moving, int last) {
        calls.push_back(formatText("%g %d %d", point.x, moving, last));
    };
    Vec3 result;
    calls.clear();
    hostTrackRubberBand({496, 300}, show, result, 0);
    queueMouseClick(Vec3{2, 0, 4});
    hostTrackRubberBand({496, 300}, show, result, 0);
    EXPECT_THAT(calls, ElementsAre("1 1 1", "2 1 0", "2 1 1"));
    EXPECT_EQ(result, (Vec3{2, 0, 4}));
}

TEST_F(Tracking, PollingDeliversTheReleasePointAndAskingTakesNoEvent) {
    queueMouseClick(PixelPoint{7, 8});
    float position[2];
    EXPECT_TRUE(hostPollMouseDrag(nullptr));
    EXPECT_TRUE(hostPollMouseDrag(position));
    EXPECT_FALSE(hostPollMouseDrag(position));
    EXPECT_THAT(position, ElementsAre(7, 8));
    EXPECT_TRUE(isMouseQueueEmpty());
}

TEST_F(Tracking, ADestroyedToolObjectIsForgotten) {
    ObjectHeader* object = hostNewObject(stickClass());
    hostMarkToolObject(object);
    EXPECT_EQ(hostGetToolObject(), object);
    hostDestroyObject(object);
    EXPECT_EQ(hostGetToolObject(), nullptr);
}

TEST_F(Picking, FindsWhatIsShownWithinReachNearestFirst) {
    const double pixel = 1.0 / 96;
    Stick* near = addStick({-1, pixel, 0}, {1, pixel, 0});
    Stick* far = addStick({-1, -3 * pixel, 0}, {1, -3 * pixel, 0});
    Stick* onTop = addStick({-1, pixel, 0}, {1, pixel, 0});
    addStick({-1, -0.9, 0}, {1, 1.1, 0}); // only its box holds the pixel
    addStick({-1, 0, 0}, {1, 0, 0})->setFlag(OBJECT_HIDDEN);

    PickRequest request{};
    hostInitPick(&request);
    request.pixel = {400, 300};
    hostSetPickPoint(&request);
    ASSERT_EQ(hostRunPick(&request), 3);
    const std::vector<ObjectHeader*> found{+request.objects[0], +request.objects[1], +request.objects[2]};
    EXPECT_THAT(found, ElementsAre(onTop, near, far));
    EXPECT_TRUE(isNear(request.worldPoint, {}));
    hostEndPick(&request);
}

TEST_F(Picking, ARectangleMustMeetTheObjectAndNotJustItsBox) {
    Stick* diagonal = addStick({-1, -1, 0}, {1, 1, 0});
    const PixelRect inCorner{310, 210, 330, 230};
    EXPECT_THAT(objectsInRect(inCorner), IsEmpty());
    EXPECT_THAT(objectsInRect({399, 299, 401, 301}), ElementsAre(diagonal));
    EXPECT_THAT(objectsInRect({0, 0, 800, 600}), ElementsAre(diagonal));

    int visits = 0;
    const ObjectProc count = [](ObjectHeader*, void* total) { ++*static_cast<int*>(total); };
    hostForEachObjectInRect(hostGetCurrentDocument(), count, &visits, 0, inCorner, 0, 0);
    EXPECT_EQ(visits, 1);
}

using Visits = std::vector<ObjectHeader*>;

Visits visitsIn(const PixelRect& rect) {
    Visits visits;
    const ObjectProc note = [](ObjectHeader* object, void* all) {
        static_cast<Visits*>(all)->push_back(object);
    };
    hostForEachObjectInRect(hostGetCurrentDocument(), note, &visits, 0, rect, 0, 0);
    return visits;
}

// The same searches from a tracking hook, where they go through the host's index: the mouse visits the top
// left corner of each rectangle.
std::vector<Visits> visitsWhileTracking(const std::vector<PixelRect>& rects) {
    static const std::vector<PixelRect>* asked;
    static std::vector<Visits>* answers;
    std::vector<Visits> found;
    asked = &rects;
    answers = &found;
    const TrackHook search = [](const PixelPoint& pixel, int* move) {
        const PixelRect& rect = (*asked)[static_cast<std::size_t>((*move)++)];
        EXPECT_EQ(pixel, (PixelPoint{rect.left, rect.top}));
        answers->push_back(visitsIn(rect));
        return 0;
    };
    for (const PixelRect& rect : rects) queueMouseMove(PixelPoint{rect.left, rect.top});
    int move = 0;
    hostTrackWithHook(search, &move);
    return found;
}

std::vector<Visits> visitsOfEachObject(const std::vector<PixelRect>& rects) {
    std::vector<Visits> found;
    for (const PixelRect& rect : rects) found.push_back(visitsIn(rect));
    return found;
}

// Sticks from a pixel long to past the window, some beyond it, some hidden, some stacked on others.
std::vector<Stick*> scatterSticks(std::mt19937& random, int count) {
    std::uniform_real_distribution<double> x(-6, 6), y(-4.5, 4.5), turn(0, 2 * std::numbers::pi),
        decade(-2, 1);
    std::vector<Stick*> sticks;
    for (int i = 0; i < count; ++i) {
        const Vec3 from{x(random), y(random), 0};
        const double angle = turn(random), reach = std::pow(10.0, decade(random));
        sticks.push_back(addStick(from, from + reach * Vec3{std::cos(angle), std::sin(angle), 0}));
        if (i % 10 == 3) sticks.back()->setFlag(OBJECT_HIDDEN);
        if (i % 25 == 7) sticks.push_back(addStick(from, sticks.back()->ends[1]));
    }
    return sticks;
}

std::vector<PixelRect> scatterRects(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> x(-100, 900), y(-100, 700), side(0, 3), wide(0, 400);
    std::vector<PixelRect> rects{{0, 0, 800, 600}, {-5000, -5000, -4000, -4000}};
    for (int i = 0; i < count; ++i) {
        const int left = x(random), top = y(random);
        const bool large = i % 8 == 0;
        rects.push_back(
            {left, top, left + (large ? wide : side)(random), top + (large ? wide : side)(random)});
    }
    return rects;
}

// The index answers as a search of every object does, however the drawing and the view change between
// trackings.
TEST_F(Picking, SearchesWhileTrackingFindWhatASearchOfEveryObjectFinds) {
    std::mt19937 random(20);
    std::vector<Stick*> sticks = scatterSticks(random, 300);
    const std::vector<PixelRect> rects = scatterRects(random, 400);
    // Tracking first: a search of every object brings them all up to date.
    const auto expectTheSame = [&](const char* after) {
        SCOPED_TRACE(after);
        const std::vector<Visits> found = visitsWhileTracking(rects), expected = visitsOfEachObject(rects);
        ASSERT_EQ(found.size(), rects.size());
        EXPECT_GT(std::ranges::count_if(expected, [](const Visits& visits) { return visits.size() > 1; }),
                  50);
        std::vector<std::string> differ;
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (const PixelRect& rect = rects[i]; found[i] != expected[i])
                differ.push_back(formatText("%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom));
        EXPECT_THAT(differ, IsEmpty());
    };
    expectTheSame("a new drawing");
    expectTheSame("nothing");

    for (std::size_t i = 0; i < sticks.size(); i += 7)
        hostTransformObject(sticks[i], translationMatrix({0.5, -0.25, 0}), nullptr, kNoFeedback);
    expectTheSame("moves");

    // As a module does that leaves the work to the host.
    sticks[40]->ends[1] = {-4, -3, 0};
    sticks[40]->setFlag(OBJECT_OUT_OF_DATE);
    expectTheSame("a change to be regenerated");

    for (std::size_t i = 1; i < sticks.size(); i += 5) hostDeleteObject(sticks[i], 0);
    expectTheSame("deletions");
    scatterSticks(random, 30);
    expectTheSame("additions");

    setViewCentre({1, -0.5, 0}, 150);
    expectTheSame("a zoom");
}

// The host's services that reshape a line or an arc in place tell the drawing, and the index kept from the
// tracking before follows.
TEST_F(Picking, TrackingFindsALineOrArcWhereAHostServiceMovedIt) {
    struct Case {
        ObjectHeader* shape;
        void (*reshape)(ObjectHeader*);
    };
    const Case cases[] = {
        {hostMakeLineObject({-3, 2, 0}, {-2, 2, 0}),
         [](ObjectHeader* line) {
             auto* slot = static_cast<LineObject*>(line);
             ASSERT_EQ(hostSetLineObject(&slot, {2, 0, 0}, {3, 0, 0}, nullptr), 0);
         }},
        {hostMakeArcObject({-2, 2, 0}, {-2.5, 2, 0}, {-3, 2, 0}, {0, 0, 1}),
         [](ObjectHeader* arc) {
             ASSERT_EQ(hostAddArcToList(&arc, {3, 0, 0}, {2.5, 0, 0}, {2, 0, 0}, {0, 0, 1}, 0), 0);
         }},
    };
    // Pixels about the shapes, before and after: the view shows 96 pixels a unit about (400, 300).
    const std::vector<PixelRect> rects{{100, 50, 220, 120}, {580, 250, 700, 310}};
    for (const auto& [shape, reshape] : cases) {
        SCOPED_TRACE(shape == cases[0].shape ? "a line" : "an arc");
        hostAddObjectToDrawing(shape, 0);
        EXPECT_EQ(visitsWhileTracking(rects), (std::vector<Visits>{{shape}, {}}));
        reshape(shape);
        EXPECT_EQ(visitsOfEachObject(rects), (std::vector<Visits>{{}, {shape}}));
        EXPECT_EQ(visitsWhileTracking(rects), (std::vector<Visits>{{}, {shape}}));
        hostDeleteObject(shape, 0);
    }
}

// The kept index holds the boxes as they are once every regeneration that building it causes is done: here
// moving the stick moves the follower, which comes first in the drawing and whose box was asked for first.
TEST_F(Picking, TheKeptIndexFollowsWhatARegenerationMovesWhileItIsBuilt) {
    Follower* follower = newFollower({-3, 2, 0}, {-2, 2, 0});
    hostAddObjectToDrawing(follower, 0);
    Stick* stick = addStick({-2, 2, 0}, {-1, 2, 0});
    ASSERT_EQ(linkPoints(follower, stick), 1);

    // Pixels about the follower's middle, and inside the box that it has once the stick has taken its end to
    // (2, 0).
    const std::vector<PixelRect> rects{{150, 100, 170, 120}, {490, 275, 500, 285}};
    EXPECT_EQ(visitsWhileTracking(rects), (std::vector<Visits>{{follower}, {}}));
    // As a module does that leaves the work to the host.
    stick->ends[0] = {2, 0, 0};
    stick->ends[1] = {3, 0, 0};
    stick->setFlag(OBJECT_OUT_OF_DATE);
    for (const char* tracking : {"the first tracking after the move", "a later one"}) {
        SCOPED_TRACE(tracking);
        EXPECT_EQ(visitsWhileTracking(rects), (std::vector<Visits>{{follower}, {follower}}));
    }
    EXPECT_EQ(visitsOfEachObject(rects), (std::vector<Visits>{{follower}, {follower}}));
}

// A stick that holds text, and grows by half a unit with each change to it, as a label does; its class
// neither regenerates it nor marks it out of date.
int growingStickProc(Stick* stick, int message, MessageArg a, MessageArg b, MessageArg c);

ClassId growingStickClass() {
    static const ClassId id = registerClass<growingStickProc>("growstik", stickClass());
    return id;
}

int growingStickProc(Stick* stick, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_CREATE:                return createRecord(growingStickClass(), a.as<Stick*>()) ? 0 : -1;
    case CM_HAS_TEXT:              return 1;
    case CM_TEXT_INSERT:
    case CM_TEXT_DELETE_SELECTION:
    case CM_TEXT_PASTE:
    case CM_SET_TEXT_STYLE_ATTR:
    case CM_SET_PARA_STYLE_ATTR:
    case CM_SET_CHAR_STYLE_ATTR:   stick->ends[1].x += 0.5; return 0;
    default:                       return sendToParent(growingStickClass(), message, stick, a, b, c);
    }
}

TEST_F(Picking, TrackingFindsTextWhereAHostServiceChangedIt) {
    static const ScriptValue anything{};
    const std::pair<const char*, void (*)(ObjectHeader*)> changes[] = {
        {"insert", [](ObjectHeader* text) { hostInsertText(text, "ab", 2); }},
        {"delete", [](ObjectHeader* text) { hostDeleteSelection(text); }},
        {"paste", [](ObjectHeader* text) { hostPasteTextObject(text, text); }},
        {"text style", [](ObjectHeader* text) { hostSetTextStyleAttr(text, anything, anything); }},
        {"paragraph style", [](ObjectHeader* text) { hostSetParaStyleAttr(text, anything, anything); }},
        {"character style", [](ObjectHeader* text) { hostSetCharStyleAttr(text, anything, anything); }},
    };
    // Only the grown stick reaches x = 2.5, which is pixel 640.
    const std::vector<PixelRect> rects{{635, 295, 650, 305}};
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto* text = static_cast<Stick*>(hostNewObject(growingStickClass()));
        text->ends[0] = {2, 0, 0};
        text->ends[1] = {2.2, 0, 0};
        hostAddObjectToDrawing(text, 0);
        EXPECT_EQ(visitsWhileTracking(rects), (std::vector<Visits>{{}}));
        change(text);
        EXPECT_EQ(visitsOfEachObject(rects), (std::vector<Visits>{{text}}));
        EXPECT_EQ(visitsWhileTracking(rects), (std::vector<Visits>{{text}}));
        hostDeleteObject(text, 0);
    }
}

TEST_F(Dragging, AHandleMovesAloneAndUndoTakesItBack) {
    for (const bool replacesItself : {false, true}) {
        Stick* stick = addStick({0, 0, 0}, {1, 0, 0});
        stick->replacesItself = replacesItself;
        closeUndoStep();
        ASSERT_TRUE(selectHandle(stick, 1));
        stickFeedbackModes.clear();

        ObjectHeader* result = dragObject(stick, {1, 0, 0}, {1, 4, 8});
        EXPECT_EQ(result != stick, replacesItself);
        EXPECT_EQ(drawingObjects().back(), result);
        EXPECT_THAT(handlesOf(result), ElementsAre(Vec3{0, 0, 0}, Vec3{1, 4, 8}));
        EXPECT_THAT(stickFeedbackModes, ElementsAre(0, 1, 1));

        ASSERT_TRUE(undo());
        EXPECT_THAT(handlesOf(drawingObjects().back()), ElementsAre(Vec3{0, 0, 0}, Vec3{1, 0, 0}));
    }
}

TEST_F(Dragging, AWholeObjectStaysAtItsHeightAndACancelTakesItBack) {
    Stick* stick = addStick({0, 0, 5}, {1, 0, 5});
    const Owned<ObjectList> list(hostMakeObjectList(stick));
    queueMouseClick(PixelPoint{496, 204});
    hostStartDragObjects({0, 0, 5}, {400, 300}, 0, 0, list.get());
    EXPECT_TRUE(isNear(stick->ends[1], {2, 1, 5}));

    queueMouseMove(PixelPoint{0, 0});
    queueCancel();
    hostStartDragObjects({1, 1, 5}, {496, 204}, 0, 0, list.get());
    EXPECT_TRUE(isNear(stick->ends[1], {2, 1, 5}));
}

TEST_F(Dragging, ScriptsSetTheViewPickAndDrag) {
    addStick({0, 0, 0}, {0, 0, 2});
    EXPECT_EQ(resultOf("(front) aSetView 200 100 aViewSize aFitView [0 0 1] aToPixel "
                       "dup aPick dup 1 aSelectHandle [0 0 2] [3 0 2] aDrag aHandles "
                       "aShiftKey aPressKey aShiftKey aTestKey aControlKey aTestKey"),
              "[100 50] [[0 0 0] [3 0 2]] true false");
    EXPECT_EQ(outcomeOf("(sideways) aSetView").status, ERR_RANGE);
    EXPECT_EQ(outcomeOf("[0 0] 0 aZoom").status, ERR_RANGE);
}

// A drag that a plug-in starts outside any script stops where a step is refused, by the object or since it
// cannot land where the mouse points, and the user is told why, as a script would be; what it dragged stays
// where the last step it took left it, and the same object can then be dragged where it can go.
TEST_F(Dragging, ThatStopsOutsideAScriptTellsWhy) {
    const struct {
        const char* name;
        Vec3 end;
        bool byHandle;
        Vec3 refusedAt;
        const char* why;
    } cases[] = {
        {"refused", {1, 0, 0}, true, {2e100, 0, 0}, "a \"stick\" refused to move its handles"},
        {"far, by a handle",
         {1e20, 0, 0},
         true,
         {1, 0, 0},
         "the drag cannot be made this far from the origin"},
        {"far, whole", {1e20, 0, 0}, false, {1, 0, 0}, "the drag cannot be made this far from the origin"},
    };
    for (const auto& [name, end, byHandle, refusedAt, why] : cases) {
        SCOPED_TRACE(name);
        reset();
        const auto dragEnd = [&](std::initializer_list<Vec3> path) {
            auto* stick = static_cast<Stick*>(drawingObjects().front());
            if (byHandle) {
                ASSERT_TRUE(selectHandle(stick, 1));
            }
            const Owned<ObjectList> list(hostMakeObjectList(stick));
            for (const Vec3& point : path) queueMouseMove(point);
            queueMouseClick(*std::rbegin(path));
            hostStartDragObjects(stick->ends[1], {400, 300}, 0, 0, list.get());
        };
        const auto expectEndsMovedBy = [&](const Vec3& step) {
            const auto* stick = static_cast<const Stick*>(drawingObjects().front());
            EXPECT_EQ(stick->ends[0], (byHandle ? Vec3{} : step));
            EXPECT_EQ(stick->ends[1], end + step);
        };
        addStick({0, 0, 0}, end);
        reports().alerts.clear();
        dragEnd({end + Vec3{0, 1, 0}, refusedAt, end + Vec3{0, 2, 0}});
        EXPECT_THAT(reports().alerts, ElementsAre(std::string("The drag stopped: ") + why + "."));
        EXPECT_TRUE(isMouseQueueEmpty());
        expectEndsMovedBy({0, 1, 0});

        reports().alerts.clear();
        dragEnd({end + Vec3{0, 3, 0}});
        EXPECT_THAT(reports().alerts, IsEmpty());
        expectEndsMovedBy({0, 3, 0});
    }
}

ObjectHeader* firstMemberOf(ObjectHeader* container) {
    ObjectHeader* member = nullptr;
    hostForEachChild(
        container,
        [](ObjectHeader* child, void* first) {
            if (!*static_cast<ObjectHeader**>(first)) *static_cast<ObjectHeader**>(first) = child;
        },
        &member);
    return member;
}

// A plug-in drags a handle of a clump's member, within its word and outside any: the member moves, the clump
// with it, and undo takes both back.
TEST_F(Dragging, AMemberOfAClumpIsDraggedByAPlugIn) {
    for (const bool inWord : {true, false}) {
        SCOPED_TRACE(inWord ? "in a word" : "outside any");
        reset();
        outputOf("/c [[0 0 0] [1 0 0] testStick [0 1] [1 1] aLine] aClump def c aInsert aStore");
        if (inWord) {
            const Outcome dragged = outcomeOf("c aMembers 0 get [1 3 0] draggingHandleTo");
            EXPECT_TRUE(dragged) << dragged.message;
        } else {
            EXPECT_EQ(dragHandleTo(firstMemberOf(drawingObjects().front()), {1, 3, 0}), OP_OK);
        }
        EXPECT_THAT(reports().alerts, IsEmpty());
        EXPECT_EQ(resultOf("c aMembers 0 get aHandles c aBounds"), "[[0 0 0] [1 3 0]] [[0 0 0] [1 3 0]]");
        outputOf("aUndo");
        EXPECT_EQ(resultOf("aAll 0 get aMembers 0 get aHandles"), "[[0 0 0] [1 0 0]]");
        outputOf("/c null def");
    }
}

// Zoomed in to 1e14 pixels a unit, a drag of a line whole from x = 448.44013495826385 to x =
// -862.3343708887594 lands where the mouse points, but a move back from there misses the start by 5.7 pixels.
// A cancel leaves the line exactly as it was, told of nothing, and the line can be dragged again.
TEST_F(Dragging, ACancelledDragWholeLeavesWhatItDraggedAsItWas) {
    const Vec3 start{448.44013495826385, 0, 0}, away{-862.3343708887594, 0, 0};
    ASSERT_TRUE(setViewCentre(start, 1e14));
    Stick* stick = addStick(start, start + Vec3{1, 0, 0});
    const Owned<ObjectList> list(hostMakeObjectList(stick));
    const std::optional<Bytes> before = storeDrawing({});
    reports().alerts.clear();
    queueMouseMove(away);
    queueCancel();
    hostStartDragObjects(start, {400, 300}, 0, 0, list.get());
    EXPECT_TRUE(storeDrawing({}) == before) << "the drawing changed";
    EXPECT_THAT(reports().alerts, IsEmpty());

    queueMouseClick(away);
    hostStartDragObjects(start, {400, 300}, 0, 0, list.get());
    EXPECT_EQ(static_cast<Stick*>(drawingObjects().front())->ends[0], away);
}

// At 1e14 pixels a unit, a move back from x = -862.3343708887594 to x = 448.44013495826385 misses by 5.7
// pixels. A drag of a handle of the host's line there that is cancelled, within a plug-in's word or outside
// any, and in the drawing or out of it, leaves it exactly as it was and tells nothing, since its records are
// put back, and leaves no undo step. Then the handle can be dragged there, and undo takes that back.
TEST_F(Dragging, ACancelledDragOfAHandleLeavesTheDrawingAsItWas) {
    const Vec3 start{448.44013495826385, 0, 0}, away{-862.3343708887594, 0, 0};
    const std::string from = formatText("[%.17g 0 0]", start.x - 1), to = formatText("[%.17g 0 0]", start.x),
                      point = formatText("[%.17g 0 0]", away.x);
    for (const bool inWord : {false, true}) {
        SCOPED_TRACE(inWord ? "in a word" : "outside any");
        reset();
        ASSERT_TRUE(setViewCentre(start, 1e14));
        outputOf("/d " + from + " " + to + " aLine def d aInsert aStore");
        ObjectHeader* const held = drawingObjects().front();
        const std::optional<Bytes> before = storeDrawing({});
        reports().alerts.clear();
        if (inWord) {
            const Outcome cancelled = outcomeOf("d " + point + " draggingHandleAndCancel");
            EXPECT_TRUE(cancelled) << cancelled.message;
        } else {
            EXPECT_EQ(dragHandle(held, away, true), OP_OK);
        }
        EXPECT_TRUE(storeDrawing({}) == before) << "the drawing changed";
        EXPECT_EQ(drawingObjects().front(), held);
        EXPECT_THAT(reports().alerts, IsEmpty());
        EXPECT_TRUE(isMouseQueueEmpty());
        // The cancel left no step of its own: undo takes back the insert.
        outputOf("aUndo");
        EXPECT_THAT(drawingObjects(), IsEmpty()) << "the cancel left a step that changes nothing";
        outputOf("aRedo");
        EXPECT_TRUE(storeDrawing({}) == before) << "after the redo";

        outputOf("d " + point + " draggingHandleTo");
        EXPECT_EQ(resultOf("d aHandles 1 get"), "[-862.334370889 0 0]");
        outputOf("aUndo");
        EXPECT_TRUE(storeDrawing({}) == before) << "after the undo";
        outputOf("/d null def");
    }

    // Outside the drawing, what a script's name names is as it was.
    reset();
    ASSERT_TRUE(setViewCentre(start, 1e14));
    outputOf("/d " + from + " " + to + " aLine def");
    const std::string was = resultOf("d aHandles");
    const Outcome cancelled = outcomeOf("d " + point + " draggingHandleAndCancel");
    EXPECT_TRUE(cancelled) << cancelled.message;
    EXPECT_EQ(resultOf("d aHandles"), was);
    EXPECT_THAT(reports().alerts, IsEmpty());
    outputOf("/d null def");
}

// A cancelled drag of a handle of a plug-in's object moves it back, with what follows it, and leaves in the
// drawing the very object that was dragged, with its container, so that a plug-in that holds it, as a tool
// that goes on editing what it dragged or deletes what it made when the user cancels, still holds what is in
// the drawing.
TEST_F(Dragging, ACancelledDragOfAHandleLeavesTheObjectThatAPlugInHolds) {
    for (const char* made :
         {"/d [0 0 0] [2 0 0] testStick def d aInsert /f [0 0 0] [2 0 0] testFollower def f aInsert "
          "f d aLinkPoints pop",
          "/c [[0 0 0] [2 0 0] testStick [0 1] [1 1] aLine] aClump def c aInsert"})
        for (const bool inWord : {false, true}) {
            SCOPED_TRACE(std::string(made) + (inWord ? ", in a word" : ", outside any"));
            reset();
            outputOf(std::string(made) + " aStore");
            ObjectHeader* const held = drawingObjects().front();
            const bool isClump = hostHasChildren(held);
            const std::optional<Bytes> before = storeDrawing({});
            reports().alerts.clear();
            if (inWord)
                outputOf(std::string(isClump ? "c aMembers 0 get" : "d") +
                         " [5.25 3 0] draggingHandleAndCancel");
            else
                EXPECT_EQ(dragHandle(isClump ? firstMemberOf(held) : held, {5.25, 3, 0}, true), OP_OK);
            EXPECT_TRUE(storeDrawing({}) == before) << "the drawing changed";
            EXPECT_THAT(reports().alerts, IsEmpty());
            ASSERT_EQ(drawingObjects().front(), held);
            const std::size_t count = drawingObjects().size();
            hostDeleteObject(held, 0);
            EXPECT_EQ(drawingObjects().size(), count - 1);
            outputOf("/d null def /f null def /c null def");
        }
}

// A drag moves what it drags by the difference between where the mouse points and where the drag stands. Far
// from the origin that difference rounds to minus the far coordinate, and the move would land at the origin:
// such a drag, of a handle or of the whole line, is refused whole and leaves the drawing as it was. Nearer,
// the drag lands where the mouse points, within a pixel, and undo takes it back.
TEST_F(Dragging, ThatCannotLandWhereTheMousePointsIsRefusedWhole) {
    const Vec3 target{-4.77, 2.5, 1.25};
    const double pixel = 1 / kPixelsPerInch; // at the zoom of a new window
    for (const double far : {3.0, 1e10, 1e154, 1.7976931348623157e308})
        for (int axis = 0; axis < 3; ++axis)
            for (const char* selection : {"dup 1 aSelectHandle ", ""}) {
                Vec3 start{};
                start[axis] = far;
                SCOPED_TRACE(
                    formatText("%g on axis %d, %s", far, axis, *selection ? "by a handle" : "whole"));
                reset();
                ASSERT_TRUE(outcomeOf(
                    formatText("[0 0 0] [%.17g %.17g %.17g] aLine aInsert", start.x, start.y, start.z)));
                closeUndoStep();
                const std::optional<Bytes> before = storeDrawing({});
                const Outcome outcome = outcomeOf(std::string("aAll 0 get ") + selection +
                                                  "dup aHandles 1 get [-4.77 2.5 1.25] aDrag");
                if (far >= 1e154) {
                    EXPECT_THAT(outcome.message,
                                HasSubstr("aDrag: it was undone, since the drag cannot be made "
                                          "this far from the origin"));
                    EXPECT_TRUE(storeDrawing({}) == before) << "the drawing changed";
                    continue;
                }
                ASSERT_TRUE(outcome) << outcome.message;
                EXPECT_LE(distance(handlesOf(drawingObjects().front())[1], target), pixel);
                ASSERT_TRUE(undo());
                EXPECT_TRUE(storeDrawing({}) == before) << "undo left the drawing changed";
            }
}

// The indices of the object's selected handles.
std::vector<int> selectedHandlesOf(ObjectHeader* object) {
    std::vector<int> indices;
    const HandleProc collect = [](const Vec3&, void* context, int index) {
        static_cast<std::vector<int>*>(context)->push_back(index);
    };
    sendMessage(object, CM_ENUM_SELECTED_HANDLES, collect, &indices, 0);
    return indices;
}

// A word undone whole leaves the selection as it was, of the object and of its handles, though what undo kept
// of the object holds none: after a drag refused far from the origin the same handle is selected, so that the
// next drag moves it alone, and an object selected whole is still selected and moves whole. Undo then takes
// back the drag that landed.
TEST_F(Dragging, AWordUndoneWholeLeavesTheSelectionAsItWas) {
    const struct {
        const char* made;
        const char* selecting;
        std::vector<int> handles; // selected
        const char* moved;        // the handles after the drag that lands
    } cases[] = {
        {"[2e154 0] [3e154 1e154] aLine", "o 1 aSelectHandle", {1}, "[[2e+154 0 0] [2.5e+154 5e+153 0]]"},
        {"[2e154 0] [3e154 1e154] aLine",
         "[o] true aSelect",
         {},
         "[[1.5e+154 -5e+153 0] [2.5e+154 5e+153 0]]"},
        {"[2e154 0] [3e154 1e154] aLine aToSpline",
         "o 1 aSelectHandle",
         {1},
         "[[2e+154 0 0] [2.5e+154 5e+153 0] [2e+154 0 0] [2.5e+154 5e+153 0]]"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.made) + ", " + each.selecting);
        reset();
        outputOf(std::string("/o ") + each.made + " def o aInsert aStore " + each.selecting);
        const std::optional<Bytes> before = storeDrawing({});
        ObjectHeader* const selected = drawingObjects().front();
        const Outcome refused = outcomeOf("o o aHandles 1 get [-4.77 0 0] aDrag");
        EXPECT_THAT(refused.message, HasSubstr("cannot be made this far from the origin"));
        EXPECT_TRUE(storeDrawing({}) == before) << "the drawing changed";
        ASSERT_EQ(selectedObjects().size(), 1u) << "the selection was lost";
        ObjectHeader* const object = selectedObjects().front();
        EXPECT_NE(object, selected) << "the undo put back what it kept";
        EXPECT_EQ(object->hasFlag(OBJECT_SELECTED), each.handles.empty());
        EXPECT_EQ(selectedHandlesOf(object), each.handles);

        outputOf("o o aHandles 1 get [2.5e154 5e153 0] aDrag pop");
        EXPECT_EQ(resultOf("o aHandles"), each.moved);
        ASSERT_TRUE(undo());
        EXPECT_TRUE(storeDrawing({}) == before) << "undo left the drawing changed";
        outputOf("/o null def");
    }
}

// Undo and redo leave the selection as they find it, as a word undone whole does, though what undo puts back
// in an object's place is a copy kept for undo, which holds no handles. A handle selected before a change is
// selected after its undo, its redo and the undo again, so that the next drag moves that handle alone; the
// drawing stored after the undo is the one stored before the change, and reads back to the same bytes. An
// object deselected after its change stays deselected as the change is undone, and one selected after it
// stays selected.
TEST_F(Dragging, UndoAndRedoLeaveTheSelectionAsTheyFindIt) {
    const struct {
        const char* made;
        int fixed; // a handle that a drag of handle 1 leaves where it is
    } objects[] = {
        {"[0 0] [3 1] aLine", 0},
        {"[0 0] [3 1] aLine aToSpline", 0},
        {"[0 0] 1 aCircle", 2},
    };
    for (const auto& object : objects)
        for (const char* change : {"o [1 0] aTranslate", "o o aHandles 1 get [9 9 0] aDrag pop"}) {
            SCOPED_TRACE(std::string(object.made) + ", " + change);
            reset();
            outputOf(std::string("/o ") + object.made + " def o aInsert aStore o 1 aSelectHandle");
            const std::optional<Bytes> before = storeDrawing({});
            const std::string fixed = resultOf("o aHandles " + std::to_string(object.fixed) + " get");
            outputOf(std::string(change) + " aStore");
            for (const char* revert : {"aUndo", "aRedo", "aUndo"}) {
                SCOPED_TRACE(revert);
                outputOf(revert);
                ASSERT_EQ(drawingObjects().size(), 1u);
                EXPECT_EQ(selectedHandlesOf(drawingObjects().front()), std::vector<int>{1});
                EXPECT_FALSE(drawingObjects().front()->hasFlag(OBJECT_SELECTED));
            }
            EXPECT_TRUE(storeDrawing({}) == before) << "undone otherwise";
            restoreAnew(storeDrawing({}).value());
            EXPECT_TRUE(storeDrawing({}) == before) << "read back otherwise";

            reset();
            outputOf(std::string("/o ") + object.made + " def o aInsert aStore o 1 aSelectHandle " + change +
                     " aStore aUndo /o aAll 0 get def o o aHandles 1 get [5 7 0] aDrag pop");
            EXPECT_EQ(resultOf("o aHandles 1 get"), "[5 7 0]");
            EXPECT_EQ(resultOf("o aHandles " + std::to_string(object.fixed) + " get"), fixed)
                << "the drag moved the object whole";
        }

    for (const char* selecting : {"[o] false aSelect", "[o] true aSelect"}) {
        SCOPED_TRACE(selecting);
        reset();
        outputOf(std::string("/o [0 0] [3 1] aLine def o aInsert aStore [o] true aSelect o [1 0] aTranslate "
                             "aStore ") +
                 selecting + " aUndo");
        EXPECT_EQ(selectedObjects().size(),
                  std::string_view(selecting).find("true") != std::string_view::npos);
        outputOf("aRedo");
        EXPECT_EQ(selectedObjects().size(),
                  std::string_view(selecting).find("true") != std::string_view::npos);
    }
}

// Zoomed out over most of the doubles, a pixel is some 4e297 long, and a drag there misses where the mouse
// points by no more than the rounding of numbers near 1e300, a small part of a pixel. It lands, by a handle
// and whole, and undo takes it back.
TEST_F(Dragging, ZoomedOutOverMostOfTheDoublesLandsWhereTheMousePoints) {
    const Vec3 target{-3.3333333e299, 7.1234567e299, 1.2345678e299};
    for (const char* selection : {"dup 1 aSelectHandle ", ""}) {
        SCOPED_TRACE(*selection ? "by a handle" : "whole");
        reset();
        ASSERT_TRUE(outcomeOf("[-1e300 -1e300 0] [1e300 1e300 0] aLine aInsert aFitView"));
        closeUndoStep();
        const std::optional<Bytes> before = storeDrawing({});
        const Outcome outcome =
            outcomeOf(std::string("aAll 0 get ") + selection +
                      "dup aHandles 1 get [-3.3333333e299 7.1234567e299 1.2345678e299] aDrag");
        ASSERT_TRUE(outcome) << outcome.message;
        // Within a few roundings of numbers near 1e300, far inside a pixel.
        const Vec3 miss = handlesOf(drawingObjects().front())[1] - target;
        EXPECT_LE(std::max({std::abs(miss.x), std::abs(miss.y), std::abs(miss.z)}), 1e286) << miss;
        ASSERT_TRUE(undo());
        EXPECT_TRUE(storeDrawing({}) == before) << "undo left the drawing changed";
    }
}

} // namespace
