// The view's mappings, and what drawing leaves in the window.
#include <cstring>
#include <gmock/gmock.h>
#include <limits>

#include "host/translators.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"
#include "standin/orvane/view/screen.h"
#include "standin/orvane/view/views.h"
#include "tests/standin/stick.h"
#include "tests/support/scripts.h"

using namespace standin;

static std::ostream& operator<<(std::ostream& out, const PixelRect& rect) {
    return out << '(' << rect.left << ' ' << rect.top << ' ' << rect.right << ' ' << rect.bottom << ')';
}

namespace {

using ViewMapping = HostTest;
using ViewDrawing = HostTest;

constexpr Rgb kBlack = 0x000000;
constexpr Rgb kRed = 0xFF0000;

TEST_F(ViewMapping, StandardViewsShowTheRightAxesWithYDownwards) {
    const struct {
        StandardView view;
        Vec3 screen; // of (1, 2, 3), in units from the middle of the window
    } cases[] = {
        {StandardView::Top, {1, -2, 3}},
        {StandardView::Front, {1, -3, -2}},
        {StandardView::Right, {2, -3, 1}},
        {StandardView::Iso, {3 / std::sqrt(2.0), -7 / std::sqrt(6.0), 2 / std::sqrt(3.0)}},
    };
    for (const auto& [view, screen] : cases) {
        setStandardView(view);
        EXPECT_TRUE(isNear(worldToScreen({1, 2, 3}), Vec3{400, 300, 0} + screen * 96));
    }
}

TEST_F(ViewMapping, AllMappingsAgreeUnderATransform) {
    ASSERT_TRUE(setViewDirection({1, 2, 3}, {0, 0, 1}));
    ASSERT_TRUE(setViewCentre({5, 6, 7}, 13));
    const Vec3 point{4, -2, 9};
    const Vec3 expected = worldToScreen(Vec3{2, 3, 4} + point * 2);

    const TransformScope scope;
    hostSetTransform(translationMatrix({2, 3, 4}));
    hostApplyTransform(scalingMatrix({2, 2, 2}), kPrependTransform);
    EXPECT_TRUE(isNear(worldToScreen(point), expected));
    EXPECT_TRUE(isNear(transformPoint(*hostGetViewMatrix(), point), expected));

    double weighted[4] = {3 * point.x, 3 * point.y, 3 * point.z, 3};
    hostMapHomogeneousToView(weighted, weighted);
    EXPECT_TRUE(isNear(toVec3(weighted) / weighted[3], expected));

    Vec3 back;
    hostMapScreenToWorld(expected, back);
    EXPECT_TRUE(isNear(back, point));

    // A pixel stands for a point of the work plane, which lies in the world: here where z is 0.
    Vec3 onPlane;
    hostMapPixelToWorld({123, 456}, onPlane);
    EXPECT_TRUE(isNear(worldToScreen(onPlane), {123, 456, worldToScreen(onPlane).z}));
    EXPECT_NEAR(4 + 2 * onPlane.z, 0, 1e-9);

    hostApplyTransform(translationMatrix({10, 20, 0}), kReplaceMapping);
    EXPECT_TRUE(isNear(worldToScreen(point), {14, 18, 9}));
}

TEST_F(ViewMapping, StampChangesExactlyWithTheMapping) {
    const auto stamp = [] { return hostGetViewStamp(hostGetCurrentView()); };
    const std::uint32_t first = stamp();
    {
        const TransformScope scope;
        hostSetTransform(translationMatrix({1, 0, 0}));
        EXPECT_NE(stamp(), first);
    }
    EXPECT_EQ(stamp(), first);
    setViewCentre({1, 0, 0}, 96);
    EXPECT_NE(stamp(), first);
}

TEST_F(ViewMapping, PixelsLandOnTheWorkPlane) {
    ASSERT_TRUE(setWorkPlane({0, 0, 1}, {1, 0, 1}, {1, 1, 1}));
    EXPECT_TRUE(isNear(*hostGetAxisVector(1), {0, 1, 0}));
    Vec3 world;
    hostMapPixelToWorld({496, 108}, world);
    EXPECT_TRUE(isNear(world, {1, 2, 2}));
    EXPECT_TRUE(isNear(worldToPlane(world), {std::sqrt(2.0), 2, 0}));
    EXPECT_TRUE(isNear(planeToWorld(worldToPlane(world)), world));

    ASSERT_TRUE(setWorkPlane({0, 0, 1}, {1, 0, 0}, {0, 0, 1})); // seen edge on
    hostMapPixelToWorld({496, 108}, world);
    EXPECT_TRUE(isNear(world, {1, 2, 1}));

    // While a file is imported, its objects are placed on XY.
    Matrix4 toPlane, toWorld;
    hostSetImportMode(1);
    hostGetViewMatrixPair(toPlane, toWorld);
    EXPECT_EQ(toWorld, kIdentityMatrix);
    EXPECT_EQ(*hostGetAxisVector(1), (Vec3{0, 1, 0}));
    EXPECT_EQ(planeToWorld({1, 2, 3}), (Vec3{1, 2, 3}));
    hostSetImportMode(0);
    EXPECT_EQ(*hostGetAxisVector(1), (Vec3{0, 0, 1}));
    EXPECT_FALSE(setWorkPlane({}, {1, 0, 0}, {2, 0, 0}));
}

TEST_F(ViewMapping, DocumentViewIsSetAtAScaleAndRestored) {
    hostGetCurrentDocument()->metric = 1;
    {
        const SavedDocView saved(hostGetCurrentDocument());
        hostSetDocView(hostGetCurrentDocument(), 2, nullptr, {0, 0}, {10, 20, 0}, 0);
        EXPECT_TRUE(isNear(worldToScreen({10 + 25.4, 20 - 25.4, 0}), {192, 192, 0}));
        double scale[2];
        hostGetViewScale(nullptr, scale);
        EXPECT_DOUBLE_EQ(scale[0], 2);
    }
    EXPECT_TRUE(isNear(worldToScreen({}), {400, 300, 0}));
}

// Each way of placing the view keeps it sound or changes nothing: what is made at its scale, or at a point of
// its area, starts from finite numbers.
TEST_F(ViewMapping, AViewThatWouldNotBeSoundIsRefusedAndTheViewStays) {
    const struct {
        Vec3 centre;
        double pixelsPerUnit;
        bool sound;
    } zooms[] = {
        {{}, 1e-300, true},           {{}, 1e300, true}, {{1e300, 0, 0}, 1e-10, true},
        {{1e300, 0, 0}, 1e10, false}, // the screen position of the centre overflows
        {{}, 1.7e308, false},         // a pixel is a subnormal length
        {{}, 1e-305, true},           // a window across most of the range of doubles
        {{}, 1e-320, false},          {{}, -1, false},
    };
    for (const auto& [centre, pixelsPerUnit, sound] : zooms) {
        setViewCentre({1, 2, 0}, 50);
        const std::uint32_t stamp = hostGetViewStamp(nullptr);
        EXPECT_EQ(setViewCentre(centre, pixelsPerUnit), sound) << centre << " " << pixelsPerUnit;
        if (sound) continue;
        EXPECT_EQ(hostGetViewStamp(nullptr), stamp);
        EXPECT_TRUE(isNear(worldToScreen({1, 2, 0}), {400, 300, 0}));
    }

    // A sound view stays sound when it turns and is fitted; what would not be so leaves it as it was.
    ASSERT_TRUE(setViewCentre({1e300, 0, 0}, 1e-300));
    EXPECT_TRUE(setViewDirection({1, -1, 1}, {0, 0, 1}));
    const std::uint32_t stamp = hostGetViewStamp(nullptr);
    hostSetDocView(hostGetCurrentDocument(), 1e307, nullptr, {0, 0}, {1e300, 0, 0}, 0);
    EXPECT_EQ(hostGetViewStamp(nullptr), stamp);
    addStick({-1e307, 0, 0}, {1e307, 1e-300, 0});
    fitView();
    EXPECT_TRUE(isNear(worldToScreen({}), {400, 300, 0}));
}

TEST_F(ViewMapping, FittingFillsTheWindowAndAimsTheCamera) {
    addStick({100, 100, 0}, {300, 110, 0});
    setViewSize(200, 100);
    fitView();
    EXPECT_TRUE(isNear(worldToScreen({100, 105, 0}), {10, 50, 0}));

    Vec3 eye, target, direction;
    hostUpdateCamera(hostGetCurrentView());
    hostGetCameraEye(hostGetCurrentView(), eye);
    hostGetCameraTarget(hostGetCurrentView(), target);
    hostGetCameraDir(hostGetCurrentView(), direction);
    EXPECT_TRUE(isNear(target, {200, 105, 0}));
    EXPECT_TRUE(isNear(unit(target - eye), direction));
}

PixelRect windowArea() {
    PixelRect area;
    hostViewStateToRect(nullptr, area);
    return area;
}

// Every pixel of a sound view's window maps to a finite world point, and back to a finite screen point.
bool everyPixelMapsBothWays() {
    const PixelRect area = windowArea();
    for (const int x : {area.left, area.right})
        for (const int y : {area.top, area.bottom}) {
            Vec3 world, screen;
            hostMapScreenToWorld({static_cast<double>(x), static_cast<double>(y), 0}, world);
            hostMapWorldToScreen(world, screen);
            if (!isFinite(world) || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
        }
    return true;
}

// A drawing is fitted with its centre at the screen's, as far as a sound view can show it: a point near the
// largest doubles zoomed out, and a drawing as wide as the doubles in part, since the pixels at the window's
// sides must map within them too. A point at the very end of
// the doubles has no such view, since the window around it would reach beyond them: the fit is refused, and
// the view stays. So does it when there is nothing to fit.
TEST_F(ViewMapping, FittingShowsADrawingAnywhereASoundViewCan) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const struct {
        Vec3 from, to;
        double leastShare; // of the drawing's width that the window shows; below 0 when it cannot be fitted
    } drawings[] = {
        {{1.7e308, 1.7e308, 0}, {1.7e308, 1.7e308, 0}, 0},
        {{-1.7e308, 0, 0}, {-1.7e308, 0, 0}, 0},
        {{1e308, -1e-300, 0}, {1.7e308, 0, 0}, 0.9},
        {{-kLargest, 0, 0}, {kLargest, 1, 0}, 0.25},
        {{0.5, -1, 0}, {2.5, 7, 0}, 0.9},
        {{kLargest, kLargest, 0}, {kLargest, kLargest, 0}, -1},
    };
    for (const auto& [from, to, leastShare] : drawings) {
        Stick* stick = addStick(from, to);
        ASSERT_TRUE(setViewCentre({1, 2, 0}, 50));
        const std::uint32_t stamp = hostGetViewStamp(nullptr);
        const standin::Outcome fitted = outcomeOf("aFitView");
        hostDeleteObject(stick, 0);
        if (leastShare < 0) {
            EXPECT_FALSE(fitted) << from;
            EXPECT_THAT(fitted.message, testing::HasSubstr("range"));
            EXPECT_EQ(hostGetViewStamp(nullptr), stamp);
            EXPECT_TRUE(isNear(worldToScreen({1, 2, 0}), {400, 300, 0}));
            continue;
        }
        ASSERT_TRUE(fitted) << fitted.message << ' ' << from << to;
        EXPECT_TRUE(everyPixelMapsBothWays()) << from << to;
        const Vec3 centre = from * 0.5 + to * 0.5;
        EXPECT_TRUE(isNear(worldToScreen(centre), {400, 300, 0}, 0.5)) << from << to;
        const double shown = 800 / std::abs(worldToScreen(to).x - worldToScreen(from).x);
        EXPECT_GE(std::min(shown, 1.0), leastShare) << from << to;
    }
    ASSERT_TRUE(setViewCentre({1, 2, 0}, 50));
    EXPECT_TRUE(outcomeOf("aFitView"));
    EXPECT_TRUE(isNear(worldToScreen({1, 2, 0}), {400, 300, 0}));
}

// At the edges of the doubles, the entries of a view's matrices may all be finite while the pixels at one
// side of its window map beyond the doubles: such a view is refused whichever way it would be reached, a
// zoom, a pan at the same zoom, a fit or a larger window, and the view stays as it was; a little inward it is
// taken. At 1e-303 pixels a unit, the window reaches 3e305 above and below its centre and 4e305 to either
// side.
TEST_F(ViewMapping, AViewIsSoundOnlyWhenEveryPixelOfItsWindowMapsWithinTheDoubles) {
    const struct {
        const char* start; // a sound view, from which...
        const char* change;
        bool sound;
    } changes[] = {
        {"[1 2] 50 aZoom", "[0 -1.797e308] 1e-303 aZoom", false},
        {"[1 2] 50 aZoom", "[0 -1.79e308] 1e-303 aZoom", true},
        {"[1 2] 50 aZoom", "[1.797e308 0] 1e-303 aZoom", false},
        {"[1 2] 50 aZoom", "[-1.79e308 5] 1e-303 aZoom", true},
        {"[0 -1.79e308] 1e-303 aZoom", "[0 -1.795e308] 1e-303 aZoom", false},
        {"[0 -1.79e308] 1e-303 aZoom", "[0 -1.794e308] 1e-303 aZoom", true},
        {"[0 -1.79e308] 1e-303 aZoom", "800 3000 aViewSize", false},
        {"[0 -1.79e308] 1e-303 aZoom", "800 1000 aViewSize", true},
        // A point at the very end of the doubles: the zoom that keeps its offset from the window's corner
        // puts the window's far side beyond them.
        {"[1 2] 50 aZoom [0 -1.7976931348623157e308] dup aLine aInsert", "aFitView", false},
        {"[1 2] 50 aZoom [0 -1.797e308] dup aLine aInsert", "aFitView", true},
        // Fitted, the window would reach below the doubles; it is zoomed in until it does not.
        {"[1 2] 50 aZoom [0 -1.797e308] [0 -1e308] aLine aInsert", "aFitView", true},
    };
    for (const auto& [start, change, sound] : changes) {
        SCOPED_TRACE(testing::Message() << start << ", then " << change);
        standin::reset();
        ASSERT_TRUE(outcomeOf(start));
        ASSERT_TRUE(everyPixelMapsBothWays());
        const std::uint32_t stamp = hostGetViewStamp(nullptr);
        const Matrix4 toScreen = *hostGetViewMatrix();
        const PixelRect area = windowArea();
        const standin::Outcome changed = outcomeOf(change);
        EXPECT_TRUE(everyPixelMapsBothWays());
        if (sound) {
            EXPECT_TRUE(changed) << changed.message;
            continue;
        }
        EXPECT_THAT(changed.message, testing::HasSubstr("range"));
        EXPECT_EQ(hostGetViewStamp(nullptr), stamp);
        EXPECT_EQ(*hostGetViewMatrix(), toScreen);
        EXPECT_EQ(windowArea(), area);
    }
    // A fitted drawing that reaches the bottom of the doubles is shown with its centre at the window's.
    standin::reset();
    ASSERT_TRUE(outcomeOf("[0 -1.797e308] [0 -1e308] aLine aInsert aFitView"));
    EXPECT_TRUE(
        isNear(worldToScreen(Vec3{0, -1.797e308, 0} * 0.5 + Vec3{0, -1e308, 0} * 0.5), {400, 300, 0}, 0.5));
}

// A view that is drawn for a while (on another device, for a drawing of the document, or sized to what it
// shows) keeps the mapping of the view it comes from and covers another area, which must leave it sound. An
// area of a negative size, of a width or height beyond the ints, or with a pixel that would map beyond the
// doubles is refused, and the view covers what it did. The document is drawn whatever its drawing's view
// covers, in a view of its own fitted to the pixels asked for. The next area is taken afresh, within a view
// that was refused one too, and the window's own view is as it was. In the first view every area whose sizes
// are ints maps within the doubles; at 1e-303 pixels a unit about -1.79e308, 800 by 1000 pixels do, 800 by
// 3000 do not.
TEST_F(ViewMapping, AViewDrawnForAWhileCoversOnlyAnAreaThatKeepsItSound) {
    constexpr int kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
    const struct {
        PixelRect area;
        bool sound[2]; // in the first view, and at the edge of the doubles
    } areas[] = {
        {{0, 0, 800, 3000}, {true, false}},        {{-100, -50, 300, 200}, {true, true}},
        {{10, 10, 0, 0}, {false, false}},          {{5, 5, 5, 5}, {true, true}},
        {{kLeast, 0, kMost, 600}, {false, false}}, {{0, 0, 800, 1000}, {true, true}},
        {{0, 10, 800, 9}, {false, false}},         {{-kMost, 0, 0, 600}, {true, false}},
        {{-kMost, 0, 1, 600}, {false, false}},
    };
    const double pageOrigin[2] = {0, 0};
    const PixelRect inner{0, 0, 100, 100};
    addStick({-1, 0, 0}, {1, 0, 0});
    addStick({-1e305, -1.79e308, 0}, {1e305, -1.79e308, 0});
    for (const bool atTheEdge : {false, true}) {
        ASSERT_TRUE(!atTheEdge || setViewCentre({0, -1.79e308, 0}, 1e-303));
        const std::uint32_t stamp = hostGetViewStamp(nullptr);
        const Matrix4 toScreen = *hostGetViewMatrix();
        const PixelRect window = windowArea();
        const auto expectWindowAsItWas = [&] {
            EXPECT_EQ(hostGetViewStamp(nullptr), stamp);
            EXPECT_EQ(*hostGetViewMatrix(), toScreen);
            EXPECT_EQ(windowArea(), window);
            EXPECT_FALSE(hostIsPrinterOutput());
            EXPECT_EQ(unfinishedWork(), "");
        };
        for (const auto& [area, soundIn] : areas) {
            const bool sound = soundIn[atTheEdge];
            SCOPED_TRACE(testing::Message() << area << (atTheEdge ? " at the edge" : " in the first view"));
            const PixelRect covered = sound ? area : window;
            {
                const DrawToDCScope target(nullptr, pageOrigin, area);
                EXPECT_EQ(windowArea(), covered);
                EXPECT_TRUE(everyPixelMapsBothWays());
                {
                    const DrawToDCScope within(nullptr, pageOrigin, inner);
                    EXPECT_EQ(windowArea(), inner);
                    EXPECT_TRUE(everyPixelMapsBothWays());
                }
                EXPECT_EQ(windowArea(), covered);
            }
            expectWindowAsItWas();
            {
                const Recorder recorder;
                const ViewRecord record{kViewForExport, {}, area};
                const DocDrawScope drawing(kPrintWindow, record);
                EXPECT_TRUE(hostIsPrinterOutput());
                EXPECT_EQ(windowArea(), covered);
                EXPECT_TRUE(everyPixelMapsBothWays());
                hostDrawDocument(drawing.handle(), hostGetCurrentDocument(), record, 400, 300, 0);
                EXPECT_FALSE(recorder.marks().empty());
            }
            expectWindowAsItWas();
            {
                const SavedDocView saved(hostGetCurrentDocument());
                ViewRecord* view = hostGetCurrentView();
                view->rect = area;
                EXPECT_EQ(hostRectToViewState(view), sound ? 0 : ERR_RANGE);
                EXPECT_EQ(windowArea(), covered);
                EXPECT_EQ(view->rect, covered);
                EXPECT_TRUE(everyPixelMapsBothWays());
            }
            expectWindowAsItWas();
        }

        // From an origin near the end of the ints, the document's area would wrap around: nothing is drawn,
        // where an area just within them is drawn, whatever it shows, but at the edge of the doubles, where
        // the screen's corner, so far off, maps beyond them.
        const DrawOutsideViewScope everything;
        for (const auto& [origin, drawn] : {std::pair{kMost - 100, false}, {kMost - 400, !atTheEdge}}) {
            const Recorder recorder;
            const ViewRecord record{kViewForExport, {origin, 0}, window};
            {
                const DocDrawScope drawing(kPrintWindow, record);
                hostDrawDocument(drawing.handle(), hostGetCurrentDocument(), record, 400, 300, 0);
            }
            EXPECT_EQ(recorder.marks().empty(), !drawn) << origin;
        }
        expectWindowAsItWas();
    }
}

// Only the record of a view that the host gave, and that has not ended, is taken: a copy of one, a record of
// the caller's own and the record of a drawing that has ended are refused and tell of the mistake. The
// record is left as it is, whatever area it asks for, and so are the view and whatever a reader would give.
TEST_F(ViewMapping, OnlyTheRecordOfAViewThatTheHostGaveAndHasNotEndedIsTaken) {
    const PixelRect asked{10, 20, 300, 200}, window = windowArea();
    ViewRecord* ended = nullptr;
    {
        const DocDrawScope drawing(0, {kViewForExport, {}, {0, 0, 400, 300}});
        ended = hostGetCurrentView();
        ended->rect = asked;
        EXPECT_EQ(hostRectToViewState(ended), 0);
        EXPECT_EQ(windowArea(), asked);
    }
    ViewRecord copy = *hostGetCurrentView(), own{kViewForExport, {}, asked};
    for (const PixelRect& area : {asked, PixelRect{10, 20, 0, 0}}) {
        copy.rect = own.rect = area;
        for (ViewRecord* record : {&copy, &own, ended}) {
            EXPECT_EQ(hostRectToViewState(record), ERR_FAILED);
            EXPECT_EQ(windowArea(), window);
            PixelRect seen = asked;
            hostViewStateToRect(record, seen);
            double scale[2] = {-1, -1};
            hostGetViewScale(record, scale);
            Vec3 eye{7, 8, 9}, up = eye;
            hostUpdateCamera(record);
            hostGetCameraEye(record, eye);
            hostGetCameraUp(record, up);
            EXPECT_EQ(hostGetViewStamp(record), 0u);
            EXPECT_EQ(seen, asked);
            EXPECT_EQ(scale[0], -1);
            EXPECT_EQ(eye, (Vec3{7, 8, 9}));
            EXPECT_EQ(up, eye);
            EXPECT_THAT(
                takeInternalErrors(),
                testing::AllOf(testing::SizeIs(7), testing::Each(testing::HasSubstr("did not give"))));
        }
        EXPECT_EQ(copy.rect, area);
        EXPECT_EQ(own.rect, area);
    }
    const SavedDocView saved(hostGetCurrentDocument());
    ViewRecord* view = hostGetCurrentView();
    view->rect = asked;
    EXPECT_EQ(hostRectToViewState(view), 0);
    EXPECT_EQ(windowArea(), asked);
}

// Records are told apart by address, so a record kept past its view's end names no view while over a hundred
// thousand others begin and end after it, two at a time, one within the other: it is refused, and the view
// that is current stays as it was. Only the views under way are backed by memory.
TEST_F(ViewMapping, ARecordKeptPastItsViewsEndIsRefusedWhileOtherViewsBeginAndEnd) {
    constexpr int kRounds = 60'000;
    ASSERT_GT(standin::viewPlaces().count(), 2u * kRounds);
    const ViewRecord asked{kViewForExport, {}, {0, 0, 400, 300}};
    ViewRecord* ended = nullptr;
    {
        const DocDrawScope drawing(0, asked);
        ended = hostGetCurrentView();
    }
    for (int round = 0; round < kRounds; ++round) {
        const DocDrawScope drawing(0, asked);
        ViewRecord* outer = hostGetCurrentView();
        const DrawToDCScope inner(nullptr, nullptr, {0, 0, 200, 100});
        ViewRecord* current = hostGetCurrentView();
        ASSERT_NE(outer, ended) << "round " << round;
        ASSERT_NE(current, ended) << "round " << round;
        if (round % 10'000 != 0) continue;
        EXPECT_EQ(hostRectToViewState(ended), ERR_FAILED);
        EXPECT_EQ(hostGetViewStamp(ended), 0u);
        EXPECT_NE(hostGetViewStamp(current), 0u);
        EXPECT_EQ(current->rect, (PixelRect{0, 0, 200, 100}));
        EXPECT_EQ(outer->rect, asked.rect);
        EXPECT_LE(standin::viewPlaces().backedPages(), 2u);
        EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::HasSubstr("did not give"),
                                                               testing::HasSubstr("did not give")));
    }
    EXPECT_LE(standin::viewPlaces().backedPages(), 1u);
}

// The temporary views' places come round from the end of their whole range to its start, and a page that
// still holds a view is passed over whole there: a view kept from the first place stays readable while others
// begin and end across the end.
TEST_F(ViewMapping, TemporaryViewsComeRoundFromTheEndOfTheirRangeToItsStart) {
    Places& places = viewPlaces();
    constexpr std::size_t kPerPage = Places::kPageSize / 512;
    const std::size_t pages = places.count() / kPerPage;
    ASSERT_GT(pages, 2u);
    const ViewRecord asked{kViewForExport, {}, {0, 0, 400, 300}};
    places.passOverTo(0);
    const DocDrawScope kept(0, asked);
    ViewRecord* first = hostGetCurrentView();
    places.passOverTo(places.count() - 1);
    const auto pageOf = [&](const ViewRecord* record) {
        return (reinterpret_cast<std::uintptr_t>(record) - reinterpret_cast<std::uintptr_t>(first)) /
               Places::kPageSize;
    };
    std::vector<std::size_t> pagesTaken;
    for (std::size_t round = 0; round < 2 * kPerPage; ++round) {
        const DrawToDCScope inner(nullptr, nullptr, {0, 0, 200, 100});
        ViewRecord* current = hostGetCurrentView();
        ASSERT_NE(current, first) << round;
        pagesTaken.push_back(pageOf(current));
        EXPECT_NE(hostGetViewStamp(first), 0u);
        EXPECT_LE(places.backedPages(), 2u);
    }
    EXPECT_EQ(std::ranges::count(pagesTaken, pages - 1), kPerPage);
    EXPECT_EQ(std::ranges::count(pagesTaken, 1), kPerPage);
    EXPECT_EQ(first->rect, asked.rect);
}

// Where the system reserves not even a page of addresses for temporary views, what needs one fails after the
// memory alert and draws nothing, and the pairs still nest: each begin is ended by its end, and the view that
// was current is current again.
TEST_F(ViewDrawing, WithoutAddressesForTemporaryViewsADrawingFailsAfterTheAlert) {
    addStick({-1, 0, 0}, {1, 0, 0});
    placeViewsAnew(0);
    const ScopeExit reserveAgain([] { placeViewsAnew(); });
    reports().alerts.clear();
    const ViewRecord* window = hostGetCurrentView();
    const double pageOrigin[2] = {0, 0};
    {
        const Recorder recorder;
        void* drawing = hostBeginDocDraw(0, {kViewForExport, {}, {0, 0, 200, 100}});
        ASSERT_TRUE(drawing);
        hostBeginDrawToDC(nullptr, pageOrigin, {0, 0, 50, 50});
        EXPECT_EQ(hostGetCurrentView(), window);
        hostDrawDocument(drawing, hostGetCurrentDocument(), {kViewForExport, {}, {0, 0, 800, 600}}, 400, 300,
                         0);
        hostEndDrawToDC();
        EXPECT_EQ(hostEndDocDraw(drawing), 0);
        EXPECT_TRUE(recorder.marks().empty());
    }
    EXPECT_EQ(hostGetCurrentView(), window);
    EXPECT_EQ(unfinishedWork(), "");
    EXPECT_THAT(reports().alerts, testing::AllOf(testing::Not(testing::IsEmpty()),
                                                 testing::Each(testing::Eq("There is not enough memory."))));
    EXPECT_THAT(outcomeOf("(preview.orv) aSave").message, testing::HasSubstr("memory"));
}

// Places come in turn: one is given again only after every other free one, those of a page that still holds
// a place in use are passed over whole, and only pages that hold a place in use, or are being given out, are
// backed by memory.
TEST(Places, AreGivenInTurnPassingOverPagesInUse) {
    constexpr std::size_t kPlace = 4096, kPerPage = standin::Places::kPageSize / kPlace, kPages = 4;
    standin::Places places(kPlace, kPages * standin::Places::kPageSize);
    ASSERT_EQ(places.count(), kPerPage * kPages);
    void* kept = places.take(); // the first place of all
    ASSERT_TRUE(kept);
    const auto pageOf = [&](void* place) {
        return (reinterpret_cast<std::uintptr_t>(place) - reinterpret_cast<std::uintptr_t>(kept)) /
               standin::Places::kPageSize;
    };
    std::vector<void*> given;
    const auto takeTwoAndGiveThem = [&](int round) {
        void* outer = places.take();
        void* inner = places.take();
        ASSERT_TRUE(outer && inner);
        std::memset(outer, round, kPlace);
        std::memset(inner, round, kPlace);
        given.insert(given.end(), {outer, inner});
        places.give(inner);
        places.give(outer);
        ASSERT_LE(places.backedPages(), 3u);
    };
    for (int round = 0; round < 500; ++round) takeTwoAndGiveThem(round);
    const std::size_t free = kPerPage * (kPages - 1); // all but those of the kept place's page
    for (std::size_t i = 0; i < given.size(); ++i) {
        ASSERT_NE(given[i], kept);
        for (std::size_t j = i + 1; j < std::min(given.size(), i + free); ++j) ASSERT_NE(given[i], given[j]);
        ASSERT_TRUE(i < kPerPage || pageOf(given[i]) != pageOf(kept)) << i;
    }
    EXPECT_EQ(given[given.size() - 1 - free], given.back());

    places.give(kept);
    given.clear();
    for (int round = 0; round < 100; ++round) takeTwoAndGiveThem(round);
    EXPECT_TRUE(std::ranges::any_of(given, [&](void* place) { return pageOf(place) == pageOf(kept); }));
    EXPECT_LE(places.backedPages(), 1u);

    // More addresses than a process has are reserved as far as the system allows. Wine keeps a byte of memory
    // for each page of a reserved range, so there the largest range it takes would cost gigabytes.
#ifndef _WIN32
    standin::Places vast(kPlace, std::numeric_limits<std::size_t>::max() / 2 / standin::Places::kPageSize *
                                     standin::Places::kPageSize);
    EXPECT_GT(vast.count(), kPerPage);
    void* first = vast.take();
    ASSERT_TRUE(first);
    std::memset(first, 1, kPlace);
    vast.give(first);
#endif
}

// A document view that no sound view can show, or one asked for with a scale or a turn that is none, leaves
// the view as it was and not sized to its content: so its caller knows to take the view's own rectangle. The
// next one is taken afresh, and the view put back at the end is the window's as it was.
TEST_F(ViewMapping, ADocumentViewThatCannotBeShownLeavesTheViewAsItWasAndNotSizedToItsContent) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const Matrix4 front{{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}};
    const Matrix4 flat{};
    const Matrix4 broken{{1, 0, 0, 0, 0, kNaN, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}};
    const struct {
        double scale;
        const Matrix4* orientation;
        Vec3 corner;
        bool sound;
    } views[] = {
        {2, nullptr, {10, 20, 0}, true},
        {kNaN, nullptr, {}, false},
        {0, nullptr, {}, false},
        {-2, nullptr, {}, false},
        {kInfinity, nullptr, {}, false},
        {1e-320, nullptr, {}, false},
        {1, &front, {1, 2, 3}, true},
        {1, nullptr, {kNaN, 0, 0}, false},
        {1, nullptr, {0, kInfinity, 0}, false},
        {1e-305, nullptr, {-1.79e308, 0, 0}, true},
        {1e-305, nullptr, {1.79e308, 0, 0}, false}, // the window reaches beyond the doubles from its corner
        {1, &flat, {}, false},
        {1, &broken, {}, false},
        {3, &front, {}, true},
    };
    DocumentRecord* document = hostGetCurrentDocument();
    {
        const SavedDocView saved(document);
        for (const auto& [scale, orientation, corner, sound] : views) {
            SCOPED_TRACE(testing::Message() << scale << ' ' << corner << ' ' << (orientation != nullptr));
            const std::uint32_t stamp = hostGetViewStamp(nullptr);
            const Matrix4 toScreen = *hostGetViewMatrix();
            hostSetDocView(document, scale, orientation, {0, 0}, corner, 0);
            EXPECT_EQ((hostGetCurrentView()->flags & kViewSizedToContent) != 0, sound);
            EXPECT_TRUE(everyPixelMapsBothWays());
            if (sound) {
                const Vec3 pixel = worldToScreen(corner);
                EXPECT_NEAR(pixel.x, 0, 1e-6);
                EXPECT_NEAR(pixel.y, 0, 1e-6);
                continue;
            }
            EXPECT_EQ(hostGetViewStamp(nullptr), stamp);
            EXPECT_EQ(*hostGetViewMatrix(), toScreen);
        }
    }
    EXPECT_EQ(hostGetCurrentView()->flags & kViewSizedToContent, 0);
    EXPECT_TRUE(isNear(worldToScreen({}), {400, 300, 0}));
}

// The corners stand for every pixel: the mappings are affine, so each world coordinate of a pixel, rounded,
// lies between those of the window's corners, and the products of the way back are bounded by theirs. At a
// slant, at the farthest and the nearest zoom that a sound view takes about points near the ends of the
// doubles, and at the farthest pan at a zoom between, every pixel of the window's sides and a grid within it
// map to the world and back finitely.
TEST_F(ViewMapping, AtASlantTheCornersOfASoundViewStandForEveryPixel) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const Vec3 slants[][2] = {{{1, -1, 1}, {0, 0, 1}}, {{1, 2, 3}, {0, 0, 1}}, {{1e-9, 0, 1}, {0, 1, 0}}};
    const Vec3 centres[] = {Vec3{0.99, -0.99, 0} * kLargest, Vec3{-0.6, 0.001, 0.98} * kLargest};
    // The last value that `accepts` takes on the way from one it takes to one it refuses, to the last bit.
    const auto edge = [](auto accepts, double taken, double refused, bool geometric) {
        for (int step = 0; step < 200; ++step) {
            const double middle = geometric ? std::sqrt(taken) * std::sqrt(refused) : (taken + refused) / 2;
            if (middle == taken || middle == refused) break;
            (accepts(middle) ? taken : refused) = middle;
        }
        return taken;
    };
    const auto everyPixelOfTheSidesAndAGridMapsBothWays = [](int width, int height) {
        const auto mapsBothWays = [](int x, int y) {
            Vec3 world, screen;
            hostMapScreenToWorld({static_cast<double>(x), static_cast<double>(y), 0}, world);
            hostMapWorldToScreen(world, screen);
            return isFinite(world) && std::isfinite(screen.x) && std::isfinite(screen.y);
        };
        int failures = 0;
        for (int x = 0; x <= width; ++x) failures += !mapsBothWays(x, 0) + !mapsBothWays(x, height);
        for (int y = 0; y <= height; ++y) failures += !mapsBothWays(0, y) + !mapsBothWays(width, y);
        for (int x = 0; x <= width; x += std::max(1, width / 40))
            for (int y = 0; y <= height; y += std::max(1, height / 40)) failures += !mapsBothWays(x, y);
        return failures;
    };
    for (const auto& [towardsViewer, up] : slants)
        for (const Vec3& centre : centres)
            for (const auto& [width, height] : {std::pair{800, 600}, {8000, 3}}) {
                SCOPED_TRACE(testing::Message() << towardsViewer << ' ' << centre << ' ' << width);
                ASSERT_TRUE(setViewSize(width, height));
                ASSERT_TRUE(setViewDirection(towardsViewer, up));
                const auto zoomsTo = [&](double zoom) { return setViewCentre(centre, zoom); };
                double taken = 1e-300;
                while (!zoomsTo(taken) && taken < 1e300) taken *= 1e10;
                ASSERT_TRUE(zoomsTo(taken));
                const double farthest = edge(zoomsTo, taken, 1e-320, true);
                const double nearest = edge(zoomsTo, taken, 1e308, true);
                ASSERT_TRUE(zoomsTo(farthest));
                EXPECT_EQ(everyPixelOfTheSidesAndAGridMapsBothWays(width, height), 0) << farthest;
                ASSERT_TRUE(zoomsTo(nearest));
                EXPECT_EQ(everyPixelOfTheSidesAndAGridMapsBothWays(width, height), 0) << nearest;
                const double zoom = std::sqrt(farthest) * std::sqrt(nearest);
                ASSERT_TRUE(setViewCentre(centre, zoom));
                const auto pansTo = [&](double share) { return setViewCentre(centre * share, zoom); };
                const double pan = edge(pansTo, 1, 2, false);
                ASSERT_TRUE(setViewCentre(centre * pan, zoom));
                EXPECT_EQ(everyPixelOfTheSidesAndAGridMapsBothWays(width, height), 0) << pan;
            }
}

// A drawing whose size along the screen's axes is beyond the doubles, as one across most of them is in the
// iso view, is fitted as nearly whole as a sound view can show it: zoomed out to within a factor of two of
// the farthest that keeps the window within the doubles.
TEST_F(ViewMapping, FittingADrawingWiderOnTheScreenThanTheDoublesZoomsOut) {
    const double reach = 0.75 * std::numeric_limits<double>::max();
    setStandardView(StandardView::Iso);
    Stick *const low = addStick({-reach, -reach, 0}, {-reach, -reach, 0}), *const high =
                                                                               addStick({reach, reach, 0},
                                                                                        {reach, reach, 0});
    const standin::Outcome fitted = outcomeOf("aFitView");
    ASSERT_TRUE(fitted) << fitted.message;
    EXPECT_TRUE(isNear(worldToScreen({}), {400, 300, 0}, 0.5));
    const double halfWidth = worldToScreen({reach, reach, 0}).x - 400;
    EXPECT_GE(800 / (2 * halfWidth), 0.25);
    const double pixelsPerUnit = halfWidth / reach / std::sqrt(2.0);
    EXPECT_FALSE(setViewCentre({}, pixelsPerUnit / 2));
    hostDeleteObject(low, 0);
    hostDeleteObject(high, 0);
    setStandardView(StandardView::Top);
}

void drawEverything() {
    drawLine({-1e12, -1e12, 0}, {1, 1, 0});
    hostDrawLineTo({2, -1, 0});
    hostDrawArc({1, 0, 0}, {}, {0, -1, 0}, {0, 0, 1});
    hostBeginCurvePath(0, {10, 10, 0});
    hostDrawBezierTo({300, 0, 0}, {0, 300, 0}, {200, 200, 0});
    hostDrawMarker({-2, 2, 0}, kMarkerCross);
    hostDrawHandle({-3, 2, 0}, kHandleSelected);
    hostDrawDeviceShape(kShapeFrame, {600, 20, 640, 60});
    fillLoops(std::vector<std::vector<Vec3>>{{{2, 1, 0}, {3, 1, 0}, {3, 1e9, 0}}});
}

TEST_F(ViewDrawing, XorTwiceAndEraseLeaveNoTraceWithAnyPen) {
    for (const auto& [pattern, width] : {std::pair{0, 1}, {1, 1}, {3, 4}}) {
        for (const auto& [first, second] : {std::pair{kDrawXor, kDrawXor}, {kDrawPaint, kDrawErase}}) {
            const Recorder recorder;
            const DrawingSequence sequence(first);
            hostSetLinePattern(pattern);
            hostSetPenWidth(width);
            drawEverything();
            EXPECT_GT(recorder.image().ink(), 1000);
            hostSetDrawMode(second);
            drawEverything();
            EXPECT_EQ(recorder.image().ink(), 0);
        }
    }
}

TEST_F(ViewDrawing, XorTakesAwayAPaintedObjectOfTheSameColour) {
    const Recorder recorder;
    Stick* stick = addStick({0, 0, 0}, {1, 0, 0}, 1);
    EXPECT_EQ(recorder.image().at(450, 300), kRed);
    EXPECT_EQ(recorder.image().ink(), 96);
    hostDrawWithProc(nullptr, kDrawXor, hostDrawObjectProc, stick);
    EXPECT_EQ(recorder.image().ink(), 0);
}

TEST_F(ViewDrawing, SequencesPutThePenBackAndAForcedColourOutranksObjects) {
    Stick* stick = addStick({0, 0, 0}, {1, 0, 0}, 1);
    stick->setDashPattern(2); // 12 pixels on, 6 off
    const Recorder recorder;
    {
        const DrawingSequence sequence(kDrawXor);
        hostSetDrawColor(224);
        hostDrawObject(stick);
    }
    EXPECT_EQ(recorder.image().ink(), 5 * 12 + 6);
    drawLine({}, {0, 1, 0});
    ASSERT_EQ(recorder.marks().size(), 2u);
    EXPECT_THAT(recorder.marks()[0].pen, testing::FieldsAre(kDrawXor, 224, 2, 1));
    EXPECT_THAT(recorder.marks()[1].pen, testing::FieldsAre(kDrawPaint, 0, kSolidLine, 1));
}

TEST_F(ViewDrawing, ArcsTurnAboutTheirNormal) {
    const struct {
        Vec3 end;
        double normalZ, turns;
    } cases[] = {{{0, 5, 0}, 1, 0.25}, {{0, 2, 0}, -3, 0.75}, {{2, 0, 0}, 1, 1}, {{2, 4e-10, 0}, 1, 3e-11}};
    for (const auto& [end, normalZ, turns] : cases) {
        const Recorder recorder;
        hostDrawArc({2, 0, 0}, {}, end, {0, 0, normalZ});
        EXPECT_NEAR(recorder.worldLength(), 2 * turns * kRadiansPerTurn, 0.005);
    }
}

std::vector<Vec3> hookedPoints;

TEST_F(ViewDrawing, HooksGetACurveInSmallStepsAndNothingIsPainted) {
    const Recorder recorder;
    const DrawHookScope hook(kScreenPointHook, [](void*, const void* point) {
        hookedPoints.push_back(*static_cast<const Vec3*>(point));
    });
    const double w = std::sqrt(0.5);
    const Vec3 quarterCircle[] = {{200, 0, 1}, {200 * w, 200 * w, w}, {0, 200, 1}};
    hookedPoints.clear();
    hostBeginCurvePath(0, {200, 0, 0});
    hostDrawRationalBezier(3, quarterCircle);

    EXPECT_TRUE(recorder.marks().empty());
    EXPECT_TRUE(isNear(hookedPoints.back(), {0, 200, 0}));
    for (std::size_t i = 1; i < hookedPoints.size(); ++i) {
        EXPECT_NEAR(length(hookedPoints[i]), 200, 1e-9);
        EXPECT_LE(distance(hookedPoints[i - 1], hookedPoints[i]), 4);
    }
}

TEST_F(ViewDrawing, AreasKeepTheirHolesAndPixelsMove) {
    const Recorder recorder;
    const auto square = [](double r) {
        return std::vector<Vec3>{{-r, -r, 0}, {r, -r, 0}, {r, r, 0}, {-r, r, 0}};
    };
    fillLoops(std::array{square(1), square(0.5)});
    EXPECT_EQ(recorder.image().ink(), 192 * 192 - 96 * 96);
    EXPECT_TRUE(movePixels({304, 204, 313, 213}, -100, 0));
    EXPECT_EQ(recorder.image().ink(), 192 * 192 - 96 * 96 + 100);
    EXPECT_EQ(recorder.image().at(204, 204), kBlack);
}

bool hookShouldDraw = false;

TEST_F(ViewDrawing, TheUpdateAfterAnEraseRestoresWhatLayBeneath) {
    const ScopedValue drawing(hookShouldDraw, true);
    hostAddRedrawHook(
        [] {
            if (hookShouldDraw)
                hostDrawWithProc(
                    nullptr, kDrawXor, [](ObjectHeader*) { drawLine({-3, 0.5, 0}, {3, 0.5, 0}); }, nullptr);
        },
        0);
    addStick({-1, 0, 0}, {1, 0, 0});
    Stick* crossing = addStick({0, -1, 0}, {0, 1, 0});
    addStick({-1, 2, 0}, {1, 2, 0})->setFlag(OBJECT_HIDDEN);

    const Recorder recorder;
    redrawWindow();
    hostDeleteObject(crossing, 1);
    EXPECT_EQ(recorder.image().at(400, 300), kBackground);
    updateWindow();
    EXPECT_EQ(recorder.image().ink(), 2 * 96 + 6 * 96);
    EXPECT_TRUE(recorder.image() == renderView()); // on Windows, the latter is GDI's
}

// A word that moves objects draws them again where they went, and what lay beneath them where they were.
TEST_F(ViewDrawing, AWordThatMovesObjectsShowsThemWhereTheyWent) {
    addStick({-1, 0, 0}, {1, 0, 0});
    outputOf("[0 -1] [0 1] aLine aInsert [-1 2] [1 2] aLine aInsert [0 0] 0.5 aCircle aInsert");
    const Recorder recorder;
    redrawWindow();
    const auto before = recorder.image();
    outputOf("[aAll 1 get aAll 2 get aAll 3 get] [-2.5 -1.5] aTranslate");
    updateWindow();
    const auto shown = recorder.image();
    EXPECT_FALSE(shown == before);
    redrawWindow();
    EXPECT_TRUE(shown == recorder.image()) << "as the whole window is drawn afresh";
}

TEST_F(ViewDrawing, TheDocumentIsDrawnToAnySizeWholeOrSelected) {
    addStick({0, 0, 0}, {1, 0, 0});
    selectObject(addStick({50, 0, 0}, {52, 0, 0}), true); // outside the window
    const auto drawnLength = [](int flags) {
        const Recorder recorder;
        ViewRecord view;
        hostMapViewToDC(nullptr, view);
        const DocDrawScope drawing(kPrintWindow, view);
        EXPECT_TRUE(hostIsPrinterOutput());
        hostDrawDocument(drawing.handle(), hostGetCurrentDocument(), view, 400, 400, flags);
        EXPECT_EQ(recorder.marks().at(0).screen[0].y, 200);
        double pixels = 0;
        for (const Mark& mark : recorder.marks()) pixels += distance(mark.screen[0], mark.screen[1]);
        return pixels;
    };
    EXPECT_DOUBLE_EQ(drawnLength(0), 48);
    const DrawOutsideViewScope everything;
    EXPECT_DOUBLE_EQ(drawnLength(0), 3 * 48);
    EXPECT_DOUBLE_EQ(drawnLength(kDrawSelectionOnly), 2 * 48);
    EXPECT_FALSE(hostIsPrinterOutput());
}

// FNV-1a of the pixels that the marks paint, and of the pixels at which each mark's points lie.
std::uint64_t digestOf(const Recorder& recorder) {
    std::uint64_t digest = 14695981039346656037u;
    const auto mix = [&](std::int64_t value) {
        for (int byte = 0; byte < 8; ++byte)
            digest = (digest ^ (static_cast<std::uint64_t>(value) >> 8 * byte & 0xFF)) * 1099511628211u;
    };
    for (const Rgb pixel : recorder.image().pixels) mix(pixel);
    for (const Mark& mark : recorder.marks()) {
        mix(static_cast<int>(mark.kind));
        for (const int field : {mark.pen.mode, mark.pen.color, mark.pen.pattern, mark.pen.width}) mix(field);
        for (const Vec3& point : mark.screen) {
            mix(nearestPixel(point.x));
            mix(nearestPixel(point.y));
        }
    }
    return digest;
}

// Each build runs the same arithmetic, and the platforms' sines and cosines differ in the last bit at most,
// so a test that reads the recorder reads the same picture on every build. These digests are taken on one
// build and checked on the others.
void drawEverythingTwice() {
    drawEverything();
    hostSetDrawMode(kDrawXor);
    hostSetLinePattern(2);
    hostSetPenWidth(3);
    drawEverything();
}

void drawTiltedArcs() {
    for (int i = 1; i <= 7; ++i)
        hostDrawArc({0.3 * i, 0.1, 0}, {0, 0.05 * i, 0}, {-0.2, -0.7 * i, 0.1 * i}, {0.1, 0.2, 1});
}

void drawScreenCurves() {
    const double w = std::sqrt(0.5);
    const Vec3 quarterCircle[] = {{200, 0, 1}, {200 * w, 200 * w, w}, {0, 200, 1}};
    hostBeginCurvePath(0, {200, 0, 0});
    hostDrawRationalBezier(3, quarterCircle);
    hostSetLinePattern(3);
    hostBeginCurvePath(0, {13.3, 400.7, 0});
    hostDrawBezierTo({700.1, 10.9, 0}, {-50.5, 250.25, 0}, {777.7, 555.5, 0});
}

TEST_F(ViewDrawing, EveryBuildRecordsTheSamePicture) {
    const struct {
        const char* name;
        StandardView view;
        void (*draw)();
        std::uint64_t digest;
    } scenes[] = {
        {"everything, painted and then in XOR with a wide dashed pen", StandardView::Top, drawEverythingTwice,
         0x1e8943e2ef989d48},
        {"the same in the isometric view", StandardView::Iso, drawEverythingTwice, 0xc9e3981833742c34},
        {"arcs about a tilted normal", StandardView::Top, drawTiltedArcs, 0x89c5b242669c879b},
        {"the same in the isometric view", StandardView::Iso, drawTiltedArcs, 0x989203e6db02378c},
        {"curves given on the screen", StandardView::Top, drawScreenCurves, 0xaa87c1f454da20d2},
    };
    for (const auto& [name, view, draw, digest] : scenes) {
        setStandardView(view);
        const Recorder recorder;
        const DrawingSequence sequence;
        draw();
        EXPECT_EQ(digestOf(recorder), digest) << name;
    }
}

// Drawings that last a while nest. A drawing of the document ends by its own handle alone, once what began
// within it has ended: an end by the handle of one that began before the innermost, of one that has ended
// (though another has taken its place), of none, or while a drawing on a device that began within it is
// under way, is refused and tells of the mistake, and so is the end of a drawing on a device while a drawing
// of the document that began within it is under way; the drawing under way stays as it was, and the right
// ends in the right order then end them all. Only a drawing of the document under way is drawn.
TEST_F(ViewDrawing, ADrawingForAWhileEndsByItsOwnHandleOnceWhatBeganWithinItHasEnded) {
    addStick({-1, 0, 0}, {1, 0, 0});
    const double pageOrigin[2] = {0, 0};
    const PixelRect window = windowArea(), onDevice{5, 5, 50, 50};
    const ViewRecord onPaper{kViewForExport, {}, {0, 0, 200, 100}};
    const ViewRecord onScreen{kViewForExport, {}, {10, 20, 300, 400}};
    const auto expectRefused = [](int answer, const char* told) {
        EXPECT_EQ(answer, ERR_FAILED);
        EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::HasSubstr(told)));
    };
    const auto expectDrawnIn = [](const PixelRect& area, bool printing) {
        EXPECT_EQ(windowArea(), area);
        EXPECT_EQ(hostIsPrinterOutput() != 0, printing);
    };
    const auto drawsTheDocument = [](void* drawing) {
        const Recorder recorder;
        hostDrawDocument(drawing, hostGetCurrentDocument(), {kViewForExport, {}, {0, 0, 800, 600}}, 400, 300,
                         0);
        return !recorder.marks().empty();
    };

    void* paper = hostBeginDocDraw(kPrintWindow, onPaper);
    void* screen = hostBeginDocDraw(0, onScreen);
    for (void* wrong : {paper, static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t{12345})}) {
        expectRefused(hostEndDocDraw(wrong), "hostEndDocDraw");
        expectDrawnIn(onScreen.rect, false);
    }
    EXPECT_TRUE(drawsTheDocument(paper));
    EXPECT_EQ(hostEndDocDraw(screen), 0);
    expectDrawnIn(onPaper.rect, true);
    expectRefused(hostEndDocDraw(screen), "hostEndDocDraw");
    EXPECT_FALSE(drawsTheDocument(screen));
    EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::HasSubstr("hostDrawDocument")));
    void* again = hostBeginDocDraw(0, onScreen);
    expectRefused(hostEndDocDraw(screen), "hostEndDocDraw");
    EXPECT_EQ(hostEndDocDraw(again), 0);

    hostBeginDrawToDC(nullptr, pageOrigin, onDevice);
    expectRefused(hostEndDocDraw(paper), "hostEndDocDraw");
    expectDrawnIn(onDevice, true);
    void* within = hostBeginDocDraw(0, onScreen);
    hostEndDrawToDC();
    EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::HasSubstr("hostEndDrawToDC")));
    expectDrawnIn(onScreen.rect, false);
    EXPECT_EQ(hostEndDocDraw(within), 0);
    expectDrawnIn(onDevice, true);
    hostEndDrawToDC();
    expectDrawnIn(onPaper.rect, true);
    EXPECT_EQ(hostEndDocDraw(paper), 0);
    expectDrawnIn(window, false);
    EXPECT_EQ(unfinishedWork(), "");
    expectRefused(hostEndDocDraw(paper), "hostEndDocDraw");
    hostEndDrawToDC();
    EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::HasSubstr("hostEndDrawToDC")));
}

TEST_F(ViewDrawing, WhatIsLeftOpenIsReported) {
    hostBeginDrawing();
    hostPushTransform();
    EXPECT_THAT(unfinishedWork(),
                testing::AllOf(testing::HasSubstr("sequence"), testing::HasSubstr("transform")));
    hostPopTransform();
    hostEndDrawing();
    hostEndDrawing();
    EXPECT_EQ(takeInternalErrors().size(), 1u);
}

} // namespace
